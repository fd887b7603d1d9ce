// The single-thread schedule (single_schedule.cpp), as the waits see it.
#pragma once

#include "runtime/platform/wake_signal.h"

// A signal was bumped: the step that waits on it runs soon.
void single_schedule_woken(const wake_signal* signal);
