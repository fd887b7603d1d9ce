// CHR$, ASC, LEN, SPACE$, STRING$ and INSTR.
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_stores.h"

string_descriptor* string_chr(int32_t code)
{
    if (new_error)
        return string_new(0, true);
    if (code < 0 || code > 255) {
        error_raise(5);
        return string_new(0, true);
    }
    // Shared by every caller and not allocated here, so the result must not be written through.
    return &one_character_strings[code];
}

int32_t string_asc(const string_descriptor* s)
{
    return string_asc_at(s, 1);
}

int32_t string_asc_at(const string_descriptor* s, uint32_t position)
{
    if (new_error)
        return 0;
    // An empty string fails even at position 1, so string_asc of "" raises error 5.
    if (position < 1 || position > static_cast<uint32_t>(s->length)) {
        error_raise(5);
        return 0;
    }
    return s->chars[position - 1];
}

int32_t string_len(const string_descriptor* s)
{
    return s->length;
}

string_descriptor* string_repeat(int32_t count, uint8_t byte)
{
    // Clamped before the unsigned cast, where -1 would ask for 4294967295 bytes.
    if (count < 0)
        count = 0;
    string_descriptor* d = string_new(static_cast<uint32_t>(count), true);
    std::memset(d->chars, byte, count);
    return d;
}

string_descriptor* string_space(int32_t count)
{
    return string_repeat(count, ' ');
}

int32_t string_instr(int32_t start, const string_descriptor* haystack, const string_descriptor* needle,
                     bool start_given)
{
    if (!start_given)
        start = 1;
    // Tested before the needle, so an empty needle in an empty haystack gives 0, not start.
    if (haystack->length == 0)
        return 0;
    if (start <= 0) {
        if (needle->length == 0)
            return 0;
        start = 1;
    }
    if (start > haystack->length)
        return 0;
    if (needle->length == 0)
        return start;
    // The last position where the needle still fits: lengths 5 and 3 give 3. A needle longer than
    // the haystack gives 0 or less, which the next test rejects.
    int64_t last_start = int64_t{haystack->length} - needle->length + 1;
    if (start > last_start)
        return 0;
    const uint8_t first = needle->chars[0];
    // memchr skips to the next possible first byte and memcmp checks the whole needle there. For
    // "ABC" in "ABABC", position 1 fails, the search from 2 lands on 3, and 3 is returned.
    for (int64_t at = start; at <= last_start; ++at) {
        const uint8_t* hit = static_cast<const uint8_t*>(
            std::memchr(haystack->chars + at - 1, first, static_cast<size_t>(last_start - at + 1)));
        if (!hit)
            return 0;
        at = hit - haystack->chars + 1;
        if (std::memcmp(hit, needle->chars, needle->length) == 0)
            return static_cast<int32_t>(at);
    }
    return 0;
}
