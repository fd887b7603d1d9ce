// The strings as the rest of the runtime starts and uses them: the start
// of the stores string characters live in (the string heap and the
// low-memory string area, each with a list of its strings in address
// order, string_stores.h), of the temporary list that statements release
// in one step, and the constant strings made then.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/strings/string_descriptor.h"
#include "runtime/strings/temporaries.h"

// The constant strings made at start-up.
extern string_descriptor* empty_string;      // "", used to end a PRINT line
extern string_descriptor* one_space_string;  // " ", used to reach the next zone

// The strings' start: the stores, then the constants. The conventional
// memory block must be clear by then, since the constants live in its low area.
void strings_start();

