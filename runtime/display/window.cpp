#include "runtime/display/window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/process_flags.h"
#include "runtime/display/presentation.h"
#include "runtime/keyboard/key_intake.h"
#include "runtime/platform/keyboard_state.h"
#include "runtime/errors/message_box.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 400;

void window_system_init()
{
    XInitThreads();
}

// FreeGLUT's fatal errors (no X display above all) would otherwise exit while
// the worker threads run; this ends the process the same way a missing
// display mode does. It must not return. A player who starts the game from a
// shell with no display gets one line saying so and what to set, since the
// window that would have shown anything never comes.
static void glut_fatal_error(const char* format, va_list args)
{
    static const char no_display[] = "failed to open display";
    if (std::strncmp(format, no_display, sizeof no_display - 1) == 0) {
        const char* name = va_arg(args, const char*);
        if (name && *name)
            std::fprintf(stderr, "dq7: no X display could be opened at DISPLAY=%s; set DISPLAY to a running X "
                                 "display (e.g. DISPLAY=:0 dq7)\n", name);
        else
            std::fputs("dq7: no X display could be opened: DISPLAY is not set; set it to a running X display "
                       "(e.g. DISPLAY=:0 dq7)\n", stderr);
        platform_process_exit(1);
    }
    std::fputs("dq7: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    platform_process_exit(1);
}

// The close control only records the request; the display loop thread ends
// the process once the program thread has stopped.
static void window_close_callback()
{
    window_close_requested();
}

static void character_down(unsigned char key, int, int)
{
    char_key_event(key, true);
}

static void character_up(unsigned char key, int, int)
{
    char_key_event(key, false);
}

// The window library's special keys as key codes; 0 for keys not used.
static int32_t special_key_code(int key)
{
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F10)
        return KEY_F1 + (key - GLUT_KEY_F1) * 256;
    switch (key) {
    case GLUT_KEY_F11: return KEY_F11;
    case GLUT_KEY_F12: return KEY_F12;
    case GLUT_KEY_LEFT: return KEY_LEFT;
    case GLUT_KEY_UP: return KEY_UP;
    case GLUT_KEY_RIGHT: return KEY_RIGHT;
    case GLUT_KEY_DOWN: return KEY_DOWN;
    case GLUT_KEY_PAGE_UP: return KEY_PAGE_UP;
    case GLUT_KEY_PAGE_DOWN: return KEY_PAGE_DOWN;
    case GLUT_KEY_HOME: return KEY_HOME;
    case GLUT_KEY_END: return KEY_END;
    case GLUT_KEY_INSERT: return KEY_INSERT;
    case GLUT_KEY_SHIFT_L: return KEY_LEFT_SHIFT;
    case GLUT_KEY_SHIFT_R: return KEY_RIGHT_SHIFT;
    case GLUT_KEY_CTRL_L: return KEY_LEFT_CTRL;
    case GLUT_KEY_CTRL_R: return KEY_RIGHT_CTRL;
    case GLUT_KEY_ALT_L: return KEY_LEFT_ALT;
    case GLUT_KEY_ALT_R: return KEY_RIGHT_ALT;
    default: return 0;
    }
}

static void special_down(int key, int, int)
{
    if (int32_t code = special_key_code(key))
        key_down(code);
}

static void special_up(int key, int, int)
{
    if (int32_t code = special_key_code(key))
        key_up(code);
}

// Pause and Break come through the runtime's own X connection.
static void key_watch_timer(int)
{
    platform_key_watch_poll(key_down, key_up, key_held(KEY_LEFT_CTRL) || key_held(KEY_RIGHT_CTRL));
    glutTimerFunc(10, key_watch_timer, 0);
}

void window_run(int argc, char** argv)
{
    glutInitErrorFunc(glut_fatal_error);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0)
        platform_process_exit(1);

    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow(window_title ? window_title : "Untitled");
    window_created.store(1);
    platform_key_watch_window(glXGetCurrentDrawable());

    GLenum glew_result = glewInit();
    if (glew_result != GLEW_OK)
        alert_text(reinterpret_cast<const char*>(glewGetErrorString(glew_result)));
    if (glewIsSupported("GL_EXT_framebuffer_object"))
        framebuffer_objects_available.store(1);

    glutDisplayFunc(present_frame);
    glutTimerFunc(8, display_timer, 0);
    glutReshapeFunc(window_reshaped);
    glutKeyboardFunc(character_down);
    glutKeyboardUpFunc(character_up);
    glutSpecialFunc(special_down);
    glutSpecialUpFunc(special_up);
    glutTimerFunc(10, key_watch_timer, 0);
    glutCloseFunc(window_close_callback);
    glutMainLoop();

    // FreeGLUT destroys the window after the close callback and its loop then
    // returns; the display loop thread's shutdown sequence ends the process.
    for (;;)
        platform_sleep_ms(16);
}
