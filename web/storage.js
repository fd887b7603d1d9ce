// Storage: the game's folder kept in the browser's storage (IndexedDB), one
// file at a time. The runtime's files live in Emscripten's in-memory
// folder; a file is read in from storage when the game opens it, and every
// write goes to storage as it happens: the bytes written, merged into the
// stored file in one transaction, so a store is whole or not at all, and a
// tab stores only the bytes it wrote (what another tab stored in between
// stays). The program thread waits for these with a bound (the runtime's
// web storage); this thread never waits. The layout is the one the folder
// had before (Emscripten's IDBFS: database "/dq7", store FILE_DATA, a file
// under its path as {timestamp, mode, contents}), so records stored then
// are read now. Tabs tell each other what they stored on a broadcast
// channel: the records panel follows, and a tab whose writes were refused
// tries them again. The runtime's in-memory files are reached through the
// runtime's own Module.pageRuntime (runtime/platform/web/
// emscripten_internals.js), there once its script has loaded. All of the
// storage's state is this module's; the records panel asks through the
// functions below.
import { GAME_FOLDER, STORAGE_ANSWER, web_storage_answer, web_storage_claim } from './interface.js';

// The stored format's names: the database, and the folder part of every
// file's key. Players' records are stored under them, so they stay what
// they were when the first records were stored, whatever the runtime calls
// its folder (GAME_FOLDER): a key is the runtime's path with that folder
// swapped for this one (storageKey), and back (storagePath).
const STORAGE_DATABASE = '/dq7';
const STORAGE_KEY_FOLDER = '/dq7';
const STORAGE_VERSION = 21;
export const STORAGE_STORE = 'FILE_DATA';
export const STORAGE_FILE_MODE = 0o100666;
const STORAGE_OPEN_BOUND_MS = 5000;

const storage = {
    db: null,              // the open database; null while none
    state: 'opening',      // 'opening', 'ready', 'unavailable' (from the start), 'lost' (closed under us)
    queued: new Map(),     // path -> writes not stored yet, in order: {offset, bytes} or {truncate} or {create}
    waiting: new Map(),    // path -> requests of the program thread answered by the next store of the path
    running: new Set(),    // paths with a store in progress
    settling: [],          // requests answered when no store is in progress
    known: new Set(),      // paths this tab has seen stored
    opened: false,         // the database was asked for (with the game, or alone where it cannot run)
    settle: null,          // resolves `settled`
    refusal: '',           // why the last store was refused; '' after one succeeded
    persisted: null,       // whether the browser keeps the site's storage: null unknown
    persistAsked: false,
    writesStored: 0,       // writes of this tab that storage took, counted
    channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('dq7-records') : null,
};
// Resolves once the database is open or known to be unavailable.
storage.settled = new Promise((resolve) => { storage.settle = resolve; });

// Who follows what the game's folder holds (the records panel): told
// whenever it may have changed. The panel, above this module, says so at
// its start.
const folderChangeListeners = [];

export function storageOnFolderChange(listener) {
    folderChangeListeners.push(listener);
}

function folderChanged() {
    for (const listener of folderChangeListeners)
        listener();
}

// A path with its '.' and '..' parts and repeated slashes resolved, as
// the runtime's folder resolves it.
function pathNormal(path) {
    const parts = [];
    for (const part of path.split('/')) {
        if (part === '..' && parts.length > 0 && parts[parts.length - 1] !== '..')
            parts.pop();
        else if (part === '..' && !path.startsWith('/'))
            parts.push(part);
        else if (part !== '' && part !== '.' && part !== '..')
            parts.push(part);
    }
    return (path.startsWith('/') ? '/' : '') + parts.join('/');
}

// The database's key of a file of the game's folder; null for any other.
export function storageKey(path) {
    const normal = pathNormal(path);
    return normal.startsWith(GAME_FOLDER + '/') ? STORAGE_KEY_FOLDER + normal.slice(GAME_FOLDER.length) : null;
}

