// What a player does in the page, written once for every engine's tab
// (engines.mjs): a record made, a round played, a record loaded, the
// error dialog answered.
import assert from 'node:assert/strict';
import { waitForText, eventually, roundCash, anyKeyToMainScreen } from './harness.mjs';

export const TITLE = ['dq7', '1 - load save play data', '2 - new save play data'];

// Creates a record: name file, cash, user name; the row of the cash.
export async function newRecord(tab, file, cash, user) {
    await tab.type('2');
    await waitForText(tab, /^enter a filename\?/);
    await tab.type(file + '\r');
    await waitForText(tab, /^enter money amount/);
    await tab.type(cash + '\r');
    await waitForText(tab, /^enter your username/);
    await tab.type(user + '\r');
    // A frame may show the row half printed: wait for the whole of it.
    return waitForText(tab, /^total cash: +\S+ \$$/);
}

export async function loadRecord(tab, file) {
    await tab.type('1');
    await waitForText(tab, /^enter file name/);
    await tab.type(file + '\r');
    return waitForText(tab, /^total cash: +\S+ \$$/);
}

// A round: half the cash on the numbers 1 to 7, then any key until the
// next round's screen (what the round wrote is stored by then). The total
// cash after it.
export async function playRound(tab) {
    await tab.type('h');
    await waitForText(tab, /^use last numbers\?/);
    await tab.type('n');
    for (let n = 1; n <= 7; ++n) {
        await waitForText(tab, new RegExp(`^number ${n}:`));
        await tab.type(`${n}\r`);
    }
    await waitForText(tab, /^earned: /);
    const cash = await roundCash(tab);
    await anyKeyToMainScreen(tab, () => tab.type(' '));
    return cash;
}

// Error 76 (a record in a folder that is not there): the page's dialog,
// answered No from the keyboard, ends the game; Start again.
export async function errorDialogToEnd(tab) {
    await tab.type('1');
    await waitForText(tab, /^enter file name/);
    await tab.type('nofolder/rec\r');
    await eventually(() => tab.evaluate(() => document.getElementById('message-box').open), 'no dialog');
    const shown = await tab.evaluate(() => ({
        caption: document.getElementById('message-caption').textContent,
        text: document.getElementById('message-text').textContent,
        buttons: Array.from(document.querySelectorAll('#message-box button:not([hidden])'), (b) => b.textContent),
        focused: document.activeElement.textContent,
    }));
    assert.equal(shown.caption, 'Unhandled Error #76');
    assert.match(shown.text, /^Line:\d+\nPath not found\nContinue\?$/);
    assert.deepEqual(shown.buttons, ['Yes', 'No']);
    assert.equal(shown.focused, 'Yes', 'the dialog\'s first button does not have the focus');
    await tab.press('Tab');
    await tab.press('Enter');
    await eventually(() => tab.evaluate(() => !document.getElementById('ended').hidden), 'the page does not say the game ended');
    assert.equal(await tab.evaluate(() => document.getElementById('message-box').open), false);
    assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Start again');
    await tab.press('Enter');
}
