// The page on phones and tablets, in Debian's chromium (headless) emulating
// them (touch, mobile, their viewports): a screen that fits every width
// with no sideways scrolling, and whole games played by touch alone, with
// taps on the screen and on the key bar (touch events) and text put in as a
// phone keyboard does (key events without a usable key, Input.insertText,
// a composition rewritten by the keyboard).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
    browserLaunch, PHONE, openTitle, phoneType, tap, screenRows, waitForRow, waitForText,
    eventually, sleep, roundCash, anyKeyToMainScreen,
    fileServerAndBrowser,
} from './harness.mjs';

// The page's server and a browser for every test; the page's
// Content-Security-Policy refuses nothing in any test.
const { server, browser } = fileServerAndBrowser(browserLaunch);

const TOUCH = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const DEVICES = [
    { name: 'phone 390 x 844', options: PHONE, portraitHint: true },
    { name: 'small phone 320 x 568', options: { ...TOUCH, viewport: { width: 320, height: 568 } }, portraitHint: true },
    { name: 'tablet portrait 768 x 1024', options: { ...TOUCH, viewport: { width: 768, height: 1024 } }, portraitHint: false },
    { name: 'tablet landscape 1024 x 768', options: { ...TOUCH, viewport: { width: 1024, height: 768 } }, portraitHint: false },
];

// Where the page's parts are, in CSS pixels of the viewport.
function layout(page) {
    return page.evaluate(() => {
        const box = (selector) => {
            const r = document.querySelector(selector).getBoundingClientRect();
            return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
        };
        const visible = (selector) => {
            const e = document.querySelector(selector);
            return !e.hidden && getComputedStyle(e).display !== 'none';
        };
        const canvas = document.getElementById('screen');
        return {
            width: window.innerWidth, height: window.innerHeight,
            scrollWidth: document.documentElement.scrollWidth,
            canvas: box('#screen'), records: box('#records'), screenText: box('#screen-text-section'),
            rendering: getComputedStyle(canvas).imageRendering,
            keyBar: visible('#key-bar'),
            keyBarTop: visible('#key-bar') ? box('#key-bar').top : window.innerHeight,
            buttons: [...document.querySelectorAll('#key-bar button')].map((b) => {
                const r = b.getBoundingClientRect();
                return { name: b.textContent, width: r.width, height: r.height, bottom: r.bottom };
            }),
            turnHint: visible('#turn-hint'),
            viewportMeta: document.querySelector('meta[name="viewport"]').content,
            touchAction: getComputedStyle(canvas).touchAction,
        };
    });
}

function assertFits(l, name) {
    assert.ok(l.scrollWidth <= l.width, `${name}: the page is ${l.scrollWidth} px wide in ${l.width}`);
    const c = l.canvas;
    assert.ok(Math.abs(c.width / c.height - 1.6) < 0.01, `${name}: the screen is ${c.width} x ${c.height}`);
    assert.ok(c.left >= 0 && c.right <= l.width && c.top >= 0 && c.bottom <= l.keyBarTop,
              `${name}: the screen ${JSON.stringify(c)} is not inside ${l.width} x ${l.height} above the key bar at ${l.keyBarTop}`);
    // Nearest-neighbour at 1x and above, at a whole multiple where one fits.
    if (c.width >= 640) {
        assert.equal(l.rendering, 'pixelated', `${name}: the screen at ${c.width} px is filtered`);
        assert.equal(c.width % 640, 0, `${name}: ${c.width} px is not a whole multiple of the screen`);
    }
    // Pinch zoom is left to the player.
    assert.doesNotMatch(l.viewportMeta, /user-scalable\s*=\s*(no|0)|maximum-scale/);
    assert.equal(l.touchAction, 'auto', `${name}: the screen takes the page's gestures`);
}

