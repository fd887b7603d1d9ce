// Where the page's opening goes, step by step: noted in the page by an
// init script that wraps the browser calls the page makes on its way to the
// title (no change to the page itself), for the game's page and the floor
// page in the same tab. Prints one table row per step (median over the runs).
//   node bench/web/opening_steps.mjs [runs] [single]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { median, row, watchTitle } from './measures.mjs';
import { SOURCE_DIR, WEB_DIR, CHROMIUM, CHROMIUM_ARGS, serve, sleep, eventually } from '../../tests/web/harness.mjs';

const RUNS = Number(process.argv[2] || 9);
const SINGLE = process.argv[3] === 'single';

// Runs in every document before its scripts: notes (name, page clock) of
// the steps that the page's own code does not mark.
function probe() {
    const notes = [];
    window.openingNotes = notes;
    const note = (what) => notes.push([what, performance.now()]);
    document.addEventListener('DOMContentLoaded', () => note('document parsed'));
    const wrap = (owner, name, before, after) => {
        const real = owner[name];
        if (typeof real !== 'function')
            return;
        owner[name] = function (...args) {
            note(before);
            const result = real.apply(this, args);
            if (result && typeof result.then === 'function')
                result.then(() => note(after), () => {});
            return result;
        };
    };
    wrap(WebAssembly, 'instantiateStreaming', 'module fetch and compile begun', 'module compiled and instantiated');
    wrap(WebAssembly, 'compileStreaming', 'module fetch and compile begun', 'module compiled');
    wrap(WebAssembly, 'instantiate', 'module instantiate begun', 'module instantiated');
    const RealWorker = window.Worker;
    let workers = 0, loaded = 0;
    window.Worker = function (...args) {
        const worker = new RealWorker(...args);
        if (++workers === 1)
            note('first worker made');
        worker.addEventListener('message', (event) => {
            const data = event.data;
            if (data === 'loaded' || (data && data.cmd === 'loaded'))
                note(++loaded === 1 ? 'first worker loaded the module' : `worker ${loaded} loaded the module`);
        });
        return worker;
    };
    window.Worker.prototype = RealWorker.prototype;
    if (window.indexedDB) {
        const realOpen = indexedDB.open.bind(indexedDB);
        indexedDB.open = (...args) => {
            note('storage open begun');
            const request = realOpen(...args);
            request.addEventListener('success', () => note('storage opened'));
            return request;
        };
    }
    new MutationObserver(() => {
        const canvas = document.getElementById('screen');
        if (canvas && /game screen/.test(canvas.getAttribute('aria-label') || '') && !notes.some(([w]) => w === 'window open'))
            note('window open');
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-label'] });
}

const game = await serve(WEB_DIR);
const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-floor-'));
fs.copyFileSync(path.join(SOURCE_DIR, 'bench/web/floor/index.html'), path.join(floorDir, 'index.html'));
fs.copyFileSync(path.join(WEB_DIR, 'dq7.wasm'), path.join(floorDir, 'dq7.wasm'));
const floor = await serve(floorDir);
const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
const browser = await chromium.connect(server.wsEndpoint());
try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    if (SINGLE)
        await context.addInitScript(() => { delete window.SharedArrayBuffer; });
    await context.addInitScript(probe);
    const tab = await context.newPage();
    await watchTitle(tab);
    await sleep(3000);
    const steps = { game: new Map(), floor: new Map() };
    for (let run = 0; run < RUNS; ++run) {
        for (const [name, url] of [['game', game.url], ['floor', floor.url]]) {
            await tab.goto('about:blank');
            await sleep(1000);
            await tab.goto(url);
            await eventually(() => tab.evaluate(() => window.titleShown), 'the title never showed', 30000, 20);
            const seen = await tab.evaluate(() => {
                const out = window.openingNotes.slice();
                const first = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith('/' + name));
                for (const file of ['dq7.js', 'dq7-single.js', 'dq7.wasm', 'dq7-single.wasm', 'dq7.worker.js']) {
                    const entry = first(file);
                    if (entry) {
                        out.push([`${file} requested`, entry.startTime]);
                        out.push([`${file} received`, entry.responseEnd]);
                    }
                }
                const nav = performance.getEntriesByType('navigation')[0];
                out.push(['page received', nav.responseEnd]);
                if (window.dq7Page && window.dq7Page.titleTime)
                    out.push(['first frame drawn', window.dq7Page.titleTime]);
                out.push(['title shown', window.titleShown]);
                return out;
            });
            const seenOnce = new Set();
            for (const [what, at] of seen) {
                if (seenOnce.has(what))
                    continue;
                seenOnce.add(what);
                if (!steps[name].has(what))
                    steps[name].set(what, []);
                steps[name].get(what).push(at);
            }
        }
    }
    const shown = (name) => median(steps[name].get('title shown'));
    row(`page opened to title visible, game beside the floor page (median of ${RUNS})${SINGLE ? ' [single-thread build]' : ''}`,
        `${shown('game').toFixed(0)} ms (${(shown('game') / shown('floor')).toFixed(2)} x floor)`, `${shown('floor').toFixed(0)} ms`,
        '<= 1.5 x floor');
    for (const name of ['game', 'floor']) {
        const ordered = [...steps[name]].map(([what, times]) => [what, median(times), times.length])
            .sort((a, b) => a[1] - b[1]);
        for (const [what, at, count] of ordered)
            row(`${name}${SINGLE ? ' [single-thread build]' : ''}: ${what}`, `${at.toFixed(1)} ms`, `${count} of ${RUNS} runs`, '-');
    }
} finally {
    await browser.close();
    await server.close();
    game.stop();
    floor.stop();
    fs.rmSync(floorDir, { recursive: true, force: true });
}
