/*
 * Each key press stores a requested mode and smoothing flag in one shared record; the mode itself
 * moves only when the request is applied. The record has no locking, so calls must stay on the
 * window thread.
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
    // A request still pending counts as the current mode, so a second quick press moves on from
    // it.
    int32_t mode = c.request;
    if (mode == -1)
        mode = c.mode;
    int32_t request;
    if (mode == 2 && c.smooth) {
        request = 0;
    } else if (!c.smooth && mode != 0) {
        c.smooth = true;
        request = mode;
    } else {
        // Reached from windowed or from stretched with smoothing: 0 gives 1, 1 gives 2, both
        // starting unsmoothed.
        request = mode + 1;
        c.smooth = false;
    }
    if (request != c.mode)
        c.request = request;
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
    if (fullscreen_cycle.request != -1) {
        fullscreen_cycle.mode = fullscreen_cycle.request;
        fullscreen_cycle.request = -1;
    }
}
