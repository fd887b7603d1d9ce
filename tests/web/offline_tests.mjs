// The page offline and updated, in Debian's chromium (headless): after one
// visit its service worker serves every file from the build's cache, so
// with the network off and the server gone the page opens, plays and keeps
// its records, cross-origin isolated; a new build on the server is found
// on the next visit, reported, and run at the start after.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
    SOURCE_DIR, WEB_DIR, serve, serveOn, browserLaunch, browserStart, openGame, type, screenRows, waitForRow, waitForText,
    eventually, roundCash, anyKeyToMainScreen,
    fileServerAndBrowser, withServerAndBrowser,
} from './harness.mjs';

// A browser for every test (each serves a copy of the page of its own);
// the page's Content-Security-Policy refuses nothing in any test.
const { browser } = fileServerAndBrowser(browserLaunch, { server: false });
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-offline-'));
after(() => fs.rmSync(folder, { recursive: true, force: true }));

async function reloadToTitle(page) {
    await page.reload();
    await waitForRow(page, 2, '2 - new save play data', 30000);
    await page.focus('#screen');
}

async function loadRecord(page, file) {
    await type(page, '1');
    await waitForText(page, /^enter file name/);
    await type(page, file + '\r');
    return waitForText(page, /^total cash: +\S+ \$$/);
}

const pageCss = (page) => page.evaluate(async () => (await fetch('page.css')).text());

test('after one visit the page plays offline and keeps its records; a new build is reported and runs at the next start', async () => {
    fs.cpSync(WEB_DIR, folder, { recursive: true });
    let server = await serve(folder);
    const port = new URL(server.url).port;
    const context = await browser.device({ viewport: { width: 1280, height: 800 } });
    try {
        let page = await openGame(context, server.url);
        await eventually(() => page.evaluate(() => navigator.serviceWorker.controller !== null),
                         'the service worker does not serve the page');
        const [cache] = await page.evaluate(() => caches.keys());
        assert.match(cache, /^dq7-[0-9a-f]{16}$/);

        // No network, no server.
        server.stop();
        await context.setOffline(true);
        await reloadToTitle(page);
        assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'the cached page is not isolated');
        await type(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await type(page, 'offrec\r100\rOF\r');
        await waitForText(page, /^total cash: +100 \$$/);
        await type(page, 'hn');
        for (let n = 1; n <= 7; ++n) {
            await waitForText(page, new RegExp(`^number ${n}:`));
            await type(page, `${n}\r`);
        }
        const cash = await roundCash(page);
        await anyKeyToMainScreen(page, () => type(page, ' '));
        await reloadToTitle(page);
        assert.equal(await loadRecord(page, 'offrec'), `total cash: ${cash} $`);

        // A new build on the server (the same origin): the visit runs the
        // build it has and says a new one is ready.
        fs.appendFileSync(path.join(folder, 'page.css'), '\n/* the second build */\n');
        fs.copyFileSync(path.join(SOURCE_DIR, 'web/isolation-worker.js'), path.join(folder, 'isolation-worker.js'));
        execFileSync(process.execPath, [path.join(SOURCE_DIR, 'scripts/web/stamp_worker.mjs'), folder, 'isolation-worker.js']);
        server = await serveOn(folder, port);
        await context.setOffline(false);
        await reloadToTitle(page);
        assert.doesNotMatch(await pageCss(page), /the second build/, 'the new build ran before it was reported');
        await eventually(async () => /new version/.test(await page.locator('#update').textContent()),
                         'the page does not report the new build');
        // The game goes on as it was: the new build waits.
        await page.evaluate(() => { window.samePage = true; });
        await type(page, '2');
        await waitForText(page, /^enter a filename\?/);
        assert.equal(await page.evaluate(() => window.samePage), true, 'the page started again mid-game');
        assert.doesNotMatch(await pageCss(page), /the second build/);
        // The next start (the page opened again) runs it, and the records
        // are still there.
        await page.close();
        page = await openGame(context, server.url);
        assert.match(await pageCss(page), /the second build/, 'the next start does not run the new build');
        assert.equal(await page.locator('#update').textContent(), '');
        const caches = await page.evaluate(() => caches.keys());
        assert.equal(caches.length, 1, `the old build's cache stays: ${caches}`);
        assert.notEqual(caches[0], cache);
        assert.equal(await loadRecord(page, 'offrec'), `total cash: ${cash} $`);
    } finally {
        await context.close();
        server.stop();
    }
});

test('the page is installable: its manifest and service worker pass the browser\'s checks', async () => {
    // A profile of its own: the browser installs nothing from a private one.
    await withServerAndBrowser(browserStart, async (profile, server) => {
        const context = profile.context;
        const page = await openGame(context, server.url);
        await eventually(() => page.evaluate(() => navigator.serviceWorker.controller !== null),
                         'the service worker does not serve the page');
        const cdp = await context.newCDPSession(page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const { url, data } = await cdp.send('Page.getAppManifest');
        const manifest = JSON.parse(data);
        assert.ok(url.endsWith('/dq7.webmanifest'));
        assert.equal(manifest.display, 'standalone');
        assert.equal(new URL(manifest.start_url, url).href, server.url);
    });
});
