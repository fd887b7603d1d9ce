// MID$, LEFT$, RIGHT$, LTRIM$, RTRIM$, UCASE$ and LCASE$: each takes a range
// of its argument (or rewrites its bytes) and either hands the argument
// back, narrows a disposable temporary in place, gives the constant string
// of a one-character range, or makes a fresh copy.
#include <cstdint>
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/string_substring.h"

static string_descriptor* take_range(string_descriptor* s, int32_t start, int32_t length)
{
    if (start == 1 && length == s->length)
        return s;
    if (string_is_disposable(s)) {
        s->chars += start - 1;
        s->length = length;
        return s;
    }
    // One character is the constant string CHR$ gives for it: no
    // descriptor, no heap bytes and no temporary entry for the statement's
    // release to undo. The game reads one character of a name at a time.
    if (length == 1) {
        string_descriptor* one = &one_character_strings[s->chars[start - 1]];
        if (s->is_temporary)
            string_free(s);
        return one;
    }
    string_descriptor* copy = string_temp_copy(s->chars + start - 1, length);
    if (s->is_temporary)
        string_free(s);
    return copy;
}

// A disposable temporary that is the last string of the heap has nothing
// but free bytes after it: a join onto it grows it where it stands, so a
// chain of joins hands one temporary on instead of registering a new one
// per join. False when the free bytes do not reach.
static bool join_in_place(string_descriptor* a, string_descriptor* b)
{
    if (!string_is_disposable(a) || a->list_slot != stores.heap_list.count - 1)
        return false;
    const size_t end = size_t(a->chars - stores.heap_base) + a->length + b->length;
    if (end + HEAP_SLACK > stores.heap_size)
        return false;
    std::memcpy(a->chars + a->length, b->chars, b->length);
    a->length += b->length;
    if (end + HEAP_SLACK > stores.heap_used)
        stores.heap_used = end + HEAP_SLACK;
    if (b->is_temporary)
        string_free(b);
    return true;
}

string_descriptor* string_concat(string_descriptor* a, string_descriptor* b)
{
    if (b->length == 0)
        return a;
    if (a->length == 0)
        return b;
    // A length is a signed 32-bit count: a longer join is refused, giving
    // the empty string, rather than wrapping to a negative length.
    const int64_t length = int64_t{a->length} + b->length;
    const bool fits = length <= INT32_MAX;
    if (!fits)
        error_raise(14);
    if (fits && a != b && join_in_place(a, b))
        return a;
    string_descriptor* joined = string_new(fits ? static_cast<uint32_t>(length) : 0, true);
    if (fits) {
        std::memcpy(joined->chars, a->chars, a->length);
        std::memcpy(joined->chars + a->length, b->chars, b->length);
    }
    if (a->is_temporary)
        string_free(a);
    if (b->is_temporary)
        string_free(b);
    return joined;
}

string_descriptor* string_mid(string_descriptor* s, int32_t start, int32_t length, bool length_given)
{
    int64_t from = start, count;
    if (length_given) {
        count = length;
        if (from < 1) {
            count -= 1 - from;
            from = 1;
        }
        if (count < 1 || from > s->length)
            from = 1, count = 0;
        else if (from + count - 1 > s->length)
            count = s->length - from + 1;
    } else {
        if (from < 1)
            from = 1;
        count = s->length - from + 1;
        if (count <= 0)
            from = 1, count = 0;
    }
    return take_range(s, static_cast<int32_t>(from), static_cast<int32_t>(count));
}

static int32_t clamp_count(const string_descriptor* s, int32_t count)
{
    return count < 0 ? 0 : count > s->length ? s->length : count;
}

string_descriptor* string_left(string_descriptor* s, int32_t count)
{
    return take_range(s, 1, clamp_count(s, count));
}

string_descriptor* string_right(string_descriptor* s, int32_t count)
{
    int32_t n = clamp_count(s, count);
    return take_range(s, s->length - n + 1, n);
}

string_descriptor* string_ltrim(string_descriptor* s)
{
    int32_t skip = 0;
    while (skip < s->length && s->chars[skip] == ' ')
        ++skip;
    return take_range(s, skip + 1, s->length - skip);
}

string_descriptor* string_rtrim(string_descriptor* s)
{
    int32_t keep = s->length;
    while (keep > 0 && s->chars[keep - 1] == ' ')
        --keep;
    return take_range(s, 1, keep);
}

static string_descriptor* map_case(string_descriptor* s, uint8_t first, uint8_t last, bool set_bit)
{
    if (s->length == 0)
        return s;
    string_descriptor* out = s;
    if (!string_is_disposable(s)) {
        out = string_temp_copy(s->chars, s->length);
        if (s->is_temporary)
            string_free(s);
    }
    for (int32_t i = 0; i < out->length; ++i) {
        uint8_t c = out->chars[i];
        if (c >= first && c <= last)
            out->chars[i] = set_bit ? c | 0x20 : c & ~0x20;
    }
    return out;
}

string_descriptor* string_upper(string_descriptor* s)
{
    return map_case(s, 'a', 'z', false);
}

string_descriptor* string_lower(string_descriptor* s)
{
    return map_case(s, 'A', 'Z', true);
}
