/*
 * Runs the registered GoogleTest tests.
 */
#include <gtest/gtest.h>

#include "tests/own_process.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has already removed its own flags from argv.
    own_process_init(argc, argv);
    return RUN_ALL_TESTS();
}
