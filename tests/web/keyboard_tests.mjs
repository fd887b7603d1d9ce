// The player's own keyboard in the page: the characters on the keys of
// German, French, Spanish and British layouts (AltGr's level and a dead key
// included), typed at the game's name screen as each engine's driver makes
// key events, are the screen's code-page characters, on the screen, in its
// text and in the record's name codes; a phone keyboard's text the same;
// and records named beyond ASCII in the records panel, uploaded and
// downloaded, and one stored under the name an earlier version made.
//
// What a driver cannot make is said where it happens: Chromium's DevTools
// protocol sets each event's key and code as a layout gives them (the
// browser's own AltGraph modifier state excepted: the page follows the
// AltGraph key itself); WebDriver (Firefox's BiDi, WebKit's classic) types
// a character as a key of its own and has no AltGraph key and no dead key,
// so there those keys' characters are typed as plain keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    WEB_DIR, serve, browserLaunch, PHONE, openTitle, phoneType, tap, waitForText, eventually, canvasPixels,
    pictureRows, storedFile, singles, recordBytes, browserStart, openGame, screenRows, noPolicyViolations,
    nativeFolder, nativeStart,
} from './harness.mjs';
import { playRound } from './play.mjs';
import { engineStart, titleShown } from './engines.mjs';

const ENGINES = (process.env.DQ7_KEYBOARD_ENGINES || 'chromium,firefox,webkit').split(',');

let server;
before(async () => {
    server = await serve(WEB_DIR);
});
after(() => server?.stop());

// Keys as browsers on Linux report them for each layout (event.key,
// event.code), and the code-page-437 codes of the characters on their caps.
// `altGraph`: typed at AltGr's level ('linux': the AltGraph key held;
// 'windows': as Windows browsers report it, left Ctrl and AltGraph, with
// Ctrl and Alt on the character's event); `dead`: the dead key's code
// pressed before it, the key then being the composed character.
const LAYOUTS = [
    { layout: 'de', keys: [
        { key: 'ü', code: 'BracketLeft', typed: 0x81 }, { key: 'ö', code: 'Semicolon', typed: 0x94 },
        { key: 'ä', code: 'Quote', typed: 0x84 }, { key: 'ß', code: 'Minus', typed: 0xE1 },
        { key: '@', code: 'KeyQ', altGraph: 'linux', typed: 0x40 },
        { key: 'µ', code: 'KeyM', altGraph: 'linux', typed: 0xE6 },
        { key: '{', code: 'Digit7', altGraph: 'windows', typed: 0x7B, chromiumOnly: true }] },
    { layout: 'fr', keys: [
        { key: 'é', code: 'Digit2', typed: 0x82 }, { key: 'è', code: 'Digit7', typed: 0x8A },
        { key: 'à', code: 'Digit0', typed: 0x85 }, { key: 'ç', code: 'Digit9', typed: 0x87 },
        { key: 'ù', code: 'Quote', typed: 0x97 }, { key: 'ê', code: 'KeyE', dead: 'BracketLeft', typed: 0x88 }] },
    { layout: 'es', keys: [
        { key: 'ñ', code: 'Semicolon', typed: 0xA4 }, { key: '¿', code: 'Equal', shift: true, typed: 0xA8 },
        { key: '¡', code: 'Equal', typed: 0xAD }] },
    { layout: 'gb', keys: [
        { key: '£', code: 'Digit3', shift: true, typed: 0x9C }, { key: '¬', code: 'Backquote', shift: true, typed: 0xAA }] },
];

// The DevTools protocol's key events (Chromium): modifiers as its bits.
const ALT = 1, CTRL = 2, SHIFT = 8;
const MODIFIER_KEYS = {
    shift: { key: 'Shift', code: 'ShiftLeft', windowsVirtualKeyCode: 16 },
    control: { key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17 },
    altGraph: { key: 'AltGraph', code: 'AltRight', windowsVirtualKeyCode: 225 },
};

