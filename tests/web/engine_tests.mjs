// The game as a player meets it in Firefox's engine (Debian's firefox-esr,
// headless, over WebDriver BiDi) and in WebKit's (Safari's engine: Debian's
// WebKitGTK MiniBrowser through WebKitWebDriver, in an X server of its
// own), beside the Chromium tests: the title pixel for pixel as the engine
// displays it, a record made, a round, the record after a reload and after
// the page is opened again in the same tab by the browser (right after the
// first visit too), error 76's dialog and the end; from a host that sends
// the isolation headers and from one that does not (the page's service
// worker adds them). Any securitypolicyviolation event fails a test.
//
// WebKit runs with JavaScriptCore's SharedArrayBuffer on
// (JSC_useSharedArrayBuffer=1): Safari on macOS and iOS exposes
// SharedArrayBuffer to cross-origin isolated pages, and WebKitGTK as
// Debian ships it does not, so without the option this WebKit is not the
// Safari players have (support_tests.mjs runs it without: the page then
// plays on its single-thread build).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { nativeFolder, nativeStart, pictureRows, storedFile, singles, withServerAndBrowser,
    samePictures, windowPicture } from './harness.mjs';
import { engineStart, titleShown } from './engines.mjs';
import { TITLE, newRecord, loadRecord, playRound, errorDialogToEnd } from './play.mjs';

const ENGINES = (process.env.DQ7_ENGINES || 'firefox,webkit').split(',');

// The desktop window's title screen, as the reference for every engine.
let native, nativeDir;
before(async () => {
    nativeDir = nativeFolder();
    native = await nativeStart(nativeDir);
});
after(async () => {
    await native?.stop();
    fs.rmSync(nativeDir, { recursive: true, force: true });
});

// The canvas as the engine shows it on screen, against the desktop window:
// the same at some pair of moments (a blinking cursor could differ).
async function samePixels(tab) {
    await samePictures(async () => {
        const shown = await tab.displayedPixels('#screen');
        assert.deepEqual([shown.width, shown.height], [640, 400], 'the screen is not shown at 640 x 400');
        return { data: shown.rgb, channels: 3 };
    }, windowPicture(native), 'the displayed screen and the desktop window differ');
    // The page's text of the screen is what it shows.
    const shown = await tab.displayedPixels('#screen');
    assert.deepEqual(await tab.rows(), await pictureRows(tab, shown.rgb));
}

async function noViolations(tab) {
    assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
}

for (const engine of ENGINES) {
    describe(engine, () => {
        for (const isolation of [true, false]) {
            const host = isolation ? 'a host with the isolation headers' : 'a host without them (the service worker adds them)';
            test(`${engine}, ${host}: title pixel for pixel, a record, a round, the record after a reload and after the page is opened again, error 76 and the end`, async () => {
                await withServerAndBrowser(() => engineStart(engine), async (browser, server) => {
                    const tab = await browser.open(server.url);
                    await titleShown(tab);
                    // Opened again by the browser (the address bar, a
                    // bookmark) as soon as the first visit shows the title,
                    // and again: the game each time.
                    for (let k = 0; k < 3; ++k) {
                        await tab.goto(server.url);
                        await titleShown(tab);
                    }
                    assert.equal(await tab.evaluate(() => crossOriginIsolated), true);
                    if (!isolation)
                        assert.equal(await tab.evaluate(() => navigator.serviceWorker.controller !== null), true);
                    assert.deepEqual((await tab.rows()).slice(0, 3), TITLE);
                    await samePixels(tab);

                    await tab.focus('#screen');
                    assert.equal(await newRecord(tab, 'engrec', '100', 'AB'), 'total cash: 100 $');
                    const cash = await playRound(tab);
                    assert.ok([50, 300, 2550, 3800, 5050, 12550].includes(cash), `cash after the round: ${cash}`);
                    const stored = await storedFile(tab, 'engrec');
                    assert.deepEqual(singles(stored, 131, 1), [cash], 'the stored cash');
                    assert.deepEqual(singles(stored, 3, 3), [65, 66, 32], 'the stored name');

                    await tab.reload();
                    await titleShown(tab);
                    await tab.focus('#screen');
                    assert.equal(await loadRecord(tab, 'engrec'), `total cash: ${cash} $`);
                    for (let k = 0; k < 2; ++k) {
                        await tab.goto(server.url);
                        await titleShown(tab);
                    }
                    await tab.focus('#screen');
                    assert.equal(await loadRecord(tab, 'engrec'), `total cash: ${cash} $`);
                    assert.equal((await tab.rows())[0], 'Username:AB');

                    await tab.goto(server.url);
                    await titleShown(tab);
                    await tab.focus('#screen');
                    await errorDialogToEnd(tab);
                    await titleShown(tab);
                    await noViolations(tab);
                }, { isolation });
            });
        }
    });
}
