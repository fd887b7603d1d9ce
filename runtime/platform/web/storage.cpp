// The game's folder lives in the browser's storage (IndexedDB), one file at
// a time, behind Emscripten's in-memory folder that the file handles use:
// a file is read in from storage when it is opened, and every write goes
// to storage as it happens, as the bytes written, merged into the stored
// file in one transaction (web/storage.js). So every tab sees what any tab
// stored last, a tab stores only what it wrote, and a store is whole or
// not at all. The page does the storage work; the program waits for it
// with a bound (blocked on a worker, yielding on the page's one thread). The same hand-over carries the sharing modes
// and byte-range locks that other tabs must see (tab_sharing.h). With no
// page (the runtime under Node) the in-memory folder is all there is.
#include "runtime/platform/storage.h"

#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/platform/file_handles.h"
#include "runtime/platform/web/page_hooks.h"
#include "runtime/platform/web/page_interface.h"
#include "runtime/platform/web/storage_request.h"
#include "runtime/platform/web/tab_sharing.h"
#include "runtime/platform/web/web_wait.h"

// Reading a file from IndexedDB takes milliseconds. An open that went on
// without the stored bytes would show the game an old record, which it
// would then save back over a newer one: a read is waited for longer than
// a write, but still bounded (a hung storage leaves the tab's own copy).
constexpr double FETCH_BOUND_MS = 1000;
// A write is waited for this long at most; one not stored by then stays
// queued and is stored when the storage answers, without an error.
constexpr double STORE_BOUND_MS = 100;

static bool page_present()
{
    // The page's own code never waits for the storage.
    return page_hooks_present() && web_may_wait();
}

// Where each open handle's file is, by handle; empty where the page does
// not store it. Program thread only, like the files.
static std::vector<std::string> path_of;

static std::string absolute_path(const char* name)
{
    if (name[0] == '/')
        return name;
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return name;
    return std::string(folder) + "/" + name;
}

void platform_storage_fetch(const char* name)
{
    if (!page_present())
        return;
    auto* request = new storage_request;
    request->path = absolute_path(name);
    page_storage_fetch(request, request->path.c_str());
    storage_request_wait(request, FETCH_BOUND_MS);
}

void platform_storage_opened(int64_t handle, const char* name, bool create, bool truncate)
{
    if (!page_present() || handle < 0)
        return;
    if (static_cast<size_t>(handle) >= path_of.size())
        path_of.resize(handle + 1);
    const std::string path = absolute_path(name);
    path_of[handle] = path;
    if (!create && !truncate)
        return;
    // Not waited for: an open makes or empties the file whatever storage
    // says, and the next write to it reports a refusal.
    page_storage_opened(path.c_str(), truncate);
}

int32_t platform_storage_written(int64_t handle, const void* bytes, uint64_t count)
{
    if (!page_present() || handle < 0 || static_cast<size_t>(handle) >= path_of.size() ||
        path_of[handle].empty() || count == 0)
        return STREAM_OK;
    const int fd = static_cast<int>(handle);
    const off_t end = lseek(fd, 0, SEEK_CUR);
    auto* request = new storage_request;
    request->path = path_of[handle];
    request->offset = end - static_cast<off_t>(count);
    const auto* first = static_cast<const uint8_t*>(bytes);
    request->bytes.assign(first, first + count);
    const int64_t offset = request->offset;
    page_storage_write(request, request->path.c_str(), request->offset, request->bytes.data(), request->bytes.size());
    if (storage_request_wait(request, STORE_BOUND_MS) != STORAGE_REFUSED)
        return STREAM_OK;
    // As a refused write on a disk: the position stays where the write
    // began. The bytes stay in the in-memory file and in the queue.
    lseek(fd, offset, SEEK_SET);
    return STREAM_IO_FAILURE;
}

void platform_storage_closed(int64_t handle)
{
    if (handle >= 0 && static_cast<size_t>(handle) < path_of.size())
        path_of[handle].clear();
}

void platform_storage_settle()
{
    if (!page_present())
        return;
    auto* request = new storage_request;
    page_storage_settle(request);
    storage_request_wait(request, STORE_BOUND_MS);
}

// Taking the tab's share of a file takes the Web Locks API a few
// milliseconds; bounded like a read.
constexpr double SHARING_BOUND_MS = 1000;

bool tab_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write)
{
    if (!page_present())
        return true;
    auto* request = new storage_request;
    request->path = absolute_path(name);
    const int32_t flags = (read ? PAGE_SHARE_READ : 0) | (write ? PAGE_SHARE_WRITE : 0) |
                          (deny_read ? PAGE_SHARE_DENY_READ : 0) | (deny_write ? PAGE_SHARE_DENY_WRITE : 0);
    page_sharing_take(request, request->path.c_str(), fd, flags);
    return storage_request_wait(request, SHARING_BOUND_MS) == STORAGE_DONE;
}

void tab_sharing_release(int fd)
{
    if (page_present())
        page_sharing_release(fd);
}

bool tab_range_lock(int fd, const char* name, int64_t first, int64_t end, bool exclusive)
{
    if (!page_present())
        return true;
    auto* request = new storage_request;
    request->path = absolute_path(name);
    page_range_lock(request, request->path.c_str(), fd, first, end, exclusive);
    return storage_request_wait(request, SHARING_BOUND_MS) == STORAGE_DONE;
}

void tab_range_unlock(int fd, const char* name, int64_t first, int64_t end)
{
    if (!page_present())
        return;
    page_range_unlock(absolute_path(name).c_str(), fd, first, end);
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t web_storage_claim(storage_request* request)
{
    return storage_request_claim(request) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_answer(storage_request* request, int32_t answer)
{
    storage_request_answer(request, answer);
}