async function chromiumKey(cdp, k) {
    const send = (params) => cdp.send('Input.dispatchKeyEvent', params);
    const held = [];
    if (k.shift)
        held.push(MODIFIER_KEYS.shift);
    if (k.altGraph === 'windows')
        held.push(MODIFIER_KEYS.control);
    if (k.altGraph)
        held.push(MODIFIER_KEYS.altGraph);
    const modifiers = (k.shift ? SHIFT : 0) | (k.altGraph === 'windows' ? CTRL | ALT : 0);
    for (const m of held)
        await send({ type: 'rawKeyDown', ...m, modifiers });
    if (k.dead) {
        await send({ type: 'rawKeyDown', key: 'Dead', code: k.dead, modifiers });
        await send({ type: 'keyUp', key: 'Dead', code: k.dead, modifiers });
    }
    await send({ type: 'keyDown', key: k.key, code: k.code, text: k.key, unmodifiedText: k.key, modifiers });
    await send({ type: 'keyUp', key: k.key, code: k.code, modifiers });
    for (const m of held.reverse())
        await send({ type: 'keyUp', ...m, modifiers: 0 });
}

// Types the layouts' keys into the tab as its engine's driver can; the
// steps it cannot make, noted once.
async function typeLayouts(engine, tab, keys, note) {
    const cdp = engine === 'chromium' ? await tab.raw.context().newCDPSession(tab.raw) : null;
    try {
        for (const k of keys) {
            if (cdp)
                await chromiumKey(cdp, k);
            else
                await tab.press(k.key);
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
    } finally {
        await cdp?.detach();
    }
    if (!cdp)
        note(`${engine}: WebDriver has no AltGraph key and no dead key: AltGr's characters and the dead key's ` +
             'composed character were typed as plain keys; the layout\'s code for each key is the driver\'s own');
}

// The screen's text against what the canvas shows, read back through the
// glyph sets.
async function canvasRows(engine, tab) {
    if (engine === 'chromium')
        return pictureRows(tab.raw, await canvasPixels(tab.raw));
    return pictureRows(tab, (await tab.displayedPixels('#screen')).rgb);
}

for (const engine of ENGINES) {
    test(`${engine}: the keys of de, fr, es and gb layouts type their own characters at the name screen`, async (t) => {
        const browser = await engineStart(engine);
        try {
            const tab = await browser.open(server.url);
            await titleShown(tab);
            await tab.focus('#screen');
            const keys = LAYOUTS.flatMap((l) => l.keys).filter((k) => engine === 'chromium' || !k.chromiumOnly);
            assert.ok(keys.length <= 20, 'the name screen takes 20 characters');
            const file = `keys${engine}`;
            await tab.type('2');
            await waitForText(tab, /^enter a filename\?/);
            await tab.type(file + '\r');
            await waitForText(tab, /^enter money amount/);
            await tab.type('100\r');
            await waitForText(tab, /^enter your username/);
            await typeLayouts(engine, tab, keys, (text) => t.diagnostic(text));
            await tab.type('\r');
            await waitForText(tab, /^total cash: +\S+ \$$/);
            const name = keys.map((k) => k.key).join('');
            assert.equal((await tab.rows())[0], `Username:${name}`);
            assert.deepEqual(await canvasRows(engine, tab), await tab.rows(), 'the canvas shows the screen\'s text');
            const stored = await eventually(() => storedFile(tab, file), 'the record was not stored');
            assert.deepEqual(singles(stored, 3, keys.length), keys.map((k) => k.typed), 'the name codes');
            assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
        } finally {
            await browser.close();
        }
    });
}

// A phone keyboard (Chromium's touch emulation): letters as the keyboard
// puts them in, one at a time or a word composed and then rewritten (a
// long-press's accented letter, an autocorrection), and a word given
// decomposed; each case's screen text and name codes.
const PHONE_TEXT = [
    { how: 'a letter at a time', text: 'Zoë Núñez' },
    { how: 'composed, then rewritten', composition: ['Z', 'Zo', 'Zoe'], text: 'Zoë Núñez' },
    { how: 'given decomposed', text: 'Zoe\u0308 Nu\u0301n\u0303ez', whole: true },
];
const ZOE_CODES = [0x5A, 0x6F, 0x89, 0x20, 0x4E, 0xA3, 0xA4, 0x65, 0x7A];

test('a phone keyboard\'s "Zoë Núñez", however the keyboard puts it in, types those characters', async () => {
    const phones = await browserLaunch();
    try {
        for (const [k, c] of PHONE_TEXT.entries()) {
            const context = await phones.device(PHONE);
            try {
                const page = await openTitle(context, server.url);
                await tap(page, '#screen');
                const file = `phone${k}`;
                await phoneType(page, '2');
                await waitForText(page, /^enter a filename\?/);
                await phoneType(page, file + '\n');
                await waitForText(page, /^enter money amount/);
                await phoneType(page, '100\n');
                await waitForText(page, /^enter your username/);
                const cdp = await context.newCDPSession(page);
                for (const text of c.composition || [])
                    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
                if (c.composition || c.whole)
                    await cdp.send('Input.insertText', { text: c.text });
                await cdp.detach();
                if (!c.composition && !c.whole)
                    await phoneType(page, c.text);
                await tap(page, '#key-bar button[data-key="enter"]');
                await waitForText(page, /^total cash: +\S+ \$$/);
                assert.equal((await screenRows(page))[0], 'Username:Zoë Núñez', c.how);
                const stored = await eventually(() => storedFile(page, file), 'the record was not stored');
                assert.deepEqual(singles(stored, 3, ZOE_CODES.length), ZOE_CODES, `${c.how}: the name codes`);
            } finally {
                await context.close();
            }
        }
        noPolicyViolations();
    } finally {
        await phones.close();
    }
});

// Types text in Chromium as a German layout gives it (its letters beyond
// ASCII on their keys, ë by the dead ¨ key); Enter for \r.
const GERMAN_KEYS = { ü: 'BracketLeft', ö: 'Semicolon', ä: 'Quote', ' ': 'Space' };
async function germanType(page, text) {
    const cdp = await page.context().newCDPSession(page);
    try {
        for (const ch of text) {
            if (ch === '\r')
                await page.keyboard.press('Enter');
            else if (ch === 'ë')
                await chromiumKey(cdp, { key: ch, code: 'KeyE', dead: 'BracketLeft' });
            else
                await chromiumKey(cdp, { key: ch, code: GERMAN_KEYS[ch] ?? (/[0-9]/.test(ch) ? `Digit${ch}` : `Key${ch.toUpperCase()}`) });
            await new Promise((resolve) => setTimeout(resolve, 15));
        }
    } finally {
        await cdp.detach();
    }
}

const listedNames = (page) => page.locator('#record-list li .name').allTextContents();

async function download(page, name) {
    const [got] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: `Download ${name}` }).click(),
    ]);
    const file = path.join(os.tmpdir(), `dq7-download-${process.pid}-${Date.now()}`);
    await got.saveAs(file);
    const bytes = fs.readFileSync(file);
    fs.rmSync(file);
    return { name: got.suggestedFilename(), bytes: Array.from(bytes) };
}

