/*
 * Runs a program as a child process and drives its windows as a user would, through a caller's X
 * connection. A test starts the program, polls the window tree for its title, sends keys or a
 * close request, reads pixels, then waits for the process or kills it. The process handle's pid is
 * the state these steps share: -1 means there is nothing to kill. Waits are polling loops with a
 * limit, and one error handler covers the X connections of the whole test program.
 */
#include "tests/e2e/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

extern char** environ;

// X errors (a window that closes while it is being looked at, a capture of
// a window partly off screen) show up to the caller as a window not found
// or an empty capture, not as the end of the test program, which would
// leave the program under test running. Installed once, for every display.
static int x_error_handler(Display*, XErrorEvent*)
{
    return 0;
}
// The comma expression makes the call during static initialisation; the bool exists only to carry
// it.
static const bool x_errors_tolerated = (XSetErrorHandler(x_error_handler), true);

// Cuts the path at its last slash, so "/a/b/dq7" gives "/a/b"; a path without a slash comes back
// whole.
std::string executable_directory()
{
    std::string path = DQ7_EXECUTABLE;
    return path.substr(0, path.rfind('/'));
}

game_process game_start(const std::string& directory, const std::vector<std::string>& unset,
                        const std::string& executable, const std::string& output_file,
                        const std::vector<std::string>& arguments, const std::string& error_file)
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        bool drop = false;
        // The "=" is part of the comparison, so unsetting "LANG" drops "LANG=C" but keeps
        // "LANGUAGE=de".
        for (const auto& name : unset)
            drop |= text.compare(0, name.size() + 1, name + "=") == 0;
        if (!drop)
            kept.push_back(text);
    }
    // These pointers lead into the strings of `kept`, which must not change or go away before
    // execve has read them.
    std::vector<char*> env;
    for (auto& text : kept)
        env.push_back(text.data());
    env.push_back(nullptr);

    std::string program = executable;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{program.data()};
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    game_process game;
    // fork and exec rather than posix_spawn, to make the child go with this
    // test process if it dies: a program left running would keep the test
    // runner waiting on its output until the timeout.
    game.pid = fork();
    if (game.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // From here relative paths, the program's and the output files', are resolved against
        // `directory`.
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        // Indexed by descriptor number: 1 is standard output, 2 standard error, and slot 0 only
        // fills the gap.
        const std::string* redirections[] = {nullptr, &output_file, &error_file};
        for (int target = 1; target <= 2; ++target) {
            const std::string& file = *redirections[target];
            if (file.empty())
                continue;
            int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, target) < 0)
                _exit(127);
        }
        execve(program.c_str(), argv.data(), env.data());
        // Reached only when execve failed. _exit skips the exit handlers and stream buffers copied
        // from the test program; the caller learns of the failure as exit status 127 from
        // game_wait.
        _exit(127);
    }
    return game;
}

bool game_wait(game_process& game, int timeout_ms, int& status)
{
    for (int waited = 0; waited <= timeout_ms; waited += 5) {
        pid_t done = waitpid(game.pid, &status, WNOHANG);
        if (done == game.pid) {
            // The process has been reaped and its number may be reused, so a later game_kill must
            // not signal it. After a timeout the pid stays, and game_kill still works.
            game.pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void game_kill(game_process& game)
{
    if (game.pid > 0) {
        kill(game.pid, SIGKILL);
        int status;
        // Collects the killed child, so that it has ended and leaves no zombie when this returns.
        waitpid(game.pid, &status, 0);
        game.pid = -1;
    }
}

// Searches depth first, below the top level too, so a window that a window manager has put inside
// a frame is still found. A parent that vanishes meanwhile counts as having no match.
static Window window_search(Display* display, Window parent, const std::string& title)
{
    Window root_return, parent_return;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        // Titles may be set as STRING or UTF8_STRING; the bytes are compared.
        XTextProperty name{};
        if (XGetWMName(display, children[i], &name) && name.value) {
            if (title == std::string(reinterpret_cast<char*>(name.value), name.nitems))
                found = children[i];
            XFree(name.value);
        }
        if (!found)
            found = window_search(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

Window window_find(Display* display, const std::string& title, int timeout_ms)
{
    // Only the sleeps are counted, so the real wait can be longer; a timeout of 0 still looks
    // once.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        Window found = window_search(display, DefaultRootWindow(display), title);
        if (found) {
            XWindowAttributes attributes;
            // A window can have its title before it is mapped; it is returned only once it and its
            // ancestors are mapped.
            if (XGetWindowAttributes(display, found, &attributes) && attributes.map_state == IsViewable)
                return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

bool window_wait_gone(Display* display, const std::string& title, int timeout_ms)
{
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (!window_search(display, DefaultRootWindow(display), title))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void window_send_close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

static void focus_window(Display* display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XWarpPointer(display, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void key_press(Display* display, Window window, unsigned long keysym)
{
    key_chord(display, window, {keysym});
}

void key_chord(Display* display, Window window, std::initializer_list<unsigned long> keysyms)
{
    key_chord(display, window, std::vector<unsigned long>(keysyms));
}

// XTest keys go to whichever window has the focus, hence the focusing first. A keysym is turned
// into a key without its modifiers, so a capital A needs Shift_L in the chord: Shift down, a down,
// a up, Shift up.
void key_chord(Display* display, Window window, const std::vector<unsigned long>& keysyms)
{
    focus_window(display, window);
    for (unsigned long keysym : keysyms) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
        XSync(display, False);
    }
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *it), False, CurrentTime);
        XSync(display, False);
    }
    XFlush(display);
}


bool keyboard_layout_set(Display*& display, const std::string& arguments)
{
    const std::string command = "setxkbmap -option '' " + arguments;
    if (std::system(command.c_str()) != 0)
        return false;
    Display* first = display;
    // Opened before the old connection closes, so the server never loses its last client. If
    // opening fails, the caller's `display` is left null.
    display = XOpenDisplay(nullptr);
    XCloseDisplay(first);
    return display != nullptr;
}

std::vector<uint32_t> window_capture(Display* display, Window window, int width, int height)
{
    std::vector<uint32_t> pixels;
    // Without a window manager the window may start partly off screen,
    // where the server has no pixels to give.
    XMoveWindow(display, window, 16, 16);
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(width) * height);
    // Pixel (x, y) lands at index y * width + x: in a capture 640 wide, (3, 2) is at 1283. The
    // mask clears the bits above the three colour bytes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}
