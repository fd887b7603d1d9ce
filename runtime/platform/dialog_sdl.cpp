#include <SDL2/SDL.h>

#include <cstdio>

#include "runtime/errors/message_box.h"
#include "runtime/platform/dialog.h"

int32_t platform_dialog_show(const char* text, const char* caption, uint32_t style)
{
    const bool yes_no = (style & BOX_YES_NO) != 0;
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (yes_no) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"};
    } else {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                            ANSWER_OK, "OK"};
    }
    SDL_MessageBoxData box{};
    // No icon; buttons in the order given, Yes left of No.
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No dialog could be shown: say it where someone may still read it.
        std::fprintf(stderr, "%s\n%s\n", caption, text);
        pressed = -1;
    }
    if (pressed == ANSWER_YES || pressed == ANSWER_OK)
        return pressed;
    return yes_no ? ANSWER_NO : ANSWER_OK;
}
