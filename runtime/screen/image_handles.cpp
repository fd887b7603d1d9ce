// Image handles as statements give them (page numbers, negative image
// indices), the destination and source selections, and the statements that
// copy and free images by handle. A page handle makes its page exist first,
// so this sits above the page table and the image table.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/core/display_flags.h"
#include "runtime/errors/error_raise.h"
#include "runtime/screen/screen_image.h"

// The image index a handle names, making a page exist first; 0 after
// raising `invalid_error` for a negative handle naming no image.
static int32_t handle_index(int32_t handle, int32_t invalid_error)
{
    if (handle >= 0) {
        page_ensure(handle);
        return new_error ? 0 : page_image_index(handle);
    }
    if (handle == INT32_MIN || !image_index_valid(-handle)) {
        error_raise(invalid_error);
        return 0;
    }
    return -handle;
}

int32_t image_copy(int32_t handle)
{
    if (new_error)
        return -1;
    int32_t from = handle_index(handle, 258);
    if (!from)
        return -1;
    int32_t index = image_slot_new();
    screen_image* copy = image_at(index);
    const screen_image* original = image_at(from);
    *copy = *original;
    size_t bytes = size_t(original->width) * original->height * original->bytes_per_pixel;
    copy->data = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    copy->palette = nullptr;
    copy->flags = IMAGE_OWNS_DATA;
    if (original->palette) {
        copy->palette = static_cast<uint32_t*>(std::malloc(256 * sizeof(uint32_t)));
        copy->flags |= IMAGE_OWNS_PALETTE;
    }
    if (!copy->data || (original->palette && !copy->palette)) {
        std::free(copy->data);
        std::free(copy->palette);
        image_slot_release(index);
        return -1;
    }
    std::memcpy(copy->data, original->data, bytes);
    if (original->palette)
        std::memcpy(copy->palette, original->palette, 256 * sizeof(uint32_t));
    return -index;
}

void image_free(int32_t handle)
{
    if (new_error)
        return;
    if (handle >= 0) {
        error_raise(5);
        return;
    }
    if (handle == INT32_MIN || !image_index_valid(-handle)) {
        error_raise(258);
        return;
    }
    int32_t index = -handle;
    screen_image* image = image_at(index);
    if (image->flags & IMAGE_IS_PAGE) {
        error_raise(5);
        return;
    }
    if (dest_index == index)
        dest_select(display_page);
    if (source_index == index)
        source_select(display_page);
    image_release_memory(image);
    image_slot_release(index);
}

void dest_select(int32_t handle)
{
    if (new_error)
        return;
    if (int32_t index = handle_index(handle, 258)) {
        dest_index = index;
        dest_image = image_at(index);
    }
}

void source_select(int32_t handle)
{
    if (new_error)
        return;
    if (int32_t index = handle_index(handle, 258)) {
        source_index = index;
        source_image = image_at(index);
    }
}

int32_t dest_handle()
{
    return -dest_index;
}

int32_t source_handle()
{
    return -source_index;
}

void page_copy(int32_t from, int32_t to)
{
    if (new_error)
        return;
    int32_t source = handle_index(from, 5);
    int32_t target = source ? handle_index(to, 5) : 0;
    if (!source || !target || source == target)
        return;
    const screen_image* a = image_at(source);
    screen_image* b = image_at(target);
    if (a->bytes_per_pixel != b->bytes_per_pixel || a->width != b->width || a->height != b->height ||
        (a->bytes_per_pixel == 1 && b->mask < a->mask)) {
        error_raise(5);
        return;
    }
    std::memcpy(b->data, a->data, size_t(a->width) * a->height * a->bytes_per_pixel);
    display_page_changed();
}

