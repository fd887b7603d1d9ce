// Message boxes as a modal element of the page (dialog.js). The program
// that shows one waits until the player answers, as with the desktop's box
// (a worker blocks; on the page's one thread the program yields); the
// page only shows it and passes the answer back.
#include "runtime/platform/dialog.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "runtime/platform/web/answer.h"

int32_t platform_dialog_show(const char*, const char* text, const char* caption, uint32_t style)
{
    const bool yes_no = (style & 0xF) == DIALOG_YES_NO;
    // The page's own code must never wait: a box it raises itself (an alert
    // of the drawing code) is shown and answered OK at once.
    if (!web_may_wait()) {
        EM_ASM({
            if (Module.dq7)
                Module.dq7.messageBox(UTF8ToString($0), UTF8ToString($1), $2, 0);
            else
                err(UTF8ToString($1) + ": " + UTF8ToString($0));
        }, text, caption, style);
        return yes_no ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
    }
    web_answer answer;
    // The texts stay valid: the program waits below until the box is gone.
    // With no page (the runtime under Node) the text goes to standard error
    // and the box answers No, or OK.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.dq7) {
            Module.dq7.messageBox(UTF8ToString($0), UTF8ToString($1), $2, $3);
        } else {
            err(UTF8ToString($1) + ": " + UTF8ToString($0));
            _web_dialog_answered($3, ($2 & 15) == 4 ? 7 : 1);
        }
    }, text, caption, style, &answer);
    const int32_t given = web_answer_wait(&answer, -1);
    if (yes_no)
        return given == DIALOG_ANSWER_YES ? DIALOG_ANSWER_YES : DIALOG_ANSWER_NO;
    return DIALOG_ANSWER_OK;
}

std::string dialog_helper_path(const char*)
{
    return std::string();
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_dialog_answered(web_answer* answer, int32_t given)
{
    if (answer)
        web_answer_give(answer, given);
}
