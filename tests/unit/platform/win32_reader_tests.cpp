// The screen as Windows' readers see it, without the game: a plain window
// whose procedure answers WM_GETOBJECT as the game window's does, fed with
// hand-made screens. A reader's session in steps: its first question makes
// the runtime listen, each new screen changes the client object's value,
// and each change after the first is said by the live region's name, with
// the events a reader follows.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/platform/screen_reader.h"
#include "runtime/platform/win32/reader_automation.h"
#include "runtime/platform/win32/reader_messages.h"
#include "tests/accessible_child.h"

namespace {

// The runtime's side, played by the test: the screens it would hand over.
struct fed_screen {
    reader_screen screen;
    reader_update update;
};
std::deque<fed_screen> waiting;
// One entry for each call, so comparing the whole vector with {true} catches a repeated call as
// well as a wrong value.
std::vector<bool> listening_calls;

// Hands over the oldest queued screen with its update. When the queue is empty it returns false
// and leaves both outputs as they were.
bool test_take(reader_screen& screen, reader_update& update)
{
    if (waiting.empty())
        return false;
    screen = waiting.front().screen;
    update = waiting.front().update;
    waiting.pop_front();
    return true;
}

void test_listening(bool on)
{
    listening_calls.push_back(on);
}

// Offers WM_GETOBJECT to win32_reader_answer first. A request it declines, like every other
// message, gets the system's default handling.
LRESULT CALLBACK test_procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && win32_reader_answer(window, w, l, answer))
        return answer;
    return DefWindowProcW(window, message, w, l);
}

struct seen_event {
    DWORD event;
    LONG child;
};
HWND watched_window = nullptr;
std::vector<seen_event> events;

void CALLBACK event_seen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    // The hook reports other windows too, and other objects of this one, so both are filtered
    // here. The child id is kept because it tells the screen (CHILDID_SELF) from its live region
    // (1).
    if (window == watched_window && object == OBJID_CLIENT)
        events.push_back({event, child});
}

// Takes over the BSTR: it is copied and then freed, so a string must pass through here only once.
// A null one gives an empty string.
std::wstring text_of(BSTR text)
{
    std::wstring copy;
    if (text)
        copy.assign(text, text + SysStringLen(text));
    SysFreeString(text);
    return copy;
}

// A screen of 25 rows, the given ones on top, the caret where it is.
reader_screen screen_of(std::vector<std::string> top, int32_t caret_row, int32_t caret_column)
{
    reader_screen screen;
    screen.lines = std::move(top);
    // Rows not given become empty strings, and rows past the 25th would be cut off.
    screen.lines.resize(25);
    screen.caret_row = caret_row;
    screen.caret_column = caret_column;
    return screen;
}

// The value a reader reads: the rows joined by line ends.
std::wstring value_of(const std::vector<std::wstring>& top)
{
    std::wstring value;
    for (size_t row = 0; row < 25; ++row) {
        // The line end goes before every row but the first, so 25 rows always hold 24 of them: a
        // screen with only "dq7" on top is that text followed by 24 line ends.
        if (row)
            value += L'\n';
        if (row < top.size())
            value += top[row];
    }
    return value;
}

// Only the kind and the rows are set; the place and text fields keep their defaults.
reader_update rows_changed(std::vector<int32_t> rows)
{
    reader_update update;
    update.kind = READER_ROWS;
    update.rows = std::move(rows);
    return update;
}

// A change at one place on the screen. Typing "w" at row 1, column 1 has nothing removed and "w"
// inserted; erasing it has the two the other way round.
reader_update edit(reader_change_kind kind, int32_t row, int32_t column, std::string removed, std::string inserted)
{
    reader_update update;
    update.kind = kind;
    update.row = row;
    update.column = column;
    update.removed = std::move(removed);
    update.inserted = std::move(inserted);
    return update;
}

// What is fed in one step and what must be seen after it. The value and the live region are
// compared after every step, so a step that leaves them alone repeats the earlier text.
struct session_step {
    const char* what;
    std::vector<fed_screen> fed;        // handed over before the runtime says a screen changed
    std::wstring value;                 // the client object's value after it
    bool value_changed;                 // EVENT_OBJECT_VALUECHANGE came
    bool spoken;                        // EVENT_OBJECT_LIVEREGIONCHANGED came, for the live region
    std::wstring live_region;           // the live region's name after it
};

}  // namespace

// Gives the test a real window and an event hook. Both belong to the thread that runs the test, so
// that thread must also pump the messages.
class Win32Reader : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW type{};
        type.lpfnWndProc = test_procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"dq7_reader_test";
        RegisterClassW(&type);
        window = CreateWindowExW(0, L"dq7_reader_test", L"Untitled", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr,
                                 nullptr, type.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        watched_window = window;
        // The zeros for process and thread let events from everywhere through, which is why
        // event_seen filters by window. Out of context means the callback runs from this thread's
        // message loop, so no event is recorded until pump() runs.
        hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, event_seen, 0, 0,
                               WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, so either handle can still be null.
        // The hook goes first, so the window's destruction is not reported.
        if (hook)
            UnhookWinEvent(hook);
        if (window)
            DestroyWindow(window);
    }
    // Out-of-context events come as messages to this thread.
    static void pump()
    {
        // Ten rounds with a pause of 10 ms give events about 100 ms to arrive, since they can be
        // delivered after the call that raised them. The checks that an event did not come rest on
        // this wait too.
        for (int round = 0; round < 10; ++round) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
    }
    // True when the event came at least once since the list was cleared; neither its count nor its
    // order is looked at.
    static bool came(DWORD event, LONG child)
    {
        for (const seen_event& seen : events)
            if (seen.event == event && seen.child == child)
                return true;
        return false;
    }

    HWND window = nullptr;
    HWINEVENTHOOK hook = nullptr;
};

