// The screen as text beside the canvas, for screen readers.
import { page } from './page.js';

// The character each code's glyph shows, as text: the runtime's own table
// of the code page (handed over when its window opens); code 0 draws
// blank.
export function codePageTake(unicode) {
    page.codePage = Array.from(unicode, (c, code) => (code === 0 ? ' ' : String.fromCodePoint(c)));
}

// One row of the screen as text (code-page-437 codes), for screen readers:
// only rows that changed are written, so only they are announced.
export function textRow(row, codes) {
    let text = '';
    for (let i = 0; i < codes.length; ++i)
        text += page.codePage[codes[i]];
    text = text.replace(/[ \u00A0]+$/, '');
    const element = page.rows[row];
    if (element && element.textContent !== text)
        element.textContent = text;
}

// The 25 rows, empty until the first frame.
export function screenTextStart() {
    for (let row = 0; row < 25; ++row) {
        const element = document.createElement('div');
        page.rows.push(element);
        page.screenText.appendChild(element);
    }
}
