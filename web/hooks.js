// The page's hooks, the functions the runtime calls (Module.dq7): one
// table, made once and frozen, apart from the page's state. Its names and
// arguments are the runtime's list (interface.js's HOOKS, generated from
// runtime/platform/web/page_interface.h); the page's build checks the two
// (scripts/web/check_page.mjs), and a page whose table differs says so at
// its start rather than failing at the first call.
import { HOOKS } from './interface.js';
import { draw, fullScreen } from './drawing.js';
import { messageBox } from './dialog.js';
import { readerSays, textRow } from './screen_text.js';
import { windowOpen } from './start.js';
import { storageFetch, storageOpened, storageSettle, storageWrite } from './storage.js';
import { rangeLock, rangeUnlock, sharingRelease, sharingTake } from './tab_locks.js';

export const hooks = Object.freeze({
    windowOpen, draw, textRow, readerSays, fullScreen, messageBox,
    storageFetch, storageWrite, storageOpened, storageSettle,
    sharingTake, sharingRelease, rangeLock, rangeUnlock,
});

for (const name of new Set([...Object.keys(HOOKS), ...Object.keys(hooks)])) {
    const wanted = name in HOOKS ? HOOKS[name].split(',').filter((a) => a.trim() !== '').length : -1;
    if (typeof hooks[name] !== 'function' || hooks[name].length !== wanted)
        throw new Error(`the page's hook ${name} is not the runtime's (${name in HOOKS ? HOOKS[name] : 'not called'})`);
}
