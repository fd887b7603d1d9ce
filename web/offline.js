// Offline: the page's service worker (isolation-worker.js) keeps every file
// of the build in a cache, so the page opens and plays with no network
// after one visit and can be installed. A new build on the server installs
// beside the running one on a visit; the page then says that a new version
// is ready, and applies it at its next start, before the game runs, never
// in the middle of a round (start_up.js runs these steps in its order).
import { page, setStatus } from './page.js';

const updateNotice = document.getElementById('update');
// How long a start waits for a new build to take over.
const UPDATE_WAIT_MS = 3000;

function offlineWatch(registration) {
    const noticeWhenInstalled = (worker) => {
        if (!worker)
            return;
        const check = () => {
            // Installed beside the worker serving this page: a new build.
            if (worker.state === 'installed' && navigator.serviceWorker.controller)
                updateNotice.textContent = 'A new version of the game is ready: it runs the next time the game starts.';
        };
        check();
        worker.addEventListener('statechange', check);
    };
    noticeWhenInstalled(registration.waiting || registration.installing);
    registration.addEventListener('updatefound', () => noticeWhenInstalled(registration.installing));
}

// A new build waiting from the last visit, applied: whether it took over
// (the page then loads again, as that build); false when none waits or it
// did not take over in time, and the game starts on the build it has.
export async function offlineUpdateApplied() {
    const waiting = await navigator.serviceWorker.getRegistration();
    if (!waiting || !waiting.waiting || !navigator.serviceWorker.controller)
        return false;
    setStatus('Starting the new version…');
    const applied = await new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true), { once: true });
        waiting.waiting.postMessage('dq7-apply-update');
        // The browser lets the new build take over once the old one's
        // worker is idle, which may take long: the game then starts on the
        // build it has, and the new one waits for the next start.
        setTimeout(() => resolve(false), UPDATE_WAIT_MS);
    });
    if (applied)
        return true;
    // Taking over later, while this page still loads the game's files, the
    // new build would serve the rest of them: start again then. By the
    // first frame the page fetches nothing more (the game's threads come
    // from the pool made at start).
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (!page.titleTime)  // no frame drawn yet
            window.location.reload();
    });
    setStatus('Loading the game…');
    offlineWatch(waiting);
    return false;
}

// A first visit registers the worker, which keeps the build's files. On a
// later one the browser itself looks for a new build (it fetches the
// worker's script after the page's navigation): the page only watches for
// it.
export function offlineKeep() {
    if (navigator.serviceWorker.controller) {
        navigator.serviceWorker.getRegistration().then((registration) => {
            if (registration)
                offlineWatch(registration);
        });
    } else {
        navigator.serviceWorker.register('isolation-worker.js').then(offlineWatch, (error) =>
            console.warn('dq7: the offline cache\'s service worker could not be registered:', error));
    }
}
