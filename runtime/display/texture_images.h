// GL textures made from pixel data, kept as records in the locked slot list
// of texture images. Window thread only for the GL side.
#pragma once

#include <cstdint>

// Kinds of texture.
constexpr int32_t TEXTURE_EXACT = 0;
constexpr int32_t TEXTURE_PADDED = 1;
constexpr int32_t TEXTURE_MIPMAPPED = 2;

struct texture_image {
    int32_t width = 0;           // as requested
    int32_t height = 0;
    uint32_t gl_name = 0;        // GL texture name
    int32_t kind = TEXTURE_EXACT;
    int32_t texture_width = 0;   // padded size for TEXTURE_PADDED
    int32_t texture_height = 0;
    int32_t min_filter = -1;     // parameters last set; -1 not yet set
    int32_t mag_filter = -1;
    int32_t wrap = -1;
};
static_assert(sizeof(texture_image) <= 72, "texture records live in 72-byte slots");

// A texture of w x h 0xAARRGGBB pixels; its handle in the texture list.
int32_t create_texture_image(int32_t width, int32_t height, const uint32_t* pixels);
// New pixels of the same size for an exact-size texture, uploaded into the
// storage it already has: rows [top, bottom) of the width x height image at
// pixels. False when it cannot take them (no such texture, another size, a
// padded or mipmapped one, or an upload error); the caller then makes a new
// texture.
bool texture_image_replace(int32_t handle, int32_t width, int32_t height, const uint32_t* pixels, int32_t top,
                           int32_t bottom);
void free_hardware_img(int32_t handle);
texture_image* texture_image_get(int32_t handle);

// The texture the GL state last had bound; 0 after it is forgotten.
extern uint32_t bound_texture;
