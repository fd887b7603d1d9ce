// Draws the README's picture of the page (docs/web.png): a new record made
// with real key events in headless chromium, its main screen, the records
// panel and the screen's text. Run by scripts/web/screenshot.sh.
import path from 'node:path';
import { SOURCE_DIR, WEB_DIR, serve, browserStart, openGame, type, waitForText } from './harness.mjs';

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
} finally {
    await browser.close();
    server.stop();
}
