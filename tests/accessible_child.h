// The VARIANT that names an MSAA object's child to its IAccessible
// (CHILDID_SELF for the object itself), for the Windows tests that read
// the screen as readers do.
#pragma once

#include <windows.h>
#include <oleacc.h>

inline VARIANT accessible_child(LONG id)
{
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}
