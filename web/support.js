// Whether this browser can run the game and which build, asked in the
// page's head before its runtime loads (so that only that build's files are
// fetched), and the plain word to a player when it cannot: what the browser lacks,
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

// Which build of the game the page runs: the threaded one where it may
// share memory between threads (cross-origin isolated, with
// SharedArrayBuffer); anywhere else (inside another site's frame, plain
// http off localhost, browsers without shared memory) the single-thread
// one, which plays the same game on the page's own thread.
function gameBuild() {
    return threadedBuildLacks() === '' ? 'dq7.js' : 'dq7-single.js';
}

// Fetches the files of the build this page will run while the rest of the
// page loads, and no other build's: called first thing (isolation.js)
// once the page is known to stay as it is. Each preload is made as
// start.js and the runtime ask for the file, or the browser fetches it
// again: the script as a script, and for the threaded build's workers also
// as a fetch (start.js hands them the page's copy) where the page's
// service worker does not answer yet; the module as a fetch, which the
// runtime compiles as it streams in. Where the service worker answers,
// the page's fetch of the script comes from its cache at once, so that
// preload would gain little, and Chromium broke it off there when the
// page's fetch took it over before it was done (the fetch then failed).
function gamePreload() {
    if (gameLacks())
        return;
    const build = gameBuild();
    const files = [[build, 'script'], [build.replace(/\.js$/, '.wasm'), 'fetch']];
    if (build === 'dq7.js' && !(navigator.serviceWorker && navigator.serviceWorker.controller))
        files.push([build, 'fetch']);
    for (const [file, as] of files) {
        const link = document.createElement('link');
        link.rel = 'preload';
        link.href = file;
        link.as = as;
        if (as === 'fetch')
            link.crossOrigin = 'anonymous';
        if (file.endsWith('.wasm'))
            link.type = 'application/wasm';
        document.head.appendChild(link);
    }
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
    storageOpenOnce();
}
