#include "runtime/platform/window_backend.h"

#include <GL/freeglut.h>

#include <cstdarg>

#include "runtime/platform/gl_window.h"
#include "runtime/platform/process.h"
#include "runtime/platform/threads.h"
#include "runtime/platform/window_extras.h"
#include "runtime/platform/window_identity.h"

// Set once before the event loop starts; window thread only.
static window_handlers handlers;

// FreeGLUT's fatal errors (no display above all) would otherwise exit while
// the worker threads run; the extras say what went wrong in the window
// system's own terms and end the process the same way a missing display
// mode does. The handler must not return.
static void glut_fatal_error(const char* format, va_list args)
{
    platform_window_library_failed(format, args);
}

static window_key special_key_of(int key)
{
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12)
        return static_cast<window_key>(WINDOW_KEY_F1 + (key - GLUT_KEY_F1));
    switch (key) {
    case GLUT_KEY_LEFT: return WINDOW_KEY_LEFT;
    case GLUT_KEY_UP: return WINDOW_KEY_UP;
    case GLUT_KEY_RIGHT: return WINDOW_KEY_RIGHT;
    case GLUT_KEY_DOWN: return WINDOW_KEY_DOWN;
    case GLUT_KEY_PAGE_UP: return WINDOW_KEY_PAGE_UP;
    case GLUT_KEY_PAGE_DOWN: return WINDOW_KEY_PAGE_DOWN;
    case GLUT_KEY_HOME: return WINDOW_KEY_HOME;
    case GLUT_KEY_END: return WINDOW_KEY_END;
    case GLUT_KEY_INSERT: return WINDOW_KEY_INSERT;
    case GLUT_KEY_SHIFT_L: return WINDOW_KEY_LEFT_SHIFT;
    case GLUT_KEY_SHIFT_R: return WINDOW_KEY_RIGHT_SHIFT;
    case GLUT_KEY_CTRL_L: return WINDOW_KEY_LEFT_CTRL;
    case GLUT_KEY_CTRL_R: return WINDOW_KEY_RIGHT_CTRL;
    case GLUT_KEY_ALT_L: return WINDOW_KEY_LEFT_ALT;
    case GLUT_KEY_ALT_R: return WINDOW_KEY_RIGHT_ALT;
    default: return WINDOW_KEY_NONE;
    }
}

static void special_down(int key, int, int)
{
    handlers.special_key(special_key_of(key), true);
}

static void special_up(int key, int, int)
{
    handlers.special_key(special_key_of(key), false);
}

static void reshaped(int width, int height)
{
    handlers.reshaped(width, height);
}

// What the desktop learns about the window (class, process, icon: on X11
// the icon alone is a third of a megabyte for the server to take in) is
// needed soon but not for the window's first picture, nor is the rest of
// the GL set-up (the shown handler). Both follow once, after the first
// frame is on the screen, or a little later than a first frame would come
// when none comes (a program that opens with a dialog).
// Window thread only, like these flags.
static bool frame_swapped = false;
static bool first_frame_followed = false;
constexpr unsigned FOLLOW_UP_LATEST_MS = 250;

static void first_frame_follow_up()
{
    if (first_frame_followed)
        return;
    first_frame_followed = true;
    if (handlers.shown)
        handlers.shown();
    platform_window_identity_set();
}

static void follow_up_timer(int)
{
    if (platform_window_exists())
        first_frame_follow_up();
}

static void draw()
{
    handlers.draw();
    if (frame_swapped)
        first_frame_follow_up();
}

void platform_window_run(int argc, char** argv, const char* title, const window_handlers& wanted)
{
    handlers = wanted;
    glutInitErrorFunc(glut_fatal_error);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0)
        platform_process_exit(1);

    // The close control only reports; FreeGLUT must not end the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow(title);
    // Pause and Break, and on some platforms the close control, need more
    // than the window library offers: before anything else, since FreeGLUT
    // returns only once the window is shown, and a Pause pressed from then
    // on must not go unseen.
    const bool extras_report_special_keys = platform_window_extras_attach(handlers);
    handlers.created();
    glutTimerFunc(FOLLOW_UP_LATEST_MS, follow_up_timer, 0);

    glutDisplayFunc(draw);
    glutReshapeFunc(reshaped);
    if (!extras_report_special_keys) {
        glutSpecialFunc(special_down);
        glutSpecialUpFunc(special_up);
    }
    glutCloseFunc(handlers.closed);
    glutMainLoop();

    // The close control only reports (window extras), so the loop does not
    // return while the window stays; should the window library end it
    // anyway, the display loop thread's shutdown sequence still ends the
    // process, and nothing is left for this thread to do meanwhile.
    for (;;)
        platform_sleep_ms(60000);
}

void platform_window_after(unsigned ms, void (*tick)(int), int value)
{
    glutTimerFunc(ms, tick, value);
}

bool platform_window_exists()
{
    return glutGetWindow() != 0;
}

void platform_window_request_redisplay()
{
    glutPostRedisplay();
}

void platform_window_reshape(int32_t width, int32_t height)
{
    glutReshapeWindow(width, height);
}

void platform_window_full_screen()
{
    glutFullScreen();
}

void platform_window_swap()
{
    glutSwapBuffers();
    frame_swapped = true;
}
