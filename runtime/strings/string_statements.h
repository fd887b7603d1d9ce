// The MID$ statement, LSET and RSET: they write into an existing string and
// never change its length. Positions are 1-based.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

void string_mid_assign(string_descriptor* dst, int32_t start, int32_t length, const string_descriptor* src,
                       bool length_given);
void string_lset(string_descriptor* dst, const string_descriptor* src);
void string_rset(string_descriptor* dst, const string_descriptor* src);
