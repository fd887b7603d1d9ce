#include "runtime/keyboard/key_intake.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "runtime/core/atomic_view.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/display_flags.h"
#include "runtime/core/process_flags.h"
#include "runtime/core/program_wake.h"
#include "runtime/keyboard/key_table.h"
#include "runtime/platform/code_page.h"
#include "runtime/platform/keyboard_state.h"
#include "runtime/platform/window_backend.h"

std::atomic<uint8_t> sleep_wake{0};

// The keys held down, and the lock and Insert states; guarded by one lock
// because key events (window thread) and the lock reconciliation (display
// loop thread) both change it.
static std::vector<int32_t> held_keys;
static std::recursive_mutex held_lock;

constexpr uint32_t BIOS_HEAD = 0x41A;
constexpr uint32_t BIOS_TAIL = 0x41C;
constexpr uint8_t BUFFER_FIRST = 0x1E;
constexpr uint8_t BUFFER_END = 0x3E;

// Make and break codes for programs that read the keyboard port. This game
// never reads them; the queue is kept because key intake's contract
// includes it for programs that do, and it costs 256 bytes and a store per
// key. Window thread (and the display loop thread's lock reconciliation),
// under held_lock.
static uint8_t scan_queue[256];
static int scan_queue_count = 0;

static void scan_queue_add(uint8_t code)
{
    if (scan_queue_count > 0 && scan_queue[scan_queue_count - 1] == code)
        return;
    if (scan_queue_count == 256) {
        std::copy(scan_queue + 1, scan_queue + 256, scan_queue);
        --scan_queue_count;
    }
    scan_queue[scan_queue_count++] = code;
}

static atomic_view<uint8_t> bios_offset(uint32_t address)
{
    return atomic_view<uint8_t>(conventional_memory[address]);
}

static uint8_t buffer_advance(uint8_t offset)
{
    offset += 2;
    return offset == BUFFER_END ? BUFFER_FIRST : offset;
}

bool bios_buffer_push(uint8_t character, uint8_t scan)
{
    const uint8_t tail = bios_offset(BIOS_TAIL).load(std::memory_order_relaxed);
    const uint8_t next = buffer_advance(tail);
    if (next == bios_offset(BIOS_HEAD).load(std::memory_order_acquire))
        return false;
    conventional_memory[0x400 + tail] = character;
    conventional_memory[0x400 + tail + 1] = scan;
    bios_offset(BIOS_TAIL).store(next, std::memory_order_release);
    return true;
}

static bool held(int32_t code)
{
    return std::find(held_keys.begin(), held_keys.end(), code) != held_keys.end();
}

static void held_add(int32_t code)
{
    if (!held(code))
        held_keys.push_back(code);
}

static void held_remove(int32_t code)
{
    held_keys.erase(std::remove(held_keys.begin(), held_keys.end(), code), held_keys.end());
}

static bool shift_held()
{
    return held(KEY_RIGHT_SHIFT) || held(KEY_LEFT_SHIFT);
}
static bool ctrl_held()
{
    return held(KEY_RIGHT_CTRL) || held(KEY_LEFT_CTRL);
}
static bool alt_held()
{
    return held(KEY_RIGHT_ALT) || held(KEY_LEFT_ALT);
}

bool key_held(int32_t code)
{
    std::lock_guard<std::recursive_mutex> hold(held_lock);
    return held(code);
}

void shift_state_update()
{
    std::lock_guard<std::recursive_mutex> hold(held_lock);
    uint8_t b417 = 0, b418 = 0, b496 = 0x10;
    b417 |= held(KEY_RIGHT_SHIFT) << 0;
    b417 |= held(KEY_LEFT_SHIFT) << 1;
    b417 |= ctrl_held() << 2;
    b417 |= alt_held() << 3;
    b417 |= held(STATE_SCROLL_LOCK_ON) << 4;
    b417 |= held(KEY_NUM_LOCK_ON) << 5;
    b417 |= held(KEY_CAPS_LOCK_ON) << 6;
    b417 |= held(STATE_INSERT_ON) << 7;
    b418 |= held(KEY_LEFT_CTRL) << 0;
    b418 |= held(KEY_LEFT_ALT) << 1;
    b418 |= held(KEY_PAUSE) << 3;
    b418 |= held(KEY_SCROLL_LOCK) << 4;
    b418 |= held(KEY_INSERT) << 7;
    b496 |= held(KEY_RIGHT_CTRL) << 0;
    b496 |= held(KEY_RIGHT_ALT) << 1;
    // The program thread may read these bytes at any time (PEEK).
    bios_offset(0x417).store(b417);
    bios_offset(0x418).store(b418);
    bios_offset(0x496).store(b496);
}

