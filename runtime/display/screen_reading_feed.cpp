// The hand-over of the screen from the window thread, which shows the
// frames, to the thread where the platform's readers are served (the
// accessibility thread on X11, the window thread itself on Windows and the
// page). The window thread leaves the newest screen; a take compares it
// with the screen the readers were given last, so screens that came and
// went between two takes are told as one change.
#include <atomic>
#include <mutex>

#include "runtime/core/display_flags.h"
#include "runtime/display/screen_reading.h"
#include "runtime/display/text_raster.h"

struct screen_reading_record {
    std::mutex mutex;            // guards the four fields below
    reader_screen newest;        // the newest shown frame's screen. Writer: window thread
    uint64_t newest_count = 0;   // screens left so far. Writer: window thread
    reader_screen given;         // the screen the last take returned. Writer: the readers' thread
    uint64_t given_count = 0;    // newest_count at that take; 0 before the first
    // Whether a reader listens. Writer: the backend (screen_reading_listening).
    std::atomic<uint8_t> listening{0};
};
static screen_reading_record reading;

void screen_reading_reset()
{
    screen_reading_listening(false);
    std::lock_guard<std::mutex> hold(reading.mutex);
    reading.newest = reader_screen{};
    reading.given = reader_screen{};
    reading.newest_count = reading.given_count = 0;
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
    {
        std::lock_guard<std::mutex> hold(reading.mutex);
        // A blink of the cursor or of a character builds a frame that reads
        // the same.
        if (reading.newest_count != 0 && same_screen(screen, reading.newest))
            return;
        reading.newest = std::move(screen);
        ++reading.newest_count;
    }
    platform_reader_changed();
}

bool screen_reading_take(reader_screen& screen, reader_update& update)
{
    std::lock_guard<std::mutex> hold(reading.mutex);
    if (reading.newest_count == reading.given_count)
        return false;
    update = reading.given_count == 0 ? reading_whole(reading.newest) : reading_compare(reading.given, reading.newest);
    reading.given = reading.newest;
    reading.given_count = reading.newest_count;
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
    reader_source source;
    source.take = screen_reading_take;
    source.listening = screen_reading_listening;
    platform_reader_start(source, title);
}
