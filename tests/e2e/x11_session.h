// Helpers for driving the real executable in an X server: starting it,
// finding its window and waiting for it to end.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

// What a test that needs the X server says when DISPLAY is unset, as it is
// for a test program started alone from a plain shell.
inline constexpr char no_display_message[] =
    "no X display: DISPLAY is not set, and the end-to-end tests need a running X server "
    "(start one, such as Xvfb :99 &, and set DISPLAY=:99)";

struct game_process {
    pid_t pid = -1;
};

// Starts an executable (the game unless named) from `directory` with the
// current environment less the variables named in `unset`; its standard
// output goes to `output_file` and its standard error to `error_file` when
// they are given.
game_process game_start(const std::string& directory, const std::vector<std::string>& unset = {},
                        const std::string& executable = DQ7_EXECUTABLE, const std::string& output_file = "",
                        const std::vector<std::string>& arguments = {}, const std::string& error_file = "");

// Waits up to timeout_ms for the process to end; true with its wait status
// when it did.
bool game_wait(game_process& game, int timeout_ms, int& status);

// Kills the process if it still runs.
void game_kill(game_process& game);

// A top-level window whose WM_NAME is `title`, waited for up to timeout_ms;
// 0 when none appeared.
Window window_find(Display* display, const std::string& title, int timeout_ms);

// Waits until no window of that title is left (the last test's program,
// killed, may keep its window a moment longer); false on timeout.
bool window_wait_gone(Display* display, const std::string& title, int timeout_ms);

// Presses and releases a key as the keyboard would (XTest), with the window
// focused and the pointer over it.
void key_press(Display* display, Window window, unsigned long keysym);

// Presses the keys in order and releases them in reverse (a chord such as
// Control_L + a), as the keyboard would, with the window focused.
void key_chord(Display* display, Window window, std::initializer_list<unsigned long> keysyms);
void key_chord(Display* display, Window window, const std::vector<unsigned long>& keysyms);

// Sets the server's keyboard layout (setxkbmap's arguments, such as
// "-layout de"). A server resets to its own layout when its last client
// goes, so `display` stays open meanwhile; then it is replaced by a
// connection that knows the new keymap, for finding keys by their symbols.
bool keyboard_layout_set(Display*& display, const std::string& arguments);

// Sends the window manager's close request (WM_DELETE_WINDOW).
void window_send_close(Display* display, Window window);

std::string executable_directory();

// The window's pixels as 0xRRGGBB, row by row.
std::vector<uint32_t> window_capture(Display* display, Window window, int width, int height);
