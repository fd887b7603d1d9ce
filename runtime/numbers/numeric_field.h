// Typed text as numbers: the per-keystroke judge INPUT asks about each
// numeric field, the type codes that describe INPUT's targets, and '&'
// literals (which VAL reads too).
#pragma once

#include <cstdint>
#include <string_view>

// Type codes describing an INPUT target.
constexpr uint32_t TYPE_STRING = 0x40000000;
constexpr uint32_t TYPE_FLOAT = 0x20000000;
constexpr uint32_t TYPE_UNSIGNED = 0x10000000;
constexpr uint32_t TYPE_VALIDATE_ONLY = 0x1000000;
constexpr uint32_t TYPE_SIZE_MASK = 0x1FF;
constexpr uint32_t TYPE_SINGLE = TYPE_FLOAT | 32;
constexpr uint32_t TYPE_DOUBLE = TYPE_FLOAT | 64;
constexpr uint32_t TYPE_EXTENDED = TYPE_FLOAT | 256;

// Kinds of '&' literal.
constexpr int AMPERSAND_NONE = 0;
constexpr int AMPERSAND_HEX = 1;
constexpr int AMPERSAND_OCTAL = 2;

// The kind of an '&H' / '&O' literal and, when it is one, its value.
int ampersand_literal(std::string_view text, uint64_t& value);

// Whether the field text, as typed so far, is acceptable for the target's
// type; when it is, the target holds its value. Numeric targets point at
// the variable's storage; string targets are a string_descriptor*. Never
// raises an error.
bool numeric_field_accept(std::string_view text, uint32_t type_code, void* target);
