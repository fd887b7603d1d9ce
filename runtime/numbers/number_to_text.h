// Numbers as text, as STR$ returns them and PRINT shows them: non-negative
// values start with one space where a minus sign would stand; there is no
// trailing space. Every result is a temporary string.
#pragma once

#include <cstdint>

#include "runtime/core/extended.h"
#include "runtime/strings/string_descriptor.h"

string_descriptor* int8_to_text(int8_t value);
string_descriptor* int16_to_text(int16_t value);
string_descriptor* int32_to_text(int32_t value);
string_descriptor* int64_to_text(int64_t value);
string_descriptor* uint8_to_text(uint8_t value);
string_descriptor* uint16_to_text(uint16_t value);
string_descriptor* uint32_to_text(uint32_t value);
string_descriptor* uint64_to_text(uint64_t value);
// Up to 7 significant digits; 'E' before an exponent.
string_descriptor* single_to_text(float value);
// Up to 16 significant digits; 'D' before an exponent.
string_descriptor* double_to_text(double value);
// As the nearest double.
string_descriptor* extended_to_text(extended value);
