// The records panel: the stored records listed, each downloadable as its
// file, and a record file uploaded into the game's folder. What is stored
// and how is storage.js's; the panel asks it.
import { CODE_PAGE_SIZE, PLAY_RECORD } from './interface.js';
import {
    storageOnFolderChange, storageOpening, storageRecordAdd, storageRecordBytes, storageRecords,
} from './storage.js';

// One listing at a time: a save stores many writes one after another, and
// tabs hear of each; asks that come during a listing make one more.
const recordListing = { running: false, again: false };
// The panel lists anew whenever the game's folder may have changed.
storageOnFolderChange(() => recordsList());

export function recordsList() {
    if (storageOpening())
        return;
    if (recordListing.running) {
        recordListing.again = true;
        return;
    }
    recordListing.running = true;
    storageRecords((entries) => {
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

function recordDownload(name) {
    storageRecordBytes(name, (bytes) => {
        if (!bytes)
            return;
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
    const answer = await storageRecordAdd(name, bytes);
    if (answer === 'stored') {
        recordMessage('"' + name + '" is stored: load it with 1 at the title screen.', true);
        recordsList();
    } else if (answer === 'taken') {
        recordMessage('"' + name + '" was not stored: a record of that name is already here.');
    } else if (answer === 'none') {
        recordMessage('"' + name + '" could not be stored: this browser keeps no records for the page.');
    } else {
        recordMessage('"' + name + '" could not be stored: ' + answer);
    }
}

document.getElementById('record-upload').addEventListener('change', (event) => {
    const input = event.target;
    const file = input.files && input.files[0];
    if (file)
        recordUpload(file).finally(() => { input.value = ''; });
});
