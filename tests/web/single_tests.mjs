// The page where it cannot be cross-origin isolated: it runs the
// single-thread build at once and plays the same game. Embedded in an
// iframe of a page of another origin that sends no isolation headers
// (another port of the loopback address), as a games portal shows it;
// served over plain http under a host name other than localhost (not a
// secure context), which the browser maps to the loopback address, so no
// traffic leaves the machine; one tab of each build on the same records;
// offline after one visit. In Debian's chromium (headless), and then in
// Firefox's engine and WebKit's (engines.mjs), where any
// securitypolicyviolation event fails a test.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    WEB_DIR, LAN_HOST, lanChromiumStart, serve, screenRows, waitForRow, waitForText, storedFile, eventually,
    singles, sleep, withServerAndBrowser, samePictures, canvasPicture,
} from './harness.mjs';
import { TITLE, newRecord as playNewRecord, loadRecord as playLoadRecord, playRound, errorDialogToEnd }
    from './play.mjs';
import { engineStart, titleShown, networkGone, LAN_HOST as ENGINE_LAN_HOST } from './engines.mjs';

const ENGINES = (process.env.DQ7_ENGINES || 'firefox,webkit').split(',').filter((e) => e !== 'chromium');


let browser, profile, game, plain, portal;
const portalFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-portal-'));

