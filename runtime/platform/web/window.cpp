// The page as the game's window. The browser's main thread plays the
// window thread: it runs only event callbacks (keys, the page's answers,
// a worker's request to draw) and never blocks or waits for a worker; the
// program, timer and display loop threads are workers (in the single-thread
// build the program and the steps run on this thread too, between its
// events, see single_schedule.cpp). The page's scripts (web/) call the
// exported functions below and offer the hooks of page_hooks.h
// (page_interface.h lists both).
#include "runtime/platform/code_page.h"
#include "runtime/platform/page_canvas.h"
#include "runtime/platform/window_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/threading.h>

#include <atomic>

#include "runtime/platform/web/page_hooks.h"
#include "runtime/platform/web/web_wait.h"

// Set once before the window opens; main thread only.
static window_handlers handlers;
// The window is open. Writer: main thread, once.
static std::atomic<uint8_t> window_open{0};
// A drawing was asked for and has not run yet, so that a burst of requests
// posts one call to the main thread. Writers: any thread sets it; the main
// thread clears it just before it draws.
static std::atomic<uint8_t> draw_posted{0};

void platform_window_system_init() {}

static void draw_now()
{
    draw_posted.store(0);
    if (window_open.load())
        handlers.draw();
}

void platform_window_run(int, char**, const char* title, const window_handlers& wanted)
{
    handlers = wanted;
    window_open.store(1);
    handlers.created();
    handlers.reshaped(WINDOW_WIDTH, WINDOW_HEIGHT);
    // The page draws the screen's text with the runtime's own code page.
    page_window_open(title, code_page_unicode);
    draw_now();
    if (handlers.shown)
        handlers.shown();
    // The main thread goes back to the browser's event loop; the runtime
    // stays alive for the workers and the page's events.
    emscripten_exit_with_live_runtime();
    __builtin_unreachable();
}

// A timer of the page's event loop; the callback runs on the main thread.
struct window_timer {
    void (*tick)(int);
    int value;
};

static void timer_fired(void* data)
{
    window_timer timer = *static_cast<window_timer*>(data);
    delete static_cast<window_timer*>(data);
    timer.tick(timer.value);
}

void platform_window_after(unsigned ms, void (*tick)(int), int value)
{
    emscripten_set_timeout(timer_fired, ms, new window_timer{tick, value});
}

bool platform_window_exists()
{
    return window_open.load() != 0;
}

// On the page's thread (a full-screen key) the drawing is made at once,
// while the browser still counts the key as the player's gesture, which
// full screen needs; from a worker it is posted.
void platform_window_request_redisplay()
{
    if (emscripten_is_main_runtime_thread())
        draw_now();
    else
        platform_window_wake();
}

// The canvas keeps the frame's size; the page lays it out.
void platform_window_reshape(int32_t, int32_t) {}

void platform_window_full_screen()
{
    platform_canvas_full_screen(WINDOW_MODE_STRETCHED, false);
}

void platform_window_wake()
{
    if (!window_open.load() || draw_posted.exchange(1))
        return;
    web_page_post(draw_now);
}

// The size the canvas was last given. Main thread only.
static int32_t canvas_width = 0, canvas_height = 0;

void platform_canvas_draw(const uint32_t* pixels, int32_t width, int32_t height, int32_t top, int32_t bottom)
{
    // A frame of another size resizes the canvas, which clears it: drawn whole.
    if (width != canvas_width || height != canvas_height) {
        canvas_width = width;
        canvas_height = height;
        top = 0;
        bottom = height;
    }
    // The frame's own rows: the page writes each pixel into the canvas's
    // image in the canvas's byte order as it copies it, with no copy in
    // between.
    page_draw(pixels + size_t(top) * width, size_t(bottom - top) * width, width, height, top, bottom);
}

void platform_canvas_text_row(int32_t row, int32_t rows, const uint8_t* codes, int32_t count)
{
    page_text_row(row, rows, codes, count);
}

void platform_canvas_full_screen(int32_t mode, bool smooth)
{
    page_full_screen(mode, smooth);
}

// ---- What the page calls, on the main thread ----

extern "C" {

// A character the player's layout typed (the key event's `key`, or a
// phone keyboard's text), from the page's number for the physical key
// (0: text with no key); `level_shift` when AltGr's level typed it.
// Whether the code page has a code for it (a phone keyboard's text that
// typed nothing is not taken back with a Backspace).
EMSCRIPTEN_KEEPALIVE int web_key_typed(uint32_t key, uint32_t code_point, int level_shift)
{
    if (!window_open.load())
        return 0;
    handlers.typed_key_down(key, code_point, level_shift != 0);
    uint8_t code = 0;
    return code_page_from_unicode(code_point, code) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_key_typed_up(uint32_t key)
{
    if (window_open.load())
        handlers.typed_key_up(key);
}

EMSCRIPTEN_KEEPALIVE void web_key_special(int key, int down)
{
    if (window_open.load())
        handlers.special_key(key, down != 0);
}

// The browser left full screen by itself (Escape, or a refused request):
// to the runtime that is a new window size.
EMSCRIPTEN_KEEPALIVE void web_full_screen_left()
{
    if (window_open.load())
        handlers.reshaped(WINDOW_WIDTH, WINDOW_HEIGHT);
}

}
