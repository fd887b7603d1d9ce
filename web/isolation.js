// The game's threads share memory, which a browser allows only in a
// cross-origin isolated page. A server that sends the two headers makes it
// so; on a host that cannot, the page's own service worker adds them to
// every response from this folder, and the page reloads once to be served
// through it.
//
// A page that stays as it is starts fetching the files of the build it
// will run (gamePreload, support.js); one that reloads leaves that to the
// page it reloads as.
(function () {
    'use strict';
    if (window.crossOriginIsolated || !window.isSecureContext || !('serviceWorker' in navigator)) {
        gamePreload();
        return;
    }
    const tried = 'dq7-isolation-reload';
    try {
        if (sessionStorage.getItem(tried)) {
            // Already reloaded once: do not loop; the single-thread build runs.
            sessionStorage.removeItem(tried);
            gamePreload();
            return;
        }
    } catch (error) {
        // A frame whose storage the browser blocks (another site's frame
        // with third-party storage off) cannot mark the reload, and could
        // loop: it stays as it is, and the single-thread build runs.
        gamePreload();
        return;
    }
    navigator.serviceWorker.register('isolation-worker.js').then(function (registration) {
        const reload = function () {
            sessionStorage.setItem(tried, '1');
            window.location.reload();
        };
        if (registration.active && navigator.serviceWorker.controller)
            reload();
        else
            navigator.serviceWorker.ready.then(reload);
    }, function (error) {
        console.warn('dq7: the isolation service worker could not be registered:', error);
    });
})();
