// A request of the program thread to the page's thread about the browser's
// storage (read a file in, store bytes), which the program thread waits
// for with a bound while the page's thread, which never blocks, works for
// it. A reading that changes the in-memory folder first claims the
// request, so that a reading that comes after the waiting thread gave up
// changes nothing under it; the waiting thread gives up only a request
// that nobody claimed. Both hand-overs are compare-and-swaps from PENDING.
#pragma once

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/platform/web/page_interface.h"
#include "runtime/platform/web/web_wait.h"

constexpr int32_t STORAGE_PENDING = -1;
constexpr int32_t STORAGE_CLAIMED = -2;    // the page's thread is applying it
constexpr int32_t STORAGE_ABANDONED = -3;  // the waiting thread went on without it
// Answers: 0 and up, as the page gives them.
constexpr int32_t STORAGE_REFUSED = PAGE_STORAGE_REFUSED;
constexpr int32_t STORAGE_DONE = PAGE_STORAGE_DONE;

struct storage_request {
    // Writers: the page's thread (PENDING to CLAIMED, then to an answer) and
    // the waiting thread (PENDING to ABANDONED).
    std::atomic<int32_t> state{STORAGE_PENDING};
    // Writers: both threads, once each; the one that lets go last frees the
    // request, so that an answer after the bound still has its place.
    std::atomic<int32_t> holders{2};
    // Set before the request is handed over, read-only after.
    std::string path;
    std::vector<uint8_t> bytes;
    int64_t offset = 0;  // where a write's bytes go
};

inline void storage_request_release(storage_request* request)
{
    if (request->holders.fetch_sub(1) == 1)
        delete request;
}

// The page's thread, before it changes anything for the request: false
// when the waiting thread has gone on without it.
inline bool storage_request_claim(storage_request* request)
{
    int32_t pending = STORAGE_PENDING;
    return request->state.compare_exchange_strong(pending, STORAGE_CLAIMED);
}

// The page's thread, once per request: its answer (ignored when the waiting
// thread gave up), then it lets go.
inline void storage_request_answer(storage_request* request, int32_t answer)
{
    int32_t seen = request->state.load();
    while ((seen == STORAGE_PENDING || seen == STORAGE_CLAIMED) &&
           !request->state.compare_exchange_weak(seen, answer)) {
    }
    web_word_wake(&request->state);
    storage_request_release(request);
}

// The waiting thread: blocks until answered or until `bound_ms` passed
// with nothing claimed; the answer, or STORAGE_ABANDONED. A request claimed
// in time is waited for to its end (the page's thread is applying it in
// one go). Lets go of the request.
inline int32_t storage_request_wait(storage_request* request, double bound_ms)
{
    const double deadline = emscripten_get_now() + bound_ms;
    int32_t seen = request->state.load();
    while (seen < 0) {
        double wait = -1;
        if (seen == STORAGE_PENDING) {
            wait = deadline - emscripten_get_now();
            if (wait <= 0) {
                if (request->state.compare_exchange_strong(seen, STORAGE_ABANDONED)) {
                    seen = STORAGE_ABANDONED;
                    break;
                }
                continue;  // claimed or answered meanwhile: seen holds which
            }
        }
        web_word_wait(&request->state, seen, wait);
        seen = request->state.load();
    }
    storage_request_release(request);
    return seen;
}
