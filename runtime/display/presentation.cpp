#include "runtime/display/presentation.h"

#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "runtime/core/process_flags.h"
#include "runtime/display/destination_rect.h"
#include "runtime/core/display_flags.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/fullscreen_cycle.h"
#include "runtime/display/screen_reading.h"
#include "runtime/display/text_raster.h"
#include "runtime/display/texture_images.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/gl_window.h"
#include "runtime/platform/window_backend.h"

// GL settings last applied; -1 unset.
struct remembered_gl_state {
    int32_t render_target = -1;
    int32_t projection_width = -1, projection_height = -1;
    int32_t blending = -1;
    int32_t fixed_state = -1;  // depth test, culling, lighting, arrays set up
};

// Presentation state. Every field belongs to the window thread: the
// window's events, the redisplay timer and the full-screen key all run there.
struct presentation_record {
    int32_t window_width = WINDOW_WIDTH;  // client size from the last reshape
    int32_t window_height = WINDOW_HEIGHT;
    bool reshape_pending = false;        // a reshape was asked for and has not arrived
    uint32_t fullscreen_presses = 0;     // full-screen keys seen by the last drawing
    int64_t last_presented_order = 0;    // order of the frame last drawn
    bool window_intact = false;          // the window shows that frame whole, windowed at its size
    int32_t frame_texture = 0;           // texture of the shown frame; 0 none
    int32_t bars_texture = 0;            // 1 x 1 transparent black for the bars; 0 not made yet
    bool presenting = false;             // re-entry guard of present_frame
    remembered_gl_state gl;              // what the drawing code last told GL
};
static presentation_record presentation;

void presentation_reset()
{
    presentation.gl = remembered_gl_state{};
    bound_texture = 0;
}

// The GL window shows pixels alone: the frames need not carry the screen's
// characters for it (a screen reader may still want them).
void presentation_start()
{
    frame_text_wanted.fetch_and(static_cast<uint8_t>(~FRAME_TEXT_FOR_PRESENTER));
}

// The builder wakes the window for every new frame; this slow check only
// catches a frame whose wake-up was lost (one built before the window
// could be woken, say). It draws nothing itself.
constexpr unsigned FRAME_CHECK_MS = 250;

static void frame_check_timer(int)
{
    // After the close control FreeGLUT destroys the window and may still
    // run timers before its loop returns; there is nothing left to draw.
    if (!platform_window_exists())
        return;
    if (frame_ring.last_built_order.load(std::memory_order_acquire) > presentation.last_presented_order)
        platform_window_request_redisplay();
    platform_window_after(FRAME_CHECK_MS, frame_check_timer, 0);
}

void presentation_window_created()
{
    window_created.store(1);
    platform_window_after(FRAME_CHECK_MS, frame_check_timer, 0);
}

// The extension loader looks up every entry point of every extension the
// driver offers, a few milliseconds that the first picture would wait for.
// That picture draws with OpenGL 1.1 alone (textures, vertex arrays) and
// binds no framebuffer object while none is known to be available, so the
// loader runs once it is shown; hardware images, the one user of the
// extensions, come later still.
void presentation_window_shown()
{
    GLenum glew_result = glewInit();
    if (glew_result != GLEW_OK)
        alert_text(reinterpret_cast<const char*>(glewGetErrorString(glew_result)));
    if (glewIsSupported("GL_EXT_framebuffer_object"))
        framebuffer_objects_available.store(1);
}

void window_reshaped(int32_t width, int32_t height)
{
    presentation.window_width = width;
    presentation.window_height = height;
    presentation.reshape_pending = false;
    presentation.window_intact = false;
    presentation.gl.projection_width = presentation.gl.projection_height = -1;
    window_redisplay_soon();
}

// Quads collected as triangles, drawn when a layer ends or state changes.
struct triangle_batch {
    std::vector<GLint> vertices;
    std::vector<GLfloat> texels;
};
static triangle_batch batch;

static void batch_flush()
{
    if (batch.vertices.empty())
        return;
    glVertexPointer(2, GL_INT, 0, batch.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, batch.texels.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size() / 2));
    batch.vertices.clear();
    batch.texels.clear();
}

