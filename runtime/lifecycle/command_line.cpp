/*
 * Joins the program's arguments into one string and defines the command_line pointer, null at
 * first.
 */
#include "runtime/lifecycle/command_line.h"

string_descriptor* command_line = nullptr;

std::string command_line_join(int argc, char** argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    return joined;
}
