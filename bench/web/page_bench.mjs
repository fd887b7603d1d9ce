// The page's figures, each beside the baseline page (the same canvas and
// text, drawn by a script with no game) in the same chromium: page opened
// to the title visible (with the floor page's opening beside it: the
// game's module started on three workers with no game), the wasm file's
// size, the browser's CPU while the game waits, and key to screen read in
// the page. Prints ROW|figure|measured|baseline|goal lines for
// scripts/bench.sh's table.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { median, percentile, row, idleCpu, watchTitle, openedToTitle, inputToScreen, withoutSharedMemory } from './measures.mjs';
import { SOURCE_DIR, WEB_DIR, CHROMIUM, CHROMIUM_ARGS, serve, sleep, eventually, type, screenRows,
         waitForText } from '../../tests/web/harness.mjs';

const RUNS = Number(process.argv[2] || 9);
const IDLE_SECONDS = Number(process.argv[3] || 10);
// "single": the single-thread build, as a page without shared memory runs
// it (SharedArrayBuffer taken away before the page's scripts run); its
// figures are labelled so.
const SINGLE = process.argv[4] === 'single';
const LABEL = SINGLE ? ' [single-thread build]' : '';
const WASM = SINGLE ? 'dq7-single.wasm' : 'dq7.wasm';

// The tab, watching each document from its start for the title row.
// Every page opens in the one tab, as a player opens the page in a browser
// already running: a new tab of headless chromium first loads its own
// address bar's pages, which take both of this machine's cores for about
// a second, whatever the page.
async function tabOpen(context) {
    const tab = await context.newPage();
    await watchTitle(tab);
    await sleep(3000);  // the tab's own start settles first
    return tab;
}

// Key events to the screen showing them.
const keyToScreen = (page, keys, row) =>
    inputToScreen(page, keys.join(''), row, ['keydown'], (key) => page.keyboard.press(key), 120);

