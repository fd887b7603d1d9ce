// Message boxes as a modal element of the page (dialog.js). The program
// that shows one waits until the player answers, as with the desktop's box
// (a worker blocks; on the page's one thread the program yields); the
// page only shows it and passes the answer back.
#include "runtime/platform/dialog.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "runtime/platform/web/answer.h"
#include "runtime/platform/web/page_hooks.h"

int32_t platform_dialog_show(const char*, const char* text, const char* caption, uint32_t style)
{
    const bool yes_no = (style & 0xF) == DIALOG_YES_NO;
    // A box that nobody sees answers No, or OK.
    const int32_t unseen = yes_no ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
    // The page's own code must never wait: a box it raises itself (an alert
    // of the drawing code) is shown and answered at once.
    if (!web_may_wait()) {
        page_message_box_now(text, caption, yes_no);
        return unseen;
    }
    web_answer answer;
    // The texts stay valid: the program waits below until the box is gone.
    // With no page (the runtime under Node) the text goes to standard error
    // and the box answers No, or OK.
    page_message_box(text, caption, yes_no, &answer, unseen);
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
