// The game's icon as the places that hold it store it: PNG files of the
// icon theme, pictures in a Windows icon resource, and the X window icon
// property. All decode to one form, so that any two can be compared.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct icon_picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row from the top
};

inline bool operator==(const icon_picture& a, const icon_picture& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// A PNG file, or PNG bytes in memory; an empty picture when they are not
// one. Pictures without alpha come out opaque.
icon_picture png_file_picture(const std::string& path);
icon_picture png_bytes_picture(const std::string& bytes);

// One picture of a Windows icon resource (RT_ICON): PNG bytes, or a 32-bit
// device-independent bitmap of twice the height, colours and then mask
// from the bottom row up. Empty when it is neither.
icon_picture icon_resource_picture(const std::string& bytes);

// Every picture of the window's _NET_WM_ICON (width, height, pixels, ...);
// none when the property is missing or malformed.
std::vector<icon_picture> window_icon_pictures(Display* display, Window window);

// The picture of that size among them; empty when there is none.
icon_picture picture_of_size(const std::vector<icon_picture>& pictures, int size);
