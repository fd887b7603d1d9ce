// The runtime's waits on the page's one thread: a wait of the program
// yields to the browser until what it waits for is changed (a wake signal
// bumped, a word of the page's answer written) or its deadline passes; a
// bump of a step's signal runs that step soon (single_schedule.cpp). The
// waiting program never looks in between: it is resumed by the change.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include "runtime/platform/wake_signal.h"
#include "runtime/platform/threads.h"
#include "runtime/platform/web/single_schedule.h"
#include "runtime/platform/web/single_yield.h"
#include "runtime/platform/web/web_wait.h"

void wake_notify(wake_signal& signal)
{
    signal.sequence.fetch_add(1, std::memory_order_acq_rel);
    single_yield_wake(&signal);
    single_schedule_woken(&signal);
}

bool wake_wait(wake_signal& signal, uint32_t seen, int64_t timeout_ms)
{
    // Only the program waits; a step is run again when woken instead.
    const double deadline = emscripten_get_now() + static_cast<double>(timeout_ms);
    while (wake_sequence(signal) == seen) {
        const double left = deadline - emscripten_get_now();
        if (left <= 0 || !single_program_running())
            return false;
        single_yield(&signal, left);
    }
    return true;
}

void platform_sleep_ms(unsigned milliseconds)
{
    const double deadline = emscripten_get_now() + milliseconds;
    for (;;) {
        const double left = deadline - emscripten_get_now();
        if (left <= 0 || !single_program_running())
            return;
        single_yield(nullptr, left);
    }
}

// There are no other threads: the schedule runs what would have had one.
void platform_thread_start(void (*)())
{
    emscripten_run_script("throw new Error('dq7: a thread was asked for in the single-thread build')");
}

bool web_may_wait()
{
    return single_program_running();
}

void web_word_wait(std::atomic<int32_t>* word, int32_t seen, double timeout_ms)
{
    if (word->load() == seen)
        single_yield(word, timeout_ms);
}

void web_word_wake(std::atomic<int32_t>* word)
{
    single_yield_wake(word);
}

void web_page_post(void (*fn)())
{
    emscripten_set_timeout([](void* f) { reinterpret_cast<void (*)()>(f)(); }, 0, reinterpret_cast<void*>(fn));
}
