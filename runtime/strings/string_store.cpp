// The strings' start and the constant strings it makes.
#include "runtime/strings/string_store.h"

#include <cstring>

#include "runtime/strings/string_create.h"
#include "runtime/strings/string_stores.h"

string_descriptor* empty_string = nullptr;
string_descriptor* one_space_string = nullptr;

// Permanent low-area strings, each with its header.
static void string_constants_init()
{
    stores.low_top -= 8;
    std::memset(stores.low_base + stores.low_top, 0, 8);
    empty_string = string_new_low(0, false);
    one_space_string = string_new_low(1, false);
    one_space_string->chars[0] = ' ';
}

void strings_start()
{
    string_stores_init();
    string_constants_init();
}
