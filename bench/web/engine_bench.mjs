// The page's figures in each browser engine (tests/web/engines.mjs:
// Chromium, Firefox over WebDriver BiDi, WebKit over WebDriver), each beside
// the baseline page (the same canvas and text, drawn by a script with no
// game) in the same browser: the page opened to its title, cold (an origin
// the browser has never seen: nothing cached, no service worker) and warm
// (opened again: the service worker's cache), and key to screen, median
// and p95. Prints ROW|figure|measured|baseline|goal lines for
// scripts/bench.sh's table. Usage: node engine_bench.mjs [RUNS] [ENGINES]
import path from 'node:path';
import { median, percentile, row } from './measures.mjs';
import { SOURCE_DIR, WEB_DIR, serve, sleep, eventually, waitForText } from '../../tests/web/harness.mjs';
import { engineStart } from '../../tests/web/engines.mjs';

const RUNS = Number(process.argv[2] || 5);
const ENGINES = (process.argv[3] || 'chromium,firefox,webkit').split(',');

// Navigation to the title row shown, in the page's clock (its time origin
// is the navigation's start): the moment of the last frame drawn when the
// title row is first seen (the row is written in the same task as the
// frame that shows it; the title has no blinking cursor).
async function openedToTitle(tab, url) {
    await tab.goto('about:blank');
    await sleep(500);
    await tab.goto(url);
    return eventually(() => tab.evaluate(() => {
        const rows = document.querySelectorAll('#screen-text div');
        const times = window.dq7Page && window.dq7Page.drawTimes;
        return rows[2] && rows[2].textContent === '2 - new save play data' && times && times.length
            ? times[times.length - 1] : 0;
    }), 'the title never showed', 30000, 10);
}

// Each key to the screen showing it, in the page's clock: from the key's
// event to the last canvas change up to the moment row `row` ends with the
// keys typed so far.
async function keyToScreen(tab, keys, row) {
    await tab.evaluate((row) => {
        window.inputTimes = [];
        window.rowTimes = [];
        document.addEventListener('keydown', (e) => window.inputTimes.push(e.timeStamp), { capture: true });
        const element = document.querySelectorAll('#screen-text div')[row];
        new MutationObserver(() => window.rowTimes.push([performance.now(), element.textContent]))
            .observe(element, { subtree: true, childList: true, characterData: true });
    }, row);
    for (const key of keys) {
        await tab.press(key);
        await sleep(120);
    }
    await sleep(300);
    return tab.evaluate((text) => window.inputTimes.map((t, i) => {
        const want = text.slice(0, i + 1);
        const shown = window.rowTimes.find(([when, content]) => when >= t && content.endsWith(want));
        const drawn = shown && window.dq7Page.drawTimes.filter((d) => d >= t && d <= shown[0] + 0.001);
        return drawn && drawn.length ? drawn[drawn.length - 1] - t : null;
    }), keys.join(''));
}

const finite = (values) => values.filter((v) => v !== null && Number.isFinite(v));
const ms = (v) => `${v.toFixed(1)} ms`;

// Every server and browser started ends with this process: one exit
// listener each.
process.setMaxListeners(0);
const keys = 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn'.split('');
const warmServer = await serve(WEB_DIR);
const baselineServer = await serve(path.join(SOURCE_DIR, 'bench/web/baseline'));
try {
    for (const engine of ENGINES) {
        const browser = await engineStart(engine);
        try {
            const tab = await browser.open('about:blank');
            await sleep(2000);
            const times = { cold: [], warm: [], baselineCold: [], baselineWarm: [] };
            for (let run = 0; run < RUNS; ++run) {
                // Cold: a new origin (a new port) each run.
                const cold = await serve(WEB_DIR);
                times.cold.push(await openedToTitle(tab, cold.url));
                cold.stop();
                const baseCold = await serve(path.join(SOURCE_DIR, 'bench/web/baseline'));
                times.baselineCold.push(await openedToTitle(tab, baseCold.url));
                baseCold.stop();
                // Warm: the origin visited before.
                if (run === 0)
                    await openedToTitle(tab, warmServer.url);
                times.warm.push(await openedToTitle(tab, warmServer.url));
                times.baselineWarm.push(await openedToTitle(tab, baselineServer.url));
            }
            for (const kind of ['cold', 'warm']) {
                const game = median(times[kind]), base = median(times[kind === 'cold' ? 'baselineCold' : 'baselineWarm']);
                row(`${engine}: page opened to title visible, ${kind} (median of ${RUNS})`,
                    `${game.toFixed(0)} ms (${(game / base).toFixed(2)} x baseline)`, `${base.toFixed(0)} ms`, '-');
            }
            await openedToTitle(tab, warmServer.url);
            await tab.focus('#screen');
            await tab.type('2');
            await waitForText(tab, /^enter a filename\?/);
            const game = finite(await keyToScreen(tab, keys, 0));
            await openedToTitle(tab, baselineServer.url);
            await tab.focus('#screen');
            const base = finite(await keyToScreen(tab, keys, 2));
            row(`${engine}: key to screen in the page, median (${game.length} of ${keys.length} keys)`, ms(median(game)),
                ms(median(base)), '<= 16.7 ms');
            row(`${engine}: key to screen in the page, p95 (${game.length} of ${keys.length} keys)`,
                ms(percentile(game, 0.95)), ms(percentile(base, 0.95)), '<= 33 ms');
        } finally {
            await browser.close();
        }
    }
} finally {
    warmServer.stop();
    baselineServer.stop();
}
