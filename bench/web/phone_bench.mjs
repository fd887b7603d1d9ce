// The page on a mid-range phone, each figure beside the baseline page (the
// same canvas and text drawn by a script with no game) in the same chromium:
// the phone's viewport (390 x 844, touch, mobile) and its CPU slowed 4x
// (Emulation.setCPUThrottlingRate). Page opened to the title from the
// server (a fresh profile: cold) and from the service worker's cache
// (warm), the bytes a first visit transfers, a typed character (as a phone
// keyboard puts it in) to the screen, and the browser's CPU at the title
// and at INPUT with the key bar shown (that one at 1x). Prints ROW|figure|measured|baseline|goal
// lines for scripts/bench.sh's table. Usage: node phone_bench.mjs [RUNS] [IDLE_SECONDS] [single]
// ("single": the single-thread build, as a phone's page that cannot share
// memory runs it, an in-app browser's say: SharedArrayBuffer taken away
// before the page's scripts run; its figures are labelled so).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { median, percentile, row, idleCpu, watchTitle, openedToTitle, inputToScreen, withoutSharedMemory } from './measures.mjs';
import { SOURCE_DIR, WEB_DIR, CHROMIUM, CHROMIUM_ARGS, PHONE, serve, sleep, eventually, tap, phoneType,
         waitForText } from '../../tests/web/harness.mjs';

const RUNS = Number(process.argv[2] || 5);
const IDLE_SECONDS = Number(process.argv[3] || 10);
const THROTTLE = 4;
const SINGLE = process.argv[4] === 'single';
const LABEL = SINGLE ? ' [single-thread build]' : '';

const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

// A tab of the phone, throttled, that notes the first moment the title row
// reads as the title (in the page's clock, from its navigation's start).
async function phoneTab(context) {
    if (SINGLE)
        await withoutSharedMemory(context);
    const tab = await context.newPage();
    await watchTitle(tab);
    const cdp = await context.newCDPSession(tab);
    tab.throttle = (rate) => cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await tab.throttle(THROTTLE);
    return tab;
}

const phoneOpened = (tab, url) => openedToTitle(tab, url, { settle: 500, within: 60000 });

// Characters typed as a phone keyboard does (Input.insertText into the
// focused field) to the screen showing them.
async function typedToScreen(page, text, row) {
    const cdp = await page.context().newCDPSession(page);
    try {
        return await inputToScreen(page, text, row, ['beforeinput', 'keydown'],
                                   (ch) => cdp.send('Input.insertText', { text: ch }), 150);
    } finally {
        await cdp.detach();
    }
}

// The baseline page takes keys, not a text field: its key to screen.
const keyedToScreen = (page, text, row) =>
    inputToScreen(page, text, row, ['keydown'], (ch) => page.keyboard.press(ch), 150);

