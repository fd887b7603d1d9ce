// Tests that need a thread of their own (a second party running at the
// same time as the test) cannot run in the single-thread WebAssembly build,
// where the whole program shares the page's one thread; they skip there.
#pragma once

#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool THREADS_AVAILABLE = false;
#define SKIP_WITHOUT_THREADS()                                                                  \
    GTEST_SKIP() << "needs a thread of its own; this single-thread build runs everything on the " \
                    "page's one thread"
#else
constexpr bool THREADS_AVAILABLE = true;
#define SKIP_WITHOUT_THREADS() static_cast<void>(0)
#endif