// The runtime's path of a stored file's key.
function storagePath(key) {
    return GAME_FOLDER + key.slice(STORAGE_KEY_FOLDER.length);
}

// A record's name (the file's name in the game's folder) of a key; null
// for a key of no record of the folder.
function storageRecordName(key) {
    const name = String(key).slice(STORAGE_KEY_FOLDER.length + 1);
    return String(key).startsWith(STORAGE_KEY_FOLDER + '/') && name !== '' && !name.includes('/') ? name : null;
}

// The runtime's in-memory files, once its script is there; null before
// (and where the game cannot run).
function runtimeFiles() {
    return typeof Module === 'object' && Module && Module.pageRuntime ? Module.pageRuntime : null;
}

// The stored bytes with this tab's queued writes on top.
export function storagePatched(bytes, writes) {
    let out = bytes ? Uint8Array.from(bytes) : new Uint8Array(0);
    for (const write of writes || []) {
        if (write.truncate) {
            out = new Uint8Array(0);
        } else if (write.bytes) {
            const end = write.offset + write.bytes.length;
            if (end > out.length) {
                const longer = new Uint8Array(end);
                longer.set(out);
                out = longer;
            }
            out.set(write.bytes, write.offset);
        }
    }
    return out;
}

function sameBytes(a, b) {
    if (a.length !== b.length)
        return false;
    for (let i = 0; i < a.length; ++i)
        if (a[i] !== b[i])
            return false;
    return true;
}

// The database is open before the game starts, so that no statement waits
// for that: asked for while the runtime's files come (gameStart), it is
// waited for here, before the runtime's first statement, only where it has
// not answered by then. A browser that refuses it (storage blocked, a
// private window that keeps none) still plays, from memory, and the page
// says so.
export function storageMount() {
    const files = runtimeFiles();
    files.folderMake(GAME_FOLDER);
    storageOpenOnce();
    if (storage.state !== 'opening')
        return;
    files.startAfter('dq7-storage', storage.settled);
}

// Opens the database once: as the game starts, or alone where the game
// cannot run (the records panel lists, downloads and takes records all
// the same).
export function storageOpenOnce() {
    if (!storage.opened)
        storageOpen();
}

