#include "runtime/platform/storage.h"

// A closed file is the operating system's: it outlives the process.
void platform_storage_settle() {}
