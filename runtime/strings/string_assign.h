// Assignment, the one way a string variable takes a new value.
#pragma once

#include "runtime/strings/string_descriptor.h"

// dst = src; consumes a temporary src.
string_descriptor* string_assign(string_descriptor* dst, string_descriptor* src);
