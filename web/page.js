// The page around the game: it starts the WebAssembly runtime, keeps the
// game's folder in the browser's storage, hands keyboard events to key
// intake, draws the frames the runtime hands it into the canvas, shows
// the runtime's message boxes, keeps the screen as text for screen readers,
// and offers the records for download and upload.
'use strict';

// The folder the runtime takes for the executable's: save files go there.
const GAME_FOLDER = '/dq7';
// A play record as the game writes it.
const RECORD_BYTES = 135;
// Unicode of each code-page-437 code as the screen's glyphs show it; code 0 is blank.
const CP437 = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0';

const page = {
    canvas: document.getElementById('screen'),
    context: null,
    image: null,           // the canvas's pixels as last drawn
    gameArea: document.getElementById('game'),
    status: document.getElementById('status'),
    ended: document.getElementById('ended'),
    screenText: document.getElementById('screen-text'),
    rows: [],              // the text rows' elements
    dialog: document.getElementById('message-box'),
    dialogCookie: 0,       // where the waiting thread expects the answer; 0 when none
    running: false,        // the game runs and takes keys
    heldBytes: new Map(),  // event.code -> the byte sent at its key-down
    pauseSent: new Map(),  // event.code -> whether Pause went as Break
    // Times of the last key event and of each canvas change, for the page's
    // own latency measure (read by the benchmark).
    lastKeyTime: 0,
    drawTimes: [],
    titleTime: 0,
};
window.dq7Page = page;

function setStatus(text) {
    page.status.textContent = text;
}

// ---- Start -----------------------------------------------------------------

function storageMount() {
    FS.mkdir(GAME_FOLDER);
    FS.mount(IDBFS, {}, GAME_FOLDER);
    // The stored records must be in the folder before the game's first
    // statement looks for them.
    addRunDependency('dq7-records');
    FS.syncfs(true, (error) => {
        if (error)
            setStatus('The stored records could not be read: ' + error);
        removeRunDependency('dq7-records');
        recordsList();
    });
}

var Module = {
    noInitialRun: false,
    preRun: [storageMount],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: (status) => gameEnded(status),
    onAbort: (what) => gameEnded('aborted: ' + what),
    // The runtime calls these on the page's thread.
    dq7: page,
};

function gameStart() {
    if (!window.crossOriginIsolated) {
        if (window.isSecureContext && 'serviceWorker' in navigator && navigator.serviceWorker.controller === null &&
            !sessionStorage.getItem('dq7-isolation-failed')) {
            setStatus('Preparing the page…');
            sessionStorage.setItem('dq7-isolation-failed', '1');
            return;  // isolation.js reloads the page through its service worker
        }
        sessionStorage.removeItem('dq7-isolation-failed');
        setStatus('This page needs cross-origin isolation to run the game: serve it with the headers ' +
                  '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp", ' +
                  'or over https (or from localhost) so that its service worker can add them.');
        return;
    }
    sessionStorage.removeItem('dq7-isolation-failed');
    // A low-latency canvas: the browser shows what is put into it with far
    // less of the page's compositing work. The cursor's blink changes the
    // canvas about four times a second while the game waits for a line,
    // and the compositing of those changes cost more than the game's own
    // work for them.
    page.context = page.canvas.getContext('2d', { alpha: false, desynchronized: true });
    page.image = page.context.createImageData(page.canvas.width, page.canvas.height);
    for (let row = 0; row < 25; ++row) {
        const element = document.createElement('div');
        page.rows.push(element);
        page.screenText.appendChild(element);
    }
    const script = document.createElement('script');
    script.src = 'dq7.js';
    script.onerror = () => setStatus('The game could not be loaded.');
    document.body.appendChild(script);
}

// The runtime's window is open: keys go to the game from now on.
page.windowOpen = function (title) {
    page.running = true;
    page.canvas.setAttribute('aria-label', title + ': the game screen; its text follows below');
    setStatus('');
    page.canvas.focus();
};

