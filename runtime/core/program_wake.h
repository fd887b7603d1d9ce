// The program thread's wake signal. The signal itself, and how a thread
// blocks on it, is the schedule's (runtime/platform/wake_signal.h): threads
// block on a condition variable, the page's one thread yields.
#pragma once

#include "runtime/platform/wake_signal.h"

// The program thread's signal: keys, Pause and Break, the stop of the
// program, pending events and the display side's answers all bump it.
extern wake_signal program_wake;
