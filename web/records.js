// The records panel: the stored records listed, each downloadable as its
// file, and a record file uploaded into the game's folder.
import { CODE_PAGE_SIZE, GAME_FOLDER, PLAY_RECORD } from './interface.js';
import {
    STORAGE_FILE_MODE, STORAGE_STORE, storage, storageOnFolderChange, storagePatched, storagePersistAsk, storageTransaction,
} from './storage.js';

// The records as they are: what is stored (every tab's), or with no
// storage the files of this tab's memory. Calls back with [name, size]
// pairs sorted by name.
function recordEntries(give) {
    if (storage.state !== 'ready') {
        give(recordMemoryEntries());
        return;
    }
    const entries = [];
    let cursor;
    try {
        cursor = storageTransaction('readonly').objectStore(STORAGE_STORE).openCursor();
    } catch (error) {
        give(recordMemoryEntries());
        return;
    }
    cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
            give(entries.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0)));
            return;
        }
        const name = String(at.key).slice(GAME_FOLDER.length + 1);
        if (String(at.key).startsWith(GAME_FOLDER + '/') && at.value && at.value.contents && !name.includes('/'))
            entries.push([name, at.value.contents.length]);
        at.continue();
    };
    cursor.onerror = (event) => {
        event.preventDefault();
        give(recordMemoryEntries());
    };
}

function recordMemoryEntries() {
    if (typeof FS === 'undefined')
        return [];
    try {
        return FS.readdir(GAME_FOLDER).filter((name) => name !== '.' && name !== '..' &&
                                                        FS.isFile(FS.stat(GAME_FOLDER + '/' + name).mode))
            .sort().map((name) => [name, FS.stat(GAME_FOLDER + '/' + name).size]);
    } catch (error) {
        return [];
    }
}

// One listing at a time: a save stores many writes one after another, and
// tabs hear of each; asks that come during a listing make one more.
const recordListing = { running: false, again: false };
// The panel lists anew whenever the game's folder may have changed.
storageOnFolderChange(() => recordsList());

export function recordsList() {
    if (storage.state === 'opening')
        return;
    if (recordListing.running) {
        recordListing.again = true;
        return;
    }
    recordListing.running = true;
    recordEntries((entries) => {
        recordListing.running = false;
        if (recordListing.again) {
            recordListing.again = false;
            recordsList();
            return;
        }
        const list = document.getElementById('record-list');
        list.textContent = '';
        for (const [name, size] of entries) {
            const item = document.createElement('li');
            const label = document.createElement('span');
            label.className = 'name';
            label.textContent = name + (size === PLAY_RECORD.BYTES ? '' : ' (' + size + ' bytes)');
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = 'Download';
            button.setAttribute('aria-label', 'Download ' + name);
            button.addEventListener('click', () => recordDownload(name));
            item.append(label, button);
            list.appendChild(item);
        }
        document.getElementById('no-records').hidden = entries.length > 0;
    });
}

// The record's bytes as stored (with this tab's refused writes on top), or
// from memory when nothing is stored.
function recordBytesOf(name, give) {
    const key = GAME_FOLDER + '/' + name;
    const fromMemory = () => give(FS.readFile(key));
    if (storage.state !== 'ready') {
        fromMemory();
        return;
    }
    const get = storageTransaction('readonly').objectStore(STORAGE_STORE).get(key);
    get.onsuccess = () => {
        if (get.result && get.result.contents)
            give(storagePatched(get.result.contents, storage.queued.get(key)));
        else
            fromMemory();
    };
    get.onerror = fromMemory;
}

function recordDownload(name) {
    recordBytesOf(name, (bytes) => {
        const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 10000);
    });
}

