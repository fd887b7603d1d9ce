// Sharing modes and byte-range locks between tabs, as between processes
// on a disk, for the runtime's opens and LOCKs (runtime/platform/web/
// tab_sharing.h); the tab's own opens are checked by the runtime's table.
import { SHARE, STORAGE_ANSWER, web_storage_answer, web_storage_claim } from './interface.js';
import { storageKey } from './storage.js';

// Sharing modes: each open of
// a file of the game's folder holds a Web Lock per access and denial it
// has ("read", "write", "deny-read", "deny-write"), named for the file, the
// open and the tab; a new open looks at the other tabs' held locks of the
// file and is refused when its access meets their denial or its denial
// their access. The look and the taking happen under the file's gate lock,
// so two tabs' opens are checked one after the other. The tab's own opens
// are checked by the runtime's table.
const SHARING_TAB = (self.crypto && crypto.randomUUID) ? crypto.randomUUID() : String(Math.random()).slice(2);
const SHARING_ROLES = ['read', 'write', 'deny-read', 'deny-write'];
const sharingHeld = new Map();  // open handle -> functions that release its locks

// Whether the open may go on; `claim` is asked last, before anything is
// taken (false: the open has gone on without the answer, take nothing).
export async function tabShareTake(path, handle, wants, claim) {
    const key = storageKey(path);
    if (!key || !navigator.locks)
        return claim();
    return navigator.locks.request('dq7 gate ' + key, async () => {
        const others = new Set();
        for (const lock of (await navigator.locks.query()).held || []) {
            const parts = lock.name.split(' ');
            if (parts[0] === 'dq7' && parts[1] === 'share' && parts[4] !== SHARING_TAB && parts.slice(5).join(' ') === key)
                others.add(parts[2]);
        }
        const roles = SHARING_ROLES.filter((role, k) => wants[k]);
        const meets = { 'read': 'deny-read', 'write': 'deny-write', 'deny-read': 'read', 'deny-write': 'write' };
        if (roles.some((role) => others.has(meets[role])) || !claim())
            return false;
        const releases = [];
        await Promise.all(roles.map((role) => new Promise((granted) => {
            navigator.locks.request(['dq7', 'share', role, handle, SHARING_TAB, key].join(' '), () => {
                granted();
                return new Promise((release) => releases.push(release));
            });
        })));
        sharingHeld.set(handle, (sharingHeld.get(handle) || []).concat(releases));
        return true;
    });
}

// The waiting thread's request answered with whether the lock was taken;
// it is taken only where the thread still waits (claimed).
function lockAnswered(request, take) {
    take(() => web_storage_claim(request) === 1).then(
        (taken) => web_storage_answer(request, taken ? STORAGE_ANSWER.DONE : STORAGE_ANSWER.REFUSED),
        () => web_storage_answer(request, STORAGE_ANSWER.REFUSED));
}

export function sharingTake(request, path, handle, flags) {
    const wants = [flags & SHARE.READ, flags & SHARE.WRITE, flags & SHARE.DENY_READ, flags & SHARE.DENY_WRITE].map(Boolean);
    lockAnswered(request, (claim) => tabShareTake(path, handle, wants, claim));
}

// A closed open: its sharing and its byte-range locks go.
export function sharingRelease(handle) {
    for (const release of sharingHeld.get(handle) || [])
        release();
    sharingHeld.delete(handle);
    for (const piece of rangeHeld.get(handle) || [])
        piece.release();
    rangeHeld.delete(handle);
}

// Byte-range locks between tabs, the same way: an open's lock of bytes
// first .. end - 1 is a held Web Lock named for the range, whether it is
// exclusive, the open, the tab and the file; a new lock is refused when it
// overlaps another tab's exclusive one, or is exclusive and overlaps any.
// Under the file's gate lock, in the order the runtime asked.
export const rangeHeld = new Map();  // open handle -> [{first, end, exclusive, release}]

function rangeTake(key, handle, first, end, exclusive) {
    return new Promise((granted) => {
        const name = ['dq7', 'range', first, end, exclusive ? 'x' : 's', handle, SHARING_TAB, key].join(' ');
        navigator.locks.request(name, () => new Promise((release) => {
            if (!rangeHeld.has(handle))
                rangeHeld.set(handle, []);
            rangeHeld.get(handle).push({ first, end, exclusive, release });
            granted();
        }));
    });
}

// Takes bytes first .. end - 1 out of the open's locks: the parts of a
// lock on either side are taken anew before the lock goes, so that the
// other tabs never see those bytes free.
async function rangeCut(key, handle, first, end) {
    const pieces = rangeHeld.get(handle) || [];
    const cut = pieces.filter((p) => p.first < end && first < p.end);
    for (const p of cut) {
        if (p.first < first)
            await rangeTake(key, handle, p.first, first, p.exclusive);
        if (p.end > end)
            await rangeTake(key, handle, end, p.end, p.exclusive);
    }
    for (const p of cut) {
        pieces.splice(pieces.indexOf(p), 1);
        p.release();
    }
}

export async function tabRangeLock(path, handle, first, end, exclusive, claim) {
    const key = storageKey(path);
    if (!key || !navigator.locks)
        return claim();
    return navigator.locks.request('dq7 gate ' + key, async () => {
        for (const lock of (await navigator.locks.query()).held || []) {
            const parts = lock.name.split(' ');
            if (parts[0] !== 'dq7' || parts[1] !== 'range' || parts[6] === SHARING_TAB || parts.slice(7).join(' ') !== key)
                continue;
            if (Number(parts[2]) < end && first < Number(parts[3]) && (exclusive || parts[4] === 'x'))
                return false;
        }
        if (!claim())
            return false;
        // A lock over bytes this open already holds replaces them.
        await rangeCut(key, handle, first, end);
        await rangeTake(key, handle, first, end, exclusive);
        return true;
    });
}

export function tabRangeUnlock(path, handle, first, end) {
    const key = storageKey(path);
    if (!key || !navigator.locks)
        return Promise.resolve();
    return navigator.locks.request('dq7 gate ' + key, () => rangeCut(key, handle, first, end));
}

export function rangeLock(request, path, handle, first, end, exclusive) {
    lockAnswered(request, (claim) => tabRangeLock(path, handle, first, end, !!exclusive, claim));
}

export function rangeUnlock(path, handle, first, end) {
    tabRangeUnlock(path, handle, first, end);
}
