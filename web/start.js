// Start: the WebAssembly runtime loaded once the page is cross-origin
// isolated, the window's opening and the game's end. Loaded last: the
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

function gameStart() {
    if (!window.crossOriginIsolated) {
        if (window.isSecureContext && 'serviceWorker' in navigator && navigator.serviceWorker.controller === null &&
            !sessionStorage.getItem('dq7-isolation-failed')) {
            setStatus('Preparing the page…');
            sessionStorage.setItem('dq7-isolation-failed', '1');
            return;  // isolation.js reloads the page through its service worker
        }
        sessionStorage.removeItem('dq7-isolation-failed');
        setStatus('This page needs cross-origin isolation to run the game: serve it with the headers ' +
                  '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp", ' +
                  'or over https (or from localhost) so that its service worker can add them.');
        return;
    }
    sessionStorage.removeItem('dq7-isolation-failed');
    drawingStart();
    screenTextStart();
    const script = document.createElement('script');
    script.src = 'dq7.js';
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