// Why the bytes are not a play record, or '' when they are one: the game's
// record of little-endian singles (PLAY_RECORD, its layout), the name codes
// whole numbers of the code page, the numbers and the cash finite.
function recordFault(bytes) {
    if (bytes.length > PLAY_RECORD.BYTES)
        return 'it is ' + bytes.length + ' bytes long; a record has ' + PLAY_RECORD.BYTES;
    if (bytes.length < PLAY_RECORD.BYTES)
        return 'it is only ' + bytes.length + ' bytes long; a record has ' + PLAY_RECORD.BYTES;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    const single = (offset, k) => view.getFloat32(offset + PLAY_RECORD.FIELD_BYTES * k, true);
    for (let k = 0; k < PLAY_RECORD.NAME_CODES; ++k) {
        const code = single(PLAY_RECORD.NAME_OFFSET, k);
        if (!Number.isInteger(code) || code < 0 || code >= CODE_PAGE_SIZE)
            return 'its name is not made of character codes';
    }
    for (let k = 0; k < PLAY_RECORD.GUESSES; ++k)
        if (!Number.isFinite(single(PLAY_RECORD.GUESSES_OFFSET, k)))
            return 'its numbers are not numbers';
    if (!Number.isFinite(single(PLAY_RECORD.CASH_OFFSET, 0)))
        return 'its cash is not a number';
    return '';
}

// A name the game can type and the folder can hold: the file's own name
// without any folder part.
function recordNameFault(name) {
    if (!name || name === '.' || name === '..' || /[\/\\\x00-\x1f]/.test(name))
        return 'its name cannot be a record name';
    if (name.length > 64)
        return 'its name is longer than 64 characters';
    return '';
}

function recordMessage(text, ok) {
    const message = document.getElementById('record-message');
    message.textContent = text;
    message.classList.toggle('ok', !!ok);
}

export async function recordUpload(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Stored under the name as the game's typing makes it: composed (NFC),
    // as a typed name's letters are, though the player's system may have
    // given the name decomposed (macOS does).
    const name = file.name.normalize('NFC');
    const fault = recordNameFault(name) || recordFault(bytes);
    if (fault) {
        recordMessage('"' + name + '" was not stored: ' + fault + '.');
        return;
    }
    const path = GAME_FOLDER + '/' + name;
    const taken = () => recordMessage('"' + name + '" was not stored: a record of that name is already here.');
    const stored = () => {
        recordMessage('"' + name + '" is stored: load it with 1 at the title screen.', true);
        recordsList();
    };
    // Not before the records are open (they open with the game, or alone
    // where it cannot run).
    if (storage.state === 'opening')
        await storage.settled;
    if (storage.state !== 'ready') {
        if (typeof FS === 'undefined' || !FS.analyzePath(GAME_FOLDER).exists) {
            recordMessage('"' + name + '" could not be stored: this browser keeps no records for the page.');
            return;
        }
        // Memory only, as everything this tab keeps.
        if (FS.analyzePath(path).exists) {
            taken();
            return;
        }
        FS.writeFile(path, bytes);
        stored();
        return;
    }
    // Stored only where no record of that name is, whichever tab made it:
    // the look and the store in one transaction.
    let transaction;
    try {
        transaction = storageTransaction('readwrite');
    } catch (error) {
        recordMessage('"' + name + '" could not be stored: ' + error.message);
        return;
    }
    let there = false;
    const files = transaction.objectStore(STORAGE_STORE);
    const get = files.get(path);
    get.onsuccess = () => {
        there = !!(get.result && get.result.contents) || (typeof FS !== 'undefined' && FS.analyzePath(path).exists);
        if (!there)
            files.put({ timestamp: new Date(), mode: STORAGE_FILE_MODE, contents: bytes }, path);
    };
    transaction.oncomplete = () => {
        if (there) {
            taken();
            return;
        }
        storage.known.add(path);
        if (storage.channel)
            storage.channel.postMessage({ stored: path });
        storagePersistAsk();
        stored();
    };
    transaction.onabort = () => {
        const error = transaction.error;
        recordMessage('"' + name + '" could not be stored: ' + (error ? error.name + ': ' + error.message : 'refused'));
    };
}

document.getElementById('record-upload').addEventListener('change', (event) => {
    const input = event.target;
    const file = input.files && input.files[0];
    if (file)
        recordUpload(file).finally(() => { input.value = ''; });
});
