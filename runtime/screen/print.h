// Character output to the destination image: cells, the cursor, line
// breaks with the deferred break at the right edge, scrolling of the text
// window, and the control characters 7, 9-13 and 28-31.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

void print_string(const string_descriptor* s, bool newline);
void print_fit_check(const string_descriptor* s);
void print_newline();
void print_comma();
void put_char_at_cursor(uint8_t code);
