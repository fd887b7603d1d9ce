// Draws the README's pictures of the page: docs/web.png, a new record made
// with real key events in headless chromium, its main screen, the records
// panel and the screen's text; and docs/web-phone.png, the same typed on a
// phone (390 x 844, touch) with its key bar. Run by scripts/web/screenshot.sh.
import path from 'node:path';
import {
    SOURCE_DIR, WEB_DIR, serve, browserStart, browserLaunch, PHONE, openGame, openTitle, type, phoneType, tap, waitForText,
} from './harness.mjs';

const server = await serve(WEB_DIR);
const browser = await browserStart();
try {
    const page = await openGame(browser.context, server.url);
    await page.setViewportSize({ width: 1160, height: 800 });
    await type(page, '2');
    await waitForText(page, /^enter a filename\?/);
    await type(page, 'player1\r1000\rPLAYER ONE\r');
    await waitForText(page, /^total cash:/);
    await page.waitForSelector('#record-list li');
    await page.screenshot({ path: path.join(SOURCE_DIR, 'docs/web.png') });
    console.log('wrote docs/web.png');

    const phone = await browserLaunch();
    try {
        const context = await phone.device({ ...PHONE, deviceScaleFactor: 2 });
        const page = await openTitle(context, server.url);
        await tap(page, '#screen');
        await phoneType(page, '2');
        await waitForText(page, /^enter a filename\?/);
        await phoneType(page, 'player1\n1000\nPLAYER ONE\n');
        await waitForText(page, /^total cash:/);
        await page.screenshot({ path: path.join(SOURCE_DIR, 'docs/web-phone.png') });
        console.log('wrote docs/web-phone.png');
    } finally {
        await phone.close();
    }
} finally {
    await browser.close();
    server.stop();
}
