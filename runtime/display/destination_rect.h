// Where a frame lands in the window: unscaled, stretched, or scaled with
// its aspect kept between black bars.
#pragma once

#include <cstdint>

struct destination_rectangle {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive corners, window pixels
    float sx = 1, sy = 1;                    // window pixels per frame pixel
    bool smooth = false;                     // linear filtering
    int32_t bars = 0;                        // 0 none, 1 left and right, 2 above and below
};

// For a frame of fw x fh in a window of w x h in the given full-screen mode
// (0 windowed, 1 stretched, 2 aspect kept).
destination_rectangle destination_compute(int32_t fw, int32_t fh, int32_t w, int32_t h, int32_t fullscreen_mode,
                                          bool smooth_wanted);

// A frame-pixel area as the window rectangle it covers: left, top, width
// and height in window pixels.
struct window_area {
    int32_t left, top, width, height;
};
window_area destination_area(const destination_rectangle& d, int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1);
