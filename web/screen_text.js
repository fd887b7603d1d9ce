// The screen as text beside the canvas, for screen readers.
'use strict';

// Unicode of each code-page-437 code as the screen's glyphs show it; code 0 is blank.
const CP437 = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0';

// One row of the screen as text (code-page-437 codes), for screen readers:
// only rows that changed are written, so only they are announced.
page.textRow = function (row, codes) {
    let text = '';
    for (let i = 0; i < codes.length; ++i)
        text += CP437[codes[i]];
    text = text.replace(/[ \u00A0]+$/, '');
    const element = page.rows[row];
    if (element && element.textContent !== text)
        element.textContent = text;
};

// The 25 rows, empty until the first frame.
function screenTextStart() {
    for (let row = 0; row < 25; ++row) {
        const element = document.createElement('div');
        page.rows.push(element);
        page.screenText.appendChild(element);
    }
}
