/*
 * A key press only records what is wanted: a request, the smoothing and a press count. The mode
 * changes later, when a drawing or presentation_fullscreen_settle takes the request over. All of
 * it sits in one record.
 */
#include "runtime/display/fullscreen_cycle.h"

#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/platform/window_backend.h"

fullscreen_cycle_record fullscreen_cycle;

void fullscreen_cycle_reset()
{
    fullscreen_cycle = fullscreen_cycle_record{};
}

void window_redisplay_soon()
{
    if (window_created.load())
        platform_window_request_redisplay();
}

void presentation_fullscreen_key()
{
    fullscreen_cycle_record& c = fullscreen_cycle;
    int32_t mode = c.request;
    // A second press before the drawing steps on from the pending request, not from the mode still
    // shown.
    if (mode == WINDOW_MODE_NO_REQUEST)
        mode = c.mode;
    int32_t request;
    if (mode == WINDOW_MODE_ASPECT_KEPT && c.smooth) {
        request = WINDOW_MODE_WINDOWED;
    } else if (!c.smooth && mode != WINDOW_MODE_WINDOWED) {
        c.smooth = true;
        request = mode;
    } else {
        request = mode + 1;
        c.smooth = false;
    }
    if (request != c.mode)
        c.request = request;
    // When only smoothing changes there may be no request; this count still makes draw_band
    // decline, so the window is drawn whole.
    ++c.presses;
    force_redraw.store(1);
    window_redisplay_soon();
}

fullscreen_state presentation_fullscreen()
{
    return {fullscreen_cycle.mode, fullscreen_cycle.request, fullscreen_cycle.smooth};
}

void presentation_fullscreen_settle()
{
    if (fullscreen_cycle.request != WINDOW_MODE_NO_REQUEST) {
        fullscreen_cycle.mode = fullscreen_cycle.request;
        fullscreen_cycle.request = WINDOW_MODE_NO_REQUEST;
    }
}
