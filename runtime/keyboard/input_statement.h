// INPUT and LINE INPUT: one typed line into variables, edited on screen
// key by key, each keystroke judged against the variable being typed.
#pragma once

#include <cstdint>

struct input_argument {
    void* target;    // the variable's storage; a string_descriptor* for strings
    uint32_t type;   // its type code (numbers/numeric_field.h); bit 9 on a string
                     // first variable makes the statement a LINE INPUT
};

constexpr uint32_t TYPE_LINE_INPUT = 0x200;
constexpr int32_t INPUT_MAX_VARIABLES = 256;

// Filled by the statement before the call, from entry 1.
extern input_argument input_arguments[INPUT_MAX_VARIABLES + 1];

// Reads the line into variables 1 .. count; ends with a line break unless
// the statement ends in ';'. Returns at once when the program is stopped.
void input_statement(int32_t count, bool newline);
