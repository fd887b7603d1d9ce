// Loaded into a started program (LD_PRELOAD) by the start-up measure, this
// notes when the program reaches each step of its start: main, every X
// connection opened, every wait for a reply from the X server (a round
// trip), the player's folder entered, the window library's start and window
// creation, the GL extension loader, the event loop and every buffer swap.
// Each note is one line written at once to the file DQ7_STARTUP_TRACE names,
// so that a program killed at any moment leaves every note made so far:
//   <what> <thread> <begin ms> <end ms>
// on the steady clock the measure reads too (CLOCK_MONOTONIC). It changes
// nothing the program does; each note costs one write.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct xcb_connection_t;
struct xcb_generic_error_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};

static int trace_file = -1;

static double monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

static void note(const char* what, double begin, double end)
{
    if (trace_file < 0)
        return;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%s %ld %.3f %.3f\n", what,
                                     static_cast<long>(syscall(SYS_gettid)), begin, end);
    if (length > 0) {
        ssize_t written = write(trace_file, line, static_cast<size_t>(length));
        (void)written;
    }
}

[[gnu::constructor]] static void trace_open()
{
    const double loaded = monotonic_ms();
    if (const char* path = std::getenv("DQ7_STARTUP_TRACE"))
        trace_file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // Not passed on to the programs this one starts (the dialog helper).
    unsetenv("LD_PRELOAD");
    note("loaded", loaded, loaded);
}

template <typename F>
static F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times one call of the next definition of a function.
#define TRACED(what, name, call)                         \
    static auto real = next<decltype(&name)>(#name);     \
    const double begin = monotonic_ms();                 \
    auto result = real call;                             \
    note(what, begin, monotonic_ms());                   \
    return result

using main_function = int (*)(int, char**, char**);
static main_function real_main = nullptr;

static int traced_main(int argc, char** argv, char** environment)
{
    const double at = monotonic_ms();
    note("main", at, at);
    return real_main(argc, argv, environment);
}

extern "C" int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(),
                                 void (*rtld_fini)(), void* stack_end)
{
    using start_function = int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(), void*);
    static auto real = next<start_function>("__libc_start_main");
    real_main = main;
    return real(traced_main, argc, argv, init, fini, rtld_fini, stack_end);
}

extern "C" Display* XOpenDisplay(const char* name)
{
    TRACED("x_connection", XOpenDisplay, (name));
}

// Every wait for a reply, Xlib's and the GL library's, ends in one of these.
extern "C" void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    using function = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static auto real = next<function>("xcb_wait_for_reply");
    const double begin = monotonic_ms();
    void* result = real(c, request, e);
    note("round_trip", begin, monotonic_ms());
    return result;
}

extern "C" void* xcb_wait_for_reply64(xcb_connection_t* c, unsigned long request, xcb_generic_error_t** e)
{
    using function = void* (*)(xcb_connection_t*, unsigned long, xcb_generic_error_t**);
    static auto real = next<function>("xcb_wait_for_reply64");
    const double begin = monotonic_ms();
    void* result = real(c, request, e);
    note("round_trip", begin, monotonic_ms());
    return result;
}

extern "C" xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    using function = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static auto real = next<function>("xcb_request_check");
    const double begin = monotonic_ms();
    xcb_generic_error_t* result = real(c, cookie);
    note("round_trip", begin, monotonic_ms());
    return result;
}

// The player's folder: the program's one change of directory at start.
extern "C" int chdir(const char* path)
{
    TRACED("folder_entered", chdir, (path));
}

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size)
{
    static auto real = next<decltype(&readlink)>("readlink");
    const double begin = monotonic_ms();
    ssize_t result = real(path, buffer, size);
    if (std::strcmp(path, "/proc/self/exe") == 0)
        note("folder_lookup", begin, monotonic_ms());
    return result;
}

extern "C" void glutInit(int* argc, char** argv)
{
    static auto real = next<decltype(&glutInit)>("glutInit");
    const double begin = monotonic_ms();
    real(argc, argv);
    note("glut_init", begin, monotonic_ms());
}

extern "C" int glutCreateWindow(const char* title)
{
    TRACED("window_created", glutCreateWindow, (title));
}

extern "C" unsigned int glewInit()
{
    TRACED("gl_loader", glewInit, ());
}

extern "C" void glutMainLoop()
{
    static auto real = next<decltype(&glutMainLoop)>("glutMainLoop");
    const double at = monotonic_ms();
    note("event_loop", at, at);
    real();
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static auto real = next<decltype(&glXSwapBuffers)>("glXSwapBuffers");
    const double begin = monotonic_ms();
    real(display, drawable);
    note("swap", begin, monotonic_ms());
}