// The output column for the modifiers held: the last that applies wins.
// Ctrl and Alt do not apply to a character that the layout's AltGr level
// typed.
static int32_t table_output(int row, bool ctrl_alt_apply = true)
{
    int column = 2;
    if (shift_held())
        column = 3;
    if (ctrl_alt_apply && ctrl_held())
        column = 4;
    if (ctrl_alt_apply && alt_held())
        column = 5;
    return key_table[row][column];
}

// Whoever owns the full-screen cycle hears of Alt+Enter here. Writer:
// start-up, before the window exists.
static void (*fullscreen_key_handler)() = nullptr;

void key_intake_on_fullscreen_key(void (*handler)())
{
    fullscreen_key_handler = handler;
}

static uint8_t modifier_make_code(int32_t code)
{
    switch (code) {
    case KEY_LEFT_SHIFT:
        return 42;
    case KEY_RIGHT_SHIFT:
        return 54;
    case KEY_LEFT_ALT:
    case KEY_RIGHT_ALT:
        return 56;
    case KEY_LEFT_CTRL:
    case KEY_RIGHT_CTRL:
        return 29;
    case KEY_NUM_LOCK_ON:
        return 69;
    case KEY_CAPS_LOCK_ON:
        return 58;
    case KEY_SCROLL_LOCK:
        return 70;
    default:
        return 0;
    }
}

// Break, Pause, the key that ends a pause, and Alt+Enter: keys that act on
// the program or the window instead of reaching the buffer. True when the
// key was one of them.
static bool key_down_control(int32_t code, bool ctrl_alt_apply)
{
    if (code == KEY_BREAK || (code == KEY_SCROLL_LOCK && ctrl_held())) {
        if (exit_taken_over.load())
            exit_request_bits.fetch_or(2);
        else
            closing_requested.store(1);
        display_loop_wake();
        return true;
    }
    if (code == KEY_PAUSE || (code == KEY_NUM_LOCK_ON && ctrl_held())) {
        suspend_flag.fetch_or(1);
        event_pending.store(1);
        return true;
    }
    if (suspend_flag.load() & 1) {
        // The key resumes the program and goes no further.
        suspend_flag.fetch_and(static_cast<uint8_t>(~1u));
        return true;
    }
    if (ctrl_alt_apply && alt_held() && code == 13) {
        if (fullscreen_key_handler)
            fullscreen_key_handler();
        return true;
    }
    return false;
}

// A character key (codes 0-255): its pair through the translation table
// into the buffer.
static void key_down_character(int32_t code, bool ctrl_alt_apply)
{
    uint8_t character = static_cast<uint8_t>(code);
    uint8_t scan = static_cast<uint8_t>(key_table[code][1]);
    if (scan != 0) {
        scan_queue_add(scan);
        const int32_t output = table_output(code, ctrl_alt_apply);
        if (output == 0)
            return;
        if (output % 256 == 0) {
            character = 0;
            scan = static_cast<uint8_t>(output / 256);
        } else {
            character = static_cast<uint8_t>(output);
        }
    }
    bios_buffer_push(character, scan);
}

// An extended key (scan code times 256): its pair into the buffer, and
// Insert's toggle when pressed alone.
static void key_down_extended(int32_t code, bool insert_was_held)
{
    uint8_t character = 0;
    uint8_t scan = static_cast<uint8_t>(code / 256);
    const int row = 256 + scan;
    if (key_table[row][2] != 0) {
        scan_queue_add(static_cast<uint8_t>(key_table[row][1]));
        if (code == KEY_INSERT && !insert_was_held && !shift_held() && !ctrl_held() && !alt_held()) {
            if (held(STATE_INSERT_ON))
                held_remove(STATE_INSERT_ON);
            else
                held_add(STATE_INSERT_ON);
            shift_state_update();
        }
        const int32_t output = table_output(row);
        if (output == 0)
            return;
        if (output % 256 == 0) {
            scan = static_cast<uint8_t>(output / 256);
        } else {
            character = static_cast<uint8_t>(output);
            scan = static_cast<uint8_t>(key_table[row][1]);
        }
    }
    bios_buffer_push(character, scan);
}

// A modifier or lock key: its make code queued, Scroll Lock's toggle, and
// the shift-state bytes brought up to date. Nothing enters the buffer.
static void key_down_modifier(int32_t code, bool scroll_key_was_held)
{
    if (uint8_t make = modifier_make_code(code))
        scan_queue_add(make);
    if (code == KEY_SCROLL_LOCK && !scroll_key_was_held && !ctrl_held()) {
        if (held(STATE_SCROLL_LOCK_ON))
            held_remove(STATE_SCROLL_LOCK_ON);
        else
            held_add(STATE_SCROLL_LOCK_ON);
    }
    shift_state_update();
}

