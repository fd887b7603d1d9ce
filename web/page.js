// The page around the game, one script per concern, run in this order once
// the document is parsed (index.html) and sharing the record below: first
// support.js (what a browser needs to run the game, the build it runs and
// the word where it lacks it) and isolation.js (the service worker's
// reload, and fetching the build's files early); then page.js (this
// record), drawing.js (frames into the canvas), screen_text.js (the
// screen as text for screen readers), keys.js (keyboard events into key
// intake), dialog.js (the runtime's message boxes), storage.js (the game's
// folder in the browser's storage), records.js (the records panel),
// touch.js (typing on a phone, and the key bar), offline.js (the offline
// cache's new builds), and start.js last (starting the WebAssembly runtime
// and its end).
'use strict';

// The folder the runtime takes for the executable's: save files go there.
const GAME_FOLDER = '/dq7';
// A play record as the game writes it.
const RECORD_BYTES = 135;

const page = {
    canvas: document.getElementById('screen'),
    context: null,
    image: null,           // the canvas's pixels as last drawn
    gameArea: document.getElementById('game'),
    status: document.getElementById('status'),
    ended: document.getElementById('ended'),
    screenText: document.getElementById('screen-text'),
    rows: [],              // the text rows' elements
    dialog: document.getElementById('message-box'),
    dialogCookie: 0,       // where the waiting thread expects the answer; 0 when none
    running: false,        // the game runs and takes keys
    opened: false,         // the runtime opened its window: the game started
    cannotRun: false,      // the page said why the game cannot run here
    heldKeys: new Set(),   // the event.codes whose key-down typed a character
    altGraphHeld: new Set(), // the event.codes of AltGr keys held
    pauseSent: new Map(),  // event.code -> whether Pause went as Break
    // Times of the last key event and of each canvas change, for the page's
    // own latency measure (read by the benchmark).
    lastKeyTime: 0,
    drawTimes: [],
    titleTime: 0,
};
window.dq7Page = page;

function setStatus(text) {
    page.status.textContent = text;
}
