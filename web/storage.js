// Storage: the game's folder kept in the browser's storage (IndexedDB),
// read in before the game starts and stored after each CLOSE.
'use strict';

function storageMount() {
    FS.mkdir(GAME_FOLDER);
    FS.mount(IDBFS, {}, GAME_FOLDER);
    // The stored records must be in the folder before the game's first
    // statement looks for them.
    addRunDependency('dq7-records');
    FS.syncfs(true, (error) => {
        if (error)
            setStatus('The stored records could not be read: ' + error);
        removeRunDependency('dq7-records');
        recordsList();
    });
}

// The storage holds what CLOSE wrote; the runtime waits for this before
// its next statement.
page.storageFlush = function (cookie) {
    FS.syncfs(false, (error) => {
        if (error)
            console.warn('dq7: the records could not be stored:', error);
        Module._web_storage_flushed(cookie, error ? 0 : 1);
        recordsList();
    });
};
