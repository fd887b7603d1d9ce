// Whether this browser can run the game, asked before its runtime loads,
// and the plain word to a player when it cannot: what the browser lacks,
// in one sentence, and what to do. The records panel keeps working then
// (storage.js opens the records without the runtime), so that no record is
// trapped in a browser that cannot run the game.
'use strict';

// What both builds of the game need and this browser lacks, as the end of
// the sentence "this browser ... lacks ..."; '' when it has it. Each build
// is a WebAssembly module.
function gameLacks() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
        return 'WebAssembly';
    return '';
}

// What the threaded build needs beyond that and this browser lacks; ''
// when it can run here. The game's threads share one WebAssembly memory,
// which a browser gives only to a cross-origin isolated page and only with
// SharedArrayBuffer and Atomics. Where one is missing the page runs the
// single-thread build instead.
function threadedBuildLacks() {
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

// What a player is told where the game cannot run: `lacks` as gameLacks()
// gives it, or a sentence of its own.
const SUPPORT_ADVICE = {
    'WebAssembly': 'This browser cannot run the game: it lacks WebAssembly (or has it turned off). ' +
        'Open the page in a current Firefox, Chrome, Edge or Safari, or turn WebAssembly on.',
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
