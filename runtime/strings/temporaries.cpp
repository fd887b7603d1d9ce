// The temporary list's record and count, and its rare growth, which the
// inline registration calls.
#include "runtime/strings/temporaries.h"

#include <cstdlib>

#include "runtime/errors/error_raise.h"

temporary_list temporaries;
uint32_t temp_count = 1;

void temp_list_grow()
{
    uint64_t capacity = uint64_t{temporaries.capacity} * 2;
    auto* grown = capacity < UINT32_MAX
                      ? static_cast<string_descriptor**>(
                            std::realloc(temporaries.entries, (capacity + 1) * sizeof(string_descriptor*)))
                      : nullptr;
    if (!grown)
        error_raise(511);
    temporaries.entries = grown;
    temporaries.capacity = static_cast<uint32_t>(capacity);
}
