/*
 * Uploads pixel images as GL textures and keeps a record of each under a list handle. Creation
 * tries the exact size, then a padded power-of-two copy, then GLU mipmaps, and stores in kind
 * which path was taken. Only exact-size records can later be refreshed in place. The refresh skips
 * its bind when bound_texture already matches, so code that binds or deletes a texture must keep
 * that variable in step.
 */
#include "runtime/display/texture_images.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdlib>
#include <cstring>

#include "runtime/core/slot_list.h"
#include "runtime/errors/message_box.h"

uint32_t bound_texture = 0;

// Kept between calls for padded uploads; only ever enlarged.
static uint32_t* padding_buffer = nullptr;
static size_t padding_pixels = 0;

texture_image* texture_image_get(int32_t handle)
{
    return static_cast<texture_image*>(list_get(texture_image_list, handle));
}

static int32_t power_of_two_at_least(int32_t n)
{
    int32_t p = 1;
    // 400 gives 512, 512 stays 512, and anything below 2 gives 1.
    while (p < n)
        p <<= 1;
    return p;
}

int32_t create_texture_image(int32_t width, int32_t height, const uint32_t* pixels)
{
    int32_t handle = list_add(texture_image_list);
    texture_image* record = texture_image_get(handle);
    *record = texture_image{};
    record->width = record->texture_width = width;
    record->height = record->texture_height = height;
    GLuint name = 0;
    glGenTextures(1, &name);
    record->gl_name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Drains errors left by earlier GL calls, so the check after the upload reports that upload
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        const int32_t pw = power_of_two_at_least(width), ph = power_of_two_at_least(height);
        // The old contents are not needed, so this frees and allocates instead of copying. A
        // failed allocation resets the size to 0, which makes the next padded upload try again.
        if (size_t(pw) * ph > padding_pixels) {
            std::free(padding_buffer);
            padding_buffer = static_cast<uint32_t*>(std::malloc(size_t(pw) * ph * 4));
            padding_pixels = padding_buffer ? size_t(pw) * ph : 0;
        }
        if (padding_buffer) {
            // Rows are pw pixels apart in the buffer. The last pixel of each row is repeated once,
            // and the last row below likewise, so linear filtering at the image's edge blends with
            // the same colour: 640 x 400 in 1024 x 512 fills 641 columns and 401 rows.
            for (int32_t y = 0; y < height; ++y) {
                std::memcpy(padding_buffer + size_t(y) * pw, pixels + size_t(y) * width, size_t(width) * 4);
                if (pw > width)
                    padding_buffer[size_t(y) * pw + width] = pixels[size_t(y) * width + width - 1];
            }
            if (ph > height)
                std::memcpy(padding_buffer + size_t(height) * pw, padding_buffer + size_t(height - 1) * pw,
                            size_t(width < pw ? width + 1 : width) * 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_BGRA, GL_UNSIGNED_BYTE, padding_buffer);
        }
        record->kind = TEXTURE_PADDED;
        record->texture_width = pw;
        record->texture_height = ph;
        if (!padding_buffer || glGetError() != GL_NO_ERROR) {
            GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            if (result != 0) {
                alert_text("gluBuild2DMipmaps failed");
                alert_number(result);
            }
            // GLU scales the image to fill the texture, so the recorded size is the image's own
            // again.
            record->kind = TEXTURE_MIPMAPPED;
            record->texture_width = width;
            record->texture_height = height;
        }
    }
    // Forgetting the binding makes the next replace bind its texture explicitly.
    bound_texture = 0;
    return handle;
}

bool texture_image_replace(int32_t handle, int32_t width, int32_t height, const uint32_t* pixels, int32_t top,
                           int32_t bottom)
{
    texture_image* record = texture_image_get(handle);
    if (!record || record->kind != TEXTURE_EXACT || record->width != width || record->height != height)
        return false;
    if (bound_texture != record->gl_name) {
        glBindTexture(GL_TEXTURE_2D, record->gl_name);
        bound_texture = record->gl_name;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    // The pointer skips the rows above top, since pixels addresses the whole image.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width, bottom - top, GL_BGRA, GL_UNSIGNED_BYTE,
                    pixels + size_t(top) * width);
    return glGetError() == GL_NO_ERROR;
}

void free_hardware_img(int32_t handle)
{
    texture_image* record = texture_image_get(handle);
    if (!record) {
        alert_text("free_hardware_img: image does not exist");
        return;
    }
    GLuint name = record->gl_name;
    glDeleteTextures(1, &name);
    // GL may hand out a deleted name again; a stale match would make a later replace skip its
    // bind.
    if (bound_texture == name)
        bound_texture = 0;
    list_remove(texture_image_list, handle);
}
