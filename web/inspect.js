// What the page's tests and benchmarks look at from outside the page
// (tests/web/, bench/web/), as window.dq7Page: its state and a few of its
// parts, read only. Nothing of the page itself reads it.
import { page } from './page.js';
import { recordUpload } from './records.js';
import { startUpState } from './start_up.js';
import { STORAGE_FILE_MODE, STORAGE_STORE, storageInspect } from './storage.js';
import { gameAhead } from './support.js';
import { rangeHeld, sharingRelease, tabRangeLock, tabRangeUnlock, tabShareTake } from './tab_locks.js';

Object.defineProperty(window, 'dq7Page', {
    value: Object.freeze({
        get build() { return page.build; },
        get codePage() { return page.codePage; },
        get drawTimes() { return page.drawTimes; },
        get titleTime() { return page.titleTime; },
        get startUp() { return startUpState(); },
        threadWorkers: gameAhead.workers,
        storage: storageInspect,
        storageTransaction: storageInspect.transaction,
        STORAGE_STORE,
        STORAGE_FILE_MODE,
        recordUpload,
        sharingRelease,
        tabShareTake,
        tabRangeLock,
        tabRangeUnlock,
        rangeHeld,
    }),
});
