// What the page's modules truly share about the page around the game: its
// elements, which build runs, whether the game runs, and the timings the
// benchmarks read. Each value field has one writer, named at it; every
// other piece of the page's state is kept by the module it belongs to. The
// runtime's hook table is apart (hooks.js); nothing here is reachable from
// outside the page but through inspect.js.

export const page = {
    // The page's elements, found once.
    canvas: document.getElementById('screen'),
    gameArea: document.getElementById('game'),
    status: document.getElementById('status'),
    ended: document.getElementById('ended'),
    screenText: document.getElementById('screen-text'),
    screenSaid: document.getElementById('screen-said'), // the live region
    dialog: document.getElementById('message-box'),
    touchKeys: document.getElementById('touch-keys'),
    keyBar: document.getElementById('key-bar'),
    rows: [],              // the text rows' elements, as many as the screen's rows; writer: screen_text.js
    codePage: [],          // the character each code's glyph shows; writer: screen_text.js
    build: '',             // the game's script this page runs; writer: start_up.js
    opened: false,         // the runtime opened its window, the game started; writer: start.js
    running: false,        // the game runs and takes keys; writer: start.js
    // Times of each canvas change and of the first, for the page's own
    // latency measure (read by the benchmark); writer: drawing.js.
    drawTimes: [],
    titleTime: 0,
};

export function setStatus(text) {
    page.status.textContent = text;
}
