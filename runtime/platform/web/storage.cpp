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

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/file_handles.h"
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

// Whether the page is there: 1 yes, 0 no, -1 not asked yet. Writers: any
// thread that asks first (the same answer every time).
static std::atomic<int32_t> page_known{-1};

static bool page_present()
{
    int32_t known = page_known.load();
    if (known < 0) {
        known = MAIN_THREAD_EM_ASM_INT({ return Module.dq7 && Module.dq7.storageFetch ? 1 : 0; });
        page_known.store(known);
    }
    // The page's own code never waits for the storage.
    return known == 1 && web_may_wait();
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

// What the page's thread is asked; the numbers are the cases below.
enum request_kind : int32_t {
    REQUEST_FETCH = 0,
    REQUEST_WRITE = 1,
    REQUEST_SETTLE = 2,
    REQUEST_SHARE = 3,
    REQUEST_RANGE_LOCK = 4,
};

// Hands the request to the page's thread and waits for its answer.
static int32_t request_send(storage_request* request, request_kind kind, double bound_ms)
{
    MAIN_THREAD_ASYNC_EM_ASM({
        const request = $0;
        const path = UTF8ToString($1);
        switch ($2) {
        case 0:
            Module.dq7.storageFetch(request, path);
            break;
        case 1:
            Module.dq7.storageWrite(request, path, $3, HEAPU8.slice($4, $4 + $5));
            break;
        case 3:
            Module.dq7.sharingTake(request, path, $3, $6);
            break;
        case 4:
            Module.dq7.rangeLock(request, path, $3, $7, $8, $6);
            break;
        default:
            Module.dq7.storageSettle(request);
        }
    }, request, request->path.c_str(), kind, static_cast<double>(request->offset), request->bytes.data(),
       request->bytes.size(), request->flags, static_cast<double>(request->first), static_cast<double>(request->end));
    return storage_request_wait(request, bound_ms);
}

void platform_storage_fetch(const char* name)
{
    if (!page_present())
        return;
    auto* request = new storage_request;
    request->path = absolute_path(name);
    request_send(request, REQUEST_FETCH, FETCH_BOUND_MS);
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
    MAIN_THREAD_ASYNC_EM_ASM({
        const path = UTF8ToString($0);
        _web_storage_free($0);
        Module.dq7.storageOpened(path, $1);
    }, strdup(path.c_str()), truncate);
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
    if (request_send(request, REQUEST_WRITE, STORE_BOUND_MS) != STORAGE_REFUSED)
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
    request_send(new storage_request, REQUEST_SETTLE, STORE_BOUND_MS);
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
    request->offset = fd;
    request->flags = (read ? 1 : 0) | (write ? 2 : 0) | (deny_read ? 4 : 0) | (deny_write ? 8 : 0);
    return request_send(request, REQUEST_SHARE, SHARING_BOUND_MS) == STORAGE_DONE;
}

void tab_sharing_release(int fd)
{
    if (page_present())
        MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.sharingRelease($0); }, fd);
}

bool tab_range_lock(int fd, const char* name, int64_t first, int64_t end, bool exclusive)
{
    if (!page_present())
        return true;
    auto* request = new storage_request;
    request->path = absolute_path(name);
    request->offset = fd;
    request->flags = exclusive ? 1 : 0;
    request->first = first;
    request->end = end;
    return request_send(request, REQUEST_RANGE_LOCK, SHARING_BOUND_MS) == STORAGE_DONE;
}

void tab_range_unlock(int fd, const char* name, int64_t first, int64_t end)
{
    if (!page_present())
        return;
    MAIN_THREAD_ASYNC_EM_ASM({
        const path = UTF8ToString($0);
        _web_storage_free($0);
        Module.dq7.rangeUnlock(path, $1, $2, $3);
    }, strdup(absolute_path(name).c_str()), fd, static_cast<double>(first), static_cast<double>(end));
}

extern "C" EMSCRIPTEN_KEEPALIVE int32_t web_storage_claim(storage_request* request)
{
    return storage_request_claim(request) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_answer(storage_request* request, int32_t answer)
{
    storage_request_answer(request, answer);
}

// The path that storageOpened was given, copied for it.
extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_free(char* text)
{
    free(text);
}
