#include <windows.h>

#include <cstdio>

#include "runtime/errors/message_box.h"
#include "runtime/platform/dialog.h"

// The system's own message box, on the calling thread and without an owner
// window: the other threads, the window's included, keep running.
int32_t platform_dialog_show(const char* text, const char* caption, uint32_t style)
{
    UINT type = (style & BOX_YES_NO) ? MB_YESNO : MB_OK;
    if (style & BOX_SYSTEM_MODAL)
        type |= MB_SYSTEMMODAL;
    const int answer = MessageBoxA(nullptr, text, caption, type);
    if (answer == IDOK || answer == IDYES || answer == IDNO)
        return answer == IDOK ? ANSWER_OK : answer == IDYES ? ANSWER_YES : ANSWER_NO;
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return (style & BOX_YES_NO) ? ANSWER_NO : ANSWER_OK;
}
