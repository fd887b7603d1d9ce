// What the browser tests and benchmarks share: the page's server, Debian's
// chromium driven through its DevTools protocol (playwright-core), reading
// the page (its canvas and its text of the screen), and the native game in
// the X server of the test command (DISPLAY), driven with xdotool.
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { before, after, afterEach } from 'node:test';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const WEB_DIR = process.env.DQ7_WEB_DIR || path.join(SOURCE_DIR, 'build/web');
export const NATIVE_BIN = process.env.DQ7_NATIVE_BIN || path.join(SOURCE_DIR, 'build/bin');
export const CHROMIUM = process.env.DQ7_CHROMIUM || '/usr/bin/chromium';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` until it gives something truthy; that value, or throws
// with the message after `ms`.
export async function eventually(check, message, ms = 15000, every = 50) {
    const end = Date.now() + ms;
    let last;
    for (;;) {
        last = await check();
        if (last)
            return last;
        if (Date.now() > end)
            throw new Error(`${message} (not within ${ms} ms)`);
        await sleep(every);
    }
}

// The child processes that end with this process, however it ends: one
// exit listener for them all, each dropped from it when it ends first.
const children = new Set();
process.on('exit', () => {
    for (const { child, signal } of children)
        child.kill(signal);
});
export function endsWithThisProcess(child, signal = 'SIGTERM') {
    const entry = { child, signal };
    children.add(entry);
    child.once('exit', () => children.delete(entry));
    return child;
}

// Serves `folder` with the isolation headers (or without) on `port` (0: a
// free one): {url, stop, network}. With `network` it listens on every
// address of the machine (serve.sh --network), and `network` holds the
// addresses it printed for the other devices; otherwise on 127.0.0.1 only.
export async function serve(folder, { isolation = true, port = 0, network = false } = {}) {
    const args = [path.join(SOURCE_DIR, 'scripts/web/serve.mjs'), folder, String(port)];
    if (!isolation)
        args.push('--no-isolation');
    if (network)
        args.push('--network');
    const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    endsWithThisProcess(child);
    let out = '';
    const url = await new Promise((resolve, reject) => {
        child.stdout.on('data', (chunk) => {
            out += chunk;
            const match = /serving (http:\/\/\S+)\n/.exec(out);
            if (match)
                resolve(match[1]);
        });
        child.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
    });
    return { url, stop: () => child.kill(), network: Array.from(out.matchAll(/^on the network: (http:\/\/\S+)$/gm), (m) => m[1]) };
}

// Chromium as root in a container: no sandbox, no GPU, nothing fetched
// from the network, a fresh profile.
export const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Every securitypolicyviolation event of a page in a context of these
// tests, as "directive blocked-URL" (policyViolationsWatch()); a test file
// checks after each test that none came (noPolicyViolations()).
export const policyViolations = [];
async function policyViolationsWatch(context) {
    await context.exposeBinding('dq7PolicyViolation', (source, text) => { policyViolations.push(text); });
    await context.addInitScript(() => document.addEventListener('securitypolicyviolation', (e) =>
        window.dq7PolicyViolation(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}`), true));
    return context;
}
export function noPolicyViolations() {
    assert.deepEqual(policyViolations.splice(0), [], 'Content-Security-Policy violations');
}

// A name that chromium resolves to 127.0.0.1 and nothing else, as a page
// served on the network is opened; every other name fails to resolve, so
// nothing can reach beyond the machine.
export const LAN_HOST = 'dq7-lan.test';
const LAN_RESOLVER = `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1, MAP * ~NOTFOUND, EXCLUDE 127.0.0.1`;

// A chromium in which LAN_HOST stands for a network address: its context
// and its profile's folder, which the caller removes.
export async function lanChromiumStart() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_ARGS, LAN_RESOLVER],
        viewport: { width: 1280, height: 1000 },
    });
    return { context, profile };
}

