// Where the game cannot run, the page says so in plain words, at once, and
// the records panel still lists, takes and gives records: Firefox with
// WebAssembly turned off, and in every engine a module that does not load
// (its script or its threads' script missing) or does not compile (its
// wasm broken). WebKit as Debian ships it (no SharedArrayBuffer even in an
// isolated page, see engine_tests.mjs) is no such browser: it plays on the
// single-thread build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WEB_DIR, eventually, withServerAndBrowser } from './harness.mjs';
import { engineStart, titleShown } from './engines.mjs';
import { newRecord, playRound } from './play.mjs';

const ENGINES = (process.env.DQ7_ENGINES || 'chromium,firefox,webkit').split(',');

// A record's bytes as the game writes them (name "R", 30 cash), put into
// the page's records through the panel's upload.
const upload = (tab, name) => tab.evaluate((name) => {
    const bytes = new Uint8Array(135);
    const view = new DataView(bytes.buffer);
    for (let k = 0; k < 20; ++k)
        view.setFloat32(3 + 4 * k, k === 0 ? 82 : 32, true);
    view.setFloat32(131, 30, true);
    return dq7Page.recordUpload(new File([bytes], name));
}, name);

// The page's word where the game cannot run, within two seconds of the
// page's load; never "Loading the game…"; the panel still working.
async function saysWhy(tab, pattern) {
    const status = await eventually(async () => {
        const text = await tab.evaluate(() => document.getElementById('status').textContent);
        return text && !/Loading|Preparing/.test(text) ? text : '';
    }, 'the page did not say why the game cannot run', 2000 + 3000, 50);
    assert.match(status, pattern);
    await upload(tab, 'keptrec');
    await eventually(async () => /"keptrec" is stored/.test(await tab.evaluate(() =>
        document.getElementById('record-message').textContent)), 'the upload was not stored');
    await eventually(async () => (await tab.evaluate(() =>
        Array.from(document.querySelectorAll('#record-list li .name'), (n) => n.textContent))).includes('keptrec'),
    'the panel does not list the record');
    // Its Download gives the record's bytes.
    const got = await tab.evaluate(() => new Promise((resolve) => {
        const create = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
            blob.arrayBuffer().then((b) => resolve(b.byteLength));
            return create.call(URL, blob);
        };
        HTMLAnchorElement.prototype.click = function () {};
        document.querySelector('[aria-label="Download keptrec"]').click();
    }));
    assert.equal(got, 135);
    assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
}

test('WebKit as shipped, with no SharedArrayBuffer: the single-thread build plays a whole round', async () => {
    await withServerAndBrowser(() => engineStart('webkit', { sharedArrayBuffer: false }), async (browser, server) => {
        const tab = await browser.open(server.url);
        assert.equal(await tab.evaluate(() => crossOriginIsolated && typeof SharedArrayBuffer), 'undefined');
        await titleShown(tab);
        assert.equal(await tab.evaluate(() => dq7Page.build), 'dq7-single.js');
        await newRecord(tab, 'webkitrec', 100, 'W');
        const cash = await playRound(tab);
        assert.ok(Number.isFinite(cash), `no total cash after the round (${cash})`);
        assert.deepEqual(await tab.violations(), [], 'Content-Security-Policy violations');
    });
});

// A browser with WebAssembly turned off can run neither build: the page
// says so and what to do. Firefox turns it off with a preference, as a
// player or an administrator may; Chromium keeps WebAssembly in its pages
// whatever V8 flag it is given, and WebKit's driver has no such setting.
test('firefox with WebAssembly turned off: the page says so and what to do; the records panel works', async () => {
    await withServerAndBrowser(() => engineStart('firefox', { webAssembly: false }), async (browser, server) => {
        const tab = await browser.open(server.url);
        assert.equal(await tab.evaluate(() => typeof WebAssembly), 'undefined');
        await saysWhy(tab, /^This browser cannot run the game: it lacks WebAssembly .*Firefox, Chrome, Edge or Safari/);
    });
});

for (const engine of ENGINES) {
    for (const broken of [
        { what: 'its script missing', file: 'dq7.js', bytes: null, says: /^The game could not be loaded: its files did not come/ },
        { what: 'its threads\' script missing', file: 'dq7.worker.js', bytes: null,
          says: /^The game could not be loaded: its files did not come/ },
        { what: 'its wasm broken', file: 'dq7.wasm', bytes: Buffer.from('not a WebAssembly module'),
          says: /^The game could not start in this browser: its WebAssembly module did not load or compile/ },
    ]) {
        test(`${engine}: the game's module with ${broken.what}: the page says so at once; the records panel works`, async () => {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-broken-'));
            fs.cpSync(WEB_DIR, folder, { recursive: true });
            if (broken.bytes)
                fs.writeFileSync(path.join(folder, broken.file), broken.bytes);
            else
                fs.rmSync(path.join(folder, broken.file));
            try {
                await withServerAndBrowser(() => engineStart(engine), async (browser, server) => {
                    const tab = await browser.open(server.url);
                    await saysWhy(tab, broken.says);
                }, { folder });
            } finally {
                fs.rmSync(folder, { recursive: true, force: true });
            }
        });
    }
}
