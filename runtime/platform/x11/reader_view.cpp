#include "runtime/platform/x11/reader_view.h"

#include <utility>

namespace {
struct reader_view_record {
    reader_screen screen;
    int32_t x = 0, y = 0, width = 0, height = 0;  // the window on the screen
};
reader_view_record view;
}  // namespace

const reader_screen& reader_view_screen()
{
    return view.screen;
}

reader_screen reader_view_show(const reader_screen& screen)
{
    reader_screen before = std::move(view.screen);
    view.screen = screen;
    return before;
}

void reader_view_place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    view.x = x;
    view.y = y;
    view.width = width;
    view.height = height;
}

void reader_view_box(AtkCoordType coords, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    // The frame and the terminal fill the window alike, so its own
    // coordinates and its parent's are the same.
    const bool screen = coords == ATK_XY_SCREEN;
    x = screen ? view.x : 0;
    y = screen ? view.y : 0;
    width = view.width;
    height = view.height;
}
