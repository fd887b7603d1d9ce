#include "runtime/core/program_wake.h"

// wake_notify and wake_wait belong to the schedule: threads block on the
// signal, the page's one thread yields (runtime/platform/*/).
wake_signal program_wake;
