// Numbers as their raw little-endian byte images and back. Reads take the
// bytes from the start of the string and raise error 5 (giving 0) when it
// is shorter than the width. MBF is the legacy Microsoft binary format.
#pragma once

#include <cstdint>

#include "runtime/core/extended.h"
#include "runtime/strings/string_descriptor.h"

string_descriptor* string_make_int8(int8_t value);
string_descriptor* string_make_uint8(uint8_t value);
string_descriptor* string_make_int16(int16_t value);
string_descriptor* string_make_uint16(uint16_t value);
string_descriptor* string_make_int32(int32_t value);
string_descriptor* string_make_uint32(uint32_t value);
string_descriptor* string_make_int64(int64_t value);
string_descriptor* string_make_uint64(uint64_t value);
string_descriptor* string_make_single(float value);
string_descriptor* string_make_double(double value);
// The 80-bit value followed by zeros: 32 bytes.
string_descriptor* string_make_extended(extended value);
// (bits + 7) / 8 bytes of the value masked to bits (1 to 64).
string_descriptor* string_make_bits(uint64_t value, int32_t bits);
// Error 5 and "" when the value's exponent has no MBF form.
string_descriptor* string_make_mbf_single(float value);
string_descriptor* string_make_mbf_double(double value);

int8_t string_read_int8(const string_descriptor* s);
uint8_t string_read_uint8(const string_descriptor* s);
int16_t string_read_int16(const string_descriptor* s);
uint16_t string_read_uint16(const string_descriptor* s);
int32_t string_read_int32(const string_descriptor* s);
uint32_t string_read_uint32(const string_descriptor* s);
int64_t string_read_int64(const string_descriptor* s);
uint64_t string_read_uint64(const string_descriptor* s);
float string_read_single(const string_descriptor* s);
double string_read_double(const string_descriptor* s);
// The first 10 bytes; the string must hold at least 32.
extended string_read_extended(const string_descriptor* s);
uint64_t string_read_bits(const string_descriptor* s, int32_t bits);
int64_t string_read_signed_bits(const string_descriptor* s, int32_t bits);
float string_read_mbf_single(const string_descriptor* s);
double string_read_mbf_double(const string_descriptor* s);
