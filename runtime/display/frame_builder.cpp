#include "runtime/display/frame_builder.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/text_raster.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/window_backend.h"
#include "runtime/screen/screen_image.h"

// The hold handshake: a statement asked the builder to stand still.
static void builder_acknowledge_hold()
{
    int32_t asked = 1;
    if (builder_hold.compare_exchange_strong(asked, 2))
        wake_notify(program_wake);
}

static void end_of_pass()
{
    builder_acknowledge_hold();
    int32_t once = -1;
    // INPUT waits for this when the program had automatic display off.
    if (autodisplay.compare_exchange_strong(once, 0))
        wake_notify(program_wake);
}

bool build_frame()
{
    builder_acknowledge_hold();
    if (builder_hold.load() != 0) {
        end_of_pass();
        return false;
    }
    frame_buffer* frame = frame_take();
    if (!frame) {
        alert_text("Software frame buffer: Failed to find available frame");
        return false;
    }

    bool completed = false;
    // A graphics page is never shown by this program; only text pages are
    // turned into frames.
    if (screen_image* page = display_image.load(); page && page->text)
        completed = text_rasterize(page, frame, frame_ring.frame_step_count.load() >> 3 & 1);

    if (completed) {
        force_redraw.store(0);
        snapshot_valid.store(1);
    }
    const int32_t width = frame->width, height = frame->height;
    frame_finish(frame, completed);
    // The window draws only when asked: tell it there is a new frame.
    if (completed)
        platform_window_wake();
    end_of_pass();
    // The first frame of a size is on its way to the window; the other
    // buffers get their memory now rather than in the build that answers
    // the player's next key.
    if (completed)
        frame_ring_prefault(width, height);
    return completed;
}
