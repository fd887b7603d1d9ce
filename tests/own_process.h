// A check that a statement ends the process with a given status and writes
// what a pattern matches to standard error, seen from outside the process.
// Where GoogleTest has death tests this is EXPECT_EXIT. A WebAssembly
// program under Node has none, since it cannot start a child of its own:
// there the test program starts itself again through Node, runs the test
// in that process up to the check, runs the statement there and reads its
// status and standard error back. The test runs again from its start in
// the second process, as in GoogleTest's "threadsafe" death tests, so what
// the test does before the check must be safe to do twice.
#pragma once

#include <gtest/gtest.h>

#if GTEST_HAS_DEATH_TEST

#define EXPECT_PROCESS_EXIT(statement, status, stderr_pattern) \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(status), stderr_pattern)

// Death tests need nothing made before the tests run.
inline void own_process_init(int, char**) {}

#else

#include <string>

enum class own_process_role {
    check_from_outside,  // start the process, then check its end here
    run_here,            // this process was started for this check
    skip,                // this process was started for another check
};

// Reads the options a started process is given, makes the run's test folder
// (on the host's disk, shared with the processes started for checks) and
// names it in DQ7_TEST_DIRECTORY. Called from main before the tests run.
void own_process_init(int argc, char** argv);

// What this process does at the current test's next check.
own_process_role own_process_next();

// In a started process: the statement came back without ending the process.
[[noreturn]] void own_process_returned();

// Starts the process for the current test's last check and compares its end.
void own_process_check(int status, const std::string& stderr_pattern);

#define EXPECT_PROCESS_EXIT(statement, status, stderr_pattern)                  \
    switch (own_process_next()) {                                               \
    case own_process_role::run_here:                                            \
        { statement; }                                                          \
        own_process_returned();                                                 \
    case own_process_role::check_from_outside:                                  \
        own_process_check(status, stderr_pattern);                              \
        break;                                                                  \
    case own_process_role::skip:                                                \
        break;                                                                  \
    }

#endif
