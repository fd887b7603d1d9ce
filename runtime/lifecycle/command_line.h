// The command line after the program name, as COMMAND$ returns it.
#pragma once

#include <string>

#include "runtime/strings/string_descriptor.h"

// A permanent string made at start-up.
extern string_descriptor* command_line;

// Arguments 1 to argc - 1 joined by single spaces; empty for argc <= 1.
std::string command_line_join(int argc, char** argv);
