// The page's start, one state machine: whether the page reloads to be
// cross-origin isolated, whether a new build waiting from the last visit
// is applied first, which build runs, and the runtime's start.
//
//   deciding ──(isolated, or cannot be: plain http, no service worker,
//   │           storage blocked, or this load is the reload's)──> updating
//   └──(may be isolated by the page's service worker)──> isolating
//   isolating ──(the worker controls the page)──> reloading (the mark set)
//             └──(the worker cannot be registered)──> updating
//   updating ──(a new build took over)──> reloading
//            └──(none waits, or it did not take over in time)──> starting
//   starting: the build chosen, the runtime loaded (start.js)
//
// The threads need a cross-origin isolated page. A server that sends the
// two headers makes it so; on a host that cannot, the page's own service
// worker adds them to every response from this folder, and the page
// reloads once to be served through it. One mark in the tab's session
// storage says that this load is that reload, so that a page the worker
// could not isolate (inside another site's frame) does not reload again:
// it runs the single-thread build. The files of the build chosen are
// fetched from the moment the page knows it stays (gamePreload), and no
// other build's.
import { page, setStatus } from './page.js';
import { offlineKeep, offlineUpdateApplied } from './offline.js';
import { hooks } from './hooks.js';
import { gameStart } from './start.js';
import { gameBuild, gameCannotRun, gameLacks, gamePreload } from './support.js';

const RELOADED_MARK = 'dq7-start';
const RELOADED_FOR_ISOLATION = 'isolation';

const startUp = { state: 'deciding' };

function enter(state) {
    startUp.state = state;
}

// The mark of the isolation reload, read and cleared: whether this load is
// that reload; null where the session's storage is blocked (another
// site's frame with third-party storage off), which could not mark a
// reload and so could loop.
function reloadedForIsolation() {
    try {
        const reloaded = sessionStorage.getItem(RELOADED_MARK) === RELOADED_FOR_ISOLATION;
        sessionStorage.removeItem(RELOADED_MARK);
        return reloaded;
    } catch (error) {
        return null;
    }
}

function reload(mark) {
    enter('reloading');
    if (mark)
        sessionStorage.setItem(RELOADED_MARK, mark);
    window.location.reload();
}

// A service worker may serve this page (and keep its files offline).
const workerPossible = () => window.isSecureContext && 'serviceWorker' in navigator;

function deciding() {
    const reloaded = reloadedForIsolation();
    if (window.crossOriginIsolated || !workerPossible() || reloaded !== false) {
        staying();
        return;
    }
    enter('isolating');
    setStatus('Preparing the page…');
    navigator.serviceWorker.register('isolation-worker.js').then((registration) => {
        if (registration.active && navigator.serviceWorker.controller)
            reload(RELOADED_FOR_ISOLATION);
        else
            navigator.serviceWorker.ready.then(() => reload(RELOADED_FOR_ISOLATION));
    }, (error) => {
        console.warn('dq7: the isolation service worker could not be registered:', error);
        setStatus('Loading the game…');
        staying();
    });
}

// The page stays as it is: its build's files are fetched from now on.
function staying() {
    if (!gameLacks()) {
        page.build = gameBuild();
        gamePreload(page.build);
    }
    updating();
}

async function updating() {
    enter('updating');
    if (workerPossible()) {
        try {
            if (await offlineUpdateApplied()) {
                reload('');
                return;
            }
        } catch (error) {
            console.warn('dq7: the offline cache could not be checked:', error);
        }
        offlineKeep();
    }
    starting();
}

function starting() {
    enter('starting');
    // Checked before the runtime loads: a browser that lacks what both
    // builds need would otherwise fail inside it, or wait for ever.
    const lacks = gameLacks();
    if (lacks) {
        gameCannotRun(lacks);
        return;
    }
    gameStart(hooks);
}

// Where the start stands, for the page's inspection.
export const startUpState = () => startUp.state;

export function pageStart() {
    deciding();
}
