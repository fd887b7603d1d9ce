// A one-shot answer that the program waits for while the page works for it
// (a message box, which the program waits for however long it stays open).
// The page answers through an exported function; the waiting program blocks
// (or, on the page's one thread, yields) until then, not in a loop. Storage requests,
// which the waiting thread may give up after a bound while the page still
// works on them, have their own hand-over (storage_request.h).
#pragma once

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>

#include "runtime/platform/web/web_wait.h"

constexpr int32_t WEB_ANSWER_PENDING = INT32_MIN;

struct web_answer {
    // Writers: the page's thread, once, through web_answer_give.
    std::atomic<int32_t> value{WEB_ANSWER_PENDING};
};

inline void web_answer_give(web_answer* answer, int32_t value)
{
    answer->value.store(value);
    web_word_wake(&answer->value);
}

// Blocks until answered or the bound passes (a negative bound: none);
// WEB_ANSWER_PENDING when the bound passed first.
inline int32_t web_answer_wait(web_answer* answer, double bound_ms)
{
    const double deadline = bound_ms < 0 ? 0 : emscripten_get_now() + bound_ms;
    for (;;) {
        const int32_t value = answer->value.load();
        if (value != WEB_ANSWER_PENDING)
            return value;
        double wait = -1;
        if (bound_ms >= 0) {
            wait = deadline - emscripten_get_now();
            if (wait <= 0)
                return WEB_ANSWER_PENDING;
        }
        web_word_wait(&answer->value, WEB_ANSWER_PENDING, wait);
    }
}
