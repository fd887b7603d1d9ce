// Linked into both page builds' scripts and the test programs'
// (--js-library): every use of Emscripten's internals, which no setting
// offers and the next version may change, is here, and only for the
// version it was written against.
const EMSCRIPTEN_WRITTEN_FOR = '3.1.6';
if (EMSCRIPTEN_VERSION !== EMSCRIPTEN_WRITTEN_FOR)
    throw new Error('emscripten_internals.js was written for Emscripten ' + EMSCRIPTEN_WRITTEN_FOR + ', not ' +
                    EMSCRIPTEN_VERSION + ': check what it uses (PThread.initMainThread, FS.staticInit, ' +
                    '$FS__deps, FS, addRunDependency, ExitStatus) against this version\'s ' +
                    'src/library_pthread.js, src/library_fs.js, src/preamble.js and src/postamble.js, then update it');

// The source of `fn` with `guard` put first in its body: of a function or
// arrow function whose parameters (none, in fact) come before the first
// brace.
function guarded(what, fn, guard) {
    const source = fn.toString();
    const body = source.indexOf('{');
    if (body < 0 || !/^(function\s*\w*\s*)?\([^(){}]*\)\s*(=>)?\s*$/.test(source.slice(0, body)))
        throw new Error('emscripten_internals.js: ' + what + ' is no longer a plain function: ' + source.slice(0, 80));
    return eval('(' + source.slice(0, body + 1) + guard + source.slice(body + 1) + ')');
}

if (USE_PTHREADS) {
    // The threads' workers skip the in-memory file system's set-up. Each
    // worker runs the whole script before it takes the module, and setting
    // up the file system there was half of that (about 9 ms in Chromium, on
    // the way to the page's title); a worker never uses it, since every
    // file call is run on the page's thread, where the file system lives.
    const fileSystem = LibraryManager.library.$FS;
    fileSystem.staticInit = guarded('FS.staticInit', fileSystem.staticInit, 'if (ENVIRONMENT_IS_PTHREAD) return;');

    // The pool (PTHREAD_POOL_SIZE workers, every thread the game starts)
    // takes first the workers the page made ahead of the script
    // (Module.threadWorkers, see web/support.js), which load the module
    // with the rest once it is compiled; the runtime makes only those it
    // was not handed.
    const threads = LibraryManager.library.$PThread;
    const poolSize = Number(PTHREAD_POOL_SIZE);
    if (!Number.isInteger(poolSize) || typeof threads.initMainThread !== 'function' ||
        !/allocateUnusedWorker/.test(threads.initMainThread.toString()))
        throw new Error('emscripten_internals.js: PThread.initMainThread is not the pool\'s start it replaces');
    threads.initMainThread = eval('(function () {\n' +
        '  var made = Module["threadWorkers"] || [];\n' +
        '  for (var i = 0; i < ' + poolSize + '; ++i) {\n' +
        '    if (i < made.length) PThread.unusedWorkers.push(made[i]);\n' +
        '    else PThread.allocateUnusedWorker();\n' +
        '  }\n' +
        '})');
}

// What the page (web/storage.js) needs of the runtime's in-memory files
// and of its start, as Module.pageRuntime: the page names no Emscripten
// global of its own. Made by the script as it loads, before preRun.
mergeInto(LibraryManager.library, {
    $pageRuntime__postset: 'Module["pageRuntime"] = pageRuntime;',
    $pageRuntime: {
        // The folder, made once at the start.
        folderMake: function (folder) {
            FS.mkdir(folder);
        },
        // null where no such file is.
        fileRead: function (path) {
            return FS.analyzePath(path).exists ? FS.readFile(path) : null;
        },
        fileWrite: function (path, bytes) {
            FS.writeFile(path, bytes);
        },
        // The folder's files (not its folders) as [name, size], sorted by
        // name; [] where there is no such folder.
        folderFiles: function (folder) {
            if (!FS.analyzePath(folder).exists)
                return [];
            return FS.readdir(folder).filter(function (name) {
                return name !== '.' && name !== '..' && FS.isFile(FS.stat(folder + '/' + name).mode);
            }).sort().map(function (name) {
                return [name, FS.stat(folder + '/' + name).size];
            });
        },
        folderExists: function (folder) {
            return FS.analyzePath(folder).exists;
        },
        // Holds main back until the promise settles.
        startAfter: function (id, promise) {
            addRunDependency(id);
            promise.then(function () { removeRunDependency(id); });
        },
    },

    // Whether `e`, thrown out of compiled code, is the runtime ending the
    // process or unwinding to the browser rather than a failure: the
    // single-thread schedule's timers and resumes catch it.
    $runtimeLeft: function (e) {
        return e === 'unwind' || e instanceof ExitStatus;
    },
});
// Nothing of the runtime's own calls these, so they come with the file
// system, which every build has (FORCE_FILESYSTEM).
if (!Array.isArray(LibraryManager.library.$FS__deps))
    throw new Error('emscripten_internals.js: $FS has no list of what it brings with it');
LibraryManager.library.$FS__deps.push('$pageRuntime', '$runtimeLeft');