static void gl_prepare_window()
{
    if (presentation.gl.render_target != 0) {
        if (framebuffer_objects_available.load() && glBindFramebufferEXT)
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        presentation.gl.render_target = 0;
    }
    if (presentation.gl.projection_width != presentation.window_width || presentation.gl.projection_height != presentation.window_height) {
        glViewport(0, 0, presentation.window_width, presentation.window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, presentation.window_width, 0, presentation.window_height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(1, -1, 1);
        glTranslatef(0, static_cast<GLfloat>(-presentation.window_height), 0);
        presentation.gl.projection_width = presentation.window_width;
        presentation.gl.projection_height = presentation.window_height;
    }
    if (presentation.gl.fixed_state != 1) {
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_ALWAYS, 0);
        glDisable(GL_CULL_FACE);
        presentation.gl.fixed_state = 1;
    }
}

static void gl_set_blending(bool on)
{
    if (presentation.gl.blending == static_cast<int32_t>(on))
        return;
    batch_flush();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    presentation.gl.blending = on;
}

static void gl_use_texture(texture_image* texture, bool smooth)
{
    if (bound_texture != texture->gl_name) {
        batch_flush();
        glBindTexture(GL_TEXTURE_2D, texture->gl_name);
        bound_texture = texture->gl_name;
    }
    const int32_t filter = smooth || texture->kind == TEXTURE_MIPMAPPED ? GL_LINEAR : GL_NEAREST;
    if (texture->min_filter != filter || texture->mag_filter != filter) {
        batch_flush();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        texture->min_filter = texture->mag_filter = filter;
    }
    if (texture->wrap != GL_CLAMP_TO_EDGE) {
        batch_flush();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture->wrap = GL_CLAMP_TO_EDGE;
    }
}

// Texels (tx0, ty0)-(tx1, ty1) of the texture over frame area
// (ax0, ay0)-(ax1, ay1).
static void draw_texture_area(texture_image* texture, const destination_rectangle& d, int32_t tx0, int32_t ty0,
                              int32_t tx1, int32_t ty1, int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1)
{
    gl_use_texture(texture, d.smooth);
    const window_area area = destination_area(d, ax0, ay0, ax1, ay1);
    const GLint l = area.left, t = area.top, r = area.left + area.width, b = area.top + area.height;
    const GLfloat u0 = (tx0 + 0.01f) / texture->texture_width, u1 = (tx1 + 0.99f) / texture->texture_width;
    const GLfloat v0 = (ty0 + 0.01f) / texture->texture_height, v1 = (ty1 + 0.99f) / texture->texture_height;
    batch.vertices.insert(batch.vertices.end(), {l, t, r, t, l, b, r, t, r, b, l, b});
    batch.texels.insert(batch.texels.end(), {u0, v0, u1, v0, u0, v1, u1, v0, u1, v1, u0, v1});
}