test('the screen fits every width, portrait and landscape, and the records and screen text go below on narrow ones', async () => {
    const cases = DEVICES.map((d) => ({ ...d, touch: true })).concat([
        { name: 'phone landscape 844 x 390', options: { ...PHONE, viewport: { width: 844, height: 390 } }, touch: true,
          portraitHint: false, scrolled: true },
        { name: 'desktop 1280 x 800', options: { viewport: { width: 1280, height: 800 } }, beside: true, scale: 1 },
        { name: 'desktop 1600 x 1000', options: { viewport: { width: 1600, height: 1000 } }, beside: true, scale: 1 },
        { name: 'desktop 1920 x 1080', options: { viewport: { width: 1920, height: 1080 } }, beside: true, scale: 2 },
        { name: 'desktop 2560 x 1440', options: { viewport: { width: 2560, height: 1440 } }, beside: true, scale: 3 },
    ]);
    for (const c of cases) {
        const context = await browser.device(c.options);
        try {
            const page = await openTitle(context, server.url);
            // A phone held sideways shows the screen whole above the key
            // bar once scrolled to.
            if (c.scrolled)
                await page.locator('#screen').evaluate((e) => e.scrollIntoView({ block: 'start' }));
            const l = await layout(page);
            assertFits(l, c.name);
            if (c.touch) {
                assert.ok(l.keyBar, `${c.name}: no key bar on a touch device`);
                assert.equal(l.turnHint, c.portraitHint, `${c.name}: the hint to turn the phone`);
                assert.deepEqual(l.buttons.map((b) => b.name), ['Enter', 'Backspace', 'Esc', 'Pause', 'Full screen']);
                for (const b of l.buttons)
                    assert.ok(b.width >= 44 && b.height >= 44 && b.bottom <= l.height,
                              `${c.name}: the ${b.name} key is ${b.width} x ${b.height} at ${b.bottom}`);
            } else {
                assert.equal(l.keyBar, false, `${c.name}: the key bar is shown without touch`);
                assert.equal(l.turnHint, false);
            }
            if (c.beside) {
                assert.equal(l.canvas.width, 640 * c.scale, `${c.name}: the screen's scale`);
                assert.ok(l.records.left >= l.canvas.right, `${c.name}: the records are not beside the screen`);
            } else if (l.width < 960) {
                assert.ok(l.records.top >= l.canvas.bottom && l.screenText.top >= l.records.bottom,
                          `${c.name}: the records and the screen text are not below the screen`);
            }
        } finally {
            await context.close();
        }
    }
});

// The record's name, cash and player as a phone types them: the name with
// a slip taken back by the key bar's Backspace, Enter from the key bar and
// from the keyboard, and the player's name from a composition that the
// keyboard's autocorrection rewrote ("ab", then "AB").
async function newRecordByTouch(page, file) {
    await phoneType(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await phoneType(page, file + 'x');
    await waitForText(page, new RegExp(`^enter a filename\\? ${file}x`));
    await tap(page, '#key-bar button[data-key="backspace"]');
    await tap(page, '#key-bar button[data-key="enter"]');
    await waitForText(page, /^enter money amount/);
    await phoneType(page, '100\n');
    await waitForText(page, /^enter your username/);
    const cdp = await page.context().newCDPSession(page);
    for (const text of ['a', 'ab'])
        await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await cdp.send('Input.insertText', { text: 'AB' });
    await cdp.detach();
    await tap(page, '#key-bar button[data-key="enter"]');
    return waitForText(page, /^total cash: +\S+ \$$/);
}

// A round: half the cash on seven numbers, each ended by the key bar's Enter.
async function roundByTouch(page) {
    await phoneType(page, 'h');
    await waitForText(page, /^use last numbers\?/);
    await phoneType(page, 'n');
    for (let n = 1; n <= 7; ++n) {
        await waitForText(page, new RegExp(`^number ${n}:`));
        await phoneType(page, String(n));
        await tap(page, '#key-bar button[data-key="enter"]');
    }
    const cash = await roundCash(page);
    // Any key: the next round, and what this one wrote is stored first.
    await anyKeyToMainScreen(page, () => phoneType(page, ' '));
    return cash;
}

for (const device of DEVICES) {
    test(`${device.name}: a record made and a round played by touch alone, the record loaded again after a reload`, async () => {
        const context = await browser.device(device.options);
        try {
            const page = await openTitle(context, server.url);
            // A tap on the screen: the page's own field takes the keyboard,
            // one that offers no corrections or capitals of its own.
            await tap(page, '#screen');
            assert.deepEqual(await page.evaluate(() => {
                const field = document.activeElement;
                return [field.id, ...['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck', 'inputmode',
                                      'enterkeyhint'].map((name) => field.getAttribute(name))];
            }), ['touch-keys', 'off', 'off', 'off', 'false', 'text', 'enter']);
            const file = 'tch' + device.options.viewport.width;
            assert.equal(await newRecordByTouch(page, file), 'total cash: 100 $');
            assert.equal((await screenRows(page))[0], 'Username:AB');
            const cash = await roundByTouch(page);
            assert.ok([50, 300, 2550, 3800, 5050, 12550].includes(cash), `cash after the round: ${cash}`);
            // The field kept none of it, and still has the keys.
            assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.getElementById('touch-keys').value]),
                             ['touch-keys', '']);

            await page.reload();
            await waitForRow(page, 2, '2 - new save play data', 30000);
            await tap(page, '#screen');
            await phoneType(page, '1');
            await waitForText(page, /^enter file name/);
            await phoneType(page, file);
            await tap(page, '#key-bar button[data-key="enter"]');
            assert.equal(await waitForText(page, /^total cash: +\S+ \$$/), `total cash: ${cash} $`);
            assert.equal((await screenRows(page))[0], 'Username:AB');
        } finally {
            await context.close();
        }
    });
}

