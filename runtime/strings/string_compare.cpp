#include <cstring>

#include "runtime/strings/string_compare.h"

// Bytes compared as unsigned values over the common length, then lengths:
// negative, zero or positive as a sorts before, with or after b.
static int string_order(const string_descriptor* a, const string_descriptor* b)
{
    int32_t common = a->length < b->length ? a->length : b->length;
    if (common > 0) {
        int bytes = std::memcmp(a->chars, b->chars, common);
        if (bytes != 0)
            return bytes;
    }
    return (a->length > b->length) - (a->length < b->length);
}

static int32_t truth(bool holds)
{
    return holds ? -1 : 0;
}

int32_t string_equal(const string_descriptor* a, const string_descriptor* b)
{
    if (a->length != b->length)
        return 0;
    // Most comparisons are against a key or a short word: a plain loop beats
    // the library call there.
    if (a->length <= 8) {
        for (int32_t i = 0; i < a->length; ++i)
            if (a->chars[i] != b->chars[i])
                return 0;
        return -1;
    }
    return truth(std::memcmp(a->chars, b->chars, a->length) == 0);
}

int32_t string_not_equal(const string_descriptor* a, const string_descriptor* b)
{
    return ~string_equal(a, b);
}

int32_t string_less(const string_descriptor* a, const string_descriptor* b)
{
    return truth(string_order(a, b) < 0);
}

int32_t string_greater(const string_descriptor* a, const string_descriptor* b)
{
    return truth(string_order(a, b) > 0);
}

int32_t string_less_equal(const string_descriptor* a, const string_descriptor* b)
{
    return truth(string_order(a, b) <= 0);
}

int32_t string_greater_equal(const string_descriptor* a, const string_descriptor* b)
{
    return truth(string_order(a, b) >= 0);
}
