// The PRINT statement of a program body: each item goes through the fit
// check and is printed; a comma advances to the next zone; a statement
// that does not end with ';' or ',' ends the line.
#pragma once

#include "runtime/numbers/number_to_text.h"
#include "runtime/screen/print.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/string_substring.h"

inline void print_item(string_descriptor* item)
{
    print_fit_check(item);
    print_string(item, false);
}

// A number prints as its text followed by one space.
inline void print_number_item(float value)
{
    print_item(string_concat(single_to_text(value), string_literal<" ">()));
}

inline void print_line_end()
{
    print_string(empty_string, true);
}
