// Waiting for the page with threads: a futex on the word.
#include "runtime/platform/web/web_wait.h"

#include <emscripten/eventloop.h>
#include <emscripten/threading.h>

#include <cmath>

bool web_may_wait()
{
    return !emscripten_is_main_runtime_thread();
}

void web_word_wait(std::atomic<int32_t>* word, int32_t seen, double timeout_ms)
{
    // The futex sleeps only while the word still holds `seen`, so a change made just before this
    // call is not missed; -1 becomes INFINITY.
    emscripten_futex_wait(word, static_cast<uint32_t>(seen), timeout_ms < 0 ? INFINITY : timeout_ms);
}

void web_word_wake(std::atomic<int32_t>* word)
{
    // INT32_MAX waiters at most, so in effect all.
    emscripten_futex_wake(word, INT32_MAX);
}

void web_page_post(void (*fn)())
{
    // Even here fn is queued, not called: the current task ends first.
    if (emscripten_is_main_runtime_thread())
        emscripten_set_timeout([](void* f) { reinterpret_cast<void (*)()>(f)(); }, 0, reinterpret_cast<void*>(fn));
    else
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, fn);
}
