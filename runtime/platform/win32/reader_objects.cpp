// The game's screen for Windows' screen readers: the game window's client
// object answers WM_GETOBJECT with the screen as an IAccessible (MSAA) and
// UI Automation's root with a provider of its own, and every new screen the
// runtime hands over is announced with the events readers follow.
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <utility>

#include "runtime/platform/code_page.h"
#include "runtime/platform/screen_reader.h"
#include "runtime/platform/win32/reader_messages.h"
#include "runtime/platform/win32/reader_state.h"

// UI Automation asks a window for its root element with this object id
// (the system's UiaRootObjectId).
constexpr LONG AUTOMATION_ROOT_OBJECT = -25;

static win32_reader& reader = win32_reader_state();

void platform_reader_start(const reader_source& source, const char* title)
{
    // Readers in other processes call the screen's objects through COM. In
    // a single-threaded apartment those calls arrive on this thread, through
    // the window's own message loop, like every message: the objects and
    // the record need no lock, and no thread of their own.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    reader.source = source;
    reader.title = code_page_to_utf16(title ? title : "");
    // A reader that runs already asked for the window's client object when
    // the window took the focus, before this procedure answered: the
    // system's plain object, which it may keep. Told of the focus again, it
    // asks once more and finds the screen. Readers say they run with
    // SPI_SETSCREENREADER; with none, nothing is sent.
    BOOL reader_runs = FALSE;
    const HWND focused = GetFocus();
    if (focused && SystemParametersInfoW(SPI_GETSCREENREADER, 0, &reader_runs, 0) && reader_runs)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, focused, OBJID_CLIENT, CHILDID_SELF);
}

// The first question for the screen is how the game learns that a reader
// is there: before it, the runtime keeps no text for readers.
static void reader_listens(HWND window)
{
    reader.window = window;
    if (!reader.window_object)
        CreateStdAccessibleObject(window, OBJID_WINDOW, IID_IAccessible,
                                  reinterpret_cast<void**>(&reader.window_object));
    if (reader.listening)
        return;
    reader.listening = true;
    reader.source.listening(true);
}

bool win32_reader_answer(HWND window, WPARAM w, LPARAM l, LRESULT& result)
{
    // The object id arrives as a 32-bit value in a 64-bit parameter: the
    // negative ids must be compared as they were sent.
    const LONG object = static_cast<LONG>(static_cast<DWORD>(l));
    if (!reader.source.take || (object != OBJID_CLIENT && object != AUTOMATION_ROOT_OBJECT))
        return false;
    if (object == AUTOMATION_ROOT_OBJECT) {
        if (!win32_automation_answer(window, w, l, result))
            return false;
        reader_listens(window);
        return true;
    }
    const LRESULT answer = LresultFromObject(IID_IAccessible, w, win32_reader_accessible());
    if (answer < 0)
        return false;
    reader_listens(window);
    result = answer;
    return true;
}

// Takes the runtime's newest screen, if a new one came, and tells the
// readers what changed: the value changed, and the live region's new name.
void platform_reader_changed()
{
    if (!reader.listening)
        return;
    reader_screen screen;
    reader_update update;
    if (!reader.source.take(screen, update))
        return;
    const bool first = !reader.have_screen;
    reader.screen = std::move(screen);
    reader.have_screen = true;
    if (update.kind == READER_NO_CHANGE || update.kind == READER_CARET_MOVED)
        return;
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, reader.window, OBJID_CLIENT, CHILDID_SELF);
    // The reader that asked first reads the whole screen as the value; the
    // live region says only what changed after that.
    if (first || reader_key_echo(update))
        return;
    std::u16string said = reader_announcement_utf16(reader.screen, update);
    if (said.empty())
        return;
    reader.announcement = std::move(said);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, reader.window, OBJID_CLIENT, READER_LIVE_REGION_CHILD);
    win32_automation_notify(reader.announcement);
}
