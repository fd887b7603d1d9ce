// Start: the WebAssembly runtime loaded (the threaded build once the page
// is cross-origin isolated, else the single-thread build), the window's
// opening and the game's end. Loaded last: the
// other scripts' functions are all defined by then.
'use strict';

var Module = {
    noInitialRun: false,
    preRun: [storageMount],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: (status) => gameEnded(status),
    onAbort: (what) => (page.opened ? gameEnded('aborted: ' + what) : gameCannotRun(SUPPORT_NOT_STARTED + ' (' + what + ')')),
    // The runtime calls these on the page's thread.
    dq7: page,
};

// The reload through the service worker is tried once per tab. A frame
// whose storage the browser blocks (another site's frame, with third-party
// storage blocked) has no session storage either: it never reloads.
function isolationTried(mark) {
    try {
        const tried = sessionStorage.getItem('dq7-isolation-failed') !== null;
        if (mark)
            sessionStorage.setItem('dq7-isolation-failed', '1');
        else
            sessionStorage.removeItem('dq7-isolation-failed');
        return tried;
    } catch (error) {
        return true;
    }
}

function gameStart() {
    if (!window.crossOriginIsolated && window.isSecureContext && 'serviceWorker' in navigator &&
        navigator.serviceWorker.controller === null && !isolationTried(true)) {
        // isolation.js reloads the page once through its service worker,
        // which may isolate it; if that fails, the single-thread build runs.
        setStatus('Preparing the page…');
        return;
    }
    isolationTried(false);
    // Checked before the runtime loads: a browser that lacks what both
    // builds need would otherwise fail inside it, or wait for ever.
    const lacks = gameLacks();
    if (lacks) {
        gameCannotRun(lacks);
        return;
    }
    page.build = gameBuild();
    // The records' database opens while the runtime's files come, rather
    // than after them (storageMount).
    storageOpenOnce();
    drawingStart();
    screenTextStart();
    const load = (blob) => {
        if (blob)
            Module.mainScriptUrlOrBlob = blob;
        const script = document.createElement('script');
        script.src = page.build;
        script.onerror = () => gameCannotRun(SUPPORT_NOT_LOADED);
        document.body.appendChild(script);
    };
    if (page.build !== 'dq7.js') {
        load(null);
        return;
    }
    // The threads' workers made ahead (gamePreload) go into the
    // runtime's pool, which makes only the rest (the build's pool size is
    // an expression of this list's length), before its module is
    // instantiated and loaded into every worker of the pool.
    gameThreadsMake();
    Module.threadWorkers = gameAhead.workers;
    Module.preInit = [() => {
        for (const worker of Module.threadWorkers)
            Module.PThread.unusedWorkers.push(worker);
        for (const worker of Module.PThread.unusedWorkers)
            if (!Module.threadWorkers.includes(worker))
                gameThreadWatch(worker);
    }];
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
page.windowOpen = function (title, codePage) {
    pageCodePageTake(codePage);
    page.opened = true;
    page.running = true;
    page.canvas.setAttribute('aria-label', title + ': the game screen; its text follows below');
    setStatus('');
    page.canvas.focus();
};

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

// Once a new build waiting from the last visit is applied (offline.js).
Promise.resolve(page.beforeStart).then(gameStart);
