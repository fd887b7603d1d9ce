// The screen as MSAA's IAccessible: the game window's client object, read
// only, named for the window, its value the 25 rows with line ends, and
// one simple child (the live region) whose name is what the last change
// said. COM's interfaces are C++ classes with virtual methods, so this one
// object is one too.
#include <windows.h>
#include <oleacc.h>

#include "runtime/platform/win32/reader_com.h"
#include "runtime/platform/win32/reader_state.h"

namespace {

// The type is checked before lVal is read, because a VARIANT holding something else keeps other
// data in those bytes. A child sent as VT_EMPTY is therefore not the screen itself, and the
// methods that check their child refuse it with E_INVALIDARG.
bool is_self(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

bool is_live_region(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == READER_LIVE_REGION_CHILD;
}

bool is_known(const VARIANT& child)
{
    return is_self(child) || is_live_region(child);
}

// An empty text still succeeds, with a BSTR of length 0: null comes back only when the allocation
// failed. The caller owns the BSTR and frees it.
HRESULT text_answer(const std::u16string& text, BSTR* out)
{
    *out = win32_reader_bstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// VariantInit overwrites without freeing, which suits an out parameter: the caller may pass
// uninitialised memory, and whatever it held is not released.
void set_number(VARIANT* out, LONG value)
{
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
}

// Keeps no copy of the screen: names, value, focus and position are worked out at each call from
// the shared record and the window, so an answer is as new as the last screen taken. The record
// has no lock, so these methods must run on the window thread.
struct screen_accessible final : reader_com_object<IAccessible> {
    screen_accessible() : reader_com_object(IID_IAccessible, IID_IDispatch) {}

    // Readers call IAccessible itself; late binding by name is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        IAccessible* window = win32_reader_state().window_object;
        *parent = window;
        if (!window)
            return S_FALSE;
        // The caller releases the parent it receives; without this reference that release would
        // use up the record's own.
        window->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        *count = 1;
        return S_OK;
    }
    // The live region is a simple element: no object of its own, its
    // properties asked of this one with its child id.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        *out = nullptr;
        // S_FALSE with a null object means that the child exists but has no interface of its own.
        // CHILDID_SELF is refused here, since the screen is not its own child.
        return is_live_region(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        *name = nullptr;
        const win32_reader& reader = win32_reader_state();
        if (is_self(child))
            return text_answer(reader.title, name);
        // The announcement is stored before its event is sent, so a reader that asks on that event
        // gets the new text. Until the first one, the name is an empty string.
        if (is_live_region(child))
            return text_answer(reader.announcement, name);
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        *value = nullptr;
        if (is_live_region(child))
            return S_FALSE;
        if (!is_self(child))
            return E_INVALIDARG;
        return text_answer(win32_reader_text(), value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override { return nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!is_known(child))
            return E_INVALIDARG;
        set_number(role, is_self(child) ? ROLE_SYSTEM_TEXT : ROLE_SYSTEM_STATICTEXT);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!is_known(child))
            return E_INVALIDARG;
        LONG states = STATE_SYSTEM_READONLY;
        if (is_self(child)) {
            states |= STATE_SYSTEM_FOCUSABLE;
            const HWND window = win32_reader_state().window;
            // GetFocus gives null when no window of this thread has the focus. Without the test
            // for a null window, the two nulls would match and the screen would be called focused.
            if (window && GetFocus() == window)
                states |= STATE_SYSTEM_FOCUSED;
        }
        set_number(state, states);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        *topic = -1;
        return nothing(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override { return nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override
    {
        const HWND window = win32_reader_state().window;
        if (window && GetFocus() == window) {
            set_number(focused, CHILDID_SELF);
            return S_OK;
        }
        // An empty VARIANT with S_FALSE says that neither the screen nor its child has the focus.
        VariantInit(focused);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override
    {
        VariantInit(selected);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override { return nothing(child, out); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT child) override
    {
        return is_known(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    // Both cover the window's client area: the live region is the screen
    // that changed.
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!is_known(child))
            return E_INVALIDARG;
        const HWND window = win32_reader_state().window;
        RECT area{};
        if (!window || !GetClientRect(window, &area))
            return S_FALSE;
        // A client rectangle starts at 0,0, so only its corner needs moving to screen coordinates.
        // A 640 by 400 area whose corner lies at 100,50 on the screen gives 100, 50, 640, 400.
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        *left = corner.x;
        *top = corner.y;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        VariantInit(end);
        if (!is_known(start))
            return E_INVALIDARG;
        // With one child, first and last are the same. Other directions, and any step from the
        // live region, end in S_FALSE with an empty result.
        if (is_self(start) && (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)) {
            set_number(end, READER_LIVE_REGION_CHILD);
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override
    {
        VariantInit(found);
        const HWND window = win32_reader_state().window;
        POINT point{x, y};
        RECT area{};
        // ScreenToClient changes the point in place, so it must run before PtInRect compares it
        // with the client rectangle. The right and bottom edges are outside: in a width of 640, x
        // 639 hits and 640 misses.
        if (!window || !ScreenToClient(window, &point) || !GetClientRect(window, &area) || !PtInRect(&area, point))
            return S_FALSE;
        // The live region covers the same area, so a hit names the screen, whose value is the
        // whole text.
        set_number(found, CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return is_known(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // A property that neither object has.
    static HRESULT nothing(const VARIANT& child, BSTR* out)
    {
        *out = nullptr;
        // S_FALSE tells a reader that the element is valid but lacks the property; an unknown
        // child id is an error instead.
        return is_known(child) ? S_FALSE : E_INVALIDARG;
    }
};

// A static object, not one made with new: Release only counts down and deletes nothing, so an
// extra release by a reader cannot free it.
screen_accessible screen_object;

}  // namespace

IAccessible* win32_reader_accessible()
{
    // Lent without AddRef: a caller that keeps the pointer takes its own reference.
    return &screen_object;
}
