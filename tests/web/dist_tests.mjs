// What scripts/dist.sh wrote to dist/ (DQ7_DIST_DIR), as a player
// downloads it: every file there and each one's sum right, each file what
// its name says, and the page's zip unpacked into a folder of its own and
// served as a plain static host serves it (no isolation headers), on the
// machine's network addresses as `scripts/web/serve.sh --network` serves
// it to a phone. Debian's chromium opens it over plain http under a host
// name that it maps to the loopback address (as single_tests.mjs does), so
// nothing here connects anywhere but the loopback address: the
// single-thread build plays a round, and the record is there after a
// reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SOURCE_DIR, LAN_HOST, lanChromiumStart, serve, waitForRow, sleep } from './harness.mjs';
import { TITLE, newRecord, loadRecord, playRound } from './play.mjs';

const DIST = process.env.DQ7_DIST_DIR || path.join(SOURCE_DIR, 'dist');

const run = (command, args, options = {}) => execFileSync(command, args, { encoding: 'utf8', ...options });

let folder, server, browser, profile;

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dq7-web-zip-'));
    run('unzip', ['-q', path.join(DIST, 'dq7-web.zip'), '-d', folder]);
    server = await serve(folder, { isolation: false, network: true });
    ({ context: browser, profile } = await lanChromiumStart());
});

after(async () => {
    await browser?.close();
    server?.stop();
    for (const dir of [folder, profile])
        if (dir)
            fs.rmSync(dir, { recursive: true, force: true });
});

test('every download is there, and SHA256SUMS names each one and its sum is right', () => {
    const files = fs.readdirSync(DIST).sort();
    const debs = files.filter((f) => /^dq7_[0-9][^_]*_amd64\.deb$/.test(f));
    assert.equal(debs.length, 1, `one Debian package in ${DIST}: ${files.join(', ')}`);
    assert.deepEqual(files, [debs[0], 'SHA256SUMS', 'dq7-setup.exe', 'dq7-web.zip', 'dq7-windows.zip'].sort());
    const sums = fs.readFileSync(path.join(DIST, 'SHA256SUMS'), 'utf8').trim().split('\n');
    assert.deepEqual(sums.map((line) => line.replace(/^[0-9a-f]{64}  /, '')).sort(),
                     files.filter((f) => f !== 'SHA256SUMS'));
    // sha256sum -c fails (and execFileSync throws) on any sum that is wrong.
    const checked = run('sha256sum', ['-c', 'SHA256SUMS'], { cwd: DIST });
    assert.equal(checked.trim().split('\n').filter((line) => line.endsWith(': OK')).length, 4, checked);
});

test('each download is what its name says: the package, the installer, the Windows folder, the page at the zip\'s root', () => {
    const deb = fs.readdirSync(DIST).find((f) => f.endsWith('.deb'));
    const fields = run('dpkg-deb', ['--field', path.join(DIST, deb), 'Package', 'Version', 'Architecture']);
    assert.match(fields, /^Package: dq7\nVersion: (\S+)\nArchitecture: amd64\n$/);
    assert.equal(/^Version: (\S+)$/m.exec(fields)[1], /^dq7_(.+)_amd64\.deb$/.exec(deb)[1]);
    assert.match(run('dpkg-deb', ['--contents', path.join(DIST, deb)]), / \.\/usr\/games\/dq7\n/);

    // An NSIS installer: a Windows executable carrying NSIS's own mark.
    const setup = fs.readFileSync(path.join(DIST, 'dq7-setup.exe'));
    assert.equal(setup.subarray(0, 2).toString('latin1'), 'MZ');
    assert.ok(setup.includes(Buffer.from('NullsoftInst')), 'dq7-setup.exe is not an NSIS installer');

    assert.deepEqual(run('unzip', ['-Z1', path.join(DIST, 'dq7-windows.zip')]).trim().split('\n').sort(),
                     ['dq7/', 'dq7/dq7.exe', 'dq7/glew32.dll', 'dq7/libfreeglut.dll']);

    for (const name of ['index.html', 'dq7.js', 'dq7.wasm', 'dq7.worker.js', 'dq7-single.js', 'dq7-single.wasm',
        'isolation-worker.js', 'dq7.webmanifest'])
        assert.ok(fs.statSync(path.join(folder, name)).size > 0, `${name} is not at the web zip's root`);
});

test('the server prints every network address of the machine for a phone to open', () => {
    const port = new URL(server.url).port;
    const addresses = Object.values(os.networkInterfaces()).flat()
        .filter((a) => a.family === 'IPv4' && !a.internal).map((a) => `http://${a.address}:${port}/`);
    assert.deepEqual(server.network.sort(), addresses.sort());
});

test('the web zip unpacked on a plain static host, opened over plain http from a network name: the single-thread build plays and keeps the record', async () => {
    const tab = await browser.newPage();
    tab.on('pageerror', (error) => console.error('page error:', error.message));
    const player = {
        evaluate: (...args) => tab.evaluate(...args),
        async type(text) {
            for (const ch of text) {
                await tab.keyboard.press(ch === '\r' ? 'Enter' : ch);
                await sleep(15);
            }
        },
    };
    const open = async () => {
        await waitForRow(tab, 2, TITLE[2], 40000);
        await tab.focus('#screen');
    };
    const response = await tab.goto(server.url.replace('127.0.0.1', LAN_HOST));
    assert.equal(response.headers()['cross-origin-embedder-policy'], undefined, 'the host sent isolation headers');
    await open();
    assert.deepEqual(await tab.evaluate(() => ({ secure: window.isSecureContext, build: dq7Page.build })),
                     { secure: false, build: 'dq7-single.js' });
    assert.equal(await newRecord(player, 'phone', '100', 'PH'), 'total cash: 100 $');
    const cash = await playRound(player);
    assert.ok([0, 5, 50, 75, 100, 250].some((m) => 50 + 50 * m === cash), `cash after the round: ${cash}`);
    await tab.reload();
    await open();
    assert.equal(await loadRecord(player, 'phone'), `total cash: ${cash} $`);
    await tab.close();
});