// Everything key_down does before setting sleep_wake.
static void key_down_work(int32_t code, bool ctrl_alt_apply)
{
    if (code == 0)
        code = STATE_CODE_ZERO;
    const bool insert_was_held = held(KEY_INSERT);
    const bool scroll_key_was_held = held(KEY_SCROLL_LOCK);
    held_add(code);
    if (key_down_control(code, ctrl_alt_apply))
        return;
    if (code == STATE_CODE_ZERO)
        code = 0;
    if (code <= 0xFF)
        key_down_character(code, ctrl_alt_apply);
    else if (code <= 0xFFFF)
        key_down_extended(code, insert_was_held);
    else
        key_down_modifier(code, scroll_key_was_held);
}

static void key_down_as(int32_t code, bool ctrl_alt_apply)
{
    {
        std::lock_guard<std::recursive_mutex> hold(held_lock);
        key_down_work(code, ctrl_alt_apply);
    }
    sleep_wake.store(1);
    // Every key-down can end a wait of the program thread: a key for INKEY$,
    // INPUT or SLEEP, Pause and its release, Break.
    wake_notify(program_wake);
}

void key_down(int32_t code)
{
    key_down_as(code, true);
}

void key_up(int32_t code)
{
    std::lock_guard<std::recursive_mutex> hold(held_lock);
    if (code == 0)
        code = STATE_CODE_ZERO;
    held_remove(code);
    if (code <= 0xFF) {
        if (key_table[code][2] != 0 && key_table[code][1] != 0)
            scan_queue_add(static_cast<uint8_t>(key_table[code][1] + 128));
    } else if (code <= 0xFFFF) {
        const int row = 256 + code / 256;
        if (key_table[row][2] != 0)
            scan_queue_add(static_cast<uint8_t>(key_table[row][1] + 128));
        if (code == KEY_INSERT)
            shift_state_update();
    } else {
        if (uint8_t make = modifier_make_code(code))
            scan_queue_add(static_cast<uint8_t>(make + 128));
        shift_state_update();
    }
}

// The key code of a character byte: Ctrl+letter arrives as its control
// character and goes on as the letter, which the table turns back into
// the control character with the letter's scan code.
static int32_t character_code(uint8_t byte, bool ctrl_alt_apply)
{
    int32_t code = byte;
    {
        std::lock_guard<std::recursive_mutex> hold(held_lock);
        if (ctrl_alt_apply && ctrl_held()) {
            if (code == 10)
                code = 13;
            else if (code >= 1 && code <= 26)
                code += shift_held() ? 64 : 96;
        }
    }
    return code == 127 ? KEY_DELETE : code;
}

void char_key_event(uint8_t byte, bool down)
{
    const int32_t code = character_code(byte, true);
    if (down)
        key_down(code);
    else
        key_up(code);
}

// The physical keys down that typed a character, with the code each typed.
// Guarded by held_lock, like the held keys.
struct typed_key {
    uint32_t key = 0;
    int32_t code = 0;
};
static typed_key typed_keys[16];

void typed_key_down(uint32_t key, uint32_t code_point, bool level_shift)
{
    uint8_t byte = 0;
    if (!code_page_from_unicode(code_point, byte))
        return;
    const bool ctrl_alt_apply = !(level_shift && byte >= 32);
    const int32_t code = character_code(byte, ctrl_alt_apply);
    if (key != 0) {
        std::lock_guard<std::recursive_mutex> hold(held_lock);
        // A key's repeat replaces its entry; a key beyond the sixteenth
        // takes the oldest entry's place.
        typed_key* slot = nullptr;
        for (typed_key& t : typed_keys)
            if (t.key == key || (!slot && t.key == 0))
                slot = &t;
        if (!slot) {
            std::copy(typed_keys + 1, std::end(typed_keys), typed_keys);
            slot = &typed_keys[15];
        }
        *slot = typed_key{key, code};
    }
    key_down_as(code, ctrl_alt_apply);
    if (key == 0)
        key_up(code);
}

void typed_key_up(uint32_t key)
{
    if (key == 0)
        return;
    int32_t code = -1;
    {
        std::lock_guard<std::recursive_mutex> hold(held_lock);
        for (typed_key& t : typed_keys) {
            if (t.key == key) {
                code = t.code;
                t = typed_key{};
            }
        }
    }
    if (code >= 0)
        key_up(code);
}

