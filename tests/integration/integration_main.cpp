#include <gtest/gtest.h>

#include "tests/own_process.h"
#include "tests/test_directory.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The runtime's threads run inside each death test's child, so children
    // are started afresh rather than forked from a threaded parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Made before any child starts, so that every child inherits it.
    own_process_init(argc, argv);
    test_directory();
    return RUN_ALL_TESTS();
}