test('the key bar\'s Pause holds the game until a key, which it takes; Full screen goes full screen and back; Esc is Escape', async () => {
    const context = await browser.device(PHONE);
    try {
        const page = await openTitle(context, server.url);
        await tap(page, '#screen');
        await tap(page, '#key-bar button[data-key="pause"]');
        await sleep(200);
        await phoneType(page, '2');  // resumes, and is taken by the pause
        await sleep(500);
        assert.equal((await screenRows(page))[2], '2 - new save play data', 'the key that ended the pause reached the game');
        await phoneType(page, '2');
        await waitForText(page, /^enter a filename\?/);

        const full = () => page.evaluate(() => document.fullscreenElement?.id ?? '');
        await tap(page, '#key-bar button[data-key="full-screen"]');
        await eventually(async () => (await full()) === 'game', 'the key bar\'s full screen did not go full screen', 5000);
        // The bar stays in full screen; the Alt+Enter cycle ends windowed.
        for (let k = 0; k < 4; ++k)
            await tap(page, '#key-bar button[data-key="full-screen"]');
        await eventually(async () => (await full()) === '', 'full screen did not end', 5000);
        // Nothing went into the line: the prompt is still empty.
        assert.ok((await screenRows(page)).includes('enter a filename?'), 'the key bar\'s keys typed into the line');
        // Esc from the bar is the Escape key's character, as the key's own.
        await phoneType(page, 'abc');
        await tap(page, '#key-bar button[data-key="escape"]');
        await waitForText(page, /^enter a filename\? abc←$/);
        await page.keyboard.press('Escape');
        await waitForText(page, /^enter a filename\? abc←←$/);
    } finally {
        await context.close();
    }
});

test('a drag over the screen leaves the keyboard down; with it up the key bar stays in sight and the line being typed above it', async () => {
    const context = await browser.device(PHONE);
    try {
        const page = await openTitle(context, server.url);
        // A drag (scrolling the page) is no tap: the field stays unfocused.
        const box = await page.locator('#screen').boundingBox();
        const cdp = await context.newCDPSession(page);
        const at = (dy) => [{ x: box.x + 100, y: box.y + 150 + dy }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
        for (const dy of [-20, -60, -100])
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(dy) });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await cdp.detach();
        assert.notEqual(await page.evaluate(() => document.activeElement.id), 'touch-keys', 'a drag brought the keyboard up');
        // The drag scrolled the page, by as much as its fling carried it,
        // often the screen out of sight: once the page stands still, the
        // player scrolls the screen back and taps it.
        let scrolled = -1;
        await eventually(async () => {
            const now = await page.evaluate(() => window.scrollY);
            const still = now === scrolled;
            scrolled = now;
            return still;
        }, 'the page kept scrolling after the drag', 5000, 150);
        await page.evaluate(() => window.scrollTo(0, 0));
        await tap(page, '#screen');
        await eventually(() => page.evaluate(() => document.activeElement.id === 'touch-keys'),
                         'the tap did not bring the keyboard up');
        await phoneType(page, '2');
        await waitForText(page, /^enter a filename\?/);
        // The keyboard takes the lower part of the screen: the viewport
        // shrinks (the visual viewport with it).
        await page.setViewportSize({ width: 390, height: 400 });
        await phoneType(page, 'abc');
        await waitForText(page, /^enter a filename\? abc/);
        // Scrolled down with the line off the top, the player taps the
        // screen's lower part to type on: the page brings the line back,
        // above the bar.
        const tapAt = await page.evaluate(() => {
            const screen = document.getElementById('screen').getBoundingClientRect();
            window.scrollBy(0, screen.top + screen.height * 0.6);
            const moved = document.getElementById('screen').getBoundingClientRect();
            return { x: moved.left + 20, y: moved.bottom - 10 };
        });
        await page.touchscreen.tap(tapAt.x, tapAt.y);
        const where = await eventually(async () => {
            const w = await page.evaluate(() => {
                const rows = [...document.querySelectorAll('#screen-text div')].map((d) => d.textContent);
                const row = rows.findIndex((r) => r.startsWith('enter a filename? abc'));
                const screen = document.getElementById('screen').getBoundingClientRect();
                const bar = document.getElementById('key-bar').getBoundingClientRect();
                return { lineTop: screen.top + row * screen.height / 25, lineBottom: screen.top + (row + 1) * screen.height / 25,
                         barTop: bar.top, barBottom: bar.bottom, height: window.visualViewport.height };
            });
            return w.lineTop >= 0 && w.lineBottom <= w.barTop && w.barBottom <= w.height + 0.5 ? w : null;
        }, 'the key bar covers the line being typed, or is out of sight', 3000);
        assert.ok(where.barTop < where.height, 'the key bar is below the visual viewport');
    } finally {
        await context.close();
    }
});
