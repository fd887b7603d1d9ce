// The page's accessibility, in Debian's chromium (headless): Deque's axe-core
// (pinned in package-lock.json) finds no violations at the title, in the
// message box and with the key bar shown, on the desktop and on a phone;
// and the page's own controls (key bar, records panel, message box) work
// from the keyboard alone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
    SOURCE_DIR, browserLaunch, PHONE, openGame, type, screenRows, waitForText, eventually,
    fileServerAndBrowser,
} from './harness.mjs';

// The page's server and a browser for every test; the page's
// Content-Security-Policy refuses nothing in any test.
const { server, browser } = fileServerAndBrowser(browserLaunch);

const AXE = path.join(SOURCE_DIR, 'tests/web/node_modules/axe-core/axe.min.js');

// axe-core's violations on the page as it is: rule, impact, the elements.
async function violations(page) {
    // Run by the driver: the page's policy refuses an added script element.
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined')))
        await page.evaluate(`${fs.readFileSync(AXE, 'utf8')}\n;window.axe = axe;`);
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations);
    return found.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

async function openDialog(page) {
    await type(page, '1');
    await waitForText(page, /^enter file name/);
    await type(page, 'nofolder/rec\r');
    await eventually(() => page.locator('#message-box').evaluate((d) => d.open), 'no dialog');
}

for (const device of [
    { name: 'desktop 1280 x 800', options: { viewport: { width: 1280, height: 800 } } },
    { name: 'phone 390 x 844', options: PHONE },
]) {
    test(`${device.name}: no accessibility violations at the title, with the key bar shown and in the message box`, async () => {
        const context = await browser.device(device.options);
        try {
            const page = await openGame(context, server.url);
            assert.deepEqual(await violations(page), [], 'at the title');
            if (await page.locator('#key-bar').isHidden())
                await page.getByRole('button', { name: 'Key bar' }).click();
            assert.equal(await page.locator('#key-bar').isVisible(), true);
            await page.focus('#screen');
            assert.deepEqual(await violations(page), [], 'with the key bar shown');
            await openDialog(page);
            assert.deepEqual(await violations(page), [], 'in the message box');
        } finally {
            await context.close();
        }
    });
}

test('the key bar, the records panel and the message box work from the keyboard alone', async () => {
    const context = await browser.device({ viewport: { width: 1280, height: 800 } });
    try {
        const page = await openGame(context, server.url);
        const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') ||
                                                  document.activeElement.textContent.trim());
        // Tab from the screen to a control: presses until `name` has the focus.
        const tabTo = async (name, back = false) => {
            for (let k = 0; k < 30; ++k) {
                if ((await focused()) === name)
                    return;
                await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
            }
            throw new Error(`Tab never reached ${name}`);
        };
        await type(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await type(page, 'kbdx');
        // Shift+Tab leaves the screen: the key bar's button, the bar shown
        // and its keys sent, from the keyboard.
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(), 'Key bar');
        await page.keyboard.press('Enter');
        assert.equal(await page.locator('#key-bar').isVisible(), true);
        await tabTo('Backspace');
        await page.keyboard.press('Enter');
        await waitForText(page, /^enter a filename\? kbd$/);
        await tabTo('Enter', true);
        await page.keyboard.press(' ');
        await waitForText(page, /^enter money amount/);
        await page.focus('#screen');
        await type(page, '100\rKB\r');
        await waitForText(page, /^total cash: +100 \$$/);
        // The records panel's Download, from the keyboard: backwards from
        // the screen round to the panel.
        await eventually(async () => (await page.locator('#record-list li .name').allTextContents()).includes('kbd'),
                         'the panel does not list the new record');
        await page.keyboard.press('Shift+Tab');
        await tabTo('Download kbd', true);
        const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
        assert.equal(download.suggestedFilename(), 'kbd');
        await page.close();
        // The message box: the focus on its first button, No by Tab and Enter.
        const second = await openGame(context, server.url);
        await openDialog(second);
        assert.equal(await second.evaluate(() => document.activeElement.textContent), 'Yes');
        await second.keyboard.press('Tab');
        assert.equal(await second.evaluate(() => document.activeElement.textContent), 'No');
        await second.keyboard.press('Enter');
        await eventually(() => second.locator('#ended').isVisible(), 'No did not end the game');
        assert.equal(await second.evaluate(() => document.activeElement.textContent), 'Start again');
    } finally {
        await context.close();
    }
});
