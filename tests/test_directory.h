// The private folder a test run writes its logs and files into, so that two
// runs on one machine never meet in a shared name.
#pragma once

#include <string>

// Made on first use (under $TMPDIR, else /tmp) by the process that starts
// the run, and removed with everything in it when that process exits. The
// processes it starts (death-test children, programs under test) inherit
// it through the environment and use the same folder. Ends in '/'.
const std::string& test_directory();
