#include "runtime/platform/dialog.h"

#include <cstdio>

// The page's own modal element comes with the browser page. Until a page
// shows it, a box is one that cannot be shown: its text goes to standard
// error, and a Yes/No box answers No, as on the desktop when its helper
// cannot show the box.
int32_t platform_dialog_show(const char*, const char* text, const char* caption, uint32_t style)
{
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return (style & DIALOG_YES_NO) ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
}
