// The page's records as files on a disk, end to end in Debian's chromium
// (headless): tabs of one profile each read a record when the game opens
// it and store only what they write, a tab killed during a save leaves a
// whole record, a refused write is the game's error 75 at the PUT and is
// stored once the browser takes it again, and a browser with no storage
// still plays and says records are not kept. Run by scripts/web/page_test.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { WEB_DIR, serve, browserStart, openGame, type, screenRows, waitForRow, waitForText, storedFile, eventually, sleep, singles, recordBytes, anyKeyToMainScreen,
    fileServerAndBrowser,
} from './harness.mjs';

// The page's server and a browser for every test; the page's
// Content-Security-Policy refuses nothing in any test.
const { server, browser } = fileServerAndBrowser(browserStart);

// The fields of a stored record: name codes, numbers, cash.
function fields(bytes) {
    return { codes: singles(bytes, 3, 20), numbers: singles(bytes, 83, 7), cash: singles(bytes, 131, 1)[0] };
}

const mainScreen = /^total cash: +\S+ \$$/;

async function newRecord(page, file, cash, user) {
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await type(page, file + '\r');
    await waitForText(page, /^enter money amount/);
    await type(page, cash + '\r');
    await waitForText(page, /^enter your username/);
    await type(page, user + '\r');
    return waitForText(page, mainScreen);
}

async function loadRecord(page, file) {
    await type(page, '1');
    await waitForText(page, /^enter file name/);
    await type(page, file + '\r');
    return waitForText(page, mainScreen);
}