function storageOpen() {
    storage.opened = true;
    const ready = (state, why) => {
        if (storage.state !== 'opening')
            return false;
        storage.state = state;
        if (state === 'unavailable')
            console.warn('dq7: no browser storage for the records:', why);
        storageShow();
        storage.settle();
        folderChanged();
        return true;
    };
    // A browser that never answers must not keep the game from starting.
    setTimeout(() => ready('unavailable', 'no answer from IndexedDB'), STORAGE_OPEN_BOUND_MS);
    let open;
    try {
        open = indexedDB.open(STORAGE_DATABASE, STORAGE_VERSION);
    } catch (error) {
        ready('unavailable', error);
        return;
    }
    open.onupgradeneeded = () => {
        const store = open.result.objectStoreNames.contains(STORAGE_STORE)
            ? open.transaction.objectStore(STORAGE_STORE) : open.result.createObjectStore(STORAGE_STORE);
        if (!store.indexNames.contains('timestamp'))
            store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onsuccess = () => {
        if (storage.state !== 'opening') {
            open.result.close();
            return;
        }
        storage.db = open.result;
        // Site data cleared while the tab runs (or a newer page changing the
        // database): writes are refused from then on, and kept in the tab.
        const lost = () => {
            if (storage.db)
                storage.db.close();
            storage.db = null;
            storage.state = 'lost';
            storage.refusal = 'the browser closed its storage';
            storageShow();
        };
        storage.db.onclose = lost;
        storage.db.onversionchange = lost;
        ready('ready');
        if (navigator.storage && navigator.storage.persisted)
            navigator.storage.persisted().then((kept) => { storage.persisted = kept; storageShow(); }, () => {});
    };
    open.onerror = (event) => {
        event.preventDefault();
        ready('unavailable', open.error);
    };
    open.onblocked = () => ready('unavailable', 'blocked');
}

function storageTransaction(mode) {
    if (!storage.db)
        throw new Error(storage.refusal || 'no storage');
    return storage.db.transaction(STORAGE_STORE, mode);
}

// The program thread opens a file: its stored bytes into the in-memory
// folder before the open, unless the thread has gone on without them.
export function storageFetch(request, path) {
    const key = storageKey(path);
    storageStored(key, (stored) => {
        if (stored) {
            storage.known.add(key);
            if (web_storage_claim(request))
                storageIntoMemory(storagePath(key), storagePatched(stored, storage.queued.get(key)));
        }
        web_storage_answer(request, STORAGE_ANSWER.DONE);
    });
}

// The stored bytes under `key`, given to `give`; null where nothing is
// stored under it, or the database cannot say (no storage, a failed read).
function storageStored(key, give) {
    if (!key || storage.state !== 'ready') {
        give(null);
        return;
    }
    let get;
    try {
        get = storageTransaction('readonly').objectStore(STORAGE_STORE).get(key);
    } catch (error) {
        give(null);
        return;
    }
    get.onsuccess = () => give(get.result && get.result.contents ? get.result.contents : null);
    get.onerror = (event) => {
        event.preventDefault();
        give(null);
    };
}

// Into the in-memory file in place: handles open on it see the new bytes.
function storageIntoMemory(path, bytes) {
    const files = runtimeFiles();
    try {
        const held = files.fileRead(path);
        if (held && sameBytes(held, bytes))
            return;
        files.fileWrite(path, bytes);
    } catch (error) {
        console.warn('dq7: could not read in', path, error);
    }
}

// The program thread wrote bytes at an offset: stored with the next store
// of the file, which the thread waits for (request 0: nobody waits).
export function storageWrite(request, path, offset, bytes) {
    const key = storageKey(path);
    if (!key || storage.state === 'unavailable') {
        if (request)
            web_storage_answer(request, STORAGE_ANSWER.DONE);
        return;
    }
    storageQueue(key, { offset, bytes }, request);
}

// An open made or emptied the file: that goes with the file's next store
// (its first write's, or the one after its CLOSE), so that a write's store
// never waits behind it.
export function storageOpened(path, truncate) {
    const key = storageKey(path);
    if (!key || storage.state === 'unavailable' || (!truncate && storage.known.has(key)))
        return;
    if (!storage.queued.has(key))
        storage.queued.set(key, []);
    storage.queued.get(key).push(truncate ? { truncate: true } : { create: true });
}

// After each CLOSE. With no storage the panel lists the tab's memory,
// which has just changed.
export function storageSettle(request) {
    if (storage.state !== 'ready')
        folderChanged();
    else if (!storage.refusal)
        storageRetry();
    if (storage.running.size === 0)
        web_storage_answer(request, STORAGE_ANSWER.DONE);
    else
        storage.settling.push(request);
}

function storageQueue(key, write, request) {
    if (!storage.queued.has(key))
        storage.queued.set(key, []);
    storage.queued.get(key).push(write);
    if (!storage.waiting.has(key))
        storage.waiting.set(key, []);
    if (request)
        storage.waiting.get(key).push(request);
    storageStore(key);
}

// One store of a file: the stored bytes read, this tab's queued writes put
// on them and the result stored, in one transaction. While one runs, new
// writes wait for the next, which starts when it ends. A refused store
// leaves the writes queued (and in memory): the next write to any file,
// another tab's store or the panel's button tries again.
function storageStore(key) {
    if (storage.running.has(key))
        return;
    const writes = storage.queued.get(key) || [];
    if (writes.length === 0)
        return;
    const count = writes.length;
    const waiters = storage.waiting.get(key) || [];
    storage.waiting.delete(key);
    storage.running.add(key);
    const ended = (stored, why) => {
        storage.running.delete(key);
        if (stored) {
            writes.splice(0, count);
            storage.writesStored += count;
            if (writes.length === 0)
                storage.queued.delete(key);
            storage.known.add(key);
        }
        for (const request of waiters)
            web_storage_answer(request, stored ? STORAGE_ANSWER.DONE : STORAGE_ANSWER.REFUSED);
        const wasRefused = storage.refusal;
        storage.refusal = stored ? '' : String(why || 'refused');
        if (stored) {
            storageAnnounce(key);
            folderChanged();
            // Storage takes writes again: what it refused before goes now.
            if (wasRefused)
                storageRetry();
        } else {
            console.warn('dq7: a record could not be stored:', storage.refusal);
        }
        storageShow();
        // Writes that came during this store, each with a waiting thread.
        if (storage.waiting.has(key) && storage.waiting.get(key).length > 0)
            storageStore(key);
        if (storage.running.size === 0)
            for (const request of storage.settling.splice(0))
                web_storage_answer(request, STORAGE_ANSWER.DONE);
    };
    let transaction;
    try {
        transaction = storageTransaction('readwrite');
    } catch (error) {
        ended(false, error.message);
        return;
    }
    const files = transaction.objectStore(STORAGE_STORE);
    const get = files.get(key);
    get.onsuccess = () => {
        const old = get.result && get.result.contents ? get.result.contents : null;
        const bytes = storagePatched(old, writes.slice(0, count));
        if (old && sameBytes(old, bytes))
            return;
        files.put({ timestamp: new Date(), mode: STORAGE_FILE_MODE, contents: bytes }, key);
    };
    transaction.oncomplete = () => ended(true);
    transaction.onabort = () => ended(false, transaction.error ? transaction.error.name + ': ' + transaction.error.message : 'aborted');
}

// A file this tab stored: the other tabs hear of it, and the browser is
// asked to keep the site's storage.
function storageAnnounce(key) {
    storage.known.add(key);
    if (storage.channel)
        storage.channel.postMessage({ stored: key });
    storagePersistAsk();
}

// Every file with refused writes, stored again.
function storageRetry() {
    for (const key of storage.queued.keys())
        storageStore(key);
}

// Asked once, when this tab first stores a record: the browser may then
// keep the site's storage when it runs short of space.
function storagePersistAsk() {
    if (storage.persistAsked || !navigator.storage || !navigator.storage.persist)
        return;
    storage.persistAsked = true;
    navigator.storage.persist().then((kept) => { storage.persisted = kept; storageShow(); }, () => {});
}

// ---- The records, as the records panel asks for them ----

// Whether the database is still being opened; storageOpenSettled() resolves
// once it is open or known to be unavailable.
export function storageOpening() {
    return storage.state === 'opening';
}

export function storageOpenSettled() {
    return storage.settled;
}

// The runtime's files of the game's folder: [name, size] pairs sorted by
// name ([] where the game has not loaded).
function memoryRecords() {
    const files = runtimeFiles();
    try {
        return files ? files.folderFiles(GAME_FOLDER) : [];
    } catch (error) {
        return [];
    }
}

// The records as they are: what is stored (every tab's), or with no
// storage the files of this tab's memory. Calls back with [name, size]
// pairs sorted by name.
export function storageRecords(give) {
    if (storage.state !== 'ready') {
        give(memoryRecords());
        return;
    }
    const entries = [];
    let cursor;
    try {
        cursor = storageTransaction('readonly').objectStore(STORAGE_STORE).openCursor();
    } catch (error) {
        give(memoryRecords());
        return;
    }
    cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
            give(entries.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0)));
            return;
        }
        const name = storageRecordName(at.key);
        if (name !== null && at.value && at.value.contents)
            entries.push([name, at.value.contents.length]);
        at.continue();
    };
    cursor.onerror = (event) => {
        event.preventDefault();
        give(memoryRecords());
    };
}

