/*
 * Puts the full-screen cycle, ring, flags and rasteriser at their start values before
 * presentation_start clears its frame_text_wanted bit.
 */
#include "runtime/display/display_start.h"

#include "runtime/core/display_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/fullscreen_cycle.h"
#include "runtime/display/presentation.h"
#include "runtime/display/text_raster.h"

void display_start()
{
    fullscreen_cycle_reset();
    frame_ring_init();
    display_flags_init();
    text_raster_reset();
    presentation_start();
}
