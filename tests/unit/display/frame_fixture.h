// The default text screen shown through the frame ring, with a reference
// drawing of single cells to compare frames against.
#pragma once

#include "runtime/core/display_flags.h"
#include "runtime/display/display_start.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/screen/glyphs.h"
#include "runtime/display/text_raster.h"
#include "tests/unit/screen/screen_fixture.h"

class FrameBuilder : public TextScreen {
protected:
    void SetUp() override
    {
        TextScreen::SetUp();
        display_start();
    }

    // The frame a pass just built (the newest ready one).
    static frame_buffer* newest_ready()
    {
        frame_buffer* newest = nullptr;
        for (auto& frame : frame_ring.frames)
            if (frame_state(&frame) == FRAME_READY && (!newest || frame_order(&frame) > frame_order(newest)))
                newest = &frame;
        return newest;
    }

    // The frame the window side shows, or null.
    static frame_buffer* newest_shown()
    {
        for (auto& frame : frame_ring.frames)
            if (frame_state(&frame) == FRAME_SHOWN)
                return &frame;
        return nullptr;
    }

    // Shows the newest ready frame through the window thread's own step.
    static void show_newest() { frame_show_newest(); }

    // Puts a buffer into a state as a set-up step, keeping its order.
    static void set_state(frame_buffer& frame, int32_t state)
    {
        frame.tag.store(frame_tag(state, frame_order(&frame)));
    }

    // Every buffer free again, as before the first frame.
    static void free_all()
    {
        for (auto& frame : frame_ring.frames)
            set_state(frame, FRAME_FREE);
    }

    // Whether the cell (column, row; 0-based) of the frame shows character k
    // in attribute a's colours, drawn independently of the rasteriser.
    static ::testing::AssertionResult cell_shows(const frame_buffer* frame, int column, int row, uint8_t k,
                                                 uint8_t a, bool hidden = false)
    {
        const uint32_t* palette = dest_image->palette;
        const uint32_t fg = palette[hidden ? (a >> 4 & 7) : (a & 15)], bg = palette[a >> 4 & 7];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t want = glyphs_8x16[k * 128 + y * 8 + x] ? fg : bg;
                uint32_t got = frame->pixels[(row * 16 + y) * frame->width + column * 8 + x];
                if (want != got)
                    return ::testing::AssertionFailure()
                           << "cell " << column << "," << row << " pixel " << x << "," << y << " is " << std::hex
                           << got << ", wanted " << want;
            }
        return ::testing::AssertionSuccess();
    }

    // Rows of the cell (0-based) filled entirely with the colour.
    static std::vector<int> solid_rows(const frame_buffer* frame, int column, int row, uint32_t colour, int height = 16,
                                       int width = 8)
    {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y) {
            bool solid = true;
            for (int x = 0; x < width; ++x)
                solid &= frame->pixels[(row * height + y) * frame->width + column * width + x] == colour;
            if (solid)
                rows.push_back(y);
        }
        return rows;
    }

    static void set_blink_phase(uint32_t phase) { frame_ring.frame_step_count.store(phase ? 8 : 0); }
};