const game = await serve(WEB_DIR);
const baseline = await serve(path.join(SOURCE_DIR, 'bench/web/baseline'));
const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
const browserPid = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
try {
    // Cold: a fresh profile per run (no cache, no service worker).
    const cold = { game: [], baseline: [] };
    let firstVisit = null;
    for (let run = 0; run < RUNS; ++run) {
        for (const [name, url] of [['game', game.url], ['baseline', baseline.url]]) {
            const context = await browser.newContext(PHONE);
            const tab = await phoneTab(context);
            // Every request of the profile, the service worker's included.
            const finished = [];
            context.on('requestfinished', (request) => finished.push(request));
            cold[name].push(await phoneOpened(tab, url));
            if (name === 'game' && SINGLE && (await tab.evaluate(() => dq7Page.build)) !== 'dq7-single.js')
                throw new Error('the page did not run the single-thread build');
            if (name === 'game' && !firstVisit) {
                await eventually(() => tab.evaluate(() => navigator.serviceWorker.controller !== null),
                                 'the service worker never took the page');
                firstVisit = [];
                for (const request of finished) {
                    const response = await request.response();
                    const sizes = await request.sizes();
                    firstVisit.push({ path: new URL(request.url()).pathname, status: response?.status(),
                                      body: sizes.responseBodySize, headers: sizes.responseHeadersSize,
                                      worker: Boolean(request.serviceWorker()) });
                }
            }
            await context.close();
        }
    }
    row(`phone, 4x slower CPU: page opened to title from the server, cold (median of ${RUNS})${LABEL}`,
        `${median(cold.game).toFixed(0)} ms`, `${median(cold.baseline).toFixed(0)} ms`, '<= 1000 ms');

    // What a first visit transfers, as the server sends it (no
    // compression) and as one that gzips would: every response of the
    // profile, the service worker's copy of the build included (mostly
    // "not modified" answers, the page having just loaded those files).
    const gzipped = (file) => zlib.gzipSync(fs.readFileSync(path.join(WEB_DIR, file)), { level: 9 }).length;
    // A response with no body came from the browser's cache (the server
    // said "not modified", or the page's worker threads' own copies).
    let plain = 0, gz = 0, bodies = 0;
    for (const r of firstVisit) {
        plain += r.body + r.headers;
        const file = (r.path.endsWith('/') ? r.path + 'index.html' : r.path).slice(1);
        if (r.body > 0 && fs.existsSync(path.join(WEB_DIR, file))) {
            ++bodies;
            gz += gzipped(file) + r.headers;
        } else {
            gz += Math.max(0, r.body) + r.headers;
        }
    }
    row(`first visit: bytes transferred (${firstVisit.length} responses, ${bodies} with a body)${LABEL}`,
        `${kib(plain)} (${kib(gz)} gzipped)`, '-', '-');

    // Warm: the page from the service worker's cache, in one profile.
    const context = await browser.newContext(PHONE);
    const tab = await phoneTab(context);
    await phoneOpened(tab, game.url);
    await eventually(() => tab.evaluate(() => navigator.serviceWorker.controller !== null), 'no service worker');
    const warm = [];
    const warmBase = [];
    for (let run = 0; run < RUNS; ++run) {
        warm.push(await phoneOpened(tab, game.url));
        warmBase.push(await phoneOpened(tab, baseline.url));
    }
    row(`phone, 4x slower CPU: page opened to title from the offline cache, warm (median of ${RUNS})${LABEL}`,
        `${median(warm).toFixed(0)} ms`, `${median(warmBase).toFixed(0)} ms (HTTP cache)`, '<= 500 ms');

    // CPU while waiting with the key bar shown, beside the baseline page
    // idle before and after: at the phone's viewport but at 1x, since
    // chromium's throttling itself keeps a core busy (about three quarters
    // of one on this machine, whatever the page, the baseline's too).
    await tab.throttle(1);
    const baselineIdle = async () => {
        await phoneOpened(tab, baseline.url);
        return idleCpu(browserPid, IDLE_SECONDS);
    };
    const idleBefore = await baselineIdle();
    await phoneOpened(tab, game.url);
    if (await tab.locator('#key-bar').isHidden())
        throw new Error('the key bar is not shown on the phone');
    await tap(tab, '#screen');
    const waits = [['title', await idleCpu(browserPid, IDLE_SECONDS)]];
    await phoneType(tab, '2');
    await waitForText(tab, /^enter a filename\?/);
    waits.push(['INPUT', await idleCpu(browserPid, IDLE_SECONDS)]);
    const text = 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn';
    await tab.throttle(THROTTLE);
    const latencies = await typedToScreen(tab, text, 0);
    await tab.throttle(1);
    const idleBase = (idleBefore + (await baselineIdle())) / 2;
    for (const [name, cpu] of waits)
        row(`phone: browser CPU at ${name} with the key bar shown (${IDLE_SECONDS} s)${LABEL}`,
            `${cpu.toFixed(2)} % of a core (+${(cpu - idleBase).toFixed(2)})`, `${idleBase.toFixed(2)} %`, '<= baseline + 1 %');

    await tab.throttle(THROTTLE);
    await phoneOpened(tab, baseline.url);
    await tab.focus('#screen');
    const baseLatencies = await keyedToScreen(tab, text, 2);
    row(`phone, 4x slower CPU: typed character to screen, median (${latencies.length} characters)${LABEL}`,
        `${median(latencies).toFixed(1)} ms`, `${median(baseLatencies).toFixed(1)} ms (keys)`, '<= 16.7 ms');
    row(`phone, 4x slower CPU: typed character to screen, p95 (${latencies.length} characters)${LABEL}`,
        `${percentile(latencies, 0.95).toFixed(1)} ms`, `${percentile(baseLatencies, 0.95).toFixed(1)} ms (keys)`, '<= 33 ms');
    await context.close();
} finally {
    await browser.close();
    await server.close();
    game.stop();
    baseline.stop();
}
