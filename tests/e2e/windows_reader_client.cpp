// A screen reader's view of a window, for the end-to-end tests under Wine:
// run in the same prefix as the game, it reads the window's client object
// as MSAA readers do (AccessibleObjectFromWindow: name, role, state,
// value), its UI Automation element (UiaNodeFromHandle,
// UiaGetPropertyValue), and then follows the focus, value-change and
// live-region events out of context, as a reader in its own process does,
// reading what each one announces: the focused object's name and role, the
// value, the live region's name. (Wine 8.0 sends no focus event of its
// own when a window takes the focus; Windows does.)
//
// Usage: windows_reader_client TITLE SECONDS [--says-it-runs]. With the
// option it tells the system that a screen reader runs (as readers do,
// SPI_SETSCREENREADER) until it ends. Prints one line per fact,
// "what<TAB>text" in UTF-8 (line ends, tabs and backslashes in the text
// escaped as \n, \t and \\), and ends after SECONDS or when the window goes.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "tests/accessible_child.h"

namespace {

HWND watched = nullptr;
wchar_t title[256] = {};  // the watched window's, until it is found

std::string utf8_of(const wchar_t* text, size_t length)
{
    std::string out;
    if (length == 0)
        return out;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

void say(const char* what, const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    std::printf("%s\t%s\n", what, escaped.c_str());
    std::fflush(stdout);
}

// A BSTR answer as text ("(failed 0x...)" when the call failed), freed.
std::string answer(HRESULT result, BSTR text)
{
    if (FAILED(result)) {
        char failed[32];
        std::snprintf(failed, sizeof failed, "(failed 0x%08lx)", static_cast<unsigned long>(result));
        return failed;
    }
    std::string out = text ? utf8_of(text, SysStringLen(text)) : "";
    SysFreeString(text);
    return out;
}

void read_client_object(HWND window)
{
    IAccessible* screen = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                                     reinterpret_cast<void**>(&screen));
    if (FAILED(found) || !screen) {
        say("client", answer(found, nullptr));
        return;
    }
    const VARIANT self = accessible_child(CHILDID_SELF);
    BSTR text = nullptr;
    HRESULT result = screen->get_accName(self, &text);
    say("name", answer(result, text));
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    result = screen->get_accRole(self, &role);
    say("role", SUCCEEDED(result) && role.vt == VT_I4 ? std::to_string(role.lVal) : answer(result, nullptr));
    result = screen->get_accState(self, &state);
    say("state", SUCCEEDED(result) && state.vt == VT_I4 ? std::to_string(state.lVal) : answer(result, nullptr));
    text = nullptr;
    result = screen->get_accValue(self, &text);
    say("value", answer(result, text));
    screen->Release();
}

// UI Automation's client functions, looked up: the compilers' import
// libraries have none.
DECLARE_HANDLE(automation_node);
using node_from_handle_call = HRESULT(WINAPI*)(HWND, automation_node*);
using property_value_call = HRESULT(WINAPI*)(automation_node, int, VARIANT*);
using node_release_call = BOOL(WINAPI*)(automation_node);

constexpr int NAME_PROPERTY = 30005;
constexpr int CONTROL_TYPE_PROPERTY = 30003;
constexpr int LIVE_SETTING_PROPERTY = 30135;
constexpr int VALUE_PROPERTY = 30045;
constexpr int VALUE_READ_ONLY_PROPERTY = 30046;

std::string variant_text(HRESULT result, VARIANT& value)
{
    if (FAILED(result))
        return answer(result, nullptr);
    std::string out;
    if (value.vt == VT_BSTR)
        out = value.bstrVal ? utf8_of(value.bstrVal, SysStringLen(value.bstrVal)) : "";
    else if (value.vt == VT_I4)
        out = std::to_string(value.lVal);
    else if (value.vt == VT_BOOL)
        out = value.boolVal ? "true" : "false";
    else
        out = "(type " + std::to_string(value.vt) + ")";
    VariantClear(&value);
    return out;
}

void read_automation_element(HWND window)
{
    HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    auto node_from_handle = reinterpret_cast<node_from_handle_call>(
        reinterpret_cast<void*>(library ? GetProcAddress(library, "UiaNodeFromHandle") : nullptr));
    auto property_value = reinterpret_cast<property_value_call>(
        reinterpret_cast<void*>(library ? GetProcAddress(library, "UiaGetPropertyValue") : nullptr));
    auto node_release = reinterpret_cast<node_release_call>(
        reinterpret_cast<void*>(library ? GetProcAddress(library, "UiaNodeRelease") : nullptr));
    if (!node_from_handle || !property_value || !node_release) {
        say("uia", "(no UI Automation client functions)");
        return;
    }
    automation_node node = nullptr;
    const HRESULT found = node_from_handle(window, &node);
    if (FAILED(found) || !node) {
        say("uia", answer(found, nullptr));
        return;
    }
    const struct {
        const char* what;
        int property;
    } properties[] = {{"uia-name", NAME_PROPERTY},
                      {"uia-control-type", CONTROL_TYPE_PROPERTY},
                      {"uia-live-setting", LIVE_SETTING_PROPERTY},
                      {"uia-value", VALUE_PROPERTY},
                      {"uia-value-read-only", VALUE_READ_ONLY_PROPERTY}};
    for (const auto& property : properties) {
        VARIANT value;
        VariantInit(&value);
        const HRESULT result = property_value(node, property.property, &value);
        say(property.what, variant_text(result, value));
    }
    node_release(node);
}

// Out of context: called from this thread's message loop, in this process,
// for every process's events. Under Wine a hook limited to the game's
// process (or skipping this one) is given none, so all are taken and the
// window's own are kept here.
void CALLBACK event_seen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    // A window that announces itself before it was looked for.
    wchar_t name[256] = {};
    if (!watched && window && GetWindowTextW(window, name, 255) && std::wcscmp(name, title) == 0)
        watched = window;
    if (window != watched || object != OBJID_CLIENT)
        return;
    const char* what = event == EVENT_OBJECT_FOCUS           ? "focus"
                       : event == EVENT_OBJECT_VALUECHANGE   ? "value-change"
                       : event == EVENT_OBJECT_LIVEREGIONCHANGED ? "live-region"
                                                                 : nullptr;
    if (!what)
        return;
    IAccessible* source = nullptr;
    VARIANT which;
    VariantInit(&which);
    const HRESULT found = AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                                    &source, &which);
    if (FAILED(found) || !source) {
        say(what, answer(found, nullptr));
        return;
    }
    // Each call before its answer is read: the order of a call's arguments
    // is the compiler's.
    BSTR text = nullptr;
    if (event == EVENT_OBJECT_VALUECHANGE) {
        const HRESULT result = source->get_accValue(which, &text);
        say(what, answer(result, text));
    } else if (event == EVENT_OBJECT_LIVEREGIONCHANGED) {
        const HRESULT result = source->get_accName(which, &text);
        say(what, answer(result, text));
    } else {
        // What a reader says on focus: the object's name and role.
        const HRESULT named = source->get_accName(which, &text);
        const std::string name = answer(named, text);
        VARIANT role;
        VariantInit(&role);
        const HRESULT result = source->get_accRole(which, &role);
        say(what, name + ", role " + (SUCCEEDED(result) && role.vt == VT_I4 ? std::to_string(role.lVal) : "?"));
    }
    source->Release();
}

