#include <windows.h>

#include <cstdio>

#include "runtime/platform/code_page.h"
#include "runtime/platform/dialog.h"

// The system's own message box, on the calling thread and without an owner
// window: the other threads, the window's included, keep running. No helper
// program is needed here, so the program's folder goes unused.
int32_t platform_dialog_show(const char*, const char* text, const char* caption, uint32_t style)
{
    UINT type = (style & DIALOG_YES_NO) ? MB_YESNO : MB_OK;
    if (style & DIALOG_SYSTEM_MODAL)
        type |= MB_SYSTEMMODAL;
    // The texts are the screen's code page, shown as the characters it
    // shows.
    const std::u16string wide_text = code_page_to_utf16(text), wide_caption = code_page_to_utf16(caption);
    const int answer = MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide_text.c_str()),
                                   reinterpret_cast<const wchar_t*>(wide_caption.c_str()), type);
    if (answer == IDOK || answer == IDYES || answer == IDNO)
        return answer == IDOK ? DIALOG_ANSWER_OK : answer == IDYES ? DIALOG_ANSWER_YES : DIALOG_ANSWER_NO;
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return (style & DIALOG_YES_NO) ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
}
