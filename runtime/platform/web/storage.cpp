// The game's folder is kept in the browser's IndexedDB (Emscripten's IDBFS,
// mounted by the page before the runtime starts). The in-memory files are
// copied there on request: after every CLOSE, so that what the game wrote
// survives a tab closed right after.
#include "runtime/platform/storage.h"

#include <emscripten/emscripten.h>

#include "runtime/platform/web/answer.h"

// A write to IndexedDB normally takes milliseconds; one that hangs must not
// hold the game for ever (the files stay in memory and go with the next).
constexpr double FLUSH_BOUND_MS = 10000;

void platform_storage_settle()
{
    // The page's own thread cannot wait for the browser's storage.
    if (emscripten_is_main_runtime_thread()) {
        EM_ASM({ if (Module.dq7) Module.dq7.storageFlush(0); });
        return;
    }
    // On the heap: an answer that comes after the bound still has its place.
    auto* answer = new web_answer;
    // With no page (the runtime under Node) there is no browser storage.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.dq7)
            Module.dq7.storageFlush($0);
        else
            _web_storage_flushed($0, 1);
    }, answer);
    if (web_answer_wait(answer, FLUSH_BOUND_MS) != WEB_ANSWER_PENDING)
        delete answer;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_storage_flushed(web_answer* answer, int32_t stored)
{
    if (answer)
        web_answer_give(answer, stored);
}