export async function browserStart() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, acceptDownloads: true,
        viewport: { width: 1280, height: 1000 },
    });
    await policyViolationsWatch(context);
    return {
        context,
        async close() {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// ---- A test file's server and browser ----

// The set-up most page test files share, as node:test hooks of the file
// that calls it: before its tests the page's server on WEB_DIR (none with
// `server: false`, for a file that serves copies of its own) and the
// browser `startBrowser` gives (browserStart or browserLaunch), both closed
// after them, and after each test no Content-Security-Policy violation.
// Gives {server, browser}, which the before hook fills in with what serve()
// and `startBrowser` give.
export function fileServerAndBrowser(startBrowser, { server: serving = true } = {}) {
    const server = {}, browser = {};
    afterEach(noPolicyViolations);
    before(async () => {
        if (serving)
            Object.assign(server, await serve(WEB_DIR));
        Object.assign(browser, await startBrowser());
    });
    after(async () => {
        await browser.close?.();
        server.stop?.();
    });
    return { server, browser };
}

// A server and a browser of one test's own: serves `folder` (with the
// isolation headers or without), starts the browser `startBrowser` gives
// (browserStart, or an engine of engines.mjs), runs `run(browser, server)`
// and closes both however it ends; gives what `run` gives.
export async function withServerAndBrowser(startBrowser, run, { folder = WEB_DIR, isolation = true } = {}) {
    const server = await serve(folder, { isolation });
    let browser;
    try {
        browser = await startBrowser();
        return await run(browser, server);
    } finally {
        await browser?.close();
        server.stop();
    }
}

// The page's text of the screen: 25 rows, trailing blanks dropped.
export async function screenRows(page) {
    try {
        return await page.evaluate(() => Array.from(document.querySelectorAll('#screen-text div'), (d) => d.textContent));
    } catch (error) {
        // The page is being navigated (a reload): nothing to read yet.
        if (/context was destroyed|navigat/i.test(error.message))
            return [];
        throw error;
    }
}

export async function waitForRow(page, row, text, ms) {
    return eventually(async () => (await screenRows(page))[row] === text, `row ${row} never showed "${text}"`, ms);
}

export async function waitForText(page, pattern, ms) {
    return eventually(async () => {
        const rows = await screenRows(page);
        return rows.find((r) => pattern.test(r));
    }, `no row matched ${pattern}`, ms);
}

// Opens the page and waits for the title screen.
export async function openGame(context, url) {
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.goto(url);
    await waitForRow(page, 2, '2 - new save play data', 30000);
    await page.focus('#screen');
    return page;
}

// Typing as a player does: one key event pair per character, Enter for \r.
export async function type(page, text) {
    for (const ch of text) {
        await page.keyboard.press(ch === '\r' ? 'Enter' : ch);
        await sleep(15);
    }
}

// The canvas's pixels, RGBA by row.
export async function canvasPixels(page) {
    const base64 = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(text);
    });
    return Buffer.from(base64, 'base64');
}

// ---- One screen as two targets show it ----

// The screen's pictures from two targets (the page's canvas, an engine's
// display of it, the native game's window) pixel for pixel the same at some
// pair of moments within `ms`: a blinking cursor could differ between two
// moments. `first` and `second` each give a 640 x 400 picture, {data,
// channels}: RGBA (4) or RGB (3, opaque). Fails with `message` and how
// many pixels differed at the last look.
export async function samePictures(first, second, message, ms = 5000, every = 200) {
    const size = 640 * 400;
    let last = '';
    await eventually(async () => {
        const [a, b] = [await first(), await second()];
        for (const p of [a, b])
            assert.equal(p.data.length, size * p.channels, 'the picture is not 640 x 400');
        const alpha = (p, k) => (p.channels === 4 ? p.data[4 * k + 3] : 255);
        let differing = 0;
        for (let k = 0; k < size; ++k) {
            const i = a.channels * k, j = b.channels * k;
            if (a.data[i] !== b.data[j] || a.data[i + 1] !== b.data[j + 1] || a.data[i + 2] !== b.data[j + 2] ||
                alpha(a, k) !== alpha(b, k))
                ++differing;
        }
        last = `${differing} pixels differ`;
        return differing === 0;
    }, message, ms, every).catch((error) => {
        throw new Error(`${error.message}: ${last}`);
    });
}

// The pictures samePictures() compares: the canvas of a page (Playwright's)
// and the native game's window.
export const canvasPicture = (page) => async () => ({ data: await canvasPixels(page), channels: 4 });
export const windowPicture = (game) => () => ({ data: game.capture(), channels: 3 });

// Rows of a 640 x 400 picture (raw RGB or RGBA) read back as text with
// the page's code-page table (the runtime's), trailing blanks dropped.
export async function pictureRows(page, pixels) {
    const file = path.join(os.tmpdir(), `dq7-cells-${process.pid}-${Date.now()}.raw`);
    fs.writeFileSync(file, pixels);
    try {
        const out = execFileSync(path.join(NATIVE_BIN, 'screen_cells'), [file], { encoding: 'utf8' });
        const codes = out.trim().split('\n').map((line) => line.split(' ').map(Number));
        return page.evaluate((rows) => rows.map((row) =>
            row.map((c) => (c < 0 ? '\uFFFD' : window.dq7Page.codePage[c])).join('').replace(/[ \u00A0]+$/, '')), codes);
    } finally {
        fs.rmSync(file, { force: true });
    }
}

// The bytes of a file of the game's folder as IndexedDB holds them (not
// the in-memory copy): null when it is not stored there.
export async function storedFile(page, name) {
    return page.evaluate((name) => new Promise((resolve, reject) => {
        const open = indexedDB.open('/dq7');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const db = open.result;
            const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/dq7/' + name);
            get.onsuccess = () => {
                db.close();
                resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
            };
            get.onerror = () => reject(get.error);
        };
    }), name);
}

// ---- The native game ----

// A folder of its own with the game and its dialog helper: the game saves
// beside its executable.
export function nativeFolder() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-native-'));
    for (const name of ['dq7', 'dq7-dialog'])
        fs.copyFileSync(path.join(NATIVE_BIN, name), path.join(dir, name));
    fs.chmodSync(path.join(dir, 'dq7'), 0o755);
    fs.chmodSync(path.join(dir, 'dq7-dialog'), 0o755);
    return dir;
}

