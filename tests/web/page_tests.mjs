// The game as a web page, end to end in Debian's chromium (headless),
// driven by real key events through the DevTools protocol: the same
// pixels as the desktop window, records kept in the browser and moved to
// and from the native game, the error dialog, Pause, full screen and the
// screen as text. Run by scripts/web/test.sh after the page is built; the
// native game's parts need the test command's X server (DISPLAY).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    SOURCE_DIR, browserStart, openGame, type, screenRows, waitForRow, waitForText, canvasPixels,
    pictureRows, storedFile, nativeFolder, nativeStart, eventually, sleep, singles, recordBytes, roundCash, anyKeyToMainScreen,
    fileServerAndBrowser, withServerAndBrowser, samePictures, canvasPicture, windowPicture,
} from './harness.mjs';

// The page's server and a browser for every test; the page's
// Content-Security-Policy refuses nothing in any test.
const { server, browser } = fileServerAndBrowser(browserStart);

const TITLE = ['dq7', '1 - load save play data', '2 - new save play data'];

// Creates a record in the page: name file, cash, user name.
async function newRecord(page, file, cash, user) {
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await type(page, file + '\r');
    await waitForText(page, /^enter money amount/);
    await type(page, cash + '\r');
    await waitForText(page, /^enter your username/);
    await type(page, user + '\r');
    // A frame may show the row half printed: wait for the whole of it.
    return waitForText(page, /^total cash: +\S+ \$$/);
}

async function loadRecord(page, file) {
    await type(page, '1');
    await waitForText(page, /^enter file name/);
    await type(page, file + '\r');
    // A frame may show the row half printed: wait for the whole of it.
    return waitForText(page, /^total cash: +\S+ \$$/);
}

test('the title screen is the desktop window\'s, pixel for pixel, and its text is the canvas\'s', async () => {
    const page = await openGame(browser.context, server.url);
    assert.deepEqual((await screenRows(page)).slice(0, 3), TITLE);
    const dir = nativeFolder();
    const game = await nativeStart(dir);
    try {
        await samePictures(canvasPicture(page), windowPicture(game), 'the canvas and the window differ');
        // The screen text element holds what the canvas shows.
        assert.deepEqual(await screenRows(page), await pictureRows(page, await canvasPixels(page)));
    } finally {
        await game.stop();
        fs.rmSync(dir, { recursive: true, force: true });
        await page.close();
    }
});

test('a record typed in the page, a round played: the record is stored (135 bytes) before the next round and loads after a reload', async () => {
    let page = await openGame(browser.context, server.url);
    await page.evaluate(() => localStorage.clear());
    assert.equal(await newRecord(page, 'webrec', '100', 'AB'), 'total cash: 100 $');
    let stored = await storedFile(page, 'webrec');
    assert.equal(stored.length, 135, 'the stored record\'s size');
    assert.deepEqual(singles(stored, 3, 3), [65, 66, 32]);
    assert.deepEqual(singles(stored, 131, 1), [100]);

    // A round: half the cash on seven new numbers.
    await type(page, 'h');
    await waitForText(page, /^use last numbers\?/);
    await type(page, 'n');
    for (let n = 1; n <= 7; ++n) {
        await waitForText(page, new RegExp(`^number ${n}:`));
        await type(page, `${n}\r`);
    }
    await waitForText(page, /^earned: /);
    const cash = await roundCash(page);
    assert.ok([50, 300, 2550, 3800, 5050, 12550].includes(cash), `cash after the round: ${cash}`);
    // Any key: the next round's screen. What the round wrote was stored
    // before it came.
    await anyKeyToMainScreen(page, () => type(page, ' '));
    stored = await storedFile(page, 'webrec');
    assert.deepEqual(singles(stored, 131, 1), [cash], 'the stored cash when the next round started');
    assert.deepEqual(singles(stored, 83, 7), [1, 2, 3, 4, 5, 6, 7]);

    // Closed and opened again: the same name and cash.
    await page.close();
    page = await openGame(browser.context, server.url);
    assert.equal(await loadRecord(page, 'webrec'), `total cash: ${cash} $`);
    assert.equal((await screenRows(page))[0], 'Username:AB');
    const listed = await page.locator('#record-list li .name').allTextContents();
    assert.ok(listed.includes('webrec'), `the panel lists ${JSON.stringify(listed)}`);
    await page.close();
});

