// The rest of what a player meets, in Firefox's engine and in WebKit's
// (engines.mjs; WebKit with SharedArrayBuffer as Safari has it, see
// engine_tests.mjs): records stored in one tab and read in another, the
// page offline after one visit and a round played there, the page's own
// controls from the keyboard alone, and no accessibility violation at the
// title (Deque's axe-core). Any securitypolicyviolation event fails a test.
// A step an engine's driver cannot do is skipped with its reason.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SOURCE_DIR, WEB_DIR, eventually, storedFile, waitForText, withServerAndBrowser } from './harness.mjs';
import { engineStart, titleShown, networkGone } from './engines.mjs';
import { newRecord, loadRecord, playRound } from './play.mjs';

const ENGINES = (process.env.DQ7_ENGINES || 'firefox,webkit').split(',');
const AXE = path.join(SOURCE_DIR, 'tests/web/node_modules/axe-core/axe.min.js');

async function noViolations(...tabs) {
    for (const tab of tabs)
        assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
}

const listed = (tab) => tab.evaluate(() => Array.from(document.querySelectorAll('#record-list li .name'), (n) => n.textContent));

// One browser and server per engine for the steps that need no fresh
// profile of their own.
const withBrowser = (engine, run, options) => withServerAndBrowser(() => engineStart(engine), run, options);

