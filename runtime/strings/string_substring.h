// Joining strings and taking ranges of them: +, MID$, LEFT$, RIGHT$,
// LTRIM$, RTRIM$, UCASE$ and LCASE$. A result is a temporary, a constant
// (the one-character string of a one-character range taken of a string
// that may not be narrowed in place, as CHR$ gives it), or the argument
// handed back (unchanged, or rewritten in place when it is a disposable
// temporary). An operation that builds a new result releases a temporary
// argument itself. Positions are 1-based.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

string_descriptor* string_concat(string_descriptor* a, string_descriptor* b);

string_descriptor* string_mid(string_descriptor* s, int32_t start, int32_t length, bool length_given);
string_descriptor* string_left(string_descriptor* s, int32_t count);
string_descriptor* string_right(string_descriptor* s, int32_t count);
string_descriptor* string_ltrim(string_descriptor* s);
string_descriptor* string_rtrim(string_descriptor* s);
string_descriptor* string_upper(string_descriptor* s);
string_descriptor* string_lower(string_descriptor* s);
