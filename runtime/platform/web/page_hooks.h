// The page's hooks (page_interface.h) as the web backend calls them, each
// with its arguments by name: every call of the page's JavaScript from the
// runtime is in page_hooks.cpp. Where the page is absent (the runtime under
// Node) a hook does nothing, but for the message box's and storage's
// answers, noted below.
#pragma once

#include <cstddef>
#include <cstdint>

struct storage_request;
struct web_answer;

// Whether the page is there to take the hooks. From any thread (asks the
// page's thread, once).
bool page_hooks_present();

// On the page's thread.
void page_window_open(const char* title, const uint32_t* code_page_unicode);
// The band's `pixels` 0xAARRGGBB pixels, as the frame holds them.
void page_draw(const uint32_t* band, size_t pixels, int32_t width, int32_t height, int32_t top, int32_t bottom);
void page_text_row(int32_t row, int32_t rows, const uint8_t* codes, int32_t count);
// What the screen's change says to a screen reader (UTF-8), for the page's
// live region.
void page_reader_says(const char* text);
void page_full_screen(int32_t mode, bool smooth);
// A box raised by the page's own code, which never waits: answered at once
// by the caller.
void page_message_box_now(const char* text, const char* caption, bool yes_no);

// From a thread that waits: posted to the page's thread, which answers
// later (web_dialog_answered, web_storage_answer). The texts must stay
// valid until then. With no page the box's text goes to standard error and
// it answers `unseen`.
void page_message_box(const char* text, const char* caption, bool yes_no, web_answer* answer, int32_t unseen);
void page_storage_fetch(storage_request* request, const char* path);
void page_storage_write(storage_request* request, const char* path, int64_t offset, const uint8_t* bytes,
                        size_t count);
void page_storage_settle(storage_request* request);
void page_sharing_take(storage_request* request, const char* path, int32_t handle, int32_t flags);
void page_range_lock(storage_request* request, const char* path, int32_t handle, int64_t first, int64_t end,
                     bool exclusive);

// Posted, not waited for; the path is copied.
void page_storage_opened(const char* path, bool truncate);
void page_sharing_release(int32_t handle);
void page_range_unlock(const char* path, int32_t handle, int64_t first, int64_t end);
