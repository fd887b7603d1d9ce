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
    onAbort: (what) => gameEnded('aborted: ' + what),
    // The runtime calls these on the page's thread.
    dq7: page,
};

// Which build of the game the page runs: the threaded one where it may
// share memory between threads (cross-origin isolated, with
// SharedArrayBuffer); anywhere else (inside another site's frame, plain
// http off localhost, browsers without shared memory) the single-thread
// one, which plays the same game on the page's own thread.
function gameBuild() {
    return window.crossOriginIsolated && typeof SharedArrayBuffer === 'function' ? 'dq7.js' : 'dq7-single.js';
}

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
    page.build = gameBuild();
    drawingStart();
    screenTextStart();
    const script = document.createElement('script');
    script.src = page.build;
    script.onerror = () => setStatus('The game could not be loaded.');
    document.body.appendChild(script);
}

// The runtime's window is open: keys go to the game from now on.
page.windowOpen = function (title) {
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