function gameEnded(status) {
    if (!page.running && !page.ended.hidden)
        return;
    page.running = false;
    if (page.dialog.open)
        page.dialog.close();
    if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
    setStatus(typeof status === 'number' ? '' : String(status));
    page.ended.hidden = false;
    document.getElementById('restart').focus();
    recordsList();
}

document.getElementById('restart').addEventListener('click', () => window.location.reload());

// ---- Drawing -----------------------------------------------------------------

// Rows [top, bottom) of a width x height frame into the canvas: `band`
// holds just those rows, in the canvas's byte order (red, green, blue,
// alpha). A frame of another size comes whole and resizes the canvas.
page.draw = function (band, width, height, top, bottom) {
    if (page.canvas.width !== width || page.canvas.height !== height) {
        page.canvas.width = width;
        page.canvas.height = height;
        page.image = page.context.createImageData(width, height);
    }
    page.image.data.set(band, top * width * 4);
    page.context.putImageData(page.image, 0, 0, 0, top, width, bottom - top);
    const now = performance.now();
    page.drawTimes.push(now);
    if (page.drawTimes.length > 1000)
        page.drawTimes.splice(0, 500);
    if (!page.titleTime)
        page.titleTime = now;
};

// One row of the screen as text (code-page-437 codes), for screen readers:
// only rows that changed are written, so only they are announced.
page.textRow = function (row, codes) {
    let text = '';
    for (let i = 0; i < codes.length; ++i)
        text += CP437[codes[i]];
    text = text.replace(/[ \u00A0]+$/, '');
    const element = page.rows[row];
    if (element && element.textContent !== text)
        element.textContent = text;
};

// Full screen: mode 0 windowed, 1 stretched, 2 aspect kept; smoothing
// filters the scaled picture. The browser may refuse (no user gesture):
// the page stays windowed and tells the runtime so.
page.fullScreen = function (mode, smooth) {
    page.gameArea.classList.toggle('keep-aspect', mode === 2);
    page.gameArea.classList.toggle('smooth', smooth && mode !== 0);
    if (mode !== 0 && !document.fullscreenElement) {
        page.gameArea.requestFullscreen({ navigationUI: 'hide' }).catch(() => {
            if (page.running)
                Module._web_full_screen_left();
        });
    } else if (mode === 0 && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    }
};

document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && page.running)
        Module._web_full_screen_left();
    if (page.running)
        page.canvas.focus();
});

// ---- Keys --------------------------------------------------------------------

// The window keys of the runtime's window backend, by DOM key code.
const SPECIAL_KEYS = {
    F1: 1, F2: 2, F3: 3, F4: 4, F5: 5, F6: 6, F7: 7, F8: 8, F9: 9, F10: 10, F11: 11, F12: 12,
    ArrowLeft: 13, ArrowUp: 14, ArrowRight: 15, ArrowDown: 16, PageUp: 17, PageDown: 18, Home: 19, End: 20,
    Insert: 21, ShiftLeft: 22, ShiftRight: 23, ControlLeft: 24, ControlRight: 25, AltLeft: 26, AltRight: 27,
};
// Keys that are characters to the game whatever the layout says.
const CHARACTER_KEYS = { Enter: 13, NumpadEnter: 13, Backspace: 8, Tab: 9, Escape: 27, Delete: 127 };

// The byte a key gives, as the desktop's window library reports it (the
// layout's character, Latin-1), or -1 for none.
function characterOf(event) {
    if (event.code in CHARACTER_KEYS)
        return CHARACTER_KEYS[event.code];
    if (event.key in CHARACTER_KEYS)
        return CHARACTER_KEYS[event.key];
    if (event.key.length === 1) {
        const code = event.key.charCodeAt(0);
        return code < 256 ? code : -1;
    }
    return -1;
}

function keysGoToGame(event) {
    if (!page.running || page.dialog.open)
        return false;
    // Keys in the records panel or on a button work there.
    const target = event.target;
    return target === page.canvas || target === document.body || target === document.documentElement ||
           target === page.gameArea;
}