// A record's bytes as stored (with this tab's refused writes on top), or
// from memory when nothing is stored; null where it is nowhere.
export function storageRecordBytes(name, give) {
    const path = GAME_FOLDER + '/' + name;
    const key = storageKey(path);
    storageStored(key, (stored) => {
        if (stored) {
            give(storagePatched(stored, storage.queued.get(key)));
            return;
        }
        const files = runtimeFiles();
        give(files ? files.fileRead(path) : null);
    });
}

// Stores a record that the player brought, under `name` in the game's
// folder, only where no record of that name is, whichever tab made it.
// Resolves to 'stored', 'taken' (a record of that name is there), 'none'
// (this browser keeps no records for the page) or another string: why the
// browser refused it.
export async function storageRecordAdd(name, bytes) {
    const path = GAME_FOLDER + '/' + name;
    const key = storageKey(path);
    if (storage.state === 'opening')
        await storage.settled;
    const files = runtimeFiles();
    if (storage.state !== 'ready') {
        // Memory only, as everything this tab keeps.
        if (!files || !files.folderExists(GAME_FOLDER))
            return 'none';
        if (files.fileRead(path))
            return 'taken';
        files.fileWrite(path, bytes);
        return 'stored';
    }
    let transaction;
    try {
        transaction = storageTransaction('readwrite');
    } catch (error) {
        return error.message;
    }
    // The look and the store in one transaction.
    return new Promise((resolve) => {
        let there = false;
        const store = transaction.objectStore(STORAGE_STORE);
        const get = store.get(key);
        get.onsuccess = () => {
            there = !!(get.result && get.result.contents) || !!(files && files.fileRead(path));
            if (!there)
                store.put({ timestamp: new Date(), mode: STORAGE_FILE_MODE, contents: bytes }, key);
        };
        transaction.oncomplete = () => {
            if (!there)
                storageAnnounce(key);
            resolve(there ? 'taken' : 'stored');
        };
        transaction.onabort = () => {
            const error = transaction.error;
            resolve(error ? error.name + ': ' + error.message : 'refused');
        };
    });
}

