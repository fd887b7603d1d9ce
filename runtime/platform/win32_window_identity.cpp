#include <windows.h>

#include "runtime/platform/window_identity.h"

// The executable's icon (compiled in from win32_resources.rc.in) is already
// the window class's large icon: FreeGLUT registers its class with the icon
// of this name. Here the class gets it again explicitly, in case the
// library ever stops looking it up, and the small picture for the caption
// and the task bar's small icons, which Windows would otherwise shrink from
// the large one instead of taking the 16-pixel picture drawn for that size.
void platform_window_identity_set()
{
    HWND window = WindowFromDC(wglGetCurrentDC());
    HINSTANCE executable = GetModuleHandleA(nullptr);
    if (!window)
        return;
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
