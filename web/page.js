// The page's own state: what its modules share about the page around the
// game (the elements, whether the game runs, the dialog's waiting answer,
// the timings the benchmarks read). The runtime's hook table is apart
// (hooks.js); nothing here is reachable from outside the page but through
// inspect.js.

export const page = {
    canvas: document.getElementById('screen'),
    context: null,
    image: null,           // the canvas's pixels as last drawn
    gameArea: document.getElementById('game'),
    status: document.getElementById('status'),
    ended: document.getElementById('ended'),
    screenText: document.getElementById('screen-text'),
    rows: [],              // the text rows' elements
    codePage: [],          // the character each code's glyph shows (screen_text.js)
    dialog: document.getElementById('message-box'),
    dialogAnswer: 0,       // where the waiting thread expects the answer; 0 when none
    build: '',             // the game's script this page runs (start_up.js)
    running: false,        // the game runs and takes keys
    opened: false,         // the runtime opened its window: the game started
    cannotRun: false,      // the page said why the game cannot run here
    heldKeys: new Set(),   // the event.codes whose key-down typed a character
    altGraphHeld: new Set(), // the event.codes of AltGr keys held
    touchKeys: document.getElementById('touch-keys'),
    keyBar: document.getElementById('key-bar'),
    // Times of the last key event and of each canvas change, for the page's
    // own latency measure (read by the benchmark).
    lastKeyTime: 0,
    drawTimes: [],
    titleTime: 0,
};

export function setStatus(text) {
    page.status.textContent = text;
}
