// Whether this browser can run the game and which build, asked in the
// page's head before its runtime loads (so that only that build's files are
// fetched), and the plain word to a player when it cannot: what the browser lacks,
// in one sentence, and what to do. The records panel keeps working then
// (storage.js opens the records without the runtime), so that no record is
// trapped in a browser that cannot run the game.
import { GAME_THREADS } from './interface.js';
import { page, setStatus } from './page.js';
import { storageOpenOnce } from './storage.js';

// What both builds of the game need and this browser lacks, as the end of
// the sentence "this browser ... lacks ..."; '' when it has it. Each build
// is a WebAssembly module.
export function gameLacks() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
        return 'WebAssembly';
    return '';
}

// What the threaded build needs beyond that and this browser lacks; ''
// when it can run here. The game's threads share one WebAssembly memory,
// which a browser gives only to a cross-origin isolated page and only with
// SharedArrayBuffer and Atomics. Where one is missing the page runs the
// single-thread build instead.
export function threadedBuildLacks() {
    const lacks = gameLacks();
    if (lacks)
        return lacks;
    if (!window.crossOriginIsolated)
        return 'cross-origin isolation';
    if (typeof SharedArrayBuffer !== 'function')
        return 'SharedArrayBuffer';
    if (typeof Atomics !== 'object' || typeof Atomics.wait !== 'function')
        return 'Atomics';
    try {
        new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true });
    } catch (error) {
        return 'shared WebAssembly memory';
    }
    return '';
}

// Which build of the game the page runs: the threaded one where it may
// share memory between threads (cross-origin isolated, with
// SharedArrayBuffer); anywhere else (inside another site's frame, plain
// http off localhost, browsers without shared memory) the single-thread
// one, which plays the same game on the page's own thread.
export function gameBuild() {
    return threadedBuildLacks() === '' ? 'dq7.js' : 'dq7-single.js';
}

// What gamePreload() starts for start.js, of the threaded build: the
// page's copy of its script (gameScriptCopy's promise) and its threads'
// workers.
export const gameAhead = { copy: null, workers: [] };

// The page's copy of the threaded build's script, for its workers (see
// start.js): a promise of a Blob, rejected where the fetch or its body
// broke off.
export function gameScriptCopy(build) {
    return fetch(build).then((response) => (response.ok ? response.blob() : null));
}

// A worker whose own script does not come would leave the game waiting for
// it for ever: it ends the start as a missing file does.
function gameThreadWatch(worker) {
    worker.addEventListener('error', () => {
        if (!page.opened)
            gameCannotRun(SUPPORT_NOT_LOADED);
    });
    return worker;
}

// Fetches the files of `build`, the one this page will run, while the
// rest of the page loads, and no other build's: called first thing once
// the page is known to stay as it is (start_up.js). Each preload is made as
// start.js and the runtime ask for the file, or the browser fetches it
// again: the script as a script, the module as a fetch, which the runtime
// compiles as it streams in. The threaded build's workers are made from
// here too, and its script's copy for them asked for: a worker takes about
// 20 ms to start in Chromium, and made by the runtime's script, after the
// page's scripts, the copy and the script itself, they were the last
// thing the title waited for.
export function gamePreload(build) {
    if (gameLacks())
        return;
    for (const [file, as] of [[build, 'script'], [build.replace(/\.js$/, '.wasm'), 'fetch']]) {
        const link = document.createElement('link');
        link.rel = 'preload';
        link.href = file;
        link.as = as;
        if (as === 'fetch') {
            link.crossOrigin = 'anonymous';
            link.type = 'application/wasm';
        }
        document.head.appendChild(link);
    }
    if (build !== 'dq7.js')
        return;
    gameAhead.copy = gameScriptCopy(build);
    gameAhead.copy.catch(() => {});  // start.js asks once more
    // Once the document is parsed, not while the page's scripts run: made
    // before that, WebKit's later loads of the page now and then never
    // ended (in about one run of the engine benchmark in three).
    document.addEventListener('DOMContentLoaded', gameThreadsMake, { once: true });
}

// The threaded build's workers, one per game thread, made once: at the
// document's end, or by start.js should the game start first. The
// runtime's pool takes them (runtime/platform/web/emscripten_internals.js).
export function gameThreadsMake() {
    while (gameAhead.workers.length < GAME_THREADS)
        gameAhead.workers.push(gameThreadWatch(new Worker('dq7.worker.js')));
}

// What a player is told where the game cannot run: `lacks` as gameLacks()
// gives it, or a sentence of its own.
const SUPPORT_ADVICE = {
    'WebAssembly': 'This browser cannot run the game: it lacks WebAssembly (or has it turned off). ' +
        'Open the page in a current Firefox, Chrome, Edge or Safari, or turn WebAssembly on.',
};

// The runtime's files did not come, or its module did not compile or start.
export const SUPPORT_NOT_LOADED = 'The game could not be loaded: its files did not come from the server. Reload the page ' +
    'when the network is back; if it happens again, whoever serves the page should check that all its files are there.';
export const SUPPORT_NOT_STARTED = 'The game could not start in this browser: its WebAssembly module did not load or ' +
    'compile. Reload the page; if it happens again, open it in a current Firefox, Chrome, Edge or Safari';

// Says that the game cannot run, and why; the records stay listed,
// downloadable and uploadable.
export function gameCannotRun(lacksOrSentence) {
    setStatus(SUPPORT_ADVICE[lacksOrSentence] || lacksOrSentence);
    page.status.classList.add('cannot-run');
    storageOpenOnce();
}