static int32_t frame_rounded(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

static void draw_bars(const destination_rectangle& d, int32_t fw, int32_t fh)
{
    if (!presentation.bars_texture) {
        const uint32_t transparent_black = 0;
        presentation.bars_texture = create_texture_image(1, 1, &transparent_black);
    }
    texture_image* black = texture_image_get(presentation.bars_texture);
    if (!black)
        return;
    if (d.bars == 1) {
        draw_texture_area(black, d, 0, 0, 0, 0, frame_rounded(-d.x0 / d.sx - 1), 0, -1, fh - 1);
        draw_texture_area(black, d, 0, 0, 0, 0, fw, 0, frame_rounded((presentation.window_width - d.x0 - 1) / d.sx + 1), fh - 1);
    } else {
        draw_texture_area(black, d, 0, 0, 0, 0, 0, frame_rounded(-d.y0 / d.sy - 1), fw - 1, -1);
        draw_texture_area(black, d, 0, 0, 0, 0, 0, fh, fw - 1, frame_rounded((presentation.window_height - d.y0 - 1) / d.sy + 1));
    }
}

// Keeps the window at the frame's size while windowed, and carries out a
// full-screen request once no reshape is pending.
static void window_follow_frame(int32_t fw, int32_t fh)
{
    presentation_record& p = presentation;
    fullscreen_cycle_record& c = fullscreen_cycle;
    const int32_t request = c.request;
    if (c.mode == WINDOW_MODE_WINDOWED && request == WINDOW_MODE_NO_REQUEST &&
        (p.window_width != fw || p.window_height != fh)) {
        platform_window_reshape(fw, fh);
        platform_window_request_redisplay();
        p.reshape_pending = true;
    }
    if (!p.reshape_pending && request != WINDOW_MODE_NO_REQUEST) {
        if (request == WINDOW_MODE_WINDOWED) {
            if (c.mode != WINDOW_MODE_WINDOWED) {
                p.reshape_pending = true;
                platform_window_reshape(fw, fh);
                platform_window_request_redisplay();
            }
        } else if (c.mode == WINDOW_MODE_WINDOWED) {
            platform_window_full_screen();
        }
        c.mode = request;
        c.request = WINDOW_MODE_NO_REQUEST;
    }
}

// Clears the window and draws the frame (new pixels for the texture when
// the frame is new) and, around a frame whose aspect is kept, the black bars.
static void draw_window(const frame_buffer* frame, bool is_new)
{
    presentation_record& p = presentation;
    const int32_t fw = frame->width, fh = frame->height;
    const destination_rectangle d =
        destination_compute(fw, fh, p.window_width, p.window_height, fullscreen_cycle.mode, fullscreen_cycle.smooth);

    gl_prepare_window();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A new frame of the size already shown goes into the texture that is
    // there: a texture made per frame had the driver take and give back a
    // frame-sized block, with its page faults, at every blink of the cursor.
    if (is_new && p.frame_texture && !texture_image_replace(p.frame_texture, fw, fh, frame->pixels, 0, fh)) {
        free_hardware_img(p.frame_texture);
        p.frame_texture = 0;
    }
    if (!p.frame_texture)
        p.frame_texture = create_texture_image(fw, fh, frame->pixels);
    texture_image* texture = texture_image_get(p.frame_texture);
    if (p.frame_texture == 0) {
        alert_text("Invalid software_screen_hardware_frame!!");
    } else if (!texture) {
        alert_text("Invalid software_screen_hardware_frame!");
    } else {
        gl_set_blending(false);
        draw_texture_area(texture, d, 0, 0, fw - 1, fh - 1, 0, 0, fw - 1, fh - 1);
        batch_flush();
    }
    if (d.bars != 0) {
        gl_set_blending(false);
        draw_bars(d, fw, fh);
        batch_flush();
    }
}

// A new frame built from the one the window shows whole, windowed at the
// frame's size, goes to the window as its band of changed rows only: the
// band's texture rows, drawn into the back buffer and copied to the window.
// A blinking cursor then costs the driver one text row, not the window.
// False when that cannot be done; the caller draws whole.
static bool draw_band(const frame_buffer* frame)
{
    presentation_record& p = presentation;
    const fullscreen_cycle_record& c = fullscreen_cycle;
    const int32_t fw = frame->width, fh = frame->height;
    if (!p.window_intact || p.fullscreen_presses != c.presses || frame->base_order == 0 ||
        frame->base_order != p.last_presented_order || c.mode != WINDOW_MODE_WINDOWED ||
        c.request != WINDOW_MODE_NO_REQUEST || p.reshape_pending ||
        p.window_width != fw || p.window_height != fh || suspend_flag.load())
        return false;
    // Asked last: it waits for the X server, and clears what it reports.
    if (platform_window_exposed_take())
        return false;
    const int32_t top = frame->band_top, bottom = frame->band_bottom;
    if (top >= bottom)
        return true;
    texture_image* texture = texture_image_get(p.frame_texture);
    if (!texture || !texture_image_replace(p.frame_texture, fw, fh, frame->pixels, top, bottom))
        return false;
    const destination_rectangle d = destination_compute(fw, fh, fw, fh, 0, false);
    gl_prepare_window();
    gl_set_blending(false);
    draw_texture_area(texture, d, 0, top, fw - 1, bottom - 1, 0, top, fw - 1, bottom - 1);
    batch_flush();
    return platform_window_copy_area(0, fh - bottom, fw, bottom - top);
}

// Called only when there is something to draw: the builder's wake-up for
// a new frame, an expose, a reshape or a full-screen change. So every call
// draws the newest frame; an unchanged one keeps its texture.
void present_frame()
{
    presentation_record& p = presentation;
    if (p.presenting)
        return;
    p.presenting = true;

    const frame_showing showing = frame_show_newest();
    if (showing.frame) {
        window_follow_frame(showing.frame->width, showing.frame->height);
        if (!(showing.is_new && draw_band(showing.frame))) {
            // The whole picture answers every expose made before it: only
            // a later one may keep the next frame from going as a band.
            if (!suspend_flag.load())
                platform_window_exposed_take();
            draw_window(showing.frame, showing.is_new);
            const bool shown = !suspend_flag.load();
            if (shown)
                platform_window_swap();
            p.window_intact = shown && fullscreen_cycle.mode == WINDOW_MODE_WINDOWED &&
                              fullscreen_cycle.request == WINDOW_MODE_NO_REQUEST && !p.reshape_pending;
            p.fullscreen_presses = fullscreen_cycle.presses;
        }
        p.last_presented_order = frame_order(showing.frame);
        if (showing.is_new)
            screen_reading_follow(showing.frame);
    }
    p.presenting = false;
}
