// Whether this browser can run the game, asked before its runtime loads,
// and the plain word to a player when it cannot: what the browser lacks,
// in one sentence, and what to do. The records panel keeps working then
// (storage.js opens the records without the runtime), so that no record is
// trapped in a browser that cannot run the game.
'use strict';

// What the threaded build needs and this browser lacks, as the end of the
// sentence "this browser ... lacks ..."; '' when it has everything. The
// game's threads share one WebAssembly memory, which a browser gives only
// to a cross-origin isolated page and only with SharedArrayBuffer and
// Atomics.
function threadedBuildLacks() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
        return 'WebAssembly';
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

// What a player is told where the game cannot run: `lacks` as
// threadedBuildLacks() gives it, or a sentence of its own.
const SUPPORT_ADVICE = {
    'WebAssembly': 'This browser cannot run the game: it lacks WebAssembly (or has it turned off). ' +
        'Open the page in a current Firefox, Chrome, Edge or Safari.',
    'cross-origin isolation': 'This page cannot run the game here: it is not cross-origin isolated, which the game\'s ' +
        'threads need. Whoever serves it should send the headers "Cross-Origin-Opener-Policy: same-origin" and ' +
        '"Cross-Origin-Embedder-Policy: require-corp", or serve it over https (or from localhost) so that its service ' +
        'worker can add them.',
    'SharedArrayBuffer': 'This browser cannot run the game: it does not give the page SharedArrayBuffer, which the ' +
        'game\'s threads need. Open the page in a current Firefox, Chrome, Edge or Safari.',
    'Atomics': 'This browser cannot run the game: it lacks Atomics, which the game\'s threads need. ' +
        'Open the page in a current Firefox, Chrome, Edge or Safari.',
    'shared WebAssembly memory': 'This browser cannot run the game: it lacks shared WebAssembly memory, which the ' +
        'game\'s threads need. Open the page in a current Firefox, Chrome, Edge or Safari.',
};

// The runtime's files did not come, or its module did not compile or start.
const SUPPORT_NOT_LOADED = 'The game could not be loaded: its files did not come from the server. Reload the page ' +
    'when the network is back; if it happens again, whoever serves the page should check that all its files are there.';
const SUPPORT_NOT_STARTED = 'The game could not start in this browser: its WebAssembly module did not load or ' +
    'compile. Reload the page; if it happens again, open it in a current Firefox, Chrome, Edge or Safari';

// Says that the game cannot run, and why; the records stay listed,
// downloadable and uploadable.
function gameCannotRun(lacksOrSentence) {
    page.running = false;
    page.cannotRun = true;
    setStatus(SUPPORT_ADVICE[lacksOrSentence] || lacksOrSentence);
    page.status.classList.add('cannot-run');
    storageOpenAlone();
}
