#include "runtime/display/presentation.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cmath>
#include <vector>

#include "runtime/core/process_flags.h"
#include "runtime/display/destination_rect.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/texture_images.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/threads.h"

int32_t fullscreen_mode = 0;
std::atomic<int32_t> fullscreen_request{-1};
std::atomic<uint8_t> fullscreen_smooth{0};

// Presentation state, window thread only.
static double display_rate = 60.0;
static int32_t window_width = 640, window_height = 400;
static bool reshape_pending = false;
static bool force_present = false;
static int64_t last_presented_order = 0;
static int32_t frame_texture = 0;
static int32_t bars_texture = 0;
static bool presenting = false;

// GL settings last applied; -1 unset.
struct remembered_gl_state {
    int32_t render_target = -1;
    int32_t projection_width = -1, projection_height = -1;
    int32_t blending = -1;
    int32_t fixed_state = -1;  // depth test, culling, lighting, arrays set up
};
static remembered_gl_state gl_state;

void presentation_reset()
{
    gl_state = remembered_gl_state{};
    bound_texture = 0;
}

void display_timer(int)
{
    // After the close control FreeGLUT destroys the window and may still
    // run timers before its loop returns; there is nothing left to draw.
    if (glutGetWindow() == 0)
        return;
    glutPostRedisplay();
    int interval = static_cast<int>(1000.0 / display_rate);
    platform_sleep_ms(4);
    interval -= 4;
    if (interval <= 0)
        interval = 1;
    glutTimerFunc(static_cast<unsigned>(interval), display_timer, 0);
}

void window_reshaped(int width, int height)
{
    window_width = width;
    window_height = height;
    reshape_pending = false;
    force_present = true;
    gl_state.projection_width = gl_state.projection_height = -1;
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
    if (gl_state.render_target != 0) {
        if (framebuffer_objects_available.load() && glBindFramebufferEXT)
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gl_state.render_target = 0;
    }
    if (gl_state.projection_width != window_width || gl_state.projection_height != window_height) {
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, window_width, 0, window_height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(1, -1, 1);
        glTranslatef(0, static_cast<GLfloat>(-window_height), 0);
        gl_state.projection_width = window_width;
        gl_state.projection_height = window_height;
    }
    if (gl_state.fixed_state != 1) {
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
        gl_state.fixed_state = 1;
    }
}

static void gl_set_blending(bool on)
{
    if (gl_state.blending == static_cast<int32_t>(on))
        return;
    batch_flush();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    gl_state.blending = on;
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
    if (!bars_texture) {
        const uint32_t transparent_black = 0;
        bars_texture = create_texture_image(1, 1, &transparent_black);
    }
    texture_image* black = texture_image_get(bars_texture);
    if (!black)
        return;
    if (d.bars == 1) {
        draw_texture_area(black, d, 0, 0, 0, 0, frame_rounded(-d.x0 / d.sx - 1), 0, -1, fh - 1);
        draw_texture_area(black, d, 0, 0, 0, 0, fw, 0, frame_rounded((window_width - d.x0 - 1) / d.sx + 1), fh - 1);
    } else {
        draw_texture_area(black, d, 0, 0, 0, 0, 0, frame_rounded(-d.y0 / d.sy - 1), fw - 1, -1);
        draw_texture_area(black, d, 0, 0, 0, 0, 0, fh, fw - 1, frame_rounded((window_height - d.y0 - 1) / d.sy + 1));
    }
}

void present_frame()
{
    if (presenting)
        return;
    presenting = true;

    const frame_showing showing = frame_show_newest();
    frame_buffer* best = showing.frame;
    if (!best) {
        presenting = false;
        return;
    }
    const bool is_new = showing.is_new;

    const int64_t current = frame_ring.last_built_order.load(std::memory_order_acquire);
    if (current == last_presented_order && !is_new && fullscreen_request.load() == -1 && !force_present) {
        presenting = false;
        return;
    }
    const int32_t fw = best->width, fh = best->height;
    force_present = false;

    const int32_t request = fullscreen_request.load();
    if (fullscreen_mode == 0 && request == -1 && (window_width != fw || window_height != fh)) {
        glutReshapeWindow(fw, fh);
        glutPostRedisplay();
        reshape_pending = true;
    }
    if (!reshape_pending && request != -1) {
        if (request == 0) {
            if (fullscreen_mode != 0) {
                reshape_pending = true;
                glutReshapeWindow(fw, fh);
                glutPostRedisplay();
            }
        } else if (fullscreen_mode == 0) {
            glutFullScreen();
        }
        fullscreen_mode = request;
        fullscreen_request.store(-1);
    }

    const destination_rectangle d =
        destination_compute(fw, fh, window_width, window_height, fullscreen_mode, fullscreen_smooth.load());

    gl_prepare_window();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame_texture && is_new) {
        free_hardware_img(frame_texture);
        frame_texture = 0;
    }
    if (is_new || !frame_texture)
        frame_texture = create_texture_image(fw, fh, best->pixels);
    texture_image* texture = texture_image_get(frame_texture);
    if (frame_texture == 0) {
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

    last_presented_order = current;
    if (!suspend_flag.load())
        glutSwapBuffers();
    presenting = false;
}