async function loadTyped(page, file) {
    await page.focus('#screen');
    await germanType(page, '1');
    await waitForText(page, /^enter file name/);
    await germanType(page, file + '\r');
    return waitForText(page, /^total cash: +\S+ \$$/);
}

// The records panel and the game's files by name: typed "Jörg" is stored,
// listed and downloaded as "Jörg"; an uploaded "Zoë" (its name given
// decomposed, as macOS gives names) is opened by typing Zoë; a record an
// earlier version stored when "Jürgen" was typed (under the name its
// decoding of the Latin-1 bytes made) is listed, downloads, and is opened
// by typing Jürgen.
test('records named beyond ASCII: typed, listed, downloaded, uploaded, and one an earlier version named', async () => {
    const browser = await browserStart();
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-names-'));
    try {
        let page = await openGame(browser.context, server.url);
        // The earlier version's record, stored as it stored it: the file's
        // path as the runtime's own UTF-8 decoding made it of "/dq7/J\xFCrgen".
        const earlier = recordBytes('Old', [1, 2, 3, 4, 5, 6, 7], 250);
        const earlierKey = await page.evaluate((bytes) => new Promise((resolve, reject) => {
            const key = UTF8ArrayToString(new Uint8Array([...new TextEncoder().encode('/dq7/J'), 0xFC,
                                                          ...new TextEncoder().encode('rgen'), 0]), 0);
            const put = dq7Page.storageTransaction('readwrite').objectStore(dq7Page.STORAGE_STORE)
                .put({ timestamp: new Date(), mode: dq7Page.STORAGE_FILE_MODE, contents: Uint8Array.from(bytes) }, key);
            put.onsuccess = () => resolve(key);
            put.onerror = () => reject(put.error);
        }), Array.from(earlier));
        const earlierName = earlierKey.slice('/dq7/'.length);
        assert.notEqual(earlierName, 'Jürgen', 'the earlier version\'s name is not the typed one');
        await page.reload();
        await waitForText(page, /^2 - new save play data/, 30000);
        await page.focus('#screen');
        await eventually(async () => (await listedNames(page)).includes(earlierName), 'the earlier record is not listed');
        assert.deepEqual((await download(page, earlierName)).bytes, Array.from(earlier), 'the earlier record\'s download');
        assert.equal(await loadTyped(page, 'Jürgen'), 'total cash: 250 $');
        assert.equal((await screenRows(page))[0], 'Username:Old');

        // Typed as Jörg: stored, listed and downloaded as Jörg.
        await page.reload();
        await waitForText(page, /^2 - new save play data/, 30000);
        await page.focus('#screen');
        await germanType(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await germanType(page, 'Jörg\r');
        await waitForText(page, /^enter money amount/);
        await germanType(page, '75\r');
        await waitForText(page, /^enter your username/);
        await germanType(page, 'ä\r');
        await waitForText(page, /^total cash: +\S+ \$$/);
        const stored = await eventually(() => storedFile(page, 'Jörg'), 'no record stored as Jörg');
        assert.deepEqual(singles(stored, 3, 1), [0x84]);
        await eventually(async () => (await listedNames(page)).includes('Jörg'), 'the panel does not list Jörg');
        assert.deepEqual(await download(page, 'Jörg'), { name: 'Jörg', bytes: stored });

        // Uploaded as Zoë with its name decomposed: stored and opened as Zoë.
        const upload = path.join(dir, 'Zoe\u0308');
        fs.writeFileSync(upload, recordBytes('Up', [], 60));
        await page.setInputFiles('#record-upload', upload);
        await eventually(async () => /is stored/.test(await page.locator('#record-message').textContent()),
                         'the upload was not stored');
        assert.equal((await storedFile(page, 'Zoë')).length, 135);
        await page.reload();
        await waitForText(page, /^2 - new save play data/, 30000);
        await page.focus('#screen');
        assert.ok((await listedNames(page)).includes('Zoë'));
        assert.equal(await loadTyped(page, 'Zoë'), 'total cash: 60 $');
        assert.equal((await screenRows(page))[0], 'Username:Up');
        await page.close();
        noPolicyViolations();
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
        await browser.close();
    }
});

// A record named Jürgen moved desktop -> page -> desktop: made by the
// native game (the name typed there, its file named in UTF-8 on disk),
// uploaded and opened in the page by typing its name, a round played,
// downloaded under its name and opened by the native game again.
test('a record named Jürgen moves from the desktop game to the page and back', async () => {
    const dir = nativeFolder();
    const browser = await browserStart();
    let game;
    try {
        // The native game typed through xdotool, which types a letter the
        // layout lacks on a spare key it binds for the moment, unshifted:
        // so the player's name is in small letters.
        game = await nativeStart(dir);
        await game.type('2Jürgen\r50\rüb\r');
        const made = path.join(dir, 'Jürgen');
        await eventually(() => fs.existsSync(made) && fs.statSync(made).size === 135 &&
                               singles(fs.readFileSync(made), 3, 1)[0] === 0x81,
                         'the native game did not write its record Jürgen');
        await game.stop();

        const page = await openGame(browser.context, server.url);
        await page.setInputFiles('#record-upload', made);
        await eventually(async () => /is stored/.test(await page.locator('#record-message').textContent()),
                         'the upload was not stored');
        assert.equal(await loadTyped(page, 'Jürgen'), 'total cash: 50 $');
        assert.equal((await screenRows(page))[0], 'Username:üb');
        const cash = await playRound({ evaluate: (...a) => page.evaluate(...a), type: (text) => germanType(page, text) });
        const moved = await download(page, 'Jürgen');
        assert.equal(moved.name, 'Jürgen');
        assert.deepEqual(singles(moved.bytes, 131, 1), [cash]);
        fs.writeFileSync(made, Buffer.from(moved.bytes));

        game = await nativeStart(dir);
        await game.type('1Jürgen\r');
        await eventually(async () => {
            const rows = await pictureRows(page, game.capture());
            return rows[0] === 'Username:üb' && rows.includes(`total cash: ${cash} $`);
        }, 'the native game does not show the record moved back');
        await page.close();
        noPolicyViolations();
    } finally {
        // A failed step leaves the native game running: it must not keep
        // the test runner waiting.
        await game?.stop();
        await browser.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});
