#include "runtime/platform/x11/typed_keys.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <initializer_list>

#include "runtime/platform/window_backend.h"

// All of it used by whichever thread drains the runtime's connection, one
// at a time (the watch's drain lock).
namespace {
struct typed_keys_record {
    xcb_connection_t* connection = nullptr;
    int32_t device = -1;                       // the core keyboard
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;                // set from each event's own modifiers and group
    xkb_compose_state* compose = nullptr;      // none where the locale has no compose table
};
typed_keys_record keys;
}  // namespace

// The locale whose compose table the player's other programs use.
static const char* compose_locale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

static void keymap_load()
{
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(keys.context, keys.connection, keys.device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return;  // the one before stays
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    xkb_state_unref(keys.state);
    xkb_keymap_unref(keys.keymap);
    keys.keymap = keymap;
    keys.state = state;
}

bool x11_typed_keys_open(Display* display)
{
    keys.connection = XGetXCBConnection(display);
    if (!keys.connection || !xkb_x11_setup_xkb_extension(keys.connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                         XKB_X11_MIN_MINOR_XKB_VERSION,
                                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                                         nullptr, nullptr))
        return false;
    keys.device = xkb_x11_get_core_keyboard_device_id(keys.connection);
    keys.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keys.device < 0 || !keys.context)
        return false;
    keymap_load();
    if (xkb_compose_table* table =
            xkb_compose_table_new_from_locale(keys.context, compose_locale(), XKB_COMPOSE_COMPILE_NO_FLAGS)) {
        keys.compose = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
        xkb_compose_table_unref(table);
    }
    return keys.state != nullptr;
}

void x11_typed_keys_reload()
{
    if (keys.context)
        keymap_load();
}

// The keys the window library would report as special keys, by keysym;
// the keypad's named keys as the keys they name.
static int32_t window_key_of(xkb_keysym_t sym)
{
    if (sym >= XK_F1 && sym <= XK_F12)
        return sym <= XK_F10 ? WINDOW_KEY_F1 + static_cast<int32_t>(sym - XK_F1)
                             : WINDOW_KEY_F11 + static_cast<int32_t>(sym - XK_F11);
    switch (sym) {
    case XK_Left: case XK_KP_Left: return WINDOW_KEY_LEFT;
    case XK_Up: case XK_KP_Up: return WINDOW_KEY_UP;
    case XK_Right: case XK_KP_Right: return WINDOW_KEY_RIGHT;
    case XK_Down: case XK_KP_Down: return WINDOW_KEY_DOWN;
    case XK_Prior: case XK_KP_Prior: return WINDOW_KEY_PAGE_UP;
    case XK_Next: case XK_KP_Next: return WINDOW_KEY_PAGE_DOWN;
    case XK_Home: case XK_KP_Home: return WINDOW_KEY_HOME;
    case XK_End: case XK_KP_End: return WINDOW_KEY_END;
    case XK_Insert: case XK_KP_Insert: return WINDOW_KEY_INSERT;
    case XK_Shift_L: return WINDOW_KEY_LEFT_SHIFT;
    case XK_Shift_R: return WINDOW_KEY_RIGHT_SHIFT;
    case XK_Control_L: return WINDOW_KEY_LEFT_CTRL;
    case XK_Control_R: return WINDOW_KEY_RIGHT_CTRL;
    case XK_Alt_L: return WINDOW_KEY_LEFT_ALT;
    case XK_Alt_R: return WINDOW_KEY_RIGHT_ALT;
    default: return WINDOW_KEY_NONE;
    }
}

// The character a keysym stands for, as Xlib's look-up gives it for the
// keys that type control characters.
static uint32_t character_of(xkb_keysym_t sym)
{
    // Shift+Tab is ISO_Left_Tab on most layouts: still the Tab key.
    if (sym == XK_ISO_Left_Tab)
        return '\t';
    if (sym == XK_KP_Delete)
        return 0x7F;
    return xkb_keysym_to_utf32(sym);
}

// Without a keymap of its own: the keysym as Xlib looks it up.
static typed_key_report xlib_typed_key(XKeyEvent& event)
{
    typed_key_report report;
    char text[8];
    KeySym sym = NoSymbol;
    const int count = XLookupString(&event, text, sizeof text, &sym, nullptr);
    report.window_key = window_key_of(static_cast<xkb_keysym_t>(sym));
    if (event.type == KeyPress && report.window_key == WINDOW_KEY_NONE) {
        // Control characters as the look-up made them; others from the keysym.
        report.code_point = count == 1 && static_cast<uint8_t>(text[0]) < 32 ? static_cast<uint8_t>(text[0])
                                                                             : character_of(static_cast<xkb_keysym_t>(sym));
    }
    return report;
}

typed_key_report x11_typed_key(XKeyEvent& event)
{
    if (!keys.state)
        return xlib_typed_key(event);
    typed_key_report report;
    // The event carries the modifiers and the layout group in force when
    // the key went, which is what it types with, whatever came since.
    xkb_state_update_mask(keys.state, event.state & 0xFF, 0, 0, 0, 0, (event.state >> 13) & 3);
    const xkb_keycode_t code = event.keycode;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(keys.state, code);
    report.window_key = window_key_of(sym);
    if (event.type != KeyPress || report.window_key != WINDOW_KEY_NONE)
        return report;
    if (keys.compose && xkb_compose_state_feed(keys.compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(keys.compose)) {
        case XKB_COMPOSE_COMPOSING:
            return report;  // a dead key or Compose: the next keys say what it types
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(keys.compose);
            return report;  // a sequence the table does not have types nothing, as elsewhere
        case XKB_COMPOSE_COMPOSED:
            // One character; a result of several (which has no keysym) is
            // not one key's character.
            report.code_point = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(keys.compose));
            xkb_compose_state_reset(keys.compose);
            return report;
        case XKB_COMPOSE_NOTHING:
            break;
        }
    }
    if (sym == XK_ISO_Left_Tab || sym == XK_KP_Delete)
        report.code_point = character_of(sym);
    else
        report.code_point = xkb_state_key_get_utf32(keys.state, code);  // with Ctrl's control characters
    return report;
}