function lockStates(event) {
    if (typeof event.getModifierState !== 'function')
        return;
    Module._web_lock_states(event.getModifierState('ScrollLock') ? 1 : 0, event.getModifierState('CapsLock') ? 1 : 0,
                            event.getModifierState('NumLock') ? 1 : 0);
}

function keyEvent(event, down) {
    if (!keysGoToGame(event))
        return;
    page.lastKeyTime = event.timeStamp;
    lockStates(event);
    const code = event.code;
    let taken = true;
    if (code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel') {
        Module._web_key_pause(down ? 1 : 0);
    } else if (code in SPECIAL_KEYS) {
        Module._web_key_special(SPECIAL_KEYS[code], down ? 1 : 0);
    } else if (down) {
        const byte = characterOf(event);
        if (byte >= 0) {
            page.heldBytes.set(code, byte);
            Module._web_key_character(byte, 1);
        } else {
            taken = event.key === 'CapsLock' || event.key === 'NumLock' || event.key === 'ScrollLock';
        }
    } else if (page.heldBytes.has(code)) {
        // The byte that went down goes up, whatever Shift did meanwhile.
        Module._web_key_character(page.heldBytes.get(code), 0);
        page.heldBytes.delete(code);
    }
    if (taken)
        event.preventDefault();
}

document.addEventListener('keydown', (event) => keyEvent(event, true));
document.addEventListener('keyup', (event) => keyEvent(event, false));
// Keys held when the page loses the keyboard come up for the game.
window.addEventListener('blur', () => {
    if (!page.running)
        return;
    for (const byte of page.heldBytes.values())
        Module._web_key_character(byte, 0);
    page.heldBytes.clear();
    for (const key of [22, 23, 24, 25, 26, 27])
        Module._web_key_special(key, 0);
});
page.canvas.addEventListener('mousedown', () => page.canvas.focus());

// ---- Message boxes -------------------------------------------------------------

// A modal box; the thread that asked waits until it is answered.
// style: 0 OK, 4 Yes/No. Escape answers No (or OK), as closing the
// desktop's box does.
page.messageBox = function (text, caption, style, cookie) {
    page.dialogCookie = cookie;
    document.getElementById('message-caption').textContent = caption;
    document.getElementById('message-text').textContent = text;
    const yesNo = (style & 0xF) === 4;
    for (const button of page.dialog.querySelectorAll('button')) {
        const answer = Number(button.dataset.answer);
        button.hidden = yesNo ? answer === 1 : answer !== 1;
    }
    page.dialog.returnValue = '';
    page.dialog.showModal();
    page.dialog.querySelector('button:not([hidden])').focus();
};

function messageBoxAnswer(answer) {
    const cookie = page.dialogCookie;
    if (!cookie)
        return;
    page.dialogCookie = 0;
    if (page.dialog.open)
        page.dialog.close();
    Module._web_dialog_answered(cookie, answer);
    if (page.running)
        page.canvas.focus();
}

page.dialog.addEventListener('click', (event) => {
    const answer = event.target.dataset && event.target.dataset.answer;
    if (answer)
        messageBoxAnswer(Number(answer));
});
page.dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    const yesNo = !page.dialog.querySelector('button[data-answer="6"]').hidden;
    messageBoxAnswer(yesNo ? 7 : 1);
});
page.dialog.addEventListener('keydown', (event) => {
    const yesNo = !page.dialog.querySelector('button[data-answer="6"]').hidden;
    if (yesNo && (event.key === 'y' || event.key === 'Y'))
        messageBoxAnswer(6);
    else if (yesNo && (event.key === 'n' || event.key === 'N'))
        messageBoxAnswer(7);
    else
        return;
    event.preventDefault();
});

// ---- Records -----------------------------------------------------------------

// The storage holds what CLOSE wrote; the runtime waits for this before
// its next statement.
page.storageFlush = function (cookie) {
    FS.syncfs(false, (error) => {
        if (error)
            console.warn('dq7: the records could not be stored:', error);
        Module._web_storage_flushed(cookie, error ? 0 : 1);
        recordsList();
    });
};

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

gameStart();
