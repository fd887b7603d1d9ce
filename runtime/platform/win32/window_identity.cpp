#include <windows.h>

#include "runtime/platform/window_identity.h"

// The executable's icon (compiled in from resources.rc.in) is already
// the window class's large icon: FreeGLUT registers its class with the icon
// of this name. Here the class is given both of its icons explicitly, each
// the picture drawn for its size (32 pixels for the task bar and Alt+Tab,
// 16 for the caption and small task bar buttons at the usual settings),
// rather than leaving the small one to what the system derives, or the
// large one to the library's lookup.
void platform_window_identity_set()
{
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (!window)
        return;
    HINSTANCE executable = GetModuleHandleA(nullptr);
    const struct {
        int slot, width_metric, height_metric;
    } icons[] = {
        {GCLP_HICON, SM_CXICON, SM_CYICON},
        {GCLP_HICONSM, SM_CXSMICON, SM_CYSMICON},
    };
    for (const auto& icon : icons) {
        // Shared: loaded once and owned by the system, never destroyed here.
        HANDLE picture = LoadImageA(executable, "GLUT_ICON", IMAGE_ICON, GetSystemMetrics(icon.width_metric),
                                    GetSystemMetrics(icon.height_metric), LR_SHARED);
        if (picture)
            SetClassLongPtrA(window, icon.slot, reinterpret_cast<LONG_PTR>(picture));
    }
}
