// The display's start: the frame ring empty, the display flags and the
// rasteriser at their start values, no GL setting remembered. Start-up
// calls it before the threads; tests and benchmarks call it too.
#pragma once

void display_start();
