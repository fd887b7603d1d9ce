// What the page benchmarks measure alike: the browser's CPU over a wait,
// the moment a page shows its title, and an input to the screen showing
// it; the table's rows and their statistics.
import fs from 'node:fs';
import { sleep, eventually } from '../../tests/web/harness.mjs';

const TICKS = 100;  // clock ticks per second of /proc's times (USER_HZ)

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const percentile = (values, p) =>
    [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil(values.length * p) - 1)];
// One line of scripts/bench.sh's table: figure, measured, baseline, goal.
export const row = (...cells) => console.log(['ROW', ...cells].join('|'));

// CPU ticks of a process and all its descendants.
export function treeTicks(pid) {
    const children = new Map();
    const own = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const parent = Number(fields[1]);
            if (!children.has(parent))
                children.set(parent, []);
            children.get(parent).push(Number(entry));
            own.set(Number(entry), Number(fields[11]) + Number(fields[12]));
        } catch {
            // gone meanwhile
        }
    }
    let ticks = own.get(pid) || 0;
    const walk = (p) => {
        for (const child of children.get(p) || []) {
            ticks += own.get(child) || 0;
            walk(child);
        }
    };
    walk(pid);
    return ticks;
}

// Percent of one core the browser's processes used over `seconds` of
// waiting, after what the last input or page load started has settled.
// The wait starts 5 s after the input or load: for about 4 s after a page
// opens, V8 compiles the WebAssembly functions that turned out hot with its
// optimising tier on a background thread (a quarter of a second of CPU in
// the single-thread build, whose program runs on the page's thread; none
// with dynamic tiering switched off). That is the opening's cost, not the
// wait's.
export async function idleCpu(browserPid, seconds) {
    await sleep(5000);
    const before = treeTicks(browserPid);
    await sleep(seconds * 1000);
    return ((treeTicks(browserPid) - before) / (seconds * TICKS)) * 100;
}

// Makes the tab note, in each document it loads, the first moment the
// title row reads as the title (window.titleShown, in the page's clock).
export async function watchTitle(tab) {
    await tab.addInitScript(() => {
        new MutationObserver(() => {
            const rows = document.querySelectorAll('#screen-text div');
            if (!window.titleShown && rows[2] && rows[2].textContent === '2 - new save play data')
                window.titleShown = performance.now();
        }).observe(document, { subtree: true, childList: true, characterData: true });
    });
}

// The time from navigation to the title row shown, in the page's clock,
// after `settle` ms on a blank page (the last page's end settles first).
export async function openedToTitle(tab, url, { settle = 1000, within = 30000 } = {}) {
    await tab.goto('about:blank');
    await sleep(settle);
    await tab.goto(url);
    return eventually(() => tab.evaluate(() => window.titleShown), 'the title never showed', within, 20);
}

// Each input to the screen showing it, in the page's clock: from the
// input's event (any of `events`) to the last canvas change up to the
// moment row `row` ends with what was put in so far (its text row is
// written in the same task as the canvas). `send(ch)` puts in one
// character; they go `gap` ms apart.
export async function inputToScreen(page, text, row, events, send, gap) {
    await page.evaluate(([row, events]) => {
        window.inputTimes = [];
        window.rowTimes = [];
        const note = (e) => window.inputTimes.push(e.timeStamp);
        for (const name of events)
            document.addEventListener(name, note, { capture: true });
        const element = document.querySelectorAll('#screen-text div')[row];
        new MutationObserver(() => window.rowTimes.push([performance.now(), element.textContent]))
            .observe(element, { subtree: true, childList: true, characterData: true });
    }, [row, events]);
    for (const ch of text) {
        await send(ch);
        await sleep(gap);
    }
    return page.evaluate((text) => window.inputTimes.map((t, i) => {
        const want = text.slice(0, i + 1);
        const shown = window.rowTimes.find(([when, content]) => when >= t && content.endsWith(want));
        const drawn = shown && window.dq7Page.drawTimes.filter((d) => d >= t && d <= shown[0] + 0.001);
        return drawn && drawn.length ? drawn[drawn.length - 1] - t : Infinity;
    }), text);
}

// Makes every page of `context` run without SharedArrayBuffer, as a page
// that cannot share memory does, so that it runs the single-thread build.
// Deleting the global is not enough in a mobile context: chromium puts it
// back once the document is isolated, after the init script ran; a
// property that cannot be changed stays.
export async function withoutSharedMemory(context) {
    await context.addInitScript(() => {
        delete window.SharedArrayBuffer;
        Object.defineProperty(window, 'SharedArrayBuffer', { value: undefined, configurable: false, writable: false });
    });
}
