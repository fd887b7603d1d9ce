// Touch: typing on a phone or tablet and the key bar.
//
// A phone shows its keyboard only for a text field, so the page keeps one
// of its own out of sight (#touch-keys): tapping the screen focuses it,
// and it keeps the focus while the game takes keys. Its keyboard often
// sends key events without a usable key ("Unidentified", keyCode 229) and
// puts the text in through input and composition events instead: each
// character (of the text in its composed form, NFC, as a long-press's
// accented letter or an autocorrection makes it) goes into key intake
// once, in order, as text with no key (pressed and released at once), and
// the field is emptied again. Keys with a usable
// key (a tablet's keyboard) go through keys.js as on the desktop.
//
// The key bar adds what a phone keyboard lacks: Enter, Backspace, Esc,
// Pause and full screen (Alt+Enter), each a make and a break through key
// intake. It is shown on touch devices and by the header's button
// elsewhere, kept at the foot of the visual viewport (above the keyboard),
// and the page scrolls so that it does not cover the line being typed.
import { WINDOW_KEY, web_key_pause, web_key_special, web_key_typed } from './interface.js';
import { page } from './page.js';

const touch = {
    // What the field holds that went to the game already (a composition in
    // progress): its characters (NFC), each with whether it typed one on
    // the game's screen (a character the screen's code page has no code
    // for types nothing, and is taken back with no Backspace). Empty
    // between inputs.
    sent: [],
    // The field takes the keys on a touch device once the screen was
    // tapped: the page's own focus moves (after a dialog, full screen)
    // bring it back.
    typing: false,
};

const touchDevice = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0 ||
                    'ontouchstart' in window;
if (touchDevice)
    document.documentElement.classList.add('touch-device');

function gameTakesKeys() {
    return page.running && !page.dialog.open;
}

// One character typed (a code point) as text with no key: whether the
// game took it into its code page.
function touchCharacter(character) {
    return web_key_typed(0, character, 0) !== 0;
}

// The characters of a text as the game takes them: composed (NFC), a line
// break as Enter.
function touchCharacters(text) {
    return [...text.normalize('NFC')];
}

function touchText(text) {
    for (const ch of touchCharacters(text))
        touchCharacter(ch === '\n' ? 13 : ch.codePointAt(0));
}

// The field's text against what went already: what the keyboard took back
// goes as Backspaces, what it added as characters. A composition (or an
// autocorrection) rewrites its word this way.
function touchFieldChanged() {
    const now = touchCharacters(page.touchKeys.value);
    const sent = touch.sent;
    let same = 0;
    while (same < now.length && same < sent.length && now[same] === sent[same].character)
        ++same;
    const takes = gameTakesKeys();
    if (takes) {
        for (let k = same; k < sent.length; ++k)
            if (sent[k].typed)
                touchCharacter(8);
    }
    sent.length = same;
    for (const ch of now.slice(same))
        sent.push({ character: ch, typed: takes && touchCharacter(ch === '\n' ? 13 : ch.codePointAt(0)) });
}

function touchFieldClear() {
    page.touchKeys.value = '';
    touch.sent = [];
}

page.touchKeys.addEventListener('beforeinput', (event) => {
    if (event.isComposing || touch.sent.length > 0)
        return;  // a composition: its text is followed in the input events
    let text = null;
    if (event.inputType === 'insertText' && event.data !== null)
        text = event.data;
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph')
        text = '\n';
    else if (event.inputType === 'deleteContentBackward')
        text = '\b';
    if (text === null)
        return;
    // Plain typing: straight to the game; the field stays empty (and has
    // something to delete no more than it has text).
    event.preventDefault();
    if (!gameTakesKeys())
        return;
    if (text === '\b')
        touchCharacter(8);
    else
        touchText(text);
});
page.touchKeys.addEventListener('input', (event) => {
    touchFieldChanged();
    if (!event.isComposing)
        touchFieldClear();
});
page.touchKeys.addEventListener('compositionend', () => {
    touchFieldChanged();
    touchFieldClear();
});
page.touchKeys.addEventListener('blur', touchFieldClear);