// The window's special keys as key codes; 0 for keys not used.
static int32_t special_key_code(int32_t key)
{
    if (key >= WINDOW_KEY_F1 && key <= WINDOW_KEY_F10)
        return KEY_F1 + (key - WINDOW_KEY_F1) * 256;
    switch (key) {
    case WINDOW_KEY_F11: return KEY_F11;
    case WINDOW_KEY_F12: return KEY_F12;
    case WINDOW_KEY_LEFT: return KEY_LEFT;
    case WINDOW_KEY_UP: return KEY_UP;
    case WINDOW_KEY_RIGHT: return KEY_RIGHT;
    case WINDOW_KEY_DOWN: return KEY_DOWN;
    case WINDOW_KEY_PAGE_UP: return KEY_PAGE_UP;
    case WINDOW_KEY_PAGE_DOWN: return KEY_PAGE_DOWN;
    case WINDOW_KEY_HOME: return KEY_HOME;
    case WINDOW_KEY_END: return KEY_END;
    case WINDOW_KEY_INSERT: return KEY_INSERT;
    case WINDOW_KEY_LEFT_SHIFT: return KEY_LEFT_SHIFT;
    case WINDOW_KEY_RIGHT_SHIFT: return KEY_RIGHT_SHIFT;
    case WINDOW_KEY_LEFT_CTRL: return KEY_LEFT_CTRL;
    case WINDOW_KEY_RIGHT_CTRL: return KEY_RIGHT_CTRL;
    case WINDOW_KEY_LEFT_ALT: return KEY_LEFT_ALT;
    case WINDOW_KEY_RIGHT_ALT: return KEY_RIGHT_ALT;
    case WINDOW_KEY_PAUSE: return KEY_PAUSE;
    case WINDOW_KEY_BREAK: return KEY_BREAK;
    default: return 0;
    }
}

void special_key_event(int32_t key, bool down)
{
    const int32_t code = special_key_code(key);
    if (code == 0)
        return;
    if (down)
        key_down(code);
    else
        key_up(code);
}

void key_state_startup_sync()
{
    key_table_init();
    {
        std::lock_guard<std::recursive_mutex> hold(held_lock);
        held_keys.clear();
        bool scroll = false, caps = false, num = false;
        bool keys[7] = {};
        if (platform_keyboard_open()) {
            platform_lock_states(scroll, caps, num);
            platform_held_keys(keys);
        }
        if (scroll)
            held_add(STATE_SCROLL_LOCK_ON);
        if (keys[6])
            key_down_work(KEY_SCROLL_LOCK, true);
        const int32_t modifiers[6] = {KEY_RIGHT_SHIFT, KEY_LEFT_SHIFT, KEY_RIGHT_CTRL,
                                      KEY_LEFT_CTRL,   KEY_RIGHT_ALT,  KEY_LEFT_ALT};
        for (int i = 0; i < 6; ++i)
            if (keys[i])
                key_down_work(modifiers[i], true);
        if (caps)
            key_down_work(KEY_CAPS_LOCK_ON, true);
        if (num)
            key_down_work(KEY_NUM_LOCK_ON, true);
        shift_state_update();
        scan_queue_count = 0;
    }
    bios_offset(BIOS_HEAD).store(BUFFER_FIRST);
    bios_offset(BIOS_TAIL).store(BUFFER_FIRST);
}

// A lock toggle that differs from the held-key list goes through key intake
// as the lock key's press or release.
static void lock_key_sync(bool on, int32_t code)
{
    if (on == held(code))
        return;
    if (on)
        key_down(code);
    else
        key_up(code);
    shift_state_update();
}

static bool ctrl_held_now()
{
    std::lock_guard<std::recursive_mutex> hold(held_lock);
    return ctrl_held();
}

void key_watch_begin()
{
    key_watch_handlers handlers;
    handlers.key = special_key_event;
    handlers.ctrl_held = ctrl_held_now;
    handlers.locks_changed = lock_state_sync;
    platform_key_watch_start(handlers);
}

void lock_state_sync()
{
    bool scroll, caps, num;
    if (!platform_lock_states(scroll, caps, num))
        return;
    std::lock_guard<std::recursive_mutex> hold(held_lock);
    if (scroll != held(STATE_SCROLL_LOCK_ON)) {
        if (scroll)
            held_add(STATE_SCROLL_LOCK_ON);
        else
            held_remove(STATE_SCROLL_LOCK_ON);
        shift_state_update();
    }
    lock_key_sync(caps, KEY_CAPS_LOCK_ON);
    lock_key_sync(num, KEY_NUM_LOCK_ON);
}
