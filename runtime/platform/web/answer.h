// A one-shot answer that a worker thread waits for while the page's thread
// works for it (a message box, which the asking thread waits for however
// long it stays open). The page answers through an exported function; the
// waiting thread blocks in the futex, not in a loop. Storage requests,
// which the waiting thread may give up after a bound while the page still
// works on them, have their own hand-over (storage_request.h).
#pragma once

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cmath>
#include <cstdint>

constexpr int32_t WEB_ANSWER_PENDING = INT32_MIN;

struct web_answer {
    // Writers: the page's thread, once, through web_answer_give.
    std::atomic<int32_t> value{WEB_ANSWER_PENDING};
};

inline void web_answer_give(web_answer* answer, int32_t value)
{
    answer->value.store(value);
    emscripten_futex_wake(&answer->value, INT32_MAX);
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
        double wait = INFINITY;
        if (bound_ms >= 0) {
            wait = deadline - emscripten_get_now();
            if (wait <= 0)
                return WEB_ANSWER_PENDING;
        }
        emscripten_futex_wait(&answer->value, static_cast<uint32_t>(WEB_ANSWER_PENDING), wait);
    }
}
