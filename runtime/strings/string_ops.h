// String functions and statements over descriptors. String results are
// temporaries, a constant (the one-character strings that CHR$ gives, and a
// one-character range that MID$, LEFT$, RIGHT$ or a trim takes of a string
// it may not narrow in place), or an argument handed back (unchanged, or
// rewritten in place when it is a disposable temporary). Operations that
// build a new result
// release a temporary argument themselves; those that return a number
// leave their arguments to the statement's temp_release. Truth values are
// -1 and 0; positions are 1-based.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

string_descriptor* string_concat(string_descriptor* a, string_descriptor* b);

int32_t string_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_not_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_less(const string_descriptor* a, const string_descriptor* b);
int32_t string_greater(const string_descriptor* a, const string_descriptor* b);
int32_t string_less_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_greater_equal(const string_descriptor* a, const string_descriptor* b);

string_descriptor* string_mid(string_descriptor* s, int32_t start, int32_t length, bool length_given);
string_descriptor* string_left(string_descriptor* s, int32_t count);
string_descriptor* string_right(string_descriptor* s, int32_t count);
string_descriptor* string_ltrim(string_descriptor* s);
string_descriptor* string_rtrim(string_descriptor* s);
string_descriptor* string_upper(string_descriptor* s);
string_descriptor* string_lower(string_descriptor* s);

// One of the 256 constant one-character strings (an empty temporary on error).
string_descriptor* string_chr(int32_t code);
int32_t string_asc(const string_descriptor* s);
int32_t string_asc_at(const string_descriptor* s, uint32_t position);
int32_t string_len(const string_descriptor* s);
string_descriptor* string_space(int32_t count);
string_descriptor* string_repeat(int32_t count, uint8_t byte);
int32_t string_instr(int32_t start, const string_descriptor* haystack, const string_descriptor* needle,
                     bool start_given);

void string_mid_assign(string_descriptor* dst, int32_t start, int32_t length, const string_descriptor* src,
                       bool length_given);
void string_lset(string_descriptor* dst, const string_descriptor* src);
void string_rset(string_descriptor* dst, const string_descriptor* src);
