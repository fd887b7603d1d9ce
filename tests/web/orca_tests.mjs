// The page with a real screen reader, as a blind player has it: Orca,
// started before the browser (tests/readers/reader_session.py: private
// buses, speech-dispatcher writing every text Orca speaks to a file), and
// Debian's chromium with a window, in an X server of the test's own. The
// keys go through the X server (xdotool), where Orca hears each one before
// the page does and keeps those it takes for its own commands, as it does
// with a player's keyboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, CHROMIUM_ARGS, SOURCE_DIR, WEB_DIR, endsWithThisProcess, eventually, screenRows, serve, sleep }
    from './harness.mjs';
import { xvfbStart } from './engines.mjs';

const SESSION_SCRIPT = path.join(SOURCE_DIR, 'tests/readers/reader_session.py');

// The reader's session on `display`: {env, spoken (the file), lines(),
// stop()}. stop() fails when a process of the session would not end.
async function readerSession(display, folder) {
    const debug = process.env.DQ7_ORCA_DEBUG ? ['--orca-debug'] : [];
    const child = spawn('python3', [SESSION_SCRIPT, '--display', display, '--folder', folder, ...debug],
                        { stdio: ['pipe', 'pipe', 'inherit'] });
    endsWithThisProcess(child);
    let out = '';
    const said = [];
    child.stdout.on('data', (chunk) => {
        out += chunk;
        let end;
        while ((end = out.indexOf('\n')) >= 0) {
            said.push(JSON.parse(out.slice(0, end)));
            out = out.slice(end + 1);
        }
    });
    const ended = new Promise((resolve) => child.once('exit', resolve));
    const first = await eventually(() => said[0] || (child.exitCode !== null && { error: 'it ended' }),
                                   'the reader session did not start', 60000, 100);
    if (first.error)
        throw new Error(`the reader session did not start: ${first.error}`);
    return {
        env: first.env,
        lines: () => fs.readFileSync(first.spoken, 'utf8').split('\n').filter((line) => line !== ''),
        async stop() {
            child.stdin.end();
            const status = await ended;
            assert.deepEqual(said.slice(1), [{ stopped: true }], 'the reader session\'s end');
            assert.equal(status, 0);
        },
    };
}

let x, session, server, folder, browser, profile;

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-orca-'));
    x = await xvfbStart();
    session = await readerSession(x.display, path.join(folder, 'session'));
    server = await serve(WEB_DIR);
    profile = path.join(folder, 'chromium');
    // The browser finds the reader as any application does: through the
    // session's buses (its environment); nothing forces its accessibility on.
    browser = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM, headless: false, args: CHROMIUM_ARGS, env: session.env,
        viewport: { width: 1280, height: 900 },
    });
});

after(async () => {
    await browser?.close();
    server?.stop();
    await session?.stop();
    x?.stop();
    if (!process.env.DQ7_ORCA_DEBUG)
        fs.rmSync(folder, { recursive: true, force: true });
});

const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: x.display } }).toString();

// The browser's window gets the X input focus (there is no window manager
// to give it), so that its keys come from the X server.
function browserWindowFocus() {
    const id = xdotool('search', '--sync', '--onlyvisible', '--class', 'chromium').trim().split('\n').pop();
    xdotool('windowfocus', '--sync', id);
}

// What Orca says from `mark` on, once it has been quiet for a moment (a
// key's speech comes in several texts).
async function heardSince(mark, quietMs = 1500, ms = 15000) {
    let last = -1, since = Date.now();
    const end = Date.now() + ms;
    for (;;) {
        const count = session.lines().length;
        if (count !== last) {
            last = count;
            since = Date.now();
        } else if (count > mark && Date.now() - since >= quietMs) {
            return session.lines().slice(mark);
        }
        if (Date.now() > end)
            return session.lines().slice(mark);
        await sleep(100);
    }
}

const times = (lines, pattern) => lines.filter((line) => pattern.test(line)).length;

test('the set-up is sound: a plain page\'s polite live region is spoken, each change once', async (t) => {
    const file = path.join(folder, 'plain.html');
    fs.writeFileSync(file, `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Plain page</title></head>
<body><h1>Plain page</h1><div aria-live="polite" id="live"></div>
<script>let n = 0; const tick = () => { document.getElementById('live').textContent = 'line ' + ++n;
if (n < 3) setTimeout(tick, 1500); }; setTimeout(tick, 2500);</script></body></html>`);
    const page = await browser.newPage();
    const mark = session.lines().length;
    await page.goto('file://' + file);
    browserWindowFocus();
    await eventually(() => times(session.lines().slice(mark), /^line 3$/) > 0, 'Orca never said "line 3"', 20000);
    const heard = await heardSince(mark);
    t.diagnostic(`Orca on the plain page: ${JSON.stringify(heard)}`);
    for (const line of ['line 1', 'line 2', 'line 3'])
        assert.equal(times(heard, new RegExp(`^${line}$`)), 1, `"${line}" once in ${JSON.stringify(heard)}`);
    await page.close();
});