// Serves the hook's events for up to `ms`.
void serve(DWORD ms)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: windows_reader_client TITLE SECONDS [--says-it-runs]\n", stderr);
        return 2;
    }
    // Lines end in '\n' alone, as the test reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title, 255);
    const DWORD seconds = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    // As screen readers do, it may tell the system that one runs, for the
    // programs that start after it.
    const bool says_it_runs = argc > 3 && std::strcmp(argv[3], "--says-it-runs") == 0;
    const ULONGLONG end = GetTickCount64() + 1000ull * seconds;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (says_it_runs)
        SystemParametersInfoW(SPI_SETSCREENREADER, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    // The hook first, so that what a window says as it starts, and the
    // screen the first question asks for, are seen arriving.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         event_seen, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        say("hook", "(failed)");
        return 1;
    }
    say("hooked", "");
    while (!watched && !(watched = FindWindowW(nullptr, title)) && GetTickCount64() < end)
        serve(50);
    if (watched) {
        read_client_object(watched);
        read_automation_element(watched);
        say("ready", "");
        while (GetTickCount64() < end && IsWindow(watched))
            serve(200);
    } else {
        say("window", "(not found)");
    }
    UnhookWinEvent(hook);
    if (says_it_runs)
        SystemParametersInfoW(SPI_SETSCREENREADER, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    CoUninitialize();
    return watched ? 0 : 1;
}