TEST_F(Win32Reader, AReadersSessionFromItsFirstQuestionThroughTypingErasingAndRowChanges)
{
    // Hands over the two callbacks and the title that get_accName must return later. Starting
    // alone must not call test_listening.
    platform_reader_start({test_take, test_listening}, "Untitled");
    EXPECT_TRUE(listening_calls.empty()) << "the runtime was told to listen before any reader asked";

    IAccessible* screen = nullptr;
    // This call sends WM_GETOBJECT to the window, so the request goes through test_procedure to
    // win32_reader_answer. It is the first question of the session.
    ASSERT_EQ(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&screen)),
              S_OK);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(listening_calls, std::vector<bool>{true}) << "the first question must make the runtime listen";

    // One IAccessible answers for both, told apart by child id: CHILDID_SELF for the screen and 1
    // for the live region.
    const VARIANT self = accessible_child(CHILDID_SELF), live = accessible_child(1);
    BSTR text = nullptr;
    ASSERT_EQ(screen->get_accName(self, &text), S_OK);
    EXPECT_EQ(text_of(text), L"Untitled");
    VARIANT role, state;
    ASSERT_EQ(screen->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    ASSERT_EQ(screen->get_accRole(live, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_STATICTEXT);
    ASSERT_EQ(screen->get_accState(self, &state), S_OK);
    // The mask leaves the other state bits free but requires both of these to be set.
    EXPECT_EQ(state.lVal & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY),
              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_READONLY);
    EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSED, 0) << "focused before the window has the focus";
    VARIANT focused;
    // S_FALSE says that nothing in the object has the focus; it is a success code, so the exact
    // value is compared.
    EXPECT_EQ(screen->get_accFocus(&focused), S_FALSE);
    // The window takes the focus: the screen is the focused object.
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    // The next checks mean something only if the window really got the focus, so the test stops
    // here if it did not.
    ASSERT_EQ(GetFocus(), window);
    ASSERT_EQ(screen->get_accState(self, &state), S_OK);
    EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED);
    ASSERT_EQ(screen->get_accFocus(&focused), S_OK);
    EXPECT_EQ(focused.vt, VT_I4);
    EXPECT_EQ(focused.lVal, CHILDID_SELF);
    ASSERT_EQ(screen->get_accState(live, &state), S_OK);
    EXPECT_EQ(state.lVal, STATE_SYSTEM_READONLY) << "the live region is only read";
    LONG children = 0;
    ASSERT_EQ(screen->get_accChildCount(&children), S_OK);
    EXPECT_EQ(children, 1);
    // The parent is the system's own object for the window.
    IDispatch* parent = nullptr;
    ASSERT_EQ(screen->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    IOleWindow* window_object = nullptr;
    // IOleWindow gives the window handle behind the parent object, which proves that it stands for
    // this same window.
    ASSERT_EQ(parent->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window_object)), S_OK);
    HWND parent_window = nullptr;
    ASSERT_EQ(window_object->GetWindow(&parent_window), S_OK);
    EXPECT_EQ(parent_window, window);
    window_object->Release();
    parent->Release();
    // No screen came yet: an empty value, not the system's "no value".
    ASSERT_EQ(screen->get_accValue(self, &text), S_OK);
    EXPECT_EQ(text_of(text), L"");

    const std::vector<std::string> title = {"dq7", "1 - load save play data", "2 - new save play data"};
    const std::vector<std::wstring> title_text = {L"dq7", L"1 - load save play data", L"2 - new save play data"};
    // Used twice: as the new prompt, and again after Backspace, when the screen is back to what it
    // was before the letter.
    const std::vector<std::string> asked = {"enter a filename", "?"};
    // The order matters, since each step starts from what the last one left. The prompt reports
    // rows 0, 1 and 2, but row 2 has become empty and adds nothing, so the live region is "enter a
    // filename", a line end and "?". That text stays through the typed "w", which is not spoken,
    // until Backspace replaces it. In the last step the bytes 81, C4, 9C and 01 must come out as
    // ü, ─, £ and ☺.
    const session_step steps[] = {
        {"the first screen: the value, but nothing said (the reader reads it whole)",
         {{screen_of(title, 3, 0), rows_changed({0, 1, 2})}},
         value_of(title_text), true, false, L""},
        {"nothing new: nothing happens", {}, value_of(title_text), false, false, L""},
        {"only the caret moved: the value stays, nothing said",
         {{screen_of(title, 4, 0), edit(READER_CARET_MOVED, 0, 0, "", "")}},
         value_of(title_text), false, false, L""},
        {"a new prompt: its rows said, one a line",
         {{screen_of(asked, 1, 2), rows_changed({0, 1, 2})}},
         value_of({L"enter a filename", L"?"}), true, true, L"enter a filename\n?"},
        {"a letter typed: the value changes; the reader echoes the key itself, so the live region is still",
         {{screen_of({"enter a filename", "?w"}, 1, 2), edit(READER_TYPED, 1, 1, "", "w")}},
         value_of({L"enter a filename", L"?w"}), true, false, L"enter a filename\n?"},
        {"Backspace: the erased letter said",
         {{screen_of(asked, 1, 2), edit(READER_ERASED, 1, 1, "w", "")}},
         value_of({L"enter a filename", L"?"}), true, true, L"w"},
        {"the code page's characters as the glyphs show them",
         {{screen_of({"M\x81ller \xC4\xC4 \x9C", "\x01"}, 2, 0), rows_changed({0, 1})}},
         value_of({L"M\u00FCller \u2500\u2500 \u00A3", L"\u263A"}), true, true,
         L"M\u00FCller \u2500\u2500 \u00A3\n\u263A"},
    };
    for (const session_step& step : steps) {
        SCOPED_TRACE(step.what);
        // Events of the step before would otherwise satisfy came() in this one.
        events.clear();
        for (const fed_screen& fed : step.fed)
            waiting.push_back(fed);
        // Tells the reader side that there may be something to take. The queue must be filled
        // before this call, and the events can be checked only after pump().
        platform_reader_changed();
        pump();
        EXPECT_EQ(came(EVENT_OBJECT_VALUECHANGE, CHILDID_SELF), step.value_changed);
        EXPECT_EQ(came(EVENT_OBJECT_LIVEREGIONCHANGED, 1), step.spoken);
        ASSERT_EQ(screen->get_accValue(self, &text), S_OK);
        EXPECT_EQ(text_of(text), step.value);
        ASSERT_EQ(screen->get_accName(live, &text), S_OK);
        EXPECT_EQ(text_of(text), step.live_region);
        // A screen that was not taken must not reach the next step.
        waiting.clear();
    }
    EXPECT_EQ(listening_calls, std::vector<bool>{true}) << "the runtime was told more than once";

    // UI Automation's view of the same screen, asked of the provider as
    // UI Automation would (Wine's UI Automation reads no pattern).
    IRawElementProviderSimple* provider = win32_automation_provider();
    VARIANT property;
    ASSERT_EQ(provider->GetPropertyValue(UIA_NamePropertyId, &property), S_OK);
    // The type must be certain before text_of() reads and frees the string, because the union
    // would otherwise hold something else.
    ASSERT_EQ(property.vt, VT_BSTR);
    EXPECT_EQ(text_of(property.bstrVal), L"Untitled");
    ASSERT_EQ(provider->GetPropertyValue(UIA_ControlTypePropertyId, &property), S_OK);
    EXPECT_EQ(property.vt, VT_I4);
    EXPECT_EQ(property.lVal, TEXT_CONTROL_TYPE);
    ASSERT_EQ(provider->GetPropertyValue(UIA_LiveSettingPropertyId, &property), S_OK);
    EXPECT_EQ(property.lVal, LIVE_SETTING_POLITE);
    ASSERT_EQ(provider->GetPropertyValue(UIA_IsKeyboardFocusablePropertyId, &property), S_OK);
    EXPECT_EQ(property.vt, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so the exact constant is compared.
    EXPECT_EQ(property.boolVal, VARIANT_TRUE);
    // The rest is the window's own, from the host provider.
    ASSERT_EQ(provider->GetPropertyValue(UIA_AutomationIdPropertyId, &property), S_OK);
    EXPECT_EQ(property.vt, VT_EMPTY);
    IUnknown* pattern = nullptr;
    ASSERT_EQ(provider->GetPatternProvider(UIA_TextPatternId, &pattern), S_OK);
    // An unsupported pattern is a successful call with a null result, not an error.
    EXPECT_EQ(pattern, nullptr);
    ASSERT_EQ(provider->GetPatternProvider(UIA_ValuePatternId, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    value_provider_interface* value = nullptr;
    // QueryInterface adds a reference of its own, so value and pattern are each released below.
    ASSERT_EQ(pattern->QueryInterface(IID_value_provider, reinterpret_cast<void**>(&value)), S_OK);
    ASSERT_EQ(value->get_Value(&text), S_OK);
    EXPECT_EQ(text_of(text), steps[std::size(steps) - 1].value) << "the value pattern reads the newest screen";
    BOOL read_only = FALSE;
    ASSERT_EQ(value->get_IsReadOnly(&read_only), S_OK);
    EXPECT_TRUE(read_only);
    // Writing must be refused outright, in keeping with the read-only answer above.
    EXPECT_EQ(value->SetValue(L"typed"), E_ACCESSDENIED);
    value->Release();
    pattern->Release();
    screen->Release();
}