before(async () => {
    // The game with its isolation headers (the threaded build runs in a tab
    // of its own), the same folder without them (a plain http host), and
    // the portal that embeds the first.
    game = await serve(WEB_DIR);
    plain = await serve(WEB_DIR, { isolation: false });
    fs.writeFileSync(path.join(portalFolder, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>portal</title></head>
<body><h1>Games</h1>
<iframe id="game" src="${game.url}" width="1000" height="900" allow="fullscreen"></iframe>
</body></html>
`);
    portal = await serve(portalFolder, { isolation: false });
    ({ context: browser, profile } = await lanChromiumStart());
});

after(async () => {
    await browser?.close();
    for (const server of [game, plain, portal])
        server?.stop();
    fs.rmSync(portalFolder, { recursive: true, force: true });
    if (profile)
        fs.rmSync(profile, { recursive: true, force: true });
});

const onHost = (url, host) => url.replace('127.0.0.1', host);

// The portal is another origin of the loopback address (another port):
// the browser keeps the frame's storage for it as for a page of its own
// site. (A frame of another site may find its storage blocked by the
// browser's third-party rules: the game then plays without keeping
// records, as in a private window.)

// The game inside the portal's frame, as the harness's helpers take a
// page: its document and locators from the frame, the keys from the tab,
// which sends them to the frame's focused canvas.
function framed(tab) {
    const frame = tab.frames().find((f) => f !== tab.mainFrame());
    assert.ok(frame, 'the portal has no game frame');
    return {
        evaluate: (...args) => frame.evaluate(...args),
        locator: (selector) => frame.locator(selector),
        getByRole: (...args) => frame.getByRole(...args),
        focus: (selector) => frame.focus(selector),
        keyboard: tab.keyboard,
    };
}

async function openPortal() {
    const tab = await browser.newPage();
    tab.on('pageerror', (error) => console.error('page error:', error.message));
    await tab.goto(portal.url);
    let inner;
    await eventually(async () => {
        inner = framed(tab);
        return (await screenRows(inner))[2] === TITLE[2];
    }, 'the framed game did not show its title', 40000, 200);
    await inner.focus('#screen');
    return { tab, inner };
}

async function openTab(url) {
    const tab = await browser.newPage();
    tab.on('pageerror', (error) => console.error('page error:', error.message));
    await tab.goto(url);
    await waitForRow(tab, 2, TITLE[2], 40000);
    await tab.focus('#screen');
    return tab;
}

async function press(page, text) {
    for (const ch of text) {
        await page.keyboard.press(ch === '\r' ? 'Enter' : ch);
        await sleep(15);
    }
}

// The page (or the framed game) as play.mjs's helpers take a tab.
const player = (page) => ({ evaluate: (...args) => page.evaluate(...args), type: (text) => press(page, text) });
const newRecord = (page, file, cash, user) => playNewRecord(player(page), file, cash, user);
const loadRecord = (page, file) => playLoadRecord(player(page), file);

// A round of half the cash (`cash` before it) on seven new numbers; the
// total cash after it, once the next round's screen is back (the round's
// save is stored then). The stake comes back times 0, 5, 50, 75, 100 or
// 250, as 0 to 6 of the numbers are drawn.
async function round(page, cash) {
    const after = await playRound(player(page));
    const half = cash / 2;
    assert.ok([0, 5, 50, 75, 100, 250].some((m) => half + half * m === after), `cash after the round: ${after}`);
    return after;
}

const buildOf = (page) => page.evaluate(() => ({ build: dq7Page.build, isolated: window.crossOriginIsolated }));

// The single-thread build runs in `tab` (a page or an engine's tab), served
// by the service worker, whose cache holds it: the first visit's cache is
// complete once the worker has installed.
async function singleBuildCached(tab) {
    assert.equal((await buildOf(tab)).build, 'dq7-single.js');
    await eventually(() => tab.evaluate(() => navigator.serviceWorker.controller !== null),
                     'the service worker does not serve the page');
    await eventually(() => tab.evaluate(async () => {
        const keys = await caches.keys();
        return keys.length === 1 && (await (await caches.open(keys[0])).match('dq7-single.wasm')) !== undefined;
    }), 'the single-thread build is not in the offline cache');
}

// The framed canvas's pixels as the threaded build's, at some pair of
// moments (the cursor blinks); fails saying how many differ.
async function sameCanvas(inner, threaded) {
    await samePictures(canvasPicture(inner), canvasPicture(threaded), 'the framed canvas and the threaded build\'s differ',
                       5000, 100);
}

test('embedded in another origin\'s page: the single-thread build plays; title as the threaded build\'s, record, round, reload, error 76 and the end', async () => {
    const threaded = await openTab(game.url);
    assert.deepEqual(await buildOf(threaded), { build: 'dq7.js', isolated: true });
    let { tab, inner } = await openPortal();
    assert.deepEqual(await buildOf(inner), { build: 'dq7-single.js', isolated: false });
    assert.equal(await inner.locator('#status').textContent(), '', 'the frame shows a message');
    assert.deepEqual((await screenRows(inner)).slice(0, 3), TITLE);
    // The same pixels as the threaded build's canvas (the page tests hold
    // that one to the desktop window's), at some pair of moments: the
    // cursor blinks.
    await sameCanvas(inner, threaded);
    await threaded.close();

    assert.equal(await newRecord(inner, 'portal', '100', 'PO'), 'total cash: 100 $');
    const stored = await storedFile(inner, 'portal');
    assert.equal(stored?.length, 135, 'the stored record\'s size');
    const cash = await round(inner, 100);
    assert.deepEqual(singles(await storedFile(inner, 'portal'), 131, 1), [cash]);

    // The portal reloaded: the frame's game loads the record again.
    await tab.reload();
    await eventually(async () => {
        inner = framed(tab);
        return (await screenRows(inner))[2] === TITLE[2];
    }, 'the framed game did not come back', 40000, 200);
    await inner.focus('#screen');
    assert.equal(await loadRecord(inner, 'portal'), `total cash: ${cash} $`);
    await tab.close();

    // Error 76's dialog, answered No: the end, said by the page.
    ({ tab, inner } = await openPortal());
    await press(inner, '1');
    await waitForText(inner, /^enter file name/);
    await press(inner, 'nofolder/rec\r');
    await eventually(() => inner.locator('#message-box').evaluate((d) => d.open), 'no dialog');
    assert.equal(await inner.locator('#message-caption').textContent(), 'Unhandled Error #76');
    assert.match(await inner.locator('#message-text').textContent(), /^Line:\d+\nPath not found\nContinue\?$/);
    await inner.getByRole('button', { name: 'No' }).click();
    await eventually(() => inner.locator('#ended').isVisible(), 'the page does not say the game ended');
    await tab.close();
});

test('plain http under a LAN host name (not a secure context): the single-thread build shows the title and plays a round', async () => {
    const tab = await openTab(onHost(plain.url, LAN_HOST));
    assert.equal(await tab.evaluate(() => window.isSecureContext), false);
    assert.deepEqual(await buildOf(tab), { build: 'dq7-single.js', isolated: false });
    assert.deepEqual((await screenRows(tab)).slice(0, 3), TITLE);
    assert.equal(await newRecord(tab, 'lan', '100', 'LA'), 'total cash: 100 $');
    await round(tab, 100);
    await tab.close();
});

test('two tabs, one threaded and one single-thread, on the same records: nothing lost or rolled back', async () => {
    // One origin: the threaded build with the headers, the single-thread
    // build forced by the same origin without SharedArrayBuffer is not
    // possible, so the second tab of the same origin is told to take it.
    const threaded = await openTab(game.url);
    assert.equal((await buildOf(threaded)).build, 'dq7.js');
    const single = await browser.newPage();
    await single.addInitScript(() => { delete window.SharedArrayBuffer; });
    await single.goto(game.url);
    await waitForRow(single, 2, TITLE[2], 40000);
    await single.focus('#screen');
    assert.equal((await buildOf(single)).build, 'dq7-single.js');

    assert.equal(await newRecord(threaded, 'shared', '100', 'TH'), 'total cash: 100 $');
    const cashThreaded = await round(threaded, 100);
    // The single-thread tab loads what the threaded one stored, plays, and
    // the threaded tab loads that in turn.
    assert.equal(await loadRecord(single, 'shared'), `total cash: ${cashThreaded} $`);
    const cashSingle = await round(single, cashThreaded);
    await threaded.reload();
    await waitForRow(threaded, 2, TITLE[2], 40000);
    await threaded.focus('#screen');
    assert.equal(await loadRecord(threaded, 'shared'), `total cash: ${cashSingle} $`);
    assert.deepEqual(singles(await storedFile(threaded, 'shared'), 131, 1), [cashSingle]);
    await threaded.close();
    await single.close();
});

test('offline after one visit, in the single-thread build: the title, a record made and loaded again', async () => {
    const own = await serve(WEB_DIR);
    const tab = await browser.newPage();
    try {
        await tab.addInitScript(() => { delete window.SharedArrayBuffer; });
        await tab.goto(own.url);
        await waitForRow(tab, 2, TITLE[2], 40000);
        await singleBuildCached(tab);
        own.stop();
        await browser.setOffline(true);
        await tab.reload();
        await waitForRow(tab, 2, TITLE[2], 40000);
        await tab.focus('#screen');
        assert.equal((await buildOf(tab)).build, 'dq7-single.js');
        assert.equal(await newRecord(tab, 'offline', '100', 'OF'), 'total cash: 100 $');
        await tab.reload();
        await waitForRow(tab, 2, TITLE[2], 40000);
        await tab.focus('#screen');
        assert.equal(await loadRecord(tab, 'offline'), 'total cash: 100 $');
    } finally {
        await browser.setOffline(false);
        own.stop();
        await tab.close();
    }
});

test('Pause holds the single-thread build until a key, which it takes; Ctrl+Pause (Break) ends it and nothing runs after', async () => {
    const tab = await openTab(onHost(plain.url, LAN_HOST));
    await tab.keyboard.press('Pause');
    await sleep(200);
    await press(tab, '2');  // resumes, and is taken by the pause
    await sleep(500);
    assert.deepEqual((await screenRows(tab)).slice(0, 3), TITLE, 'the key that ended the pause reached the game');
    await press(tab, '2');
    await waitForText(tab, /^enter a filename\?/);
    await tab.keyboard.press('Control+Pause');
    await eventually(() => tab.locator('#ended').isVisible(), 'Break did not end the game');
    // The program and its steps are stopped: no timer of the game runs on.
    const timers = await tab.evaluate(() => new Promise((resolve) => {
        let calls = 0;
        const step = Module._web_single_step;
        Module._web_single_step = (which) => { ++calls; return step(which); };
        setTimeout(() => resolve(calls), 2000);
    }));
    assert.equal(timers, 0, 'a step of the ended game still ran');
    await tab.close();
});

// ---- The same in Firefox's engine and WebKit's ----
//
// Each engine's browser (engines.mjs) runs with SharedArrayBuffer, as the
// threaded build needs, and maps LAN_HOST to the loopback address: Firefox
// resolves every name to 127.0.0.1 (network.dns.forceResolve), and WebKit,
// whose driver has no mapping of names, sends every request to a proxy on
// the loopback address that forwards only LAN_HOST's and the loopback
// address's. Offline the page runs in a browser without shared memory
// (Firefox with it turned off, WebKit as Debian ships it), where the
// single-thread build is the one it has.

async function noViolations(...tabs) {
    for (const tab of tabs)
        assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
}

// A round's total cash, checked as round() does.
async function engineRound(tab, cash) {
    const after = await playRound(tab);
    const half = cash / 2;
    assert.ok([0, 5, 50, 75, 100, 250].some((m) => half + half * m === after), `cash after the round: ${after}`);
    return after;
}

// The portal's frame once its game shows the title, focused; where it
// does not, the test says what the frame shows (Firefox's error page).
async function framedTitle(tab) {
    const inner = await tab.frame();
    const shown = await eventually(async () => {
        if ((await inner.rows())[2] === TITLE[2])
            return 'the title';
        const url = await inner.evaluate(() => document.URL).catch(() => '');
        return url.startsWith('about:neterror') ? url : '';
    }, 'the framed game did not show its title', 40000, 200);
    if (shown !== 'the title')
        throw new Error(`the framed game did not show its title: the frame shows ${shown}`);
    await inner.focus('#screen');
    return inner;
}

// The same page told to take the single-thread build: SharedArrayBuffer
// taken away before its scripts run, by a script of its own origin (the
// page's policy lets no other run), since WebKit's driver cannot run one
// at a document's start. Same origin, same records, same isolation.
const singleFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-single-page-'));
fs.cpSync(WEB_DIR, singleFolder, { recursive: true });
fs.writeFileSync(path.join(singleFolder, 'no-shared-memory.js'), 'delete window.SharedArrayBuffer;\n');
{
    const index = fs.readFileSync(path.join(WEB_DIR, 'index.html'), 'utf8');
    const first = index.indexOf('<script ');
    assert.ok(first > 0, 'the page has no script');
    fs.writeFileSync(path.join(singleFolder, 'single.html'),
                     index.slice(0, first) + '<script src="no-shared-memory.js"></script>\n' + index.slice(first));
}
after(() => fs.rmSync(singleFolder, { recursive: true, force: true }));

for (const engine of ENGINES) {
    describe(engine, () => {
        let browser;
        before(async () => {
            browser = await engineStart(engine, { lanHost: true });
        });
        after(async () => {
            await browser?.close();
        });

        test(`${engine}: embedded in another origin's page: the single-thread build plays; title as the threaded build's, record, round, reload, error 76 and the end`, async (t) => {
            const threaded = await browser.open(game.url);
            await titleShown(threaded, 40000);
            assert.deepEqual(await buildOf(threaded), { build: 'dq7.js', isolated: true });
            const tab = await browser.open();
            await tab.goto(portal.url);
            let inner = await framedTitle(tab);
            assert.deepEqual(await buildOf(inner), { build: 'dq7-single.js', isolated: false });
            assert.equal(await inner.evaluate(() => document.getElementById('status').textContent), '',
                         'the frame shows a message');
            assert.deepEqual((await inner.rows()).slice(0, 3), TITLE);
            // The framed canvas as the threaded build's, at some pair of
            // moments: the cursor blinks.
            await sameCanvas(inner, threaded);
            await noViolations(threaded);
            await threaded.close();
            // A closed tab may take the focus with it (WebKit).
            await inner.focus('#screen');

            assert.equal(await playNewRecord(inner, 'portal', '100', 'PO'), 'total cash: 100 $');
            assert.equal((await storedFile(inner, 'portal'))?.length, 135, 'the stored record\'s size');
            const cash = await engineRound(inner, 100);
            assert.deepEqual(singles(await storedFile(inner, 'portal'), 131, 1), [cash]);
            await noViolations(tab, inner);

            // The portal reloaded: the frame's game loads the record again.
            await tab.reload();
            inner = await framedTitle(tab);
            assert.equal(await playLoadRecord(inner, 'portal'), `total cash: ${cash} $`);

            // Error 76's dialog, answered No: the end, and Start again.
            await tab.reload();
            inner = await framedTitle(tab);
            await errorDialogToEnd(inner);
            await titleShown(inner);
            await noViolations(tab, inner);
            await tab.close();
        });

        test(`${engine}: plain http under a LAN host name (not a secure context): the single-thread build shows the title and plays a round`, async () => {
            const tab = await browser.open(onHost(plain.url, ENGINE_LAN_HOST));
            await titleShown(tab, 40000);
            assert.equal(await tab.evaluate(() => window.isSecureContext), false);
            assert.deepEqual(await buildOf(tab), { build: 'dq7-single.js', isolated: false });
            assert.deepEqual((await tab.rows()).slice(0, 3), TITLE);
            await tab.focus('#screen');
            assert.equal(await playNewRecord(tab, 'lan', '100', 'LA'), 'total cash: 100 $');
            await engineRound(tab, 100);
            await noViolations(tab);
            await tab.close();
        });

        test(`${engine}: two tabs, one threaded and one single-thread, on the same records: nothing lost or rolled back`, async (t) => {
            const server = await serve(singleFolder);
            try {
                const threaded = await browser.open(server.url);
                await titleShown(threaded, 40000);
                assert.equal((await buildOf(threaded)).build, 'dq7.js');
                const single = await browser.open();
                await single.goto(server.url + 'single.html');
                await titleShown(single, 40000);
                assert.deepEqual(await buildOf(single), { build: 'dq7-single.js', isolated: true });

                await threaded.focus('#screen');
                assert.equal(await playNewRecord(threaded, 'shared', '100', 'TH'), 'total cash: 100 $');
                const cashThreaded = await engineRound(threaded, 100);
                // The single-thread tab loads what the threaded one stored,
                // plays, and the threaded tab loads that in turn.
                await single.focus('#screen');
                assert.equal(await playLoadRecord(single, 'shared'), `total cash: ${cashThreaded} $`);
                const cashSingle = await engineRound(single, cashThreaded);
                await threaded.reload();
                await titleShown(threaded, 40000);
                await threaded.focus('#screen');
                assert.equal(await playLoadRecord(threaded, 'shared'), `total cash: ${cashSingle} $`);
                assert.deepEqual(singles(await storedFile(threaded, 'shared'), 131, 1), [cashSingle]);
                await noViolations(threaded, single);
                await threaded.close();
                await single.close();
            } finally {
                server.stop();
            }
        });

        test(`${engine}: offline after one visit, in the single-thread build: the title, a record made and loaded again`, async (t) => {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-offline-single-'));
            fs.cpSync(WEB_DIR, folder, { recursive: true });
            try {
                await withServerAndBrowser(() => engineStart(engine, { sharedArrayBuffer: false }), async (bare, own) => {
                    const tab = await bare.open(own.url);
                    await titleShown(tab, 40000);
                    assert.equal(await tab.evaluate(() => typeof SharedArrayBuffer), 'undefined');
                    await singleBuildCached(tab);
                    await networkGone(t, bare, own);
                    await tab.reload();
                    await titleShown(tab, 40000);
                    await tab.focus('#screen');
                    assert.equal((await buildOf(tab)).build, 'dq7-single.js');
                    assert.equal(await playNewRecord(tab, 'offline', '100', 'OF'), 'total cash: 100 $');
                    await tab.reload();
                    await titleShown(tab, 40000);
                    await tab.focus('#screen');
                    assert.equal(await playLoadRecord(tab, 'offline'), 'total cash: 100 $');
                    await noViolations(tab);
                }, { folder });
            } finally {
                fs.rmSync(folder, { recursive: true, force: true });
            }
        });
    });
}
