// The full-screen key's cycle, whatever shows the frames: windowed ->
// stretched -> stretched smooth -> aspect kept -> aspect kept smooth ->
// windowed.
#pragma once

#include <cstdint>

// One press: from the pending request (-1 none) or else the mode shown,
// the new request (-1 when it would be the mode shown) and smoothing.
void fullscreen_cycle_step(int32_t mode_shown, int32_t& request, bool& smooth);
