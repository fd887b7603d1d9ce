#include "runtime/display/fullscreen_cycle.h"

void fullscreen_cycle_step(int32_t mode_shown, int32_t& request, bool& smooth)
{
    const int32_t mode = request == -1 ? mode_shown : request;
    int32_t next;
    if (mode == 2 && smooth) {
        next = 0;
    } else if (!smooth && mode != 0) {
        smooth = true;
        next = mode;
    } else {
        next = mode + 1;
        smooth = false;
    }
    if (next != mode_shown)
        request = next;
}
