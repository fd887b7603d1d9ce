// What the real window shows, captured from the X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/screen/glyphs.h"
#include "runtime/screen/palettes.h"
#include "tests/e2e/x11_fixture.h"
#include "tests/test_directory.h"

// Compares captures of the real window with pictures computed from text cells, and checks that a
// resized window goes back to 640 x 400. In the cell test the started program writes its cells to
// a file, render_cells turns them into the expected pixels, and wait_for_picture polls the window
// until it matches or time runs out. SetUp must load the glyphs and palettes first, since
// render_cells reads both tables.
class RealDisplay : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here.
        if (HasFatalFailure())
            return;
        glyphs_init();
        palettes_init();
    }

    // The 640 x 400 picture of 80 x 25 cells with the 8 x 16 glyphs and the
    // text colours, drawn cell by cell.
    static std::vector<uint32_t> render_cells(const std::vector<uint8_t>& cells)
    {
        std::vector<uint32_t> picture(640 * 400);
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                // Two bytes a cell, character then attribute: row 1, column 0 is at bytes 160 and
                // 161.
                uint8_t k = cells[(row * 80 + column) * 2], a = cells[(row * 80 + column) * 2 + 1];
                // Low four bits pick the text colour, the next three the background; bit 7 is
                // ignored. The mask leaves 24-bit colours.
                uint32_t fg = default_palette[a & 15] & 0xFFFFFF, bg = default_palette[a >> 4 & 7] & 0xFFFFFF;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 8; ++x)
                        picture[(row * 16 + y) * 640 + column * 8 + x] = glyphs_8x16[k * 128 + y * 8 + x] ? fg : bg;
            }
        return picture;
    }

    // Waits until the window shows the picture; the last capture either way.
    std::vector<uint32_t> wait_for_picture(Window window, const std::vector<uint32_t>& want, int timeout_ms)
    {
        std::vector<uint32_t> got;
        for (int waited = 0; waited <= timeout_ms; waited += 50) {
            got = window_capture(display, window, 640, 400);
            if (got == want)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return got;
    }
};

TEST_F(RealDisplay, WindowShowsThePageCellsPixelForPixel)
{
    std::string cells_file = test_directory() + "print_program.cells";
    // A full-size file left by an earlier run would end the wait below at once.
    std::remove(cells_file.c_str());
    game = game_start("/", {}, PRINT_PROGRAM_EXECUTABLE, "", {cells_file});
    ASSERT_GT(game.pid, 0);
    Window window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u);

    std::vector<uint8_t> cells;
    // The file may be read while still incomplete, so it is reread until all 80 * 25 * 2 bytes are
    // there.
    for (int waited = 0; waited < 10000 && cells.size() != 4000; waited += 20) {
        std::ifstream in(cells_file, std::ios::binary);
        cells.assign(std::istreambuf_iterator<char>(in), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(cells.size(), 4000u) << "the program did not write its cells";
    EXPECT_EQ(cells[0], 'd');
    EXPECT_EQ(cells[80 * 2 + 1], 0x1E) << "yellow on blue";

    const std::vector<uint32_t> want = render_cells(cells);
    const std::vector<uint32_t> got = wait_for_picture(window, want, 10000);
    ASSERT_EQ(got.size(), want.size());
    size_t differing = 0, first = 0;
    // The count goes up only on a mismatch, so first keeps the earliest one; index 1285 is
    // reported as x 5, y 2.
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i] && differing++ == 0)
            first = i;
    EXPECT_EQ(differing, 0u) << "first difference at x " << first % 640 << ", y " << first / 640 << ": window "
                             << std::hex << got[first] << ", cells " << want[first];
}

TEST_F(RealDisplay, WindowResizedByTheUserReturnsToTheFrameSize)
{
    game = game_start("/", {}, PRINT_PROGRAM_EXECUTABLE);
    Window window = window_find(display, "Untitled", 10000);
    ASSERT_NE(window, 0u);
    XResizeWindow(display, window, 800, 600);
    XSync(display, False);
    bool grew = false, back = false;
    for (int waited = 0; waited < 10000 && !back; waited += 10) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        grew |= attributes.width == 800;
        // Counts only once the growth was seen, or the starting size could pass for a return.
        back = grew && attributes.width == 640 && attributes.height == 400;
        if (!grew && waited > 2000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(grew) << "the resize never took effect";
    EXPECT_TRUE(back) << "the window did not return to 640 x 400";
}
