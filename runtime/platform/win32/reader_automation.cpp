// The screen as a UI Automation element: a provider for the game window
// with its name, its control type (text, as a terminal's screen is), a
// polite live setting and the rows as its read-only value, and each change
// said through UI Automation's notification event. Narrator reads through
// UI Automation alone.
//
// The system's UI Automation library is looked up when its first client
// asks: the compilers' import libraries have none, and the notification
// event exists only from Windows 10 1709 on, so the game loads on every
// Windows and uses what it finds.
#include <windows.h>
#include <oleacc.h>

#include "runtime/platform/win32/reader_automation.h"
#include "runtime/platform/win32/reader_com.h"
#include "runtime/platform/win32/reader_state.h"

namespace {

// What the headers lack.
constexpr int NOTIFICATION_KIND_OTHER = 4;          // NotificationKind_Other
constexpr int NOTIFICATION_PROCESSING_ALL = 2;      // NotificationProcessing_All

using return_provider_call = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using host_provider_call = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using clients_listening_call = BOOL(WINAPI*)();
using notification_call = HRESULT(WINAPI*)(IRawElementProviderSimple*, int kind, int processing, BSTR text,
                                           BSTR activity);

// The library's functions, looked up once (window thread only).
struct automation_library {
    bool looked_up = false;
    return_provider_call return_provider = nullptr;
    host_provider_call host_provider = nullptr;
    clients_listening_call clients_listening = nullptr;
    notification_call notification = nullptr;
    bool answered = false;  // a client was given the provider
};

automation_library library;

template <typename Call>
void look_up(HMODULE module, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool library_present()
{
    if (!library.looked_up) {
        library.looked_up = true;
        if (HMODULE module = LoadLibraryW(L"uiautomationcore.dll")) {
            look_up(module, "UiaReturnRawElementProvider", library.return_provider);
            look_up(module, "UiaHostProviderFromHwnd", library.host_provider);
            look_up(module, "UiaClientsAreListening", library.clients_listening);
            look_up(module, "UiaRaiseNotificationEvent", library.notification);
        }
    }
    return library.return_provider && library.host_provider;
}

void set_number(VARIANT* out, LONG value)
{
    out->vt = VT_I4;
    out->lVal = value;
}

void set_truth(VARIANT* out, bool value)
{
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

bool window_focused()
{
    const HWND window = win32_reader_state().window;
    return window && GetFocus() == window;
}

// The value: the screen's rows, as the client object's value is.
struct screen_value final : reader_com_object<value_provider_interface> {
    screen_value() : reader_com_object(IID_value_provider, IID_value_provider) {}

    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override
    {
        *value = win32_reader_bstr(win32_reader_text());
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) override
    {
        *read_only = TRUE;
        return S_OK;
    }
};

screen_value rows_value;

struct screen_provider final : reader_com_object<IRawElementProviderSimple> {
    screen_provider() : reader_com_object(IID_IRawElementProviderSimple, IID_IRawElementProviderSimple) {}

    // Its calls come through COM, so on the window thread like the rest.
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID id, IUnknown** pattern) override
    {
        *pattern = nullptr;
        if (id == UIA_ValuePatternId) {
            *pattern = &rows_value;
            rows_value.AddRef();
        }
        return S_OK;
    }
    // A property left empty is the window's own, from the host provider.
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT* value) override
    {
        VariantInit(value);
        switch (id) {
        case UIA_NamePropertyId:
            value->vt = VT_BSTR;
            value->bstrVal = win32_reader_bstr(win32_reader_state().title);
            if (!value->bstrVal)
                value->vt = VT_EMPTY;
            break;
        case UIA_ControlTypePropertyId:
            set_number(value, TEXT_CONTROL_TYPE);
            break;
        case UIA_LiveSettingPropertyId:
            set_number(value, LIVE_SETTING_POLITE);
            break;
        case UIA_IsKeyboardFocusablePropertyId:
            set_truth(value, true);
            break;
        case UIA_HasKeyboardFocusPropertyId:
            set_truth(value, window_focused());
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        *host = nullptr;
        const HWND window = win32_reader_state().window;
        if (!window || !library.host_provider)
            return S_OK;
        return library.host_provider(window, host);
    }
};

screen_provider provider;

}  // namespace

IRawElementProviderSimple* win32_automation_provider()
{
    return &provider;
}

bool win32_automation_answer(HWND window, WPARAM w, LPARAM l, LRESULT& result)
{
    if (!library_present())
        return false;
    // The provider's host is this window: known before the client asks it.
    win32_reader_state().window = window;
    result = library.return_provider(window, w, l, &provider);
    library.answered = true;
    return true;
}

void win32_automation_notify(const std::u16string& announcement)
{
    if (!library.answered || !library.notification)
        return;
    if (library.clients_listening && !library.clients_listening())
        return;
    BSTR text = win32_reader_bstr(announcement);
    BSTR activity = win32_reader_bstr(u"screen");
    if (text && activity)
        library.notification(&provider, NOTIFICATION_KIND_OTHER, NOTIFICATION_PROCESSING_ALL, text, activity);
    SysFreeString(text);
    SysFreeString(activity);
}
