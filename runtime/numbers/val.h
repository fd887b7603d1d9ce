// VAL: the number at the start of a string.
#pragma once

#include "runtime/core/extended.h"
#include "runtime/strings/string_descriptor.h"

// The number at the start of the string, forgivingly read.
extended string_to_number(const string_descriptor* s);