// What the page's tests look at (inspect.js), read only: copies of the
// queues, the count of stored writes, and the database's transactions.
export const storageInspect = Object.freeze({
    get writesStored() { return storage.writesStored; },
    get queued() { return new Map([...storage.queued].map(([key, writes]) => [key, writes.slice()])); },
    get running() { return new Set(storage.running); },
    transaction: (mode) => storageTransaction(mode),
});

// What the records panel says about the storage.
function storageShow() {
    const note = document.getElementById('storage-note');
    if (!note)
        return;
    let text = '';
    let warn = false;
    if (storage.state === 'unavailable') {
        text = 'This browser does not let the page store anything here (a private window, or storage blocked): ' +
               'the game plays, but records are not kept after this tab is closed.';
        warn = true;
    } else if (storage.refusal) {
        const names = [...storage.queued.keys()].map((key) => storageRecordName(key) || key);
        text = 'The browser refused to store ' + (names.length ? names.join(', ') : 'a record') +
               ' (' + storage.refusal + '). What the game wrote is kept in this tab and stored as soon as ' +
               'the browser takes it: at the next save, or with the button.';
        warn = true;
    } else if (storage.persisted === true) {
        text = 'The browser keeps these records until you remove them (persistent storage granted).';
    } else if (storage.persisted === false && storage.persistAsked) {
        text = 'The browser did not grant persistent storage: it may remove these records when it runs short of space.';
    }
    note.textContent = text;
    note.classList.toggle('warning', warn);
    // "Kept in this browser" is not so without storage.
    const hint = document.querySelector('#records .hint');
    if (hint)
        hint.hidden = storage.state === 'unavailable';
    const retry = document.getElementById('storage-retry');
    if (retry)
        retry.hidden = !(storage.refusal && storage.queued.size > 0 && storage.db);
}

if (storage.channel) {
    storage.channel.onmessage = (event) => {
        if (!event.data || !event.data.stored)
            return;
        storage.known.add(event.data.stored);
        folderChanged();
        // Another tab stored: there may be room again.
        if (storage.refusal)
            storageRetry();
    };
}

document.getElementById('storage-retry')?.addEventListener('click', storageRetry);
