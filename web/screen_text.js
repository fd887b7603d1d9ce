// The screen as text beside the canvas, for screen readers: every row, for
// the reader's own reading commands, and what each change says, in a live
// region of its own, so that a change is spoken once.
import { page } from './page.js';

// The character each code's glyph shows, as text: the runtime's own table
// of the code page (handed over when its window opens); code 0 draws
// blank.
export function codePageTake(unicode) {
    page.codePage = Array.from(unicode, (c, code) => (code === 0 ? ' ' : String.fromCodePoint(c)));
}

// The text keeps one element a row, as many as the frame has.
function rowsKeep(rows) {
    while (page.rows.length < rows) {
        const element = document.createElement('div');
        page.rows.push(element);
        page.screenText.appendChild(element);
    }
    while (page.rows.length > rows)
        page.rows.pop().remove();
}

// One row of a screen of `rows` rows as text (code-page-437 codes).
export function textRow(row, rows, codes) {
    rowsKeep(rows);
    let text = '';
    for (let i = 0; i < codes.length; ++i)
        text += page.codePage[codes[i]];
    text = text.replace(/[ \u00A0]+$/, '');
    const element = page.rows[row];
    if (element && element.textContent !== text)
        element.textContent = text;
}

// What a change of the screen says (the text written at the caret, the
// erased characters, or the changed rows, a line each): the live region's
// whole text, replaced. A reader hears the text inserted, as it does for
// any live region whose text changes; Orca drops a text that is the same
// as the one before it.
export function readerSays(text) {
    page.screenSaid.textContent = text;
}
