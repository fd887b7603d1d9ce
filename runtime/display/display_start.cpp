#include "runtime/display/display_start.h"

#include "runtime/core/display_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/presentation.h"
#include "runtime/display/text_raster.h"

void display_start()
{
    presentation_reset();
    frame_ring_init();
    display_flags_init();
    text_raster_reset();
}
