/*
 * Each reader reports failure as an empty picture or list rather than an error, so a caller has to
 * check for that. Both PNG readers begin a libpng simplified read and hand its state to one shared
 * finishing step. The icon resource reader goes by the leading bytes: PNG data goes to the memory
 * reader, while a bitmap is unpacked here after its header passes the checks. Window icons come
 * from Xlib as a single run of words, which is cut into pictures.
 */
#include "tests/e2e/icon_pictures.h"

#include <X11/Xatom.h>
#include <png.h>

#include <cstring>

static icon_picture png_picture(png_image& image, bool begun)
{
    icon_picture picture;
    if (!begun)
        return picture;
    // Set after the read has begun, since beginning fills in the file's own format. Opaque red is
    // stored as bytes 00 00 FF FF, which a little-endian machine reads as 0xFFFF0000.
    image.format = PNG_FORMAT_BGRA;  // in memory: the words 0xAARRGGBB
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.pixels = std::move(pixels);
    }
    png_image_free(&image);
    return picture;
}

icon_picture png_file_picture(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return png_picture(image, png_image_begin_read_from_file(&image, path.c_str()));
}

icon_picture png_bytes_picture(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return png_picture(image, png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
}

// No bounds check: the caller makes sure that four bytes exist at the offset. The copy allows
// unaligned offsets, and the result is little-endian only on a little-endian host.
static uint32_t le32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

icon_picture icon_resource_picture(const std::string& bytes)
{
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return png_bytes_picture(bytes);
    icon_picture picture;
    if (bytes.size() < 40 || le32(bytes, 0) != 40)
        return picture;
    // The header counts colour and mask rows together, so a 32-pixel icon says 64.
    const int width = static_cast<int>(le32(bytes, 4)), height = static_cast<int>(le32(bytes, 8)) / 2;
    const uint16_t bits = static_cast<uint16_t>(le32(bytes, 12) >> 16);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || bits != 32 || le32(bytes, 16) != 0 ||
        bytes.size() < 40 + size_t(width) * height * 4)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * height);
    // Rows are flipped: in a 32 x 32 icon, y = 0 reads stored row 31, at byte 40 + 31 * 32 * 4 =
    // 4008.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[size_t(y) * width + x] = le32(bytes, 40 + (size_t(height - 1 - y) * width + x) * 4);
    return picture;
}

std::vector<icon_picture> window_icon_pictures(Display* display, Window window)
{
    std::vector<icon_picture> pictures;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 24, False,
                           XA_CARDINAL, &type, &format, &count, &left, &data) != Success)
        return pictures;
    // 32-bit items arrive as longs.
    const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long at = 0; format == 32 && at + 2 <= count;) {
        const unsigned long width = words[at], height = words[at + 1];
        // The size limits come first and keep the product small. One bad entry discards the
        // pictures already read too. A 16 x 16 picture takes 2 + 256 words, so the next starts 258
        // further on.
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || at + 2 + width * height > count) {
            pictures.clear();
            break;
        }
        icon_picture picture{static_cast<int>(width), static_cast<int>(height), {}};
        for (unsigned long i = 0; i < width * height; ++i)
            picture.pixels.push_back(static_cast<uint32_t>(words[at + 2 + i]));
        pictures.push_back(std::move(picture));
        at += 2 + width * height;
    }
    if (data)
        XFree(data);
    return pictures;
}

icon_picture picture_of_size(const std::vector<icon_picture>& pictures, int size)
{
    for (const icon_picture& picture : pictures)
        if (picture.width == size && picture.height == size)
            return picture;
    return {};
}
