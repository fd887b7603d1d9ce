// Every call of the page's hooks (page_interface.h lists them; the page's
// side is web/hooks.js). A hook runs on the page's thread: those called
// from a waiting thread are posted there, and the page answers through
// the runtime's exports.
#include "runtime/platform/web/page_hooks.h"

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/platform/code_page.h"

// Whether the page is there: 1 yes, 0 no, -1 not asked yet. Writers: any
// thread that asks first (the same answer every time).
static std::atomic<int32_t> page_known{-1};

bool page_hooks_present()
{
    // A negative value means not asked yet. Two threads may both find it so and both ask; they
    // store the same result, so no lock is needed.
    int32_t known = page_known.load();
    if (known < 0) {
        // A worker blocks here until the page's thread has run the expression, so that thread must
        // not be waiting for the caller meanwhile.
        known = MAIN_THREAD_EM_ASM_INT({ return Module.dq7 ? 1 : 0; });
        page_known.store(known);
    }
    return known == 1;
}

void page_window_open(const char* title, const uint32_t* code_page_unicode)
{
    // HEAPU32 counts in words of four bytes, hence the shift: byte address 4096 is element 1024.
    // slice copies the table, so the page may keep it.
    EM_ASM({
        if (Module.dq7)
            Module.dq7.windowOpen(UTF8ToString($0), HEAPU32.slice($1 >> 2, ($1 >> 2) + $2));
    }, title, code_page_unicode, CODE_PAGE_SIZE);
}

void page_draw(const uint32_t* band, size_t pixels, int32_t width, int32_t height, int32_t top, int32_t bottom)
{
    // subarray is a view of the runtime's memory, not a copy: a page that keeps it past this call
    // sees whatever the band holds later.
    EM_ASM({
        if (Module.dq7)
            Module.dq7.draw(HEAPU32.subarray($0 >> 2, ($0 >> 2) + $1), $2, $3, $4, $5);
    }, band, pixels, width, height, top, bottom);
}

void page_text_row(int32_t row, int32_t rows, const uint8_t* codes, int32_t count)
{
    // The codes are single bytes, so the address needs no shift, and slice gives the page its own
    // copy of the row.
    EM_ASM({
        if (Module.dq7)
            Module.dq7.textRow($0, $1, HEAPU8.slice($2, $2 + $3));
    }, row, rows, codes, count);
}

void page_reader_says(const char* text)
{
    EM_ASM({
        if (Module.dq7)
            Module.dq7.readerSays(UTF8ToString($0));
    }, text);
}

void page_full_screen(int32_t mode, bool smooth)
{
    EM_ASM({
        if (Module.dq7)
            Module.dq7.fullScreen($0, !!$1);
    }, mode, smooth);
}

void page_message_box_now(const char* text, const char* caption, bool yes_no)
{
    // The answer's address is 0, which web_dialog_answered ignores, so nothing waits for this box.
    EM_ASM({
        if (Module.dq7)
            Module.dq7.messageBox(UTF8ToString($0), UTF8ToString($1), !!$2, 0);
        else
            err(UTF8ToString($1) + ": " + UTF8ToString($0));
    }, text, caption, yes_no);
}

void page_message_box(const char* text, const char* caption, bool yes_no, web_answer* answer, int32_t unseen)
{
    // Returns before the box is shown; the pointers are read only when the page's thread gets to
    // the posted code.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.dq7) {
            Module.dq7.messageBox(UTF8ToString($0), UTF8ToString($1), !!$2, $3);
        } else {
            // The answer is given here because platform_dialog_show waits without a bound and
            // would otherwise never return.
            err(UTF8ToString($1) + ": " + UTF8ToString($0));
            _web_dialog_answered($3, $4);
        }
    }, text, caption, yes_no, answer, unseen);
}

void page_storage_fetch(storage_request* request, const char* path)
{
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.storageFetch($0, UTF8ToString($1)); }, request, path);
}

void page_storage_write(storage_request* request, const char* path, int64_t offset, const uint8_t* bytes,
                        size_t count)
{
    // The bytes are copied when the posted code runs, not when this function returns. The offset
    // travels as a double, exact up to 2^53.
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.storageWrite($0, UTF8ToString($1), $2, HEAPU8.slice($3, $3 + $4)); },
                             request, path, static_cast<double>(offset), bytes, count);
}

void page_storage_settle(storage_request* request)
{
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.storageSettle($0); }, request);
}

void page_sharing_take(storage_request* request, const char* path, int32_t handle, int32_t flags)
{
    // The flags are a sum of PAGE_SHARE_ bits: reading while denying writers is 1 + 8 = 9.
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.sharingTake($0, UTF8ToString($1), $2, $3); }, request, path, handle,
                             flags);
}

void page_range_lock(storage_request* request, const char* path, int32_t handle, int64_t first, int64_t end,
                     bool exclusive)
{
    // The end is one past the last byte: bytes 10 to 19 go as 10 and 20. As a double, INT64_MAX
    // rounds up to 2^63.
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.rangeLock($0, UTF8ToString($1), $2, $3, $4, $5); }, request, path,
                             handle, static_cast<double>(first), static_cast<double>(end), exclusive);
}

void page_storage_opened(const char* path, bool truncate)
{
    // Nobody waits for this call, so the caller's path may be gone when it runs; hence the copy.
    // It is read, then freed before the hook, so a hook that throws leaks nothing.
    MAIN_THREAD_ASYNC_EM_ASM({
        const path = UTF8ToString($0);
        _web_storage_free($0);
        Module.dq7.storageOpened(path, $1);
    }, strdup(path), truncate);
}

void page_sharing_release(int32_t handle)
{
    MAIN_THREAD_ASYNC_EM_ASM({ Module.dq7.sharingRelease($0); }, handle);
}

void page_range_unlock(const char* path, int32_t handle, int64_t first, int64_t end)
{
    MAIN_THREAD_ASYNC_EM_ASM({
        const path = UTF8ToString($0);
        _web_storage_free($0);
        Module.dq7.rangeUnlock(path, $1, $2, $3);
    }, strdup(path), handle, static_cast<double>(first), static_cast<double>(end));
}

// The path that a posted hook was given, copied for it.
extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_free(char* text)
{
    // Pairs with the strdup of the posting function. A null from a failed strdup is harmless here.
    free(text);
}
