// Linked into the threaded build's script (--js-library): its threads'
// workers skip the in-memory file system's set-up. Each worker runs the
// whole script before it takes the module, and setting up the file system
// there was half of that (about 9 ms in Chromium, on the way to the
// page's title); a worker never uses it, since every file call is run on
// the page's thread, where the file system lives.
const fileSystem = LibraryManager.library.$FS;
const source = fileSystem.staticInit.toString();
const body = source.indexOf('{');
// The guard goes first in the body: of a function or arrow function whose
// parameters (none, in fact) come before the first brace.
if (body < 0 || !/^(function\s*\w*\s*)?\([^(){}]*\)\s*(=>)?\s*$/.test(source.slice(0, body)))
    throw new Error('thread_workers.js: FS.staticInit is no longer a plain function: ' + source.slice(0, 80));
fileSystem.staticInit = eval('(' + source.slice(0, body + 1) + 'if (ENVIRONMENT_IS_PTHREAD) return;' +
                             source.slice(body + 1) + ')');
