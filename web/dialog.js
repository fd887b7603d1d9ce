// The runtime's message boxes as a modal element of the page.
import { DIALOG_ANSWER, web_dialog_answered } from './interface.js';
import { page } from './page.js';

// Each button's answer, by its data-answer.
const ANSWERS = { yes: DIALOG_ANSWER.YES, no: DIALOG_ANSWER.NO, ok: DIALOG_ANSWER.OK };

const yesButton = () => page.dialog.querySelector('button[data-answer="yes"]');

// A modal box with Yes and No, or with OK; the thread that asked waits
// until it is answered (`answer`: where it waits; 0 when nobody does).
// Escape answers No (or OK), as closing the desktop's box does.
// Where the waiting thread expects the box's answer; 0 when none.
let dialogAnswer = 0;

export function messageBox(text, caption, yesNo, answer) {
    dialogAnswer = answer;
    document.getElementById('message-caption').textContent = caption;
    document.getElementById('message-text').textContent = text;
    for (const button of page.dialog.querySelectorAll('button')) {
        const ok = button.dataset.answer === 'ok';
        button.hidden = yesNo ? ok : !ok;
    }
    page.dialog.returnValue = '';
    page.dialog.showModal();
    page.dialog.querySelector('button:not([hidden])').focus();
}

function messageBoxAnswer(given) {
    const answer = dialogAnswer;
    if (!answer)
        return;
    dialogAnswer = 0;
    if (page.dialog.open)
        page.dialog.close();
    web_dialog_answered(answer, given);
    if (page.running)
        page.canvas.focus();
}

page.dialog.addEventListener('click', (event) => {
    const answer = event.target.dataset && event.target.dataset.answer;
    if (answer in ANSWERS)
        messageBoxAnswer(ANSWERS[answer]);
});
page.dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    messageBoxAnswer(yesButton().hidden ? DIALOG_ANSWER.OK : DIALOG_ANSWER.NO);
});
page.dialog.addEventListener('keydown', (event) => {
    const yesNo = !yesButton().hidden;
    if (yesNo && (event.key === 'y' || event.key === 'Y'))
        messageBoxAnswer(DIALOG_ANSWER.YES);
    else if (yesNo && (event.key === 'n' || event.key === 'N'))
        messageBoxAnswer(DIALOG_ANSWER.NO);
    else
        return;
    event.preventDefault();
});
