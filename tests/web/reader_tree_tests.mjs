// The page as each engine's accessibility gives it to screen readers
// (engines.mjs: Chromium's accessibility tree through its DevTools
// protocol, Firefox's through WebDriver BiDi's accessible locator, WebKit's
// through WebDriver's computed role and label): the game's screen a text
// box named for the game, with no description repeating the screen's
// text; the changes in a log (a polite live region) that says, after a
// key, what the key changed; the screen's rows readable in the page.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { eventually, withServerAndBrowser } from './harness.mjs';
import { ENGINES, engineInstalled, engineStart, titleShown } from './engines.mjs';

const SCREEN = { role: 'textbox', name: 'Untitled: game screen' };
const SAID = { role: 'log' };

const said = (tab) => tab.evaluate(() => document.getElementById('screen-said').textContent);

for (const engine of (process.env.DQ7_READER_ENGINES || ENGINES.join(',')).split(',')) {
    describe(engine, () => {
        test(`${engine}: the screen is a named text box, and its changes are said from a log`, { skip: !engineInstalled(engine) && `no ${engine} here` },
            () => withServerAndBrowser(() => engineStart(engine), async (browser, server) => {
                const tab = await browser.open(server.url);
                await titleShown(tab);
                const screen = await tab.accessible('#screen', SCREEN);
                assert.deepEqual({ role: screen.role, name: screen.name }, SCREEN);
                // A description would be read out with the name each time the
                // screen has the focus, and the change a second time.
                assert.equal(await tab.evaluate(() => document.getElementById('screen').hasAttribute('aria-describedby')), false);
                if (screen.description !== undefined)
                    assert.equal(screen.description, '', 'the screen\'s accessible description');
                const log = await tab.accessible('#screen-said', SAID);
                assert.equal(log.role, 'log');
                if (log.live !== undefined)
                    assert.equal(log.live, 'polite');
                // The screen text is the page's to read, but not live: only the
                // log speaks.
                assert.equal(await tab.evaluate(() => document.querySelector('#screen-text').closest('[aria-live]')), null);
                // The title's menu, the first screen's change, said once the
                // screen has stood a moment after it is drawn.
                let first = '';
                await eventually(async () => /2 - new save play data/.test(first = await said(tab)), 'the title not said', 10000)
                    .catch(() => assert.match(first, /2 - new save play data/));

                // Each change as the screen-reading unit tells it: the prompt a
                // key brings, the key itself not (the reader echoes it), the
                // character Backspace erased.
                await tab.focus('#screen');
                const steps = [
                    { keys: ['2'], row: /^enter a filename\?$/, said: /^enter a filename\? ?$/ },
                    { keys: ['q'], row: /^enter a filename\? q$/, said: /^enter a filename\? ?$/ },
                    { keys: ['Backspace'], row: /^enter a filename\?$/, said: /^q$/ },
                    { keys: ['x'], row: /^enter a filename\? x$/, said: /^q$/ },
                    { keys: ['Enter'], row: /^enter a filename\? x$/, said: /^enter money amount\? ?$/ },
                ];
                for (const step of steps) {
                    for (const key of step.keys)
                        await tab.press(key);
                    let last = '';
                    await eventually(async () => step.said.test(last = await said(tab)), 'no change said', 10000)
                        .catch(() => assert.match(last, step.said, `after ${JSON.stringify(step.keys)}`));
                    // The screen shows it before the next key, as a player
                    // hears it: a key typed and erased within one frame
                    // changes nothing that is said.
                    await eventually(async () => step.row.test((await tab.rows())[0]), `the screen after ${step.keys}`);
                }
                // Every row stays readable in the page: the prompts typed through.
                const rows = await tab.rows();
                assert.equal(rows.length, 25);
                assert.deepEqual(rows.slice(0, 2), ['enter a filename? x', 'enter money amount?']);
                await tab.close();
            }));
    });
}