const game = await serve(WEB_DIR);
const baseline = await serve(path.join(SOURCE_DIR, 'bench/web/baseline'));
// The floor page beside the game's own module: what starting that module on
// the page's thread and three workers takes before any game code runs.
const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-floor-'));
fs.copyFileSync(path.join(SOURCE_DIR, 'bench/web/floor/index.html'), path.join(floorDir, 'index.html'));
fs.copyFileSync(path.join(WEB_DIR, 'dq7.wasm'), path.join(floorDir, 'dq7.wasm'));
const floor = await serve(floorDir);
const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
const browserPid = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    if (SINGLE)
        await withoutSharedMemory(context);
    const tab = await tabOpen(context);
    // Page opened to title visible, taking the pages in turn.
    const times = { game: [], baseline: [], floor: [] };
    for (let run = 0; run < RUNS; ++run) {
        for (const [name, url] of [['game', game.url], ['baseline', baseline.url], ['floor', floor.url]])
            times[name].push(await openedToTitle(tab, url));
    }
    await openedToTitle(tab, game.url);
    const build = await tab.evaluate(() => dq7Page.build);
    if (build !== (SINGLE ? 'dq7-single.js' : 'dq7.js'))
        throw new Error(`the page ran ${build}`);
    const open = median(times.game), openBase = median(times.baseline), openFloor = median(times.floor);
    row('page opened to title visible (median of ' + RUNS + ')' + LABEL, `${open.toFixed(0)} ms (${(open / openBase).toFixed(2)} x baseline)`,
        `${openBase.toFixed(0)} ms`, '<= 1.5 x baseline');
    row('page opened to title visible, beside the floor page (median of ' + RUNS + ')' + LABEL,
        `${open.toFixed(0)} ms (${(open / openFloor).toFixed(2)} x floor)`, `${openFloor.toFixed(0)} ms`, '<= 1.5 x floor');
    row('the floor page opened: the game\'s module started on the page and three workers, no game (median of ' + RUNS + ')',
        `${openFloor.toFixed(0)} ms (${(openFloor / openBase).toFixed(2)} x baseline)`, `${openBase.toFixed(0)} ms`, '-');
    const wasm = fs.readFileSync(path.join(WEB_DIR, WASM));
    row('wasm file size' + LABEL, `${(wasm.length / 1024).toFixed(0)} KiB (${(zlib.gzipSync(wasm).length / 1024).toFixed(0)} KiB gzipped)`, '-', '-');

    // CPU while waiting: the baseline page idle, then the game at each wait.
    // The baseline page idle, before and after the game's waits: the
    // browser's own background work drifts over a run.
    const baselineIdle = async (query = '') => {
        await openedToTitle(tab, baseline.url + query);
        return idleCpu(browserPid, IDLE_SECONDS);
    };
    const idleBefore = await baselineIdle();
    await openedToTitle(tab, game.url);
    const page = tab;
    await page.focus('#screen');
    const waits = [];
    waits.push(['title', await idleCpu(browserPid, IDLE_SECONDS)]);
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    waits.push(['INPUT', await idleCpu(browserPid, IDLE_SECONDS)]);
    // Key to screen while INPUT echoes the keys.
    const keys = 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn'.split('').map((c) => c);
    const latencies = await keyToScreen(page, keys, 0);
    for (let i = 0; i < keys.length; ++i)
        await page.keyboard.press('Backspace');
    await type(page, 'benchrec\r100\rAB\r');
    await waitForText(page, /^total cash:/);
    waits.push(['stake key', await idleCpu(browserPid, IDLE_SECONDS)]);
    await page.keyboard.press('Pause');
    waits.push(['paused', await idleCpu(browserPid, IDLE_SECONDS)]);
    await openedToTitle(tab, game.url);
    const dialogPage = tab;
    await dialogPage.focus('#screen');
    await type(dialogPage, '1');
    await waitForText(dialogPage, /^enter file name/);
    await type(dialogPage, 'nofolder/x\r');
    await eventually(() => dialogPage.locator('#message-box').evaluate((d) => d.open), 'no dialog');
    waits.push(['dialog open', await idleCpu(browserPid, IDLE_SECONDS)]);
    const idleBase = (idleBefore + (await baselineIdle())) / 2;
    for (const [name, cpu] of waits)
        row(`browser CPU while waiting: ${name} (${IDLE_SECONDS} s)${LABEL}`, `${cpu.toFixed(2)} % of a core (+${(cpu - idleBase).toFixed(2)})`,
            `${idleBase.toFixed(2)} %`, '<= baseline + 1 %');
    // What the cursor's blink alone costs: the baseline page blinking one
    // cell at INPUT's rate, beside the game's INPUT.
    const blink = await baselineIdle('?blink');
    row(`browser CPU: the baseline page blinking a cursor cell (${IDLE_SECONDS} s)`,
        `${blink.toFixed(2)} % of a core (+${(blink - idleBase).toFixed(2)})`, `${idleBase.toFixed(2)} %`, '-');

    await openedToTitle(tab, baseline.url);
    const basePage = tab;
    await basePage.focus('#screen');
    const baseLatencies = await keyToScreen(basePage, keys, 2);
    row(`key to screen in the page, median (${latencies.length} keys)${LABEL}`, `${median(latencies).toFixed(1)} ms`,
        `${median(baseLatencies).toFixed(1)} ms`, '<= 16.7 ms');
    row(`key to screen in the page, p95 (${latencies.length} keys)${LABEL}`, `${percentile(latencies, 0.95).toFixed(1)} ms`,
        `${percentile(baseLatencies, 0.95).toFixed(1)} ms`, '<= 33 ms');
} finally {
    await browser.close();
    await server.close();
    game.stop();
    baseline.stop();
    floor.stop();
    fs.rmSync(floorDir, { recursive: true, force: true });
}