function touchFocus() {
    touch.typing = true;
    page.touchKeys.focus({ preventScroll: true });
    keyBarShow(true);
}
// A tap is one finger that stayed put: a pinch or a drag over the screen
// zooms or scrolls the page and leaves the keyboard as it was.
const TAP_SLOP_PX = 10;
let tapStart = null;
page.canvas.addEventListener('touchstart', (event) => {
    const touch = event.touches[0];
    tapStart = event.touches.length === 1 ? { x: touch.clientX, y: touch.clientY } : null;
}, { passive: true });
page.canvas.addEventListener('touchmove', (event) => {
    const touch = event.touches[0];
    if (tapStart && (event.touches.length > 1 || Math.hypot(touch.clientX - tapStart.x, touch.clientY - tapStart.y) > TAP_SLOP_PX))
        tapStart = null;
}, { passive: true });
page.canvas.addEventListener('touchend', (event) => {
    if (!tapStart || event.touches.length > 0)
        return;
    tapStart = null;
    // No mouse events after it: they would focus the canvas instead.
    event.preventDefault();
    touchFocus();
    keyBarKeepLineInView();
});
page.canvas.addEventListener('focus', () => {
    if (touch.typing && gameTakesKeys())
        page.touchKeys.focus({ preventScroll: true });
});
page.canvas.addEventListener('mousedown', () => {
    touch.typing = false;
});

// ---- The key bar ----

// What each button sends: Enter, Backspace and Esc as characters, Pause as the Pause key,
// full screen as Alt+Enter.
const KEY_BAR_KEYS = {
    enter: () => touchCharacter(13),
    backspace: () => touchCharacter(8),
    escape: () => touchCharacter(27),
    pause: () => {
        web_key_pause(1);
        web_key_pause(0);
    },
    'full-screen': () => {
        web_key_special(WINDOW_KEY.LEFT_ALT, 1);
        touchCharacter(13);
        web_key_special(WINDOW_KEY.LEFT_ALT, 0);
    },
};

function keyBarPress(button) {
    const send = KEY_BAR_KEYS[button.dataset.key];
    if (!send || !gameTakesKeys())
        return;
    send();
}

const keyBarToggle = document.getElementById('key-bar-toggle');

function keyBarShow(shown) {
    page.keyBar.hidden = !shown;
    document.body.classList.toggle('key-bar-shown', shown);
    if (!shown)
        document.documentElement.style.removeProperty('--key-bar-height');
    keyBarToggle.setAttribute('aria-pressed', String(shown));
    if (shown)
        keyBarPlace();
}

for (const button of page.keyBar.querySelectorAll('button')) {
    // A tap acts at once and leaves the focus (and the phone's keyboard)
    // where it was; a click (mouse, or Enter and Space on the focused
    // button) acts as well.
    button.addEventListener('touchend', (event) => {
        event.preventDefault();
        keyBarPress(button);
    });
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => keyBarPress(button));
}
keyBarToggle.addEventListener('click', () => keyBarShow(page.keyBar.hidden));

// The bar at the foot of the visual viewport: above a phone's keyboard,
// which shrinks the visual viewport and not the layout one.
function keyBarPlace() {
    if (page.keyBar.hidden)
        return;
    const view = window.visualViewport;
    const hiddenBelow = view ? Math.max(0, window.innerHeight - (view.offsetTop + view.height)) : 0;
    page.keyBar.style.transform = hiddenBelow ? `translateY(${-hiddenBelow}px)` : '';
    document.documentElement.style.setProperty('--key-bar-height', page.keyBar.offsetHeight + 'px');
}

// The line being typed is the screen's lowest written row: when the bar
// (or the keyboard) covers it, or it is scrolled off the top, the page
// scrolls it into view above the bar.
function keyBarKeepLineInView() {
    if (page.keyBar.hidden || page.rows.length === 0)
        return;
    let row = page.rows.length - 1;
    while (row > 0 && page.rows[row].textContent === '')
        --row;
    const screen = page.canvas.getBoundingClientRect();
    const rowHeight = screen.height / page.rows.length;
    const lineTop = screen.top + row * rowHeight;
    const lineBottom = screen.top + (row + 1) * rowHeight;
    const barTop = page.keyBar.getBoundingClientRect().top;
    if (lineTop < 0)
        window.scrollBy(0, lineTop - 4);
    else if (lineBottom > barTop)
        window.scrollBy(0, lineBottom - barTop + 4);
}

function keyBarViewportChanged() {
    keyBarPlace();
    if (document.activeElement === page.touchKeys)
        keyBarKeepLineInView();
}
if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', keyBarViewportChanged);
    window.visualViewport.addEventListener('scroll', keyBarPlace);
}
window.addEventListener('resize', keyBarViewportChanged);

if (touchDevice)
    keyBarShow(true);
