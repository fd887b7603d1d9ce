// The MID$ statement, LSET and RSET: they write into an existing string and
// never change its length.
#include <cstring>

#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_statements.h"
#include "runtime/strings/string_store.h"

// Copies source bytes over characters dst already has, so nothing is allocated and a temporary
// source stays listed for the statement's release. string_mid_assign clips a 1-based range to both
// strings, while LSET and RSET share set_aligned, which pads with spaces. All three do nothing
// while new_error is set.
void string_mid_assign(string_descriptor* dst, int32_t start, int32_t length, const string_descriptor* src,
                       bool length_given)
{
    if (new_error || dst == empty_string)
        return;
    int64_t count = length_given ? length : src->length;
    int64_t from = start;
    int64_t skip = 0;
    // Positions before 1 use up source bytes: start -1 with length 4 gives skip 2 and count 2, so
    // the source's third and fourth bytes land at position 1.
    if (from < 1) {
        skip = 1 - from;
        count -= skip;
        from = 1;
    }
    if (count <= 0 || from > dst->length || skip >= src->length)
        return;
    if (count > dst->length - from + 1)
        count = dst->length - from + 1;
    if (count > src->length - skip)
        count = src->length - skip;
    uint8_t* to = dst->chars + from - 1;
    const uint8_t* source = src->chars + skip;
    if (to != source)
        std::memmove(to, source, static_cast<size_t>(count));
}

// The part of src that fits, placed at `offset` in dst, spaces elsewhere.
static void set_aligned(string_descriptor* dst, const string_descriptor* src, bool right)
{
    int32_t n = src->length < dst->length ? src->length : dst->length;
    int32_t offset = right ? dst->length - n : 0;
    // Copied before the padding, which could otherwise overwrite source bytes that overlap dst.
    std::memmove(dst->chars + offset, src->chars, n);
    if (right)
        std::memset(dst->chars, ' ', offset);
    else
        std::memset(dst->chars + n, ' ', dst->length - n);
}

void string_lset(string_descriptor* dst, const string_descriptor* src)
{
    if (!new_error)
        set_aligned(dst, src, false);
}

void string_rset(string_descriptor* dst, const string_descriptor* src)
{
    if (!new_error)
        set_aligned(dst, src, true);
}
