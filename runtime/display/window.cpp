#include "runtime/display/window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdarg>
#include <cstdio>

#include "runtime/core/process_flags.h"
#include "runtime/display/presentation.h"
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
// display mode does. It must not return.
static void glut_fatal_error(const char* format, va_list args)
{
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

    GLenum glew_result = glewInit();
    if (glew_result != GLEW_OK)
        alert_text(reinterpret_cast<const char*>(glewGetErrorString(glew_result)));
    if (glewIsSupported("GL_EXT_framebuffer_object"))
        framebuffer_objects_available.store(1);

    glutDisplayFunc(present_frame);
    glutTimerFunc(8, display_timer, 0);
    glutReshapeFunc(window_reshaped);
    glutCloseFunc(window_close_callback);
    glutMainLoop();

    // FreeGLUT destroys the window after the close callback and its loop then
    // returns; the display loop thread's shutdown sequence ends the process.
    for (;;)
        platform_sleep_ms(16);
}
