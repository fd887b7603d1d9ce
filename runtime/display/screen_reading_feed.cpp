// The hand-over of the screen from the window thread, which shows the
// frames, to the thread where the platform's readers are served (the
// accessibility thread on X11, the window thread itself on Windows and the
// page). The window thread leaves the newest screen, and once it has stood
// for a moment tells the backend; a take compares it with the screen the
// readers were given last, so screens that came and went between two
// takes are told as one change.
#include <atomic>
#include <chrono>
#include <mutex>

#include "runtime/core/display_flags.h"
#include "runtime/display/screen_reading.h"
#include "runtime/display/text_raster.h"
#include "runtime/platform/window_backend.h"

// A frame may show a statement half done (a row printed up to its last
// word: "total cash: 100" before its " $"), and the next frame the rest:
// told at once, a reader would say the half, then the rest as a change of
// its own. So a new screen is told once it has stood this long, and a
// screen that keeps changing at the latest this long after the first
// change not yet told; but for typing and erasing at the caret, told at
// once.
constexpr unsigned SETTLE_MS = 40;
constexpr int64_t SETTLE_LIMIT_MS = 200;

struct screen_reading_record {
    std::mutex mutex;            // guards the six fields below
    reader_screen newest;        // the newest shown frame's screen. Writer: window thread
    uint64_t newest_count = 0;   // screens left so far. Writer: window thread
    reader_screen told;          // the screen last told to the backend. Writer: window thread
    uint64_t told_count = 0;     // newest_count when it was told
    reader_screen given;         // the screen the last take returned. Writer: the readers' thread
    uint64_t given_count = 0;    // told_count at that take; 0 before the first
    // Whether a reader listens. Writer: the backend (screen_reading_listening).
    std::atomic<uint8_t> listening{0};
    // The window thread's alone: how it waits for a screen to stand and
    // whom it tells (screen_reading_schedule), and that wait's state.
    void (*after)(unsigned ms, void (*tick)(int), int value) = nullptr;
    void (*tell)() = platform_reader_changed;
    bool settle_pending = false;   // a tick is on its way
    uint64_t settle_count = 0;     // newest_count when it was asked for
    int64_t untold_since_ms = -1;  // when the first change not yet told came; -1 none
};
static screen_reading_record reading;

static int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void screen_reading_reset()
{
    screen_reading_listening(false);
    std::lock_guard<std::mutex> hold(reading.mutex);
    reading.newest = reading.told = reading.given = reader_screen{};
    reading.newest_count = reading.told_count = reading.given_count = 0;
    reading.after = nullptr;
    reading.tell = platform_reader_changed;
    reading.settle_pending = false;
    reading.untold_since_ms = -1;
}

void screen_reading_schedule(void (*after)(unsigned ms, void (*tick)(int), int value), void (*tell)())
{
    reading.after = after;
    reading.tell = tell;
}

// The newest screen becomes the one told, and the backend is told.
static void tell_newest()
{
    reading.untold_since_ms = -1;
    {
        std::lock_guard<std::mutex> hold(reading.mutex);
        if (reading.told_count == reading.newest_count)
            return;
        reading.told = reading.newest;
        reading.told_count = reading.newest_count;
    }
    reading.tell();
}

static uint64_t newest_count()
{
    std::lock_guard<std::mutex> hold(reading.mutex);
    return reading.newest_count;
}

static void settle_wait()
{
    reading.settle_pending = true;
    reading.settle_count = newest_count();
    reading.after(SETTLE_MS, [](int) {
        reading.settle_pending = false;
        const bool stood = newest_count() == reading.settle_count;
        if (stood || steady_ms() - reading.untold_since_ms >= SETTLE_LIMIT_MS)
            tell_newest();
        else
            settle_wait();
    }, 0);
}

static bool same_screen(const reader_screen& a, const reader_screen& b)
{
    return a.lines == b.lines && a.caret_row == b.caret_row && a.caret_column == b.caret_column;
}

void screen_reading_follow(const frame_buffer* frame)
{
    if (!reading.listening.load(std::memory_order_acquire) || !frame)
        return;
    const size_t size = size_t(frame->text_columns) * frame->text_rows;
    if (size == 0 || frame->text.size() != size)
        return;
    reader_screen screen = reading_screen_of(frame->text.data(), frame->text_columns, frame->text_rows,
                                             frame->text_cursor_column, frame->text_cursor_row);
    bool at_caret = false;
    {
        std::lock_guard<std::mutex> hold(reading.mutex);
        // A blink of the cursor or of a character builds a frame that reads
        // the same.
        if (reading.newest_count != 0 && same_screen(screen, reading.newest))
            return;
        reading.newest = std::move(screen);
        ++reading.newest_count;
        // Typing and erasing are told at once: a reader pairs them with the
        // key that made them, and a key's echo comes whole in one frame.
        if (reading.told_count != 0) {
            const reader_change_kind kind = reading_compare(reading.told, reading.newest).kind;
            at_caret = kind == READER_TYPED || kind == READER_ERASED;
        }
    }
    if (!reading.after || at_caret) {
        tell_newest();
        return;
    }
    if (reading.untold_since_ms < 0)
        reading.untold_since_ms = steady_ms();
    if (!reading.settle_pending)
        settle_wait();
}

bool screen_reading_take(reader_screen& screen, reader_update& update)
{
    std::lock_guard<std::mutex> hold(reading.mutex);
    if (reading.told_count == reading.given_count)
        return false;
    update = reading.given_count == 0 ? reading_whole(reading.told) : reading_compare(reading.given, reading.told);
    reading.given = reading.told;
    reading.given_count = reading.told_count;
    screen = reading.given;
    return true;
}

void screen_reading_listening(bool on)
{
    const uint8_t was = reading.listening.exchange(on ? 1 : 0, std::memory_order_acq_rel);
    if (on) {
        frame_text_wanted.fetch_or(FRAME_TEXT_FOR_READERS);
        // The frame shown now may carry no text: have the builder draw the
        // screen once more, whole, with its text.
        if (!was) {
            frame_text_refresh.store(1);
            // Not display_page_changed: that also notes the program
            // thread's own activity, and this runs on the readers' thread.
            if (page_changed.exchange(1) == 0)
                wake_notify(display_wake);
        }
    } else {
        frame_text_wanted.fetch_and(static_cast<uint8_t>(~FRAME_TEXT_FOR_READERS));
    }
}

void screen_reading_start(const char* title)
{
    screen_reading_schedule(platform_window_after, platform_reader_changed);
    reader_source source;
    source.take = screen_reading_take;
    source.listening = screen_reading_listening;
    platform_reader_start(source, title);
}
