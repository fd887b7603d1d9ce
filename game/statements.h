// Shorthand for the statements of the game's program body.
#pragma once

#include <cstdint>

#include "runtime/screen/print_statement.h"
#include "runtime/statements/statement.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_compare.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_substring.h"

// The end of the statement at source line `line`.
inline void S(uint32_t line)
{
    statement_end(line);
}

// A numbered line label at source line `line`.
inline void L(uint32_t line)
{
    label_step(line);
}

// IF over strings at source line `line`: the comparison's temporaries go
// before the branch, an error in it takes the THEN branch after the dialog.
inline bool IF_TEXT(int32_t truth, uint32_t line)
{
    const bool taken = string_condition(truth);
    statement_end(line);
    return taken;
}

// IF over numbers at source line `line`.
inline bool IF_NUMBER(bool holds, uint32_t line)
{
    const bool taken = condition(holds);
    statement_end(line);
    return taken;
}

// A string literal of the program: text<"1">(), one constant per literal.
template <literal_text T>
constexpr string_descriptor* text()
{
    return string_literal<T>();
}

// A PRINT item of literal text. The game keeps such text in a permanent
// string of its own while printing it.
void print_text_item(string_descriptor* literal);

// PRINT prompt; "? " and INPUT of one variable, then the program's end if
// it was stopped while waiting.
void input_one(string_descriptor* prompt, void* target, uint32_t type, uint32_t line);
