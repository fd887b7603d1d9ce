// The records panel: the stored records listed, each downloadable as its
// file, and a record file uploaded into the game's folder.
'use strict';

function recordNames() {
    let names = [];
    try {
        names = FS.readdir(GAME_FOLDER).filter((name) => {
            if (name === '.' || name === '..')
                return false;
            return FS.isFile(FS.stat(GAME_FOLDER + '/' + name).mode);
        });
    } catch (error) {
        return [];
    }
    return names.sort();
}

function recordsList() {
    if (typeof FS === 'undefined')
        return;
    const list = document.getElementById('record-list');
    list.textContent = '';
    const names = recordNames();
    for (const name of names) {
        const size = FS.stat(GAME_FOLDER + '/' + name).size;
        const item = document.createElement('li');
        const label = document.createElement('span');
        label.className = 'name';
        label.textContent = name + (size === RECORD_BYTES ? '' : ' (' + size + ' bytes)');
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'Download';
        button.setAttribute('aria-label', 'Download ' + name);
        button.addEventListener('click', () => recordDownload(name));
        item.append(label, button);
        list.appendChild(item);
    }
    document.getElementById('no-records').hidden = names.length > 0;
}

function recordDownload(name) {
    const bytes = FS.readFile(GAME_FOLDER + '/' + name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Why the bytes are not a play record, or '' when they are one: 135 bytes
// of little-endian singles, the twenty name codes whole numbers from 0 to
// 255, the seven numbers and the cash finite.
function recordFault(bytes) {
    if (bytes.length > RECORD_BYTES)
        return 'it is ' + bytes.length + ' bytes long; a record has ' + RECORD_BYTES;
    if (bytes.length < RECORD_BYTES)
        return 'it is only ' + bytes.length + ' bytes long; a record has ' + RECORD_BYTES;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    for (let k = 0; k < 20; ++k) {
        const code = view.getFloat32(3 + 4 * k, true);
        if (!Number.isInteger(code) || code < 0 || code > 255)
            return 'its name is not made of character codes';
    }
    for (let k = 0; k < 7; ++k)
        if (!Number.isFinite(view.getFloat32(83 + 4 * k, true)))
            return 'its numbers are not numbers';
    if (!Number.isFinite(view.getFloat32(131, true)))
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

async function recordUpload(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const fault = recordNameFault(file.name) || recordFault(bytes);
    if (fault) {
        recordMessage('"' + file.name + '" was not stored: ' + fault + '.');
        return;
    }
    const path = GAME_FOLDER + '/' + file.name;
    if (FS.analyzePath(path).exists) {
        recordMessage('"' + file.name + '" was not stored: a record of that name is already here.');
        return;
    }
    FS.writeFile(path, bytes);
    FS.syncfs(false, (error) => {
        if (error)
            recordMessage('"' + file.name + '" could not be stored: ' + error);
        else
            recordMessage('"' + file.name + '" is stored: load it with 1 at the title screen.', true);
        recordsList();
    });
}

document.getElementById('record-upload').addEventListener('change', (event) => {
    const input = event.target;
    const file = input.files && input.files[0];
    if (file)
        recordUpload(file).finally(() => { input.value = ''; });
});