// The keys a player types from the title into a new record, and what each
// must make Orca say, once: the prompt it brings, the typed character
// (Orca's own echo of the key), the erased one.
const KEYS = [
    { key: '2', screen: /^enter a filename\?/, spoken: /enter a filename\?/ },
    { key: 'a', screen: /^enter a filename\? a$/, spoken: /^a\s*$/ },
    { key: 'b', screen: /^enter a filename\? ab$/, spoken: /^b\s*$/ },
    { key: 'BackSpace', screen: /^enter a filename\? a$/, spoken: /^b$/ },
    { key: 'Return', screen: /^enter money amount\?/, spoken: /enter money amount\?/ },
    { key: '5', screen: /^enter money amount\? 5$/, spoken: /^5\s*$/ },
    { key: 'Return', screen: /^enter your username/, spoken: /enter your username/ },
];

// The game opened in a new tab, with the screen focused in Orca's focus
// mode, as a player finds it: {page, heard (what Orca said on the way)}.
// The screen has the focus from the start. Orca goes to the mode where
// keys reach it when that focus comes after it has taken in the loaded
// page; when the focus comes first, Orca reads the page from the top at
// its load and stays in browse mode, and the player goes to the screen as
// to any field: Shift+Tab leaves it, Tab comes back.
async function gameWithOrca(t) {
    const page = await browser.newPage();
    let mark = session.lines().length;
    await page.goto(server.url);
    browserWindowFocus();
    await eventually(async () => (await screenRows(page))[2] === '2 - new save play data', 'no title screen', 30000);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    const heard = await heardSince(mark, 2500);
    t.diagnostic(`Orca at the page's load: ${JSON.stringify(heard)}`);
    if (!heard.includes('Focus mode')) {
        mark = session.lines().length;
        xdotool('key', 'shift+Tab');
        await eventually(() => page.evaluate(() => document.activeElement.id !== 'screen'), 'Shift+Tab stayed');
        xdotool('key', 'Tab');
        await eventually(() => page.evaluate(() => document.activeElement.id === 'screen'), 'Tab did not come back');
        const back = await heardSince(mark);
        t.diagnostic(`Orca, the screen left and focused again: ${JSON.stringify(back)}`);
        assert.ok(back.includes('Focus mode'), JSON.stringify(back));
        heard.push(...back);
    }
    return { page, heard };
}

test('with Orca, the game\'s screen takes the keys and each change is spoken once', async (t) => {
    const { page, heard: atLoad } = await gameWithOrca(t);
    // The screen's name, when said, comes without its text: no description
    // holds it.
    assert.equal(times(atLoad, /game screen.*new save play data/), 0, JSON.stringify(atLoad));
    let mark;
    for (const { key, screen, spoken } of KEYS) {
        mark = session.lines().length;
        xdotool('key', key);
        await eventually(async () => (await screenRows(page)).some((row) => screen.test(row)),
                         `the game never showed ${screen} after ${key}: ${JSON.stringify(await screenRows(page))}`);
        const heard = await heardSince(mark);
        t.diagnostic(`Orca after ${key}: ${JSON.stringify(heard)} (the live region: ${
            JSON.stringify(await page.evaluate(() => document.getElementById('screen-said').textContent))})`);
        assert.equal(times(heard, spoken), 1, `after ${key}, ${spoken} once in ${JSON.stringify(heard)}`);
    }

    // The rest of the page by the reader's usual keys: Shift+Tab leaves
    // the screen for the key bar's button (Orca back in browse mode), the
    // headings come with Orca's H, and under the Screen text heading the
    // rows read with the arrow keys, the screen as it is now (the name's
    // prompt alone on a cleared screen).
    const steps = [
        { key: 'shift+Tab', spoken: /^Key bar/ },
        { key: 'h', spoken: /^Records heading level 2/ },
        { key: 'h', spoken: /^Screen text heading level 2/ },
        { key: 'Down', spoken: /^enter your username \(up to 20 characters\):$/ },
    ];
    for (const { key, spoken } of steps) {
        mark = session.lines().length;
        xdotool('key', key);
        const heard = await heardSince(mark);
        t.diagnostic(`Orca after ${key}: ${JSON.stringify(heard)}`);
        assert.equal(times(heard, spoken), 1, `after ${key}, ${spoken} once in ${JSON.stringify(heard)}`);
    }
    // Those keys were the reader's: the game saw none of them.
    assert.equal((await screenRows(page))[0], 'enter your username (up to 20 characters):');
    await page.close();
});

test('with Orca, the error dialog is read: its caption, its text and the button that has the focus', async (t) => {
    const { page } = await gameWithOrca(t);
    xdotool('key', '1');
    await eventually(async () => (await screenRows(page)).some((row) => /^enter file name/.test(row)),
                     'no file name prompt').catch(async (error) => {
        throw new Error(`${error.message}: ${JSON.stringify((await screenRows(page)).slice(0, 4))}, ` +
                        `Orca: ${JSON.stringify(session.lines().slice(-6))}`);
    });
    const mark = session.lines().length;
    xdotool('type', '--delay', '60', 'nofolder/rec');
    xdotool('key', 'Return');
    await eventually(() => page.evaluate(() => document.getElementById('message-box').open), 'no dialog');
    const heard = await heardSince(mark, 2500);
    t.diagnostic(`Orca, the file name typed and the dialog: ${JSON.stringify(heard)}`);
    const after = heard.slice(heard.findIndex((line) => /^return\s*$/.test(line)));
    assert.equal(times(after, /Unhandled Error #76/), 1, JSON.stringify(after));
    assert.equal(times(after, /Path not found/), 1, JSON.stringify(after));
    assert.ok(after.some((line) => /^Yes\b/.test(line) || /\bYes push button/.test(line)), JSON.stringify(after));
    await page.close();
});