// Uploads bytes as a record through the records panel.
async function upload(page, name, bytes) {
    await page.setInputFiles('#record-upload', { name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
    await eventually(async () => /is stored/.test(await page.locator('#record-message').textContent()),
                     `the upload of ${name} was not stored`);
    await page.focus('#screen');
}

// A round on the main screen: half the cash on 1..7; answers every error
// dialog Yes and gives their captions and texts. Ends back on the main
// screen; gives [cash, dialogs].
async function playRound(page) {
    const dialogs = [];
    await type(page, 'h');
    await waitForText(page, /^use last numbers\?/);
    await type(page, 'n');
    for (let n = 1; n <= 7; ++n) {
        await eventually(async () => {
            await answerDialogs(page, dialogs);
            return (await screenRows(page)).some((r) => r.startsWith(`number ${n}:`));
        }, `number ${n} was not asked`);
        await type(page, `${n}\r`);
    }
    let total;
    await eventually(async () => {
        await answerDialogs(page, dialogs);
        const rows = await screenRows(page);
        const earned = rows.findIndex((r) => r.startsWith('earned: '));
        total = earned >= 0 && rows.slice(earned).find((r) => mainScreen.test(r));
        return total && !(await page.locator('#message-box').evaluate((d) => d.open));
    }, 'the round did not end');
    const cash = Number(/total cash: +(\S+)/.exec(total)[1]);
    // The round's cash is saved after it is shown: its dialog too.
    await sleep(300);
    await answerDialogs(page, dialogs);
    await anyKeyToMainScreen(page, () => type(page, ' '), () => answerDialogs(page, dialogs));
    return [cash, dialogs];
}

async function answerDialogs(page, dialogs) {
    for (;;) {
        const open = await page.locator('#message-box').evaluate((d) => d.open);
        if (!open)
            return;
        dialogs.push(await page.locator('#message-caption').textContent() + ' | ' +
                     (await page.locator('#message-text').textContent()).replace(/\n/g, '/'));
        await page.getByRole('button', { name: 'Yes' }).click();
        await sleep(50);
    }
}

// g: the whole record saved, 28 PUTs, each stored before the game goes on.
async function save(page) {
    const before = await page.evaluate(() => dq7Page.storage.writesStored);
    await type(page, 'g');
    await eventually(() => page.evaluate((before) => {
        const storage = dq7Page.storage;
        return storage.writesStored >= before + 28 && storage.queued.size === 0 && storage.running.size === 0;
    }, before), 'the save was not stored');
}

async function listed(page) {
    return page.locator('#record-list li .name').allTextContents();
}

test('two tabs: a record made in B survives A\'s saves, a round played in B is not rolled back by A, a tab loads what another stored', async () => {
    // Three tabs at the title screen; C only loads, at the end.
    const a = await openGame(browser.context, server.url);
    const b = await openGame(browser.context, server.url);
    const c = await openGame(browser.context, server.url);
    try {
        assert.equal(await newRecord(b, 'tabsb', '100', 'BB'), 'total cash: 100 $');
        // A makes and saves a record of its own: B's stays as B stored it.
        assert.equal(await newRecord(a, 'tabsa', '40', 'AA'), 'total cash: 40 $');
        await save(a);
        let stored = await storedFile(a, 'tabsb');
        assert.equal(stored?.length, 135, 'B\'s record after A\'s save');
        assert.deepEqual(fields(stored).codes.slice(0, 3), [66, 66, 32]);
        assert.equal(fields(stored).cash, 100);
        // A's panel lists B's record, which the other tab stored.
        await eventually(async () => (await listed(a)).includes('tabsb'), 'A\'s panel does not list B\'s record');

        // B plays a round on its record; A saves again: B's round stays.
        const [cash, dialogs] = await playRound(b);
        assert.deepEqual(dialogs, []);
        await save(a);
        stored = await storedFile(a, 'tabsb');
        assert.equal(fields(stored).cash, cash, 'B\'s cash after A\'s second save');
        assert.deepEqual(fields(stored).numbers, [1, 2, 3, 4, 5, 6, 7]);
        assert.equal(fields(await storedFile(a, 'tabsa')).cash, 40);

        // C, open since before both records were made, loads each as stored.
        assert.equal(await loadRecord(c, 'tabsb'), `total cash: ${cash} $`);
        assert.equal((await screenRows(c))[0], 'Username:BB');

        // The panel says whether the browser keeps the site's storage, as
        // the browser answers.
        const persisted = await a.evaluate(() => navigator.storage.persisted());
        assert.match(await a.locator('#storage-note').textContent(),
                     persisted ? /persistent storage granted/ : /did not grant persistent storage/);
    } finally {
        for (const page of [a, b, c])
            await page.close();
    }
});

test('two tabs open one record for writing at once, as two processes do: both load it and both save, without an error', async () => {
    const a = await openGame(browser.context, server.url);
    const b = await openGame(browser.context, server.url);
    try {
        await upload(a, 'tabsboth', recordBytes('WW', [9, 8, 7, 6, 5, 4, 3], 64));
        await b.focus('#screen');
        const loaded = await Promise.all([loadRecord(a, 'tabsboth'), loadRecord(b, 'tabsboth')]);
        assert.deepEqual(loaded, ['total cash: 64 $', 'total cash: 64 $']);
        await Promise.all([save(a), save(b)]);
        for (const page of [a, b])
            assert.equal(await page.locator('#message-box').evaluate((d) => d.open), false, 'an error dialog');
        const stored = await storedFile(a, 'tabsboth');
        assert.deepEqual(stored, Array.from(recordBytes('WW', [9, 8, 7, 6, 5, 4, 3], 64)));
    } finally {
        await a.close();
        await b.close();
    }
});

// The old record: name codes 65, numbers 1..7, cash 100. A new record of
// the same name with money 200 writes over it field by field: numbers 0,
// cash 200, then the name's codes 32.
test('a tab killed in the middle of a save leaves a 135-byte record that loads, each field its old or its new value', async () => {
    const old = recordBytes('AAAAAAAAAAAAAAAAAAAA', [1, 2, 3, 4, 5, 6, 7], 100);
    for (const how of ['crash', 'close']) {
        const name = `kill${how}`;
        const page = await openGame(browser.context, server.url);
        const watcher = await browser.context.newPage();
        await watcher.goto(server.url + 'icons/16x16/apps/dq7.png');
        await upload(page, name, old);
        const cdp = await browser.context.newCDPSession(page);
        await page.focus('#screen');
        await type(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await type(page, name + '\r');
        await waitForText(page, /^enter money amount/);
        await type(page, '200\r');
        // The name screen saves the name's twenty codes (blanks) one PUT
        // each: killed as soon as the first of them is stored.
        let seen = null;
        await eventually(async () => {
            seen = await storedFile(watcher, name);
            return seen && fields(seen).codes[0] === 32;
        }, 'the save did not start', 15000, 5);
        // Neither command is answered: the page is gone before.
        const ended = new Promise((resolve) => page.on(how, resolve));
        if (how === 'crash') {
            cdp.send('Page.crash').catch(() => {});
        } else {
            const { targetInfo } = await cdp.send('Target.getTargetInfo');
            cdp.send('Target.closeTarget', { targetId: targetInfo.targetId }).catch(() => {});
        }
        await ended;

        const stored = await storedFile(watcher, name);
        assert.equal(stored.length, 135, `${how}: the record's size`);
        const f = fields(stored);
        f.numbers.forEach((n, k) => assert.ok(n === k + 1 || n === 0, `${how}: number ${k + 1} is ${n}`));
        assert.ok(f.cash === 100 || f.cash === 200, `${how}: cash ${f.cash}`);
        f.codes.forEach((c) => assert.ok(c === 65 || c === 32, `${how}: a name code ${c}`));
        console.log(`# ${how}: ${f.codes.filter((c) => c === 32).length} of 20 name codes new when the tab ended`);
        // It loads in a new tab.
        const again = await openGame(browser.context, server.url);
        assert.equal(await loadRecord(again, name), `total cash: ${f.cash} $`);
        await again.close();
        await watcher.close();
        await page.close().catch(() => {});
    }
});

// As the desktop's full disk: a new record's save refused PUT by PUT.
test('a storage quota too small: every PUT of a new record shows error 75, and after the quota is lifted the record is stored without a reload', async () => {
    // An origin of its own, its quota set before anything is stored there:
    // chromium counts a site's room from what it learnt before.
    const site = await serve(WEB_DIR);
    const origin = new URL(site.url).origin;
    const setup = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(setup);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    const page = await openGame(browser.context, site.url);
    try {
        await type(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await type(page, 'quotarec\r');
        await waitForText(page, /^enter money amount/);
        await type(page, '700\r');
        // The new record's seven numbers and cash (37-44), then the name's
        // twenty codes (72-91): each PUT its dialog, answered Yes. A PUT
        // waits at most 100 ms for the browser's answer: on a machine so
        // loaded that a refusal comes later, that PUT goes on and its bytes
        // stay queued, told by the panel instead, so the dialogs seen are
        // those PUTs in order, not always every one of them.
        const dialogs = [];
        await eventually(async () => {
            await answerDialogs(page, dialogs);
            // Every PUT of the save made: its bytes queued, refused.
            const queued = await page.evaluate(() =>
                (dq7Page.storage.queued.get('/dq7/quotarec') || []).filter((w) => w.bytes).length);
            return queued === 28 && !(await page.locator('#message-box').evaluate((d) => d.open));
        }, 'the save did not end', 30000).catch((error) => {
            assert.fail(`${error.message}: ${dialogs.length} dialogs, ${JSON.stringify(dialogs)}`);
        });
        // The last PUT's dialog, if it comes, comes within its 100 ms bound.
        if (dialogs.length < 28) {
            await sleep(1000);
            await answerDialogs(page, dialogs);
        }
        const lines = [37, 38, 39, 40, 41, 42, 43, 44];
        for (let line = 72; line <= 91; ++line)
            lines.push(line);
        const expected = lines.map((line) => `Unhandled Error #75 | Line:${line}/Path/File access error/Continue?`);
        console.log(`# ${dialogs.length} of ${expected.length} refused PUTs told by a dialog`);
        assert.ok(dialogs.length > 0, 'no refused PUT was told');
        let next = 0;
        for (const dialog of dialogs) {
            while (next < expected.length && expected[next] !== dialog)
                ++next;
            assert.ok(next < expected.length, `a dialog out of order or not a refused PUT's: ${dialog}; all: ${JSON.stringify(dialogs)}`);
            ++next;
        }
        // Nothing stored; the panel says what was refused and keeps it.
        assert.equal(await storedFile(page, 'quotarec'), null);
        assert.match(await page.locator('#storage-note').textContent(), /refused to store quotarec/);
        assert.equal(await page.locator('#storage-retry').isVisible(), true);

        await cdp.send('Storage.overrideQuotaForOrigin', { origin });
        await page.locator('#storage-retry').click();
        const stored = await eventually(() => storedFile(page, 'quotarec'), 'the refused writes were not stored after the quota was lifted');
        assert.deepEqual(stored, Array.from(recordBytes('', [0, 0, 0, 0, 0, 0, 0], 700)));
        assert.doesNotMatch(await page.locator('#storage-note').textContent(), /refused/);
        // The game goes on: the name typed is stored, with no dialog.
        await page.focus('#screen');
        await type(page, 'Q\r');
        await waitForText(page, mainScreen);
        await eventually(async () => fields(await storedFile(page, 'quotarec')).codes[0] === 81, 'the name was not stored');
        assert.equal(await page.locator('#message-box').evaluate((d) => d.open), false);
    } finally {
        await cdp.send('Storage.overrideQuotaForOrigin', { origin }).catch(() => {});
        await page.close();
        await setup.close();
        site.stop();
    }
});

test('no storage from the start (IndexedDB missing, or refused): the game plays, and the page says records are not kept', async () => {
    const cases = {
        missing: () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
        refused: () => {
            const open = IDBFactory.prototype.open;
            IDBFactory.prototype.open = function () {
                const request = open.call(this, '__dq7_refused_' + Math.random());
                request.addEventListener('upgradeneeded', () => request.transaction.abort());
                return request;
            };
        },
    };
    for (const [how, block] of Object.entries(cases)) {
        const page = await browser.context.newPage();
        await page.addInitScript(block);
        await page.goto(server.url);
        await waitForRow(page, 2, '2 - new save play data', 30000);
        await page.focus('#screen');
        assert.match(await page.locator('#storage-note').textContent(), /records are not kept after this tab is closed/, how);
        assert.equal(await newRecord(page, 'memrec', '30', 'MM'), 'total cash: 30 $', how);
        await type(page, 'g');
        await sleep(500);
        assert.equal(await page.locator('#message-box').evaluate((d) => d.open), false, `${how}: an error dialog`);
        assert.ok((await listed(page)).includes('memrec'), `${how}: the panel lists the tab's record`);
        await page.close();
    }
});

// An open's access and denials in a tab, as the runtime's opens hold them.
function share(page, handle, [read, write, denyRead, denyWrite], name = 'tabshare') {
    return page.evaluate(([handle, wants, name]) => dq7Page.tabShareTake('/dq7/' + name, handle, wants, () => true),
                         [handle, [read, write, denyRead, denyWrite], name]);
}

// The other tabs see a closed open's locks go once the lock manager has
// let them go.
async function unshare(page, handle) {
    await page.evaluate((handle) => dq7Page.sharingRelease(handle), handle);
    await eventually(() => page.evaluate(async (handle) =>
        !(await navigator.locks.query()).held.some((l) => l.name.split(' ')[3] === String(handle)), handle),
    'the locks were not let go');
}

test('sharing modes between tabs as between processes: an open\'s access meets another tab\'s denial both ways, and the game\'s OPEN gets error 70 while another tab denies it', async () => {
    const a = await openGame(browser.context, server.url);
    const b = await openGame(browser.context, server.url);
    try {
        // The desktop's table (AnOpensAccessMeetsAnothersDenialBothWays),
        // the two opens in two tabs.
        assert.equal(await share(a, 901, [1, 1, 0, 1]), true, 'reads and writes, denies writing');
        assert.equal(await share(b, 902, [1, 1, 0, 0]), false, 'writing is denied');
        assert.equal(await share(b, 903, [0, 1, 0, 0]), false, 'so is writing alone');
        assert.equal(await share(b, 904, [1, 0, 0, 0]), true, 'reading is not denied');
        assert.equal(await share(a, 905, [1, 0, 1, 0]), false, 'denying reading while the other tab reads');
        await unshare(a, 901);
        assert.equal(await share(b, 906, [1, 1, 0, 0]), true, 'the denial went with its close');
        await unshare(b, 904);
        await unshare(b, 906);

        // The game's OPEN (read and write, no lock clause) while B denies
        // reading and writing: refused, the error dialog at the OPEN; once
        // B lets go, the record loads.
        await upload(a, 'tabshare', recordBytes('SS', [1, 2, 3, 4, 5, 6, 7], 90));
        assert.equal(await share(b, 907, [1, 1, 1, 1]), true);
        await type(a, '1');
        await waitForText(a, /^enter file name/);
        await type(a, 'tabshare\r');
        await eventually(() => a.locator('#message-box').evaluate((d) => d.open), 'no dialog');
        assert.equal(await a.locator('#message-caption').textContent(), 'Unhandled Error #70');
        assert.match(await a.locator('#message-text').textContent(), /^Line:155\nPermission denied\nContinue\?$/);
        await unshare(b, 907);
        await a.reload();
        await waitForRow(a, 2, '2 - new save play data', 30000);
        await a.focus('#screen');
        assert.equal(await loadRecord(a, 'tabshare'), 'total cash: 90 $');
    } finally {
        await a.close();
        await b.close();
    }
});

// A byte-range lock of bytes first .. last (-1: to the end) in a tab, as
// the runtime's LOCK asks the page for it; exclusive unless the open only
// reads.
function rangeLockIn(page, handle, first, last, exclusive = true) {
    return page.evaluate(([handle, first, last, exclusive]) =>
        dq7Page.tabRangeLock('/dq7/tabrange', handle, first, last === -1 ? 2 ** 63 : last + 1, exclusive, () => true),
    [handle, first, last, exclusive]);
}

async function rangeUnlockIn(page, handle, first, last) {
    await page.evaluate(([handle, first, last]) => dq7Page.tabRangeUnlock('/dq7/tabrange', handle, first, last + 1), [handle, first, last]);
    // Let go once the lock manager no longer lists the cut lock.
    await eventually(() => page.evaluate(([handle, first, last]) => navigator.locks.query().then(({ held }) =>
        !held.some((l) => {
            const parts = l.name.split(' ');
            return parts[1] === 'range' && parts[5] === String(handle) && Number(parts[2]) <= first && Number(parts[3]) > last &&
                   !(dq7Page.rangeHeld.get(handle) || []).some((p) => p.first === Number(parts[2]) && p.end === Number(parts[3]));
        })), [handle, first, last]), 'the unlocked bytes were not let go');
}

test('byte-range locks between tabs as between processes: overlapping bytes are kept out until released', async () => {
    const a = await openGame(browser.context, server.url);
    const b = await openGame(browser.context, server.url);
    try {
        // The desktop's table (ByteRangeLocksKeepOutOtherOpensUntilReleased):
        // "first" in A, "second" in B, the reader's lock in A.
        const first = 911, second = 912, reader = 913;
        assert.equal(await rangeLockIn(a, first, 10, 19), true);
        assert.equal(await rangeLockIn(b, second, 15, 30), false, 'overlapping bytes');
        assert.equal(await rangeLockIn(b, second, 20, 30), true, 'the bytes beside them');
        assert.equal(await rangeLockIn(a, reader, 0, 9, false), true, 'a reader\'s lock beside both');
        assert.equal(await rangeLockIn(a, reader, 25, 25, false), false, 'a reader\'s lock meets a writer\'s');
        await rangeUnlockIn(a, first, 10, 14);
        assert.equal(await rangeLockIn(b, second, 10, 14), true, 'the released half is free');
        assert.equal(await rangeLockIn(b, second, 15, 15), false, 'the other half is still held');
        assert.equal(await rangeLockIn(a, first, 40, -1), true, 'to the end');
        assert.equal(await rangeLockIn(b, second, 1000000, 1000000), false);
        // A closed open's locks go with it.
        await a.evaluate((handle) => dq7Page.sharingRelease(handle), first);
        await eventually(() => rangeLockIn(b, second, 1000000, 1000000), 'the closed open\'s lock stayed');
    } finally {
        await a.close();
        await b.close();
    }
});

test('a record stored by today\'s page is still listed after the runtime\'s folder is renamed: the database keeps its own names', async () => {
    // A copy of the page on a server of its own (an origin of its own, so
    // a storage of its own), whose main.js is then changed as a build with
    // another folder would make it.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-renamed-'));
    fs.cpSync(WEB_DIR, folder, { recursive: true });
    const own = await serve(folder);
    try {
        const before = await openGame(browser.context, own.url);
        assert.equal(await newRecord(before, 'keptrec', '40', 'KK'), 'total cash: 40 $');
        await eventually(async () => (await storedFile(before, 'keptrec')) !== null, 'the record was not stored');
        // Nothing of today's page stays in the browser but its storage.
        await before.evaluate(async () => {
            for (const registration of await navigator.serviceWorker.getRegistrations())
                await registration.unregister();
            for (const name of await caches.keys())
                await caches.delete(name);
        });
        await before.close();

        const main = path.join(folder, 'main.js');
        const today = fs.readFileSync(main, 'utf8');
        const renamed = today.replace(/^var GAME_FOLDER = "\/dq7";$/m, 'var GAME_FOLDER = "/dq7-renamed";');
        assert.notEqual(renamed, today, 'main.js holds no GAME_FOLDER to rename');
        fs.writeFileSync(main, renamed);

        // The panel alone: a browser that cannot run the game still lists
        // the records.
        const after = await browser.context.newPage();
        await after.addInitScript(() => Object.defineProperty(window, 'WebAssembly', { value: undefined }));
        await after.goto(own.url);
        assert.equal(await after.evaluate(() => fetch('main.js').then((r) => r.text()).then((t) => t.includes('"/dq7-renamed"'))),
                     true, 'the page runs the renamed folder');
        await eventually(async () => (await listed(after)).includes('keptrec'),
                         'the record is not listed after the rename');
        await after.close();
    } finally {
        own.stop();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
