// The single-thread schedule: the page's thread runs everything. The
// program body starts from a task of its own once start-up has handed the
// thread back to the browser, and from then on runs until it waits, when it
// yields (single_yield.h). The timer and display loop steps are run by the
// page's timers: each pass says when the next is due, and a bump of the
// step's signal brings it forward to the next task. A step never waits.
#include "runtime/platform/schedule.h"

#include <emscripten/emscripten.h>

#include <cmath>

#include "runtime/platform/web/single_schedule.h"
#include "runtime/platform/web/single_yield.h"

struct scheduled_step {
    schedule_step step;
    int timer = 0;          // the page's timer that runs the next pass; 0 none
    double due = INFINITY;  // when that timer fires
    bool done = false;      // the step answered STEP_DONE
};

// Set once when the schedule starts.
static void (*program_entry)() = nullptr;
static scheduled_step steps[2];

// A pass that ends the process throws the runtime's exit out of compiled
// code; the page's onExit has then said so. The timers are kept by number
// on the JavaScript side (Node's are objects, not numbers).
EM_JS(int, web_single_step_after, (double ms, int which), {
    var timers = Module.dq7StepTimers || (Module.dq7StepTimers = {next: 1, held: {}});
    var id = timers.next++;
    timers.held[id] = setTimeout(function() {
        delete timers.held[id];
        try {
            Module['_web_single_step'](which);
        } catch (e) {
            if (!runtimeLeft(e))
                throw e;
        }
    }, ms);
    return id;
});

EM_JS(void, web_single_timer_cancel, (int id), {
    var timers = Module.dq7StepTimers;
    if (timers && timers.held[id] !== undefined) {
        clearTimeout(timers.held[id]);
        delete timers.held[id];
    }
});

// The program starts through an export without arguments of its own: when
// it yields, Asyncify resumes it by calling the same export again.
EM_JS(void, web_single_program_later, (), {
    setTimeout(function() {
        try {
            Module['_web_single_program']();
        } catch (e) {
            if (!runtimeLeft(e))
                throw e;
        }
    }, 0);
});

// The next pass of step `which` in `ms` at the latest.
static void step_arm(int which, double ms)
{
    scheduled_step& s = steps[which];
    const double due = emscripten_get_now() + ms;
    if (s.done || (s.timer != 0 && s.due <= due))
        return;
    if (s.timer != 0)
        web_single_timer_cancel(s.timer);
    s.due = due;
    s.timer = web_single_step_after(ms, which);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_single_step(int which)
{
    scheduled_step& s = steps[which];
    s.timer = 0;
    s.due = INFINITY;
    if (s.done)
        return;
    const int64_t wait_ms = s.step.run();
    if (wait_ms == STEP_DONE) {
        s.done = true;
        return;
    }
    step_arm(which, static_cast<double>(wait_ms));
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_single_program()
{
    single_program_enter();
    program_entry();
}

void single_schedule_woken(const wake_signal* signal)
{
    for (int which = 0; which < 2; ++which)
        if (steps[which].step.signal == signal)
            step_arm(which, 0);
}

void platform_schedule_start(void (*program)(), const schedule_step& timer, const schedule_step& display)
{
    program_entry = program;
    steps[0].step = timer;
    steps[1].step = display;
    // From here on only the program body waits; main goes on to open the
    // window and hands the thread back to the browser.
    single_program_leave();
    web_single_program_later();
    step_arm(0, 0);
    step_arm(1, 0);
}
