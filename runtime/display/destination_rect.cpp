/*
 * Finds where a frame lands in the window, then maps frame areas through that result. The
 * inclusive corners are settled first and the scales derived from them, so both agree after
 * truncation to whole pixels. A drawing computes one rectangle and passes it to each
 * destination_area call.
 */
#include "runtime/display/destination_rect.h"

#include <cmath>
#include <cstdlib>

#include "runtime/platform/window_backend.h"

destination_rectangle destination_compute(int32_t fw, int32_t fh, int32_t w, int32_t h, int32_t fullscreen_mode,
                                          bool smooth_wanted)
{
    destination_rectangle d;
    bool scale = false, keep_aspect = false;
    if (fullscreen_mode == WINDOW_MODE_STRETCHED || fullscreen_mode == WINDOW_MODE_ASPECT_KEPT) {
        scale = true;
        d.smooth = smooth_wanted;
        keep_aspect = fullscreen_mode == WINDOW_MODE_ASPECT_KEPT;
    }
    // At equal sizes every mode ends here, and the smoothing set above is dropped because no pixel
    // is scaled.
    if (fw == w && fh == h) {
        d = destination_rectangle{0, 0, fw - 1, fh - 1, 1, 1, false, 0};
        return d;
    }
    const float window_aspect = static_cast<float>(w) / static_cast<float>(h);
    const float frame_aspect = static_cast<float>(fw) / static_cast<float>(fh);
    if (!scale) {
        d.x0 = 0, d.y0 = 0, d.x1 = fw - 1, d.y1 = fh - 1;
    } else if (keep_aspect && window_aspect != frame_aspect) {
        if (window_aspect > frame_aspect) {
            // A 640 x 400 frame in a 1920 x 1080 window gets width 1728, so x0 is 96, x1 is 1823
            // and both scales are 2.7.
            int32_t width = static_cast<int32_t>(static_cast<float>(h) * frame_aspect);
            d.x0 = w / 2 - width / 2;
            d.x1 = d.x0 + width - 1;
            d.y0 = 0;
            d.y1 = h - 1;
            d.bars = 1;
        } else {
            int32_t height = static_cast<int32_t>(static_cast<float>(w) / frame_aspect);
            d.y0 = h / 2 - height / 2;
            d.y1 = d.y0 + height - 1;
            d.x0 = 0;
            d.x1 = w - 1;
            d.bars = 2;
        }
    } else {
        d.x0 = 0, d.y0 = 0, d.x1 = w - 1, d.y1 = h - 1;
    }
    d.sx = static_cast<float>(d.x1 - d.x0 + 1) / static_cast<float>(fw);
    d.sy = static_cast<float>(d.y1 - d.y0 + 1) / static_cast<float>(fh);
    return d;
}

window_area destination_area(const destination_rectangle& d, int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1)
{
    window_area area;
    area.left = static_cast<int32_t>(std::nearbyint(ax0 * d.sx)) + d.x0;
    area.top = static_cast<int32_t>(std::nearbyint(ay0 * d.sy)) + d.y0;
    // Inclusive corners need the + 1. Adding 0.99 before truncation rounds up: 8 pixels at scale
    // 2.7 make 21.6 and become 22.
    area.width = static_cast<int32_t>((std::abs(ax1 - ax0) + 1) * d.sx + 0.99f);
    area.height = static_cast<int32_t>((std::abs(ay1 - ay0) + 1) * d.sy + 0.99f);
    return area;
}
