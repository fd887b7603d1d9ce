// Drawing: the frames the runtime hands the page go into the canvas, and
// the full-screen modes of Alt+Enter.
import { WINDOW_MODE, web_full_screen_left } from './interface.js';
import { page } from './page.js';

export function drawingStart() {
    // A low-latency canvas: the browser shows what is put into it with far
    // less of the page's compositing work. The cursor's blink changes the
    // canvas about four times a second while the game waits for a line,
    // and the compositing of those changes cost more than the game's own
    // work for them.
    canvasDrawing.context = page.canvas.getContext('2d', { alpha: false, desynchronized: true });
    imageMake(page.canvas.width, page.canvas.height);
}

// The canvas's 2D context, and its image as last drawn with the image's
// bytes (red, green, blue, alpha) as words.
const canvasDrawing = { context: null, image: null, words: null };

function imageMake(width, height) {
    canvasDrawing.image = canvasDrawing.context.createImageData(width, height);
    canvasDrawing.words = new Uint32Array(canvasDrawing.image.data.buffer);
}

// Rows [top, bottom) of a width x height frame into the canvas: `band`
// holds just those rows of the frame, 0xAARRGGBB pixels, each written into
// the image in the canvas's byte order (red, green, blue, alpha: as a
// little-endian word, 0xAABBGGRR, opaque). A frame of another size comes
// whole and resizes the canvas.
export function draw(band, width, height, top, bottom) {
    if (page.canvas.width !== width || page.canvas.height !== height) {
        page.canvas.width = width;
        page.canvas.height = height;
        imageMake(width, height);
    }
    const first = top * width;
    for (let i = 0; i < band.length; ++i) {
        const p = band[i];
        canvasDrawing.words[first + i] = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
    }
    canvasDrawing.context.putImageData(canvasDrawing.image, 0, 0, 0, top, width, bottom - top);
    const now = performance.now();
    page.drawTimes.push(now);
    if (page.drawTimes.length > 1000)
        page.drawTimes.splice(0, 500);
    if (!page.titleTime)
        page.titleTime = now;
}

// Full screen: `mode` is one of the runtime's WINDOW_MODE; smoothing
// filters the scaled picture. The browser may refuse (no user gesture):
// the page stays windowed and tells the runtime so.
export function fullScreen(mode, smooth) {
    page.gameArea.classList.toggle('keep-aspect', mode === WINDOW_MODE.ASPECT_KEPT);
    page.gameArea.classList.toggle('smooth', smooth && mode !== WINDOW_MODE.WINDOWED);
    if (mode !== WINDOW_MODE.WINDOWED && !document.fullscreenElement) {
        page.gameArea.requestFullscreen({ navigationUI: 'hide' }).catch(() => {
            if (page.running)
                web_full_screen_left();
        });
    } else if (mode === WINDOW_MODE.WINDOWED && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    }
}

document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && page.running)
        web_full_screen_left();
    if (page.running)
        page.canvas.focus();
});
