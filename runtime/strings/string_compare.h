// String comparisons: byte by byte as unsigned values, then by length.
// Truth values are -1 and 0; the arguments are left to the statement's
// temp_release.
#pragma once

#include <cstdint>

#include "runtime/strings/string_descriptor.h"

int32_t string_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_not_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_less(const string_descriptor* a, const string_descriptor* b);
int32_t string_greater(const string_descriptor* a, const string_descriptor* b);
int32_t string_less_equal(const string_descriptor* a, const string_descriptor* b);
int32_t string_greater_equal(const string_descriptor* a, const string_descriptor* b);
