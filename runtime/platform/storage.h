// Where the game's files last: on the desktop the folder beside the
// executable, on the web the browser's storage behind an in-memory folder.
// The file handles call these around their own work; a desktop has nothing
// to do in any of them, its files being the operating system's.
#pragma once

#include <cstdint>

// Before a file is opened by name: on the web, the file's stored bytes
// are read into the in-memory folder (with what this tab wrote and has not
// stored yet on top), so that every open sees what any tab stored last.
// Blocks the calling thread for a bounded time.
void platform_storage_fetch(const char* name);

// A file was opened as `handle`; `create` when the open may have made it,
// `truncate` when it emptied it. On the web the creation or the emptying
// goes to storage like a write (without waiting for it).
void platform_storage_opened(int64_t handle, const char* name, bool create, bool truncate);

// `count` bytes were just written through `handle` and end at its position:
// on the web they are stored (the bytes written, into the stored file, in
// one transaction). STREAM_OK, also when storage has not answered within
// the bound (the bytes stay queued); STREAM_IO_FAILURE when the browser
// refused them (they stay in memory and queued, stored with the next store
// that succeeds).
int32_t platform_storage_written(int64_t handle, const void* bytes, uint64_t count);

void platform_storage_closed(int64_t handle);

// Waits, for a bounded time, until what the closed files hold is lasting.
void platform_storage_settle();
