// A request of the runtime's own X connection that fails never ends the
// process: about the game's window once it is gone, in silence; anything
// else with a line on standard error. Each case runs the runtime's X side in
// a child process against the suite's X server and ends it with status 0
// only if the failed request let it go on.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros (None) would take.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/process.h"
#include "runtime/platform/window_backend.h"
#include "runtime/platform/x11/key_watch.h"
#include "runtime/platform/x11/x_errors.h"
#include "tests/e2e/x11_session.h"

namespace {

enum class failing_request { wake_of_gone_game_window, wake_of_other_gone_window, name_of_no_atom };

struct failure_case {
    failing_request request;
    const char* name;
    const char* stderr_pattern;  // what standard error must show
};

const failure_case cases[] = {
    {failing_request::wake_of_gone_game_window, "the game's window gone", "^$"},
    {failing_request::wake_of_other_gone_window, "another window gone", "dq7: X error BadWindow"},
    {failing_request::name_of_no_atom, "an unknown atom", "dq7: X error BadAtom"},
};

// A window made and destroyed again on a connection of its own: its id is
// one the server no longer knows.
Window gone_window()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return window;
}

// Runs in the child: the runtime's X side as start-up makes it, then the
// failing request, answered before the process ends.
[[noreturn]] void fail_then_end(failing_request request)
{
    // The child starts as the game does, with Xlib's own handlers, not the
    // test program's tolerant one.
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
    platform_window_system_init();
    if (!platform_keyboard_open())
        platform_process_exit(3);
    Display* display = XOpenDisplay(nullptr);
    if (request == failing_request::name_of_no_atom) {
        char* name = XGetAtomName(display, static_cast<Atom>(0x1fffffff));
        if (name)
            XFree(name);
    } else {
        const Window window = gone_window();
        if (request == failing_request::wake_of_gone_game_window)
            x11_error_policy_window(window);
        platform_key_watch_window(window);
        platform_window_wake();
        // The connection's errors are read before the end.
        bool scroll = false, caps = false, num = false;
        platform_lock_states(scroll, caps, num);
    }
    platform_process_exit(0);
}

}  // namespace

TEST(XErrors, AFailedRequestNeverEndsTheProcess)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << no_display_message;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(fail_then_end(c.request), ::testing::ExitedWithCode(0), c.stderr_pattern);
    }
}