for (const engine of ENGINES) {
    describe(engine, () => {
        test(`${engine}: a record made in one tab is listed and loads in another; one uploaded there is listed in the first`, (t) =>
            withBrowser(engine, async (browser, server) => {
                const first = await browser.open(server.url);
                await titleShown(first);
                const second = await browser.open();
                await second.goto(server.url);
                await titleShown(second);
                await first.focus('#screen');
                await newRecord(first, 'tabrec', '60', 'TB');
                await eventually(async () => (await listed(second)).includes('tabrec'),
                                 'the other tab does not list the new record');
                await second.focus('#screen');
                assert.equal(await loadRecord(second, 'tabrec'), 'total cash: 60 $');
                assert.equal((await second.rows())[0], 'Username:TB');
                // A record uploaded in the second tab (through the panel's
                // own code, as the file chooser hands it over).
                await second.evaluate(() => {
                    const bytes = new Uint8Array(135);
                    const view = new DataView(bytes.buffer);
                    for (let k = 0; k < 20; ++k)
                        view.setFloat32(3 + 4 * k, k === 0 ? 85 : 32, true);
                    view.setFloat32(131, 40, true);
                    return dq7Page.recordUpload(new File([bytes], 'uprec'));
                });
                await eventually(async () => (await listed(first)).includes('uprec'), 'the first tab does not list the upload');
                assert.equal((await storedFile(first, 'uprec')).length, 135);
                await noViolations(first, second);
            }));

        test(`${engine}: after one visit the page starts offline and a round is played`, async (t) => {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-offline-'));
            fs.cpSync(WEB_DIR, folder, { recursive: true });
            try {
                await withBrowser(engine, async (browser, server) => {
                    const tab = await browser.open(server.url);
                    await titleShown(tab);
                    await eventually(() => tab.evaluate(async () => navigator.serviceWorker.controller !== null &&
                                                                    (await caches.keys()).length === 1),
                                     'the service worker does not serve the page from its cache');
                    await networkGone(t, browser, server);
                    await tab.reload();
                    await titleShown(tab);
                    assert.equal(await tab.evaluate(() => crossOriginIsolated), true);
                    await tab.focus('#screen');
                    await newRecord(tab, 'offrec', '100', 'OF');
                    const cash = await playRound(tab);
                    await tab.goto(server.url);
                    await titleShown(tab);
                    await tab.focus('#screen');
                    assert.equal(await loadRecord(tab, 'offrec'), `total cash: ${cash} $`);
                    await noViolations(tab);
                }, { folder });
            } finally {
                fs.rmSync(folder, { recursive: true, force: true });
            }
        });

        test(`${engine}: the key bar, the records panel and the message box work from the keyboard alone`, (t) =>
            withBrowser(engine, async (browser, server) => {
                // A focused button pressed with `key`; where the driver's
                // keys cannot press a button, the test says so and clicks it.
                const activate = async (key) => {
                    if (!browser.cannot.buttonKeys)
                        return tab.press(key);
                    t.diagnostic(`${engine}: ${key === ' ' ? 'Space' : key} on "${await focused()}" clicked instead: ${browser.cannot.buttonKeys}`);
                    return tab.evaluate(() => document.activeElement.click());
                };
                const tab = await browser.open(server.url);
                await titleShown(tab);
                await tab.focus('#screen');
                const focused = () => tab.evaluate(() => document.activeElement.getAttribute('aria-label') ||
                                                         document.activeElement.textContent.trim());
                const tabTo = async (name, back = false) => {
                    for (let k = 0; k < 30; ++k) {
                        if ((await focused()) === name)
                            return;
                        await tab.press(back ? 'Shift+Tab' : 'Tab');
                    }
                    throw new Error(`Tab never reached ${name}`);
                };
                await tab.type('2');
                await waitForText(tab, /^enter a filename\?/);
                await tab.type('kbdx');
                // Shift+Tab leaves the screen for the key bar's button.
                await tab.press('Shift+Tab');
                assert.equal(await focused(), 'Key bar');
                await activate('Enter');
                await eventually(() => tab.evaluate(() => !document.getElementById('key-bar').hidden),
                                 'Enter on the Key bar button did not show the key bar', 5000);
                await tabTo('Backspace');
                await activate('Enter');
                await waitForText(tab, /^enter a filename\? kbd$/);
                await tabTo('Enter', true);
                await activate(' ');
                await waitForText(tab, /^enter money amount/);
                await tab.focus('#screen');
                await tab.type('100\rKB\r');
                await waitForText(tab, /^total cash: +100 \$$/);
                await eventually(async () => (await listed(tab)).includes('kbd'), 'the panel does not list the new record');
                // The panel's Download from the keyboard: the file the page
                // hands the browser (its link's name and bytes).
                await tab.evaluate(() => {
                    window.downloads = [];
                    const blobs = new Map();
                    const create = URL.createObjectURL;
                    URL.createObjectURL = (blob) => {
                        const url = create.call(URL, blob);
                        blobs.set(url, blob);
                        return url;
                    };
                    HTMLAnchorElement.prototype.click = function () {
                        window.downloads.push(blobs.get(this.href).arrayBuffer().then((b) => [this.download, b.byteLength]));
                    };
                });
                await tab.press('Shift+Tab');
                await tabTo('Download kbd', true);
                await activate('Enter');
                assert.deepEqual(await eventually(() => tab.evaluate(async () => window.downloads.length &&
                                                                       Promise.all(window.downloads)), 'no download'),
                                 [['kbd', 135]]);
                // The message box: the focus on its first button, No by Tab.
                await tab.reload();
                await titleShown(tab);
                await tab.focus('#screen');
                await tab.type('1');
                await waitForText(tab, /^enter file name/);
                await tab.type('nofolder/rec\r');
                await eventually(() => tab.evaluate(() => document.getElementById('message-box').open), 'no dialog');
                assert.equal(await focused(), 'Yes');
                await tab.press('Tab');
                assert.equal(await focused(), 'No');
                await tab.press('Enter');
                await eventually(() => tab.evaluate(() => !document.getElementById('ended').hidden), 'No did not end the game');
                assert.equal(await focused(), 'Start again');
                await noViolations(tab);
            }));

        test(`${engine}: no accessibility violations at the title (axe-core)`, () =>
            withBrowser(engine, async (browser, server) => {
                const tab = await browser.open(server.url);
                await titleShown(tab);
                // axe's script run by the driver, which the page's policy
                // leaves to it (an added script element would be refused).
                const source = fs.readFileSync(AXE, 'utf8');
                await tab.evaluate(new Function(`${source}\n;window.axe = axe;`));
                const found = await tab.evaluate(async () => (await window.axe.run(document)).violations
                    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
                assert.deepEqual(found, []);
                await noViolations(tab);
            }));
    });
}
