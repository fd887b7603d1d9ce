// Node's side of the own-process checks of the WebAssembly test programs
// (tests/own_process.cpp): a folder on the host's disk that every process of
// the run mounts at the same path, and starting the program again. These
// run on Node's own thread, where `require` and the file system live.
mergeInto(LibraryManager.library, {
  own_process_host_directory__proxy: 'sync',
  own_process_host_directory__sig: 'iiii',
  own_process_host_directory: function (wanted, path, size) {
    const fs = require('fs');
    let folder = UTF8ToString(wanted);
    if (folder === '')
      folder = fs.mkdtempSync(require('path').join(require('os').tmpdir(), 'dq7_tests.'));
    FS.mkdirTree(folder);
    FS.mount(NODEFS, { root: folder }, folder);
    stringToUTF8(folder, path, size);
    return 1;
  },

  own_process_start__proxy: 'sync',
  own_process_start__sig: 'iii',
  own_process_start: function (arguments_, stderrPath) {
    const started = require('child_process').spawnSync(
      process.execPath,
      process.execArgv.concat([process.argv[1]], UTF8ToString(arguments_).split('\n')),
      { encoding: 'utf8', timeout: 120000, maxBuffer: 64 << 20 });
    require('fs').writeFileSync(UTF8ToString(stderrPath), started.stderr || '');
    if (started.status === null) {
      // Killed, or out of time: what it printed tells where it stood.
      process.stderr.write((started.stdout || '') + (started.stderr || '') +
                           '\nthe started process ended by ' + (started.signal || started.error) + '\n');
      return -1;
    }
    return started.status;
  },

  own_process_remove_directory__proxy: 'sync',
  own_process_remove_directory__sig: 'vi',
  own_process_remove_directory: function (path) {
    require('fs').rmSync(UTF8ToString(path), { recursive: true, force: true });
  },
});
