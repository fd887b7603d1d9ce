// The temporary list's record and count, its start, and its rare growth,
// which the inline registration calls.
#include "runtime/strings/temporaries.h"

#include <cstdlib>

temporary_list temporaries;
uint32_t temp_count = 1;

void temporaries_init(uint32_t capacity)
{
    temporaries.capacity = capacity;
    temporaries.entries = static_cast<string_descriptor**>(std::calloc(capacity + 1, sizeof(string_descriptor*)));
    temp_count = 1;
}

void temp_list_grow()
{
    const uint64_t capacity = uint64_t{temporaries.capacity} * 2;
    temporaries.entries = descriptor_array_resize(temporaries.entries, capacity + 1, UINT32_MAX, 511);
    temporaries.capacity = static_cast<uint32_t>(capacity);
}
