#include "runtime/platform/storage.h"

#include "runtime/platform/file_handles.h"

// A file is the operating system's: what is written to it outlives the
// process, and every process sees it.
void platform_storage_fetch(const char*) {}
void platform_storage_opened(int64_t, const char*, bool, bool) {}
int32_t platform_storage_written(int64_t, const void*, uint64_t)
{
    return STREAM_OK;
}
void platform_storage_closed(int64_t) {}
void platform_storage_settle() {}