function xdotool(...args) {
    return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

// Starts the game in `dir` and waits for its window: {window, capture(),
// rows(page), type(text), stop()}.
export async function nativeStart(dir) {
    if (!process.env.DISPLAY)
        throw new Error('the native game needs an X server: DISPLAY is not set');
    const child = spawn(path.join(dir, 'dq7'), [], { cwd: dir, stdio: 'ignore' });
    let ended = false;
    child.on('exit', () => { ended = true; });
    const window = await eventually(() => {
        if (ended)
            throw new Error('the native game ended at start');
        try {
            return xdotool('search', '--pid', String(child.pid), '--name', '^Untitled$').split('\n')[0];
        } catch {
            return '';
        }
    }, 'the native game\'s window never came', 20000, 100);
    // Without a window manager the window may start partly off screen.
    xdotool('windowmove', '--sync', window, '16', '16');
    const game = {
        window,
        capture() {
            return execFileSync('sh', ['-c', `xwd -id ${window} -silent | convert xwd:- -depth 8 rgb:-`],
                                { maxBuffer: 4 << 20 });
        },
        async type(text) {
            xdotool('windowfocus', '--sync', window);
            for (const ch of text) {
                if (ch === '\r')
                    xdotool('key', 'Return');
                else
                    xdotool('type', ch);
                await sleep(30);
            }
        },
        async stop() {
            if (!ended) {
                child.kill();
                await eventually(() => ended, 'the native game did not stop', 5000);
            }
        },
    };
    return game;
}

// The singles of a record's bytes at a byte offset.
export function singles(bytes, offset, count) {
    const view = new DataView(Uint8Array.from(bytes).buffer);
    return Array.from({ length: count }, (_, k) => view.getFloat32(offset + 4 * k, true));
}

// A record as the game writes it: name codes, seven numbers, cash.
export function recordBytes(name, numbers, cash) {
    const bytes = new Uint8Array(135);
    const view = new DataView(bytes.buffer);
    for (let k = 0; k < 20; ++k)
        view.setFloat32(3 + 4 * k, k < name.length ? name.charCodeAt(k) : 32, true);
    numbers.forEach((n, k) => view.setFloat32(83 + 4 * k, n, true));
    view.setFloat32(131, cash, true);
    return bytes;
}

// ---- Phones and tablets ----

// Debian's chromium with contexts of its own (each a fresh profile):
// {browser, device(options), close()}, where device() opens a context with
// Playwright's context options (viewport, isMobile, hasTouch, ...).
export async function browserLaunch() {
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
    return {
        browser,
        device: async (options) => policyViolationsWatch(await browser.newContext(options)),
        close: () => browser.close(),
    };
}

// A phone: 390 x 844 CSS pixels, touch, device scale 3.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Typing as a phone keyboard does: per character a key event without a
// usable key (key "Unidentified", keyCode 229), the text put in through
// Input.insertText, and the key's release.
export async function phoneType(page, text) {
    const cdp = await page.context().newCDPSession(page);
    try {
        for (const ch of text) {
            const key = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
            await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
            await cdp.send('Input.insertText', { text: ch });
            await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
            await sleep(15);
        }
    } finally {
        await cdp.detach();
    }
}

// A tap (touch events) in the middle of what `selector` finds.
export async function tap(page, selector) {
    const box = await page.locator(selector).boundingBox();
    if (!box)
        throw new Error(`nothing to tap at ${selector}`);
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Opens the page in `context` and waits for its title screen, without
// focusing anything (a phone's player taps).
export async function openTitle(context, url) {
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.goto(url);
    await waitForRow(page, 2, '2 - new save play data', 30000);
    return page;
}

// Serves `folder` as serve() does, on a given port (the same origin again,
// as a server that comes back after going away).
export function serveOn(folder, port) {
    return serve(folder, { port });
}

// The round's result on the screen: the total cash under "earned:".
export async function roundCash(page) {
    const result = await eventually(async () => {
        const rows = await screenRows(page);
        const earned = rows.findIndex((r) => r.startsWith('earned: '));
        return earned >= 0 && rows.slice(earned).find((r) => /^total cash: +\S+ \$/.test(r));
    }, 'the round\'s total cash was not shown');
    return Number(/total cash: +(\S+)/.exec(result)[1]);
}

// After a round: any key, pressed with `press`, until the main screen is
// back. The round ends in a SLEEP, which takes only a key pressed while it
// waits: one pressed while the round's save is still being stored is not
// its key, and a player presses again. `meanwhile` runs before each look
// (a test answers dialogs there).
export async function anyKeyToMainScreen(page, press, meanwhile = async () => {}) {
    await eventually(async () => {
        await meanwhile();
        const rows = await screenRows(page);
        if (rows.some((r) => r.startsWith('bet how much?')) && !rows.some((r) => r.startsWith('earned:')))
            return true;
        await press();
        return false;
    }, 'the main screen did not come back', 15000, 300);
}
