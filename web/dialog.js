// The runtime's message boxes as a modal element of the page.
'use strict';

// A modal box; the thread that asked waits until it is answered.
// style: 0 OK, 4 Yes/No. Escape answers No (or OK), as closing the
// desktop's box does.
page.messageBox = function (text, caption, style, cookie) {
    page.dialogCookie = cookie;
    document.getElementById('message-caption').textContent = caption;
    document.getElementById('message-text').textContent = text;
    const yesNo = (style & 0xF) === 4;
    for (const button of page.dialog.querySelectorAll('button')) {
        const answer = Number(button.dataset.answer);
        button.hidden = yesNo ? answer === 1 : answer !== 1;
    }
    page.dialog.returnValue = '';
    page.dialog.showModal();
    page.dialog.querySelector('button:not([hidden])').focus();
};

function messageBoxAnswer(answer) {
    const cookie = page.dialogCookie;
    if (!cookie)
        return;
    page.dialogCookie = 0;
    if (page.dialog.open)
        page.dialog.close();
    Module._web_dialog_answered(cookie, answer);
    if (page.running)
        page.canvas.focus();
}

page.dialog.addEventListener('click', (event) => {
    const answer = event.target.dataset && event.target.dataset.answer;
    if (answer)
        messageBoxAnswer(Number(answer));
});
page.dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    const yesNo = !page.dialog.querySelector('button[data-answer="6"]').hidden;
    messageBoxAnswer(yesNo ? 7 : 1);
});
page.dialog.addEventListener('keydown', (event) => {
    const yesNo = !page.dialog.querySelector('button[data-answer="6"]').hidden;
    if (yesNo && (event.key === 'y' || event.key === 'Y'))
        messageBoxAnswer(6);
    else if (yesNo && (event.key === 'n' || event.key === 'N'))
        messageBoxAnswer(7);
    else
        return;
    event.preventDefault();
});
