// The string stores' record.
#include "runtime/strings/string_stores.h"

string_stores stores;
