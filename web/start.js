// The game's runtime started (the build start_up.js chose), the window's
// opening and the game's end.
import { drawingStart } from './drawing.js';
import { page, setStatus } from './page.js';
import { recordsList } from './records.js';
import { codePageTake } from './screen_text.js';
import { storageMount, storageOpenOnce } from './storage.js';
import { SUPPORT_NOT_LOADED, SUPPORT_NOT_STARTED, gameAhead, gameCannotRun, gameScriptCopy, gameThreadsMake }
    from './support.js';

// Loads and starts the runtime's script: page.build, which this browser
// runs (support.js checked that before), with `hooks`, the page's functions
// that the runtime calls (hooks.js, which calls back into this module when
// the runtime's window opens).
export function gameStart(hooks) {
    // Emscripten's script takes its settings from the global Module, made
    // before it loads; the runtime calls the page's hooks on Module.dq7.
    window.Module = {
        noInitialRun: false,
        preRun: [storageMount],
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onExit: (status) => gameEnded(status),
        onAbort: (what) => (page.opened ? gameEnded('aborted: ' + what) : gameCannotRun(SUPPORT_NOT_STARTED + ' (' + what + ')')),
        dq7: hooks,
    };
    // The records' database opens while the runtime's files come, rather
    // than after them (storageMount).
    storageOpenOnce();
    drawingStart();
    const load = (blob) => {
        if (blob)
            window.Module.mainScriptUrlOrBlob = blob;
        const script = document.createElement('script');
        script.src = page.build;
        script.onerror = () => gameCannotRun(SUPPORT_NOT_LOADED);
        document.body.appendChild(script);
    };
    if (page.build !== 'dq7.js') {
        load(null);
        return;
    }
    // The threads' workers made ahead (gamePreload) go into the runtime's
    // pool, which then makes none of its own (emscripten_internals.js of
    // the web backend), before its module is instantiated and loaded into
    // every worker of the pool.
    gameThreadsMake();
    window.Module.threadWorkers = gameAhead.workers;
    // The game's threads load its script again in their workers. WebKit
    // fetches what a worker imports from the network, not through the
    // page's service worker, so with no network they would wait for ever:
    // they get the page's own copy, as a Blob, in every browser alike. A
    // fetch or a body broken off on the way is asked once more; should that
    // fail too, the workers import the script from its address, and the
    // game still starts.
    const copy = () => gameScriptCopy(page.build);
    (gameAhead.copy || copy()).catch(copy).catch(() => null).then(load);
}

// The runtime's window is open: keys go to the game from now on.
export function windowOpen(title, codePage) {
    codePageTake(codePage);
    page.opened = true;
    page.running = true;
    page.canvas.setAttribute('aria-label', title + ': game screen');
    setStatus('');
    page.canvas.focus();
}

function gameEnded(status) {
    if (!page.running && !page.ended.hidden)
        return;
    page.running = false;
    if (page.dialog.open)
        page.dialog.close();
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    setStatus(typeof status === 'number' ? '' : String(status));
    page.ended.hidden = false;
    document.getElementById('restart').focus();
    recordsList();
}

document.getElementById('restart').addEventListener('click', () => window.location.reload());