test('records move between the browser and the native game both ways; a bad upload is refused', async () => {
    const dir = nativeFolder();
    try {
        // Made by the native game, uploaded, loaded in the page.
        let game = await nativeStart(dir);
        await game.type('2natrec\r50\rCD\r');
        const made = path.join(dir, 'natrec');
        await eventually(() => fs.existsSync(made) && fs.statSync(made).size === 135 &&
                               singles(fs.readFileSync(made), 3, 1)[0] === 67,
                         'the native game did not write its record');
        await game.stop();

        const page = await openGame(browser.context, server.url);
        const message = page.locator('#record-message');
        await page.setInputFiles('#record-upload', made);
        await eventually(async () => /is stored/.test(await message.textContent()), 'the upload was not stored');
        assert.equal((await storedFile(page, 'natrec')).length, 135);
        await page.focus('#screen');
        assert.equal(await loadRecord(page, 'natrec'), 'total cash: 50 $');
        assert.equal((await screenRows(page))[0], 'Username:CD');

        // Bad uploads: too long, not a record; the stored records stay.
        const before = await storedFile(page, 'natrec');
        const cases = [
            { name: 'natrec', bytes: new Uint8Array(200), why: /200 bytes long/ },
            { name: 'natrec', bytes: Buffer.from('not a record at all\n'.repeat(7).slice(0, 135)), why: /not made of character codes/ },
            { name: 'nanrec', bytes: (() => { const b = recordBytes('X', [], 0); b.set([0, 0, 0xc0, 0x7f], 131); return b; })(), why: /cash is not a number/ },
        ];
        for (const c of cases) {
            await page.setInputFiles('#record-upload', { name: c.name, mimeType: 'application/octet-stream', buffer: Buffer.from(c.bytes) });
            await eventually(async () => c.why.test(await message.textContent()), `refusal ${c.why}`);
        }
        assert.deepEqual(await storedFile(page, 'natrec'), before, 'a refused upload changed the stored record');
        assert.equal(await storedFile(page, 'nanrec'), null, 'a refused upload was stored');

        // Made in the page, downloaded, loaded by the native game.
        await page.reload();
        await waitForRow(page, 2, '2 - new save play data', 30000);
        await page.focus('#screen');
        await newRecord(page, 'brorec', '75', 'EF');
        await eventually(async () => (await page.locator('#record-list li .name').allTextContents()).includes('brorec'),
                         'the panel does not list the new record');
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('button', { name: 'Download brorec' }).click(),
        ]);
        await download.saveAs(path.join(dir, 'brorec'));
        assert.equal(fs.statSync(path.join(dir, 'brorec')).size, 135);
        game = await nativeStart(dir);
        await game.type('1brorec\r');
        await eventually(async () => {
            const rows = await pictureRows(page, game.capture());
            return rows[0] === 'Username:EF' && rows.includes('total cash: 75 $');
        }, 'the native game does not show the downloaded record');
        await game.stop();
        await page.close();
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

test('a missing folder gives dialog #76; No ends the game and the page says so', async () => {
    const page = await openGame(browser.context, server.url);
    await type(page, '1');
    await waitForText(page, /^enter file name/);
    await type(page, 'nofolder/rec\r');
    const dialog = page.locator('#message-box');
    await eventually(() => dialog.evaluate((d) => d.open), 'no dialog');
    assert.equal(await page.locator('#message-caption').textContent(), 'Unhandled Error #76');
    assert.match(await page.locator('#message-text').textContent(), /^Line:\d+\nPath not found\nContinue\?$/);
    assert.deepEqual(await page.locator('#message-box button:not([hidden])').allTextContents(), ['Yes', 'No']);
    // Keys go to the box, not to the game behind it.
    await page.getByRole('button', { name: 'No' }).click();
    await eventually(() => page.locator('#ended').isVisible(), 'the page does not say the game ended');
    assert.match(await page.locator('#ended').textContent(), /The game has ended\./);
    assert.equal(await dialog.evaluate((d) => d.open), false);
    // Start again: a new game at its title screen.
    await page.getByRole('button', { name: 'Start again' }).click();
    await waitForRow(page, 2, '2 - new save play data', 30000);
    await page.close();
});

test('Pause holds the game until a key, which it takes; Ctrl+Pause (Break) ends the game', async () => {
    const page = await openGame(browser.context, server.url);
    await page.keyboard.press('Pause');
    await sleep(200);
    await type(page, '2');  // resumes, and is taken by the pause
    await sleep(500);
    assert.deepEqual((await screenRows(page)).slice(0, 3), TITLE, 'the key that ended the pause reached the game');
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await page.keyboard.press('Control+Pause');
    await eventually(() => page.locator('#ended').isVisible(), 'Break did not end the game');
    // Nothing keeps running: every worker of the game was stopped.
    assert.equal(await page.evaluate(() => PThread.runningWorkers.length + PThread.unusedWorkers.length), 0);
    await page.close();
});

test('Alt+Enter goes through the full-screen variants and back; keys the game takes do not act on the page', async () => {
    const page = await openGame(browser.context, server.url);
    const look = () => page.evaluate(() => ({
        full: document.fullscreenElement ? document.fullscreenElement.id : '',
        aspect: document.getElementById('game').classList.contains('keep-aspect'),
        smooth: document.getElementById('game').classList.contains('smooth'),
    }));
    const want = [
        { full: 'game', aspect: false, smooth: false },
        { full: 'game', aspect: false, smooth: true },
        { full: 'game', aspect: true, smooth: false },
        { full: 'game', aspect: true, smooth: true },
        { full: '', aspect: false, smooth: false },
    ];
    for (const state of want) {
        await page.keyboard.press('Alt+Enter');
        await eventually(async () => JSON.stringify(await look()) === JSON.stringify(state),
                         `full screen is not ${JSON.stringify(state)}`, 5000);
    }
    // Nothing went into the key buffer: the title screen still waits.
    assert.deepEqual((await screenRows(page)).slice(0, 3), TITLE);

    await page.evaluate(() => {
        window.seen = [];
        window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    for (const key of ['Backspace', 'ArrowDown', 'PageDown', 'F5', 'Enter', 'Tab'])
        await page.keyboard.press(key);
    const seen = await page.evaluate(() => window.seen);
    assert.deepEqual(seen.filter(([, prevented]) => !prevented), [], 'keys the page acted on too');
    assert.equal(seen.length, 6);
    await page.close();
});

test('the screen text element holds the 25 rows the canvas shows, as the screen changes', async () => {
    const page = await openGame(browser.context, server.url);
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await type(page, 'abc');
    await waitForText(page, /^enter a filename\? abc/);
    assert.equal((await screenRows(page)).length, 25);
    // The blinking cursor stands in a cell half the time; with it hidden
    // the canvas's cells read back as the text exactly.
    let seen = [];
    await eventually(async () => {
        seen = [await screenRows(page), await pictureRows(page, await canvasPixels(page))];
        return JSON.stringify(seen[0]) === JSON.stringify(seen[1]);
    }, 'the text differs from the canvas', 3000, 40).catch((error) => {
        assert.deepEqual(seen[0], seen[1], error.message);
    });
    await page.close();
});

test('a host without the isolation headers: the page\'s service worker adds them and the game starts', async () => {
    await withServerAndBrowser(browserStart, async (other, plain) => {
        const page = await other.context.newPage();
        await page.goto(plain.url);
        await waitForRow(page, 2, '2 - new save play data', 30000);
        assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    }, { isolation: false });
});

// The page fetches its build's script and module while it loads, and
// only that build's: the threaded build where it may share memory, the
// single-thread build where it may not (SharedArrayBuffer taken away, as
// in a browser without it). Every preload must be one that the page then
// uses: Chromium warns on the console of a preload that nothing took
// within a few seconds of the load event, which the test waits out. The
// service worker's own fetches (it keeps every file of both builds for
// offline play) are not the page's.
test('the page fetches the script and module of the build it runs, none of the other build\'s, and uses every preload; the threads run in the workers made in its head', async () => {
    const cases = [
        { build: 'threaded', single: false, fetched: ['dq7.js', 'dq7.wasm'], not: ['dq7-single.js', 'dq7-single.wasm'] },
        { build: 'single-thread', single: true, fetched: ['dq7-single.js', 'dq7-single.wasm'],
          not: ['dq7.js', 'dq7.wasm', 'dq7.worker.js'] },
    ];
    for (const c of cases) {
        const other = await browserStart();
        try {
            if (c.single)
                await other.context.addInitScript(() => { delete window.SharedArrayBuffer; });
            const fetched = [];
            other.context.on('request', (request) => {
                if (!request.serviceWorker())
                    fetched.push(new URL(request.url()).pathname.slice(1));
            });
            const page = await other.context.newPage();
            const preloadWarnings = [];
            page.on('console', (message) => {
                if (/preload/i.test(message.text()))
                    preloadWarnings.push(message.text());
            });
            await page.goto(server.url);
            await waitForRow(page, 2, '2 - new save play data', 30000);
            assert.equal(await page.evaluate(() => typeof SharedArrayBuffer === 'function'), !c.single);
            await sleep(5000);
            for (const file of c.fetched)
                assert.ok(fetched.includes(file), `${c.build} build: ${file} was not fetched (${fetched.join(', ')})`);
            for (const file of c.not)
                assert.ok(!fetched.includes(file), `${c.build} build: ${file} was fetched`);
            assert.deepEqual(preloadWarnings, [], `${c.build} build: a preload went unused`);
            if (!c.single) {
                // The runtime's pool is the three workers the page made in
                // its head (support.js), and no others.
                assert.deepEqual(await page.evaluate(() => {
                    const pool = PThread.runningWorkers.concat(PThread.unusedWorkers);
                    return [pool.length, dq7Page.threadWorkers.filter((worker) => pool.includes(worker)).length];
                }), [3, 3]);
                assert.equal(fetched.filter((file) => file === 'dq7.worker.js').length, 3, fetched.join(', '));
            }
        } finally {
            await other.close();
        }
    }
});

// The threaded build's workers import the runtime's script from the
// page's own copy of it (start.js). A page whose copy does not come still
// starts the game: the copy is asked for once more, then the workers
// import the script from its address. Here the first fetch of the copy
// gives a body that breaks off on the way (as Chromium broke off a preload
// that the page's fetch took over), the second fails outright.
test('the game starts where the page\'s copy of the runtime\'s script breaks off, then fails', async () => {
    const other = await browserStart();
    try {
        await other.context.addInitScript(() => {
            const realFetch = window.fetch;
            window.copiesAsked = 0;
            window.fetch = function (input, ...rest) {
                if (!/(^|\/)dq7\.js$/.test(String(input)))
                    return realFetch.call(this, input, ...rest);
                if (++window.copiesAsked === 1)
                    return Promise.resolve(new Response(new ReadableStream({
                        start: (controller) => controller.error(new TypeError('the body broke off')),
                    })));
                return Promise.reject(new TypeError('Failed to fetch'));
            };
        });
        const page = await openGame(other.context, server.url);
        assert.deepEqual((await screenRows(page)).slice(0, 3), TITLE);
        assert.equal(await page.evaluate(() => window.copiesAsked), 2);
        assert.equal(await page.evaluate(() => Module.mainScriptUrlOrBlob), undefined);
    } finally {
        await other.close();
    }
});

test('the page\'s favicon and web app icons are the desktop\'s icon pictures', async () => {
    const page = await browser.context.newPage();
    try {
        await page.goto(server.url);
        const hrefs = await page.evaluate(async () => {
            const links = [...document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]')];
            const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
            return links.map((l) => l.href).concat(manifest.icons.map((i) => new URL(i.src, document.baseURI).href));
        });
        assert.equal(hrefs.length, 7);
        for (const href of hrefs) {
            const size = /icons\/(\d+x\d+)\/apps\/dq7\.png$/.exec(href)?.[1];
            assert.ok(size, `${href} is not one of the icon pictures`);
            const served = await page.evaluate(async (u) => [...new Uint8Array(await (await fetch(u)).arrayBuffer())], href);
            const desktop = fs.readFileSync(path.join(SOURCE_DIR, 'build/desktop/icons', size, 'apps/dq7.png'));
            assert.deepEqual(Buffer.from(served), desktop, `the ${size} picture`);
        }
    } finally {
        await page.close();
    }
});
