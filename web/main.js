// The page around the game, one module per concern, each importing what it
// uses: page.js (the page's state), interface.js (what it shares with the
// runtime, generated from the runtime's C++ at build time), hooks.js (the
// functions the runtime calls), support.js (what a browser needs to run
// the game, the build it runs, and the word where it lacks it), drawing.js
// (frames into the canvas), screen_text.js (the screen as text for screen
// readers), keys.js (keyboard events into key intake), dialog.js (the
// runtime's message boxes), storage.js (the game's folder in the
// browser's storage), tab_locks.js (sharing and locks between tabs),
// records.js (the records panel), touch.js (typing on a phone, and the key
// bar), offline.js (the offline cache's new builds), start.js (the
// runtime's start and end) and start_up.js (the page's start, from the
// isolation reload to the runtime's start). This one starts the page.
import './keys.js';
import './touch.js';
import './dialog.js';
import './records.js';
import './inspect.js';
import { pageStart } from './start_up.js';

pageStart();
