#include "runtime/platform/web/single_yield.h"

#include <emscripten/emscripten.h>

// Main may wait until the schedule starts the program body; a test
// program that starts none waits in main throughout.
static bool program_running = true;
// What the yielded program waits for; null while it runs, or when it
// sleeps for a time only.
static const void* yielded_for = nullptr;

// The Asyncify import: unwinds the program to the browser; resumed by the
// deadline's timer or by Module.dq7Resume. The resume runs from a task of
// its own (a microtask once the current one ends), never from inside
// compiled code: rewinding needs an empty stack. A resume that comes after
// the other one already ran does nothing.
EM_JS(void, web_single_yield, (double timeout_ms), {
    return Asyncify.handleSleep(function(wakeUp) {
        var done = false;
        var timer = 0;
        var resume = function() {
            if (done)
                return;
            done = true;
            clearTimeout(timer);
            if (Module.dq7Resume === resume)
                Module.dq7Resume = null;
            try {
                wakeUp(0);
            } catch (e) {
                // The program ended the process while it ran.
                if (!runtimeLeft(e))
                    throw e;
            }
        };
        Module.dq7Resume = resume;
        // The page's timers count whole milliseconds and drop the fraction:
        // rounded down, the timer would fire just before the deadline and
        // the wait would yield once more for the rest.
        if (timeout_ms >= 0)
            timer = setTimeout(resume, Math.min(Math.ceil(timeout_ms), 0x7fffffff));
    });
});

EM_JS(void, web_single_resume_soon, (), {
    var resume = Module.dq7Resume;
    if (resume)
        queueMicrotask(resume);
});

bool single_program_running()
{
    return program_running;
}

void single_program_leave()
{
    program_running = false;
}

void single_program_enter()
{
    program_running = true;
}

void single_yield(const void* waited_on, double timeout_ms)
{
    if (!program_running)
        return;
    yielded_for = waited_on;
    program_running = false;
    web_single_yield(timeout_ms);
    program_running = true;
    yielded_for = nullptr;
}

void single_yield_wake(const void* waited_on)
{
    if (waited_on && yielded_for == waited_on)
        web_single_resume_soon();
}
