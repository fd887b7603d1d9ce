#include <gtest/gtest.h>

#include <cstdio>

#include "tests/own_process.h"
#include "tests/thread_of_its_own.h"
#include "tests/test_directory.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Every test here drives a running program from the test's own thread
    // (keys typed and the screen read while the program body runs, a
    // dialog answered while it waits): none runs without threads, and the
    // run says so rather than counting them as passed.
    if (!THREADS_AVAILABLE) {
        std::printf("[  SKIPPED ] %d tests: every integration test needs a thread of its own beside the program; "
                    "this single-thread build runs everything on the page's one thread\n",
                    ::testing::UnitTest::GetInstance()->total_test_count());
        return 0;
    }
    // The runtime's threads run inside each death test's child, so children
    // are started afresh rather than forked from a threaded parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Made before any child starts, so that every child inherits it.
    own_process_init(argc, argv);
    test_directory();
    return RUN_ALL_TESTS();
}
