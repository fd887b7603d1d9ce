// What the runtime and the page around it share, written here once: the
// page's functions that the runtime calls (its hooks, on Module.dq7, all
// called from page_hooks.cpp), the runtime's functions that the page calls
// (its exports, Module._web_...), each with its arguments by name, and the
// values both sides use. The page's side, interface.js, is generated from
// this header, window_backend.h, code_page.h, dialog.h and the save file's
// layout at build time (tools/page_interface_generator.cpp), so that a
// change here carries through to the page or fails the build
// (scripts/web/check_page.mjs parses the page, the built scripts and wasm
// modules and reads the runtime's objects: each hook's and export's
// arguments must be these on both sides). Plain C++: the generator is
// built for the host.
#pragma once

#include <cstdint>

#include "runtime/platform/schedule.h"

// The folder the runtime takes for the executable's: save files go there,
// and the page stores what it holds in the browser's storage.
constexpr char PAGE_GAME_FOLDER[] = "/dq7";

// The threaded build's threads, those its schedule starts (program, timer
// and display loop), each a worker of the runtime's pool, all made before
// main: the page makes them early (web/support.js) and the pool is this
// size (CMakeLists.txt reads SCHEDULE_THREADS for it).
constexpr int32_t PAGE_GAME_THREADS = SCHEDULE_THREADS;

// The hooks: X(name, "arguments"), in the order the page is told them.
#define PAGE_HOOKS(X)                                                    \
    X(windowOpen, "title, codePage")                                     \
    X(draw, "band, width, height, top, bottom")                          \
    X(textRow, "row, rows, codes")                                       \
    X(readerSays, "text")                                                \
    X(fullScreen, "mode, smooth")                                        \
    X(messageBox, "text, caption, yesNo, answer")                        \
    X(storageFetch, "request, path")                                     \
    X(storageWrite, "request, path, offset, bytes")                      \
    X(storageOpened, "path, truncate")                                   \
    X(storageSettle, "request")                                          \
    X(sharingTake, "request, path, handle, flags")                       \
    X(sharingRelease, "handle")                                          \
    X(rangeLock, "request, path, handle, first, end, exclusive")         \
    X(rangeUnlock, "path, handle, first, end")

// The exports: X(name, "arguments"), each an extern "C" function of the
// web backend kept in the module (EMSCRIPTEN_KEEPALIVE).
#define PAGE_EXPORTS(X)                                                  \
    X(web_key_typed, "key, codePoint, levelShift")                       \
    X(web_key_typed_up, "key")                                           \
    X(web_key_special, "key, down")                                      \
    X(web_key_pause, "down")                                             \
    X(web_lock_states, "scroll, caps, num")                              \
    X(web_full_screen_left, "")                                          \
    X(web_dialog_answered, "answer, given")                              \
    X(web_storage_claim, "request")                                      \
    X(web_storage_answer, "request, answer")

// sharingTake's flags: what the open does and what it denies the others.
constexpr int32_t PAGE_SHARE_READ = 1;
constexpr int32_t PAGE_SHARE_WRITE = 2;
constexpr int32_t PAGE_SHARE_DENY_READ = 4;
constexpr int32_t PAGE_SHARE_DENY_WRITE = 8;

// A storage request's answer to the waiting thread (web_storage_answer).
constexpr int32_t PAGE_STORAGE_REFUSED = 0;
constexpr int32_t PAGE_STORAGE_DONE = 1;
