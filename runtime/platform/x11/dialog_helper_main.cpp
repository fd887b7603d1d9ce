// dq7-dialog: shows one message box and exits with the button pressed.
// The runtime starts it as a process of its own for every dialog, because
// SDL's X11 message box forks internally, and a fork taken while the
// game's other threads hold Xlib or allocator locks deadlocks the copy.
//
// Usage: dq7-dialog CAPTION TEXT STYLE; exit status 1 (OK), 6 (Yes) or
// 7 (No); 0 when no box could be shown; 3 when the X server went away.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>

#include "runtime/platform/dialog.h"
#include "runtime/platform/x11/reader_dialog.h"

// Xlib's own handler would exit with status 1, which reads as "OK"; the
// game must learn that the desktop is gone, not that the box was answered.
static int display_lost(Display*)
{
    _exit(DIALOG_HELPER_DISPLAY_LOST);
}

int main(int argc, char** argv)
{
    XSetIOErrorHandler(display_lost);
    if (argc != 4) {
        std::fprintf(stderr, "usage: dq7-dialog CAPTION TEXT STYLE\n");
        return 0;
    }
    // A box whose program has gone has nobody to answer to.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const bool yes_no = (std::strtoul(argv[3], nullptr, 10) & DIALOG_YES_NO) != 0;
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (yes_no) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, DIALOG_ANSWER_YES, "Yes"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, DIALOG_ANSWER_NO, "No"};
    } else {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                            DIALOG_ANSWER_OK, "OK"};
    }
    SDL_MessageBoxData box{};
    // No icon; buttons in the order given, Yes left of No.
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = argv[1];
    box.message = argv[2];
    box.numbuttons = count;
    box.buttons = buttons;

    // Screen readers are told what the box shows while it shows it; the
    // box does not wait for them.
    const char* names[2] = {buttons[0].text, count > 1 ? buttons[1].text : nullptr};
    x11_dialog_reader_start(box.title, box.message, names, count, 0);

    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // A box that fails because the server has just gone is a lost
        // display, not a box that could not be made.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return DIALOG_HELPER_DISPLAY_LOST;
        XCloseDisplay(display);
        std::fprintf(stderr, "dq7-dialog: %s\n", SDL_GetError());
        return 0;
    }
    // Closed through the window manager: No for a question, OK otherwise.
    if (pressed != DIALOG_ANSWER_YES && pressed != DIALOG_ANSWER_NO && pressed != DIALOG_ANSWER_OK)
        pressed = yes_no ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
    return pressed;
}
