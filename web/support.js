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

// The game's module, compiling since the page's head (gamePreload): the
// build's script name and a promise of the compiled module; null where
// nothing was started. start.js hands it to the runtime.
let gameModule = null;

// Fetches the build's module and compiles it as it streams in, or from
// its bytes where the host serves it as another type than
// application/wasm (which streaming compilation refuses).
function gameModuleCompile(file) {
    const bytes = () => fetch(file, { credentials: 'same-origin' }).then((response) => {
        if (!response.ok)
            throw new Error(file + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
    }).then((buffer) => WebAssembly.compile(buffer));
    if (typeof WebAssembly.compileStreaming !== 'function')
        return bytes();
    return WebAssembly.compileStreaming(fetch(file, { credentials: 'same-origin' })).catch(bytes);
}

// Starts on the build this page will run while the rest of the page loads,
// and on no other build: called from the head (isolation.js) once the page
// is known to stay as it is. Its module is compiled from here on (on the
// browser's compiler threads, beside the page's own loading), and its
// script is preloaded as the page then asks for it, or the browser fetches
// it again: as a script, and for the threaded build's workers also as a
// fetch (start.js hands them the page's copy).
function gamePreload() {
    if (gameLacks())
        return;
    const build = gameBuild();
    gameModule = { build, compiled: gameModuleCompile(build.replace(/\.js$/, '.wasm')) };
    // A page that never starts the game (it reloads for a new build first)
    // leaves a failed compilation unreported; one that starts it reports
    // the failure as the runtime's own (start.js).
    gameModule.compiled.catch(() => {});
    const preloads = [['script', build]];
    if (build === 'dq7.js')
        preloads.push(['fetch', build]);
    for (const [as, file] of preloads) {
        const link = document.createElement('link');
        link.rel = 'preload';
        link.href = file;
        link.as = as;
        if (as === 'fetch')
            link.crossOrigin = 'anonymous';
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
