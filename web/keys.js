// Keys: the page's keyboard events into the runtime's key intake.
import { WINDOW_KEY, web_key_pause, web_key_special, web_key_typed, web_key_typed_up, web_lock_states }
    from './interface.js';
import { page } from './page.js';

// The window keys of the runtime's window backend, by DOM key code.
const SPECIAL_KEYS = {
    F1: WINDOW_KEY.F1, F2: WINDOW_KEY.F2, F3: WINDOW_KEY.F3, F4: WINDOW_KEY.F4, F5: WINDOW_KEY.F5,
    F6: WINDOW_KEY.F6, F7: WINDOW_KEY.F7, F8: WINDOW_KEY.F8, F9: WINDOW_KEY.F9, F10: WINDOW_KEY.F10,
    F11: WINDOW_KEY.F11, F12: WINDOW_KEY.F12, ArrowLeft: WINDOW_KEY.LEFT, ArrowUp: WINDOW_KEY.UP,
    ArrowRight: WINDOW_KEY.RIGHT, ArrowDown: WINDOW_KEY.DOWN, PageUp: WINDOW_KEY.PAGE_UP,
    PageDown: WINDOW_KEY.PAGE_DOWN, Home: WINDOW_KEY.HOME, End: WINDOW_KEY.END, Insert: WINDOW_KEY.INSERT,
    ShiftLeft: WINDOW_KEY.LEFT_SHIFT, ShiftRight: WINDOW_KEY.RIGHT_SHIFT, ControlLeft: WINDOW_KEY.LEFT_CTRL,
    ControlRight: WINDOW_KEY.RIGHT_CTRL, AltLeft: WINDOW_KEY.LEFT_ALT, AltRight: WINDOW_KEY.RIGHT_ALT,
};
// The modifiers, let go when the page loses the keyboard.
const MODIFIER_KEYS = [WINDOW_KEY.LEFT_SHIFT, WINDOW_KEY.RIGHT_SHIFT, WINDOW_KEY.LEFT_CTRL, WINDOW_KEY.RIGHT_CTRL,
    WINDOW_KEY.LEFT_ALT, WINDOW_KEY.RIGHT_ALT];
// Keys that are characters to the game whatever the layout says.
const CHARACTER_KEYS = { Enter: 13, NumpadEnter: 13, Backspace: 8, Tab: 9, Escape: 27, Delete: 127 };

// The character a key typed, as a code point, or -1 for none: what the
// player's layout made of the key (event.key: after a dead key the
// composed character, at AltGr's level that level's character); the
// runtime takes it into the screen's code page. A dead key itself
// ('Dead'), an input method's key ('Process') and a key the browser
// cannot name type nothing.
function characterOf(event) {
    if (event.code in CHARACTER_KEYS)
        return CHARACTER_KEYS[event.code];
    if (event.key in CHARACTER_KEYS)
        return CHARACTER_KEYS[event.key];
    const characters = [...event.key];
    return characters.length === 1 ? characters[0].codePointAt(0) : -1;
}

// The runtime's number for each physical key (event.code), given on first
// sight and kept while the page lives, so that a key's release lets go of
// what its press typed whatever Shift or AltGr did meanwhile. 0 is the
// runtime's text with no key (touch.js).
const keyNumbers = new Map();
function keyNumber(code) {
    let number = keyNumbers.get(code);
    if (number === undefined) {
        number = keyNumbers.size + 1;
        keyNumbers.set(code, number);
    }
    return number;
}

// AltGr is a level of the layout, not Alt: on Linux the browser names the
// key AltGraph (code AltRight), and on Windows it also reports Ctrl and
// Alt with each character it types. Its state is followed here too, since
// not every browser (nor every driver) reports it with the keys it
// changes.
const altGraphHeld = new Set();  // the event.codes of AltGr keys held
// The event.codes whose key-down typed a character: their key-up goes to
// the runtime as a typed key's.
const heldKeys = new Set();

function altGraphLevel(event) {
    return altGraphHeld.size > 0 ||
           (typeof event.getModifierState === 'function' && event.getModifierState('AltGraph'));
}

function keysGoToGame(event) {
    if (!page.running || page.dialog.open)
        return false;
    // A phone keyboard's keys without a usable key: their text comes
    // through the touch field's input events (touch.js).
    if (event.isComposing || event.key === 'Unidentified' || event.keyCode === 229)
        return false;
    // Tab is the game's; Shift+Tab leaves the screen for the page's own
    // controls, so that the keyboard alone reaches them.
    if (event.key === 'Tab' && event.shiftKey)
        return false;
    // Keys in the records panel or on a button work there.
    const target = event.target;
    return target === page.canvas || target === page.touchKeys || target === document.body || target === document.documentElement ||
           target === page.gameArea;
}

function lockStates(event) {
    if (typeof event.getModifierState !== 'function')
        return;
    web_lock_states(event.getModifierState('ScrollLock') ? 1 : 0, event.getModifierState('CapsLock') ? 1 : 0,
                    event.getModifierState('NumLock') ? 1 : 0);
}

function keyEvent(event, down) {
    if (!keysGoToGame(event))
        return;
    lockStates(event);
    const code = event.code;
    let taken = true;
    if (event.key === 'AltGraph' || (!down && altGraphHeld.has(code))) {
        if (down)
            altGraphHeld.add(code);
        else
            altGraphHeld.delete(code);
    } else if (code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel') {
        web_key_pause(down ? 1 : 0);
    } else if (code in SPECIAL_KEYS) {
        web_key_special(SPECIAL_KEYS[code], down ? 1 : 0);
    } else if (down) {
        const character = characterOf(event);
        if (character >= 0) {
            heldKeys.add(code);
            web_key_typed(keyNumber(code), character, altGraphLevel(event) ? 1 : 0);
        } else {
            taken = event.key === 'CapsLock' || event.key === 'NumLock' || event.key === 'ScrollLock';
        }
    } else if (heldKeys.has(code)) {
        web_key_typed_up(keyNumber(code));
        heldKeys.delete(code);
    }
    if (taken)
        event.preventDefault();
}

document.addEventListener('keydown', (event) => keyEvent(event, true));
document.addEventListener('keyup', (event) => keyEvent(event, false));
// Keys held when the page loses the keyboard come up for the game.
window.addEventListener('blur', () => {
    if (!page.running)
        return;
    for (const code of heldKeys)
        web_key_typed_up(keyNumber(code));
    heldKeys.clear();
    altGraphHeld.clear();
    for (const key of MODIFIER_KEYS)
        web_key_special(key, 0);
});
page.canvas.addEventListener('mousedown', () => page.canvas.focus());
