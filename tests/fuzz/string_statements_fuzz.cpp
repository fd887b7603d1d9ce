// Random sequences of string statements over a few variables, each checked
// against a std::string model, with the stores' invariants checked after
// every statement: the heap list in address order with each string's slot
// and characters inside the heap, no two strings overlapping, no
// temporary left once the statement has ended, and the constant strings
// (CHR$'s and the literals') as they were made.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_statements.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/string_substring.h"
#include "runtime/strings/temporaries.h"
#include "tests/fuzz/fuzz_runtime.h"

// Operand indexes are reduced modulo this, a from the whole second byte and b from its high four
// bits: 0x21 gives a = 1 and b = 2, while 0x11 gives 1 for both, so a variable also meets itself
// as source.
constexpr int VARIABLES = 4;
constexpr int32_t LONGEST = 4000;  // well inside the string space

static void check_store()
{
    const uint8_t* previous_end = stores.heap_base;
    for (int32_t i = 0; i < stores.heap_list.count; ++i) {
        const string_descriptor* d = stores.heap_list.entries[i];
        // Gaps are allowed in the list, but a gap keeps its index: the entries after it must still
        // match their own list_slot.
        if (d == EMPTY_ENTRY)
            continue;
        if (d->list_slot != i || d->length < 0 || d->in_low_memory)
            std::abort();
        // One comparison covers both order and overlap, as previous_end is where the last string
        // seen ended: after one at offset 10 with length 5 the next may start at 15 but not at 14.
        if (d->chars < previous_end || d->chars + d->length > stores.heap_base + stores.heap_used)
            std::abort();
        previous_end = d->chars + d->length;
    }
}

static std::string text_of(const string_descriptor* d)
{
    return std::string(reinterpret_cast<const char*>(d->chars), d->length);
}

// Constants are shared between statements, so one grown in place or freed like a temporary would
// spoil later results. That is why this runs after each statement, whatever its operation was.
static void check_constants()
{
    for (int code = 0; code < 256; ++code) {
        const string_descriptor& c = one_character_strings[code];
        if (c.length != 1 || c.chars[0] != code || !string_is_constant(&c) || c.temp_slot != 0)
            std::abort();
    }
    const string_descriptor* literal = string_literal<"a literal">();
    if (text_of(literal) != "a literal" || !string_is_constant(literal))
        std::abort();
}

static std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

static std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// Four input bytes make one statement: the operation, the two variables and two argument bytes.
// The runtime and the model each work out the new text of variable a, and the two are then
// compared. A tail shorter than four bytes is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_runtime_init();
    const uint32_t mark = temp_count;
    string_descriptor* variables[VARIABLES];
    std::string model[VARIABLES];
    for (auto& v : variables)
        v = string_new(0, false);

    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t op = data[at] % 13;
        const int a = data[at + 1] % VARIABLES, b = (data[at + 1] >> 4) % VARIABLES;
        const int32_t n = data[at + 2] | (data[at + 3] << 8);
        // Ranges over 0 to 39, so counts of zero and counts beyond the end of a short string both
        // occur.
        const int32_t small = data[at + 2] % 40;
        std::string want;
        string_descriptor* result = nullptr;
        switch (op) {
        case 0: {  // a$ = literal of n bytes from the input itself
            const size_t length = std::min<size_t>(small, size - at);
            result = string_temp_copy(data + at, static_cast<int32_t>(length));
            want.assign(reinterpret_cast<const char*>(data + at), length);
            break;
        }
        case 1:  // a$ = a$ + b$
            // The limit is tested before any temporary is made, so a skipped statement leaves
            // nothing to release.
            if (model[a].size() + model[b].size() > LONGEST)
                continue;
            result = string_concat(variables[a], variables[b]);
            want = model[a] + model[b];
            break;
        case 2:  // a$ = LEFT$(b$, n)
            result = string_left(variables[b], small);
            want = model[b].substr(0, small);
            break;
        case 3:  // a$ = RIGHT$(b$, n)
            result = string_right(variables[b], small);
            // The count is clipped first, since the unsigned subtraction would wrap: for 5
            // characters, 2 gives the suffix from index 3 and 39 gives the whole string.
            want = model[b].substr(model[b].size() - std::min<size_t>(small, model[b].size()));
            break;
        case 4: {  // a$ = MID$(b$, start, length)
            const int32_t start = 1 + data[at + 3] % 40;
            result = string_mid(variables[b], start, small, true);
            // std::string::substr throws when its position is past the end, so a start beyond the
            // text is handled apart: with 5 characters, start 7 would ask for position 6.
            want = static_cast<size_t>(start) > model[b].size() ? "" : model[b].substr(start - 1, small);
            break;
        }
        case 5:
            result = string_upper(string_concat(variables[b], string_from_literal("", 0)));
            want = upper(model[b]);
            break;
        case 6:
            result = string_lower(variables[b]);
            want = lower(model[b]);
            break;
        case 7: {
            result = string_ltrim(variables[b]);
            const size_t first = model[b].find_first_not_of(' ');
            want = first == std::string::npos ? "" : model[b].substr(first);
            break;
        }
        case 8: {
            result = string_rtrim(variables[b]);
            const size_t last = model[b].find_last_not_of(' ');
            want = last == std::string::npos ? "" : model[b].substr(0, last + 1);
            break;
        }
        case 9:  // a$ = SPACE$(n) + STRING$(n, byte)
            result = string_concat(string_space(small), string_repeat(small, data[at + 3]));
            want = std::string(small, ' ') + std::string(small, static_cast<char>(data[at + 3]));
            break;
        case 11: {  // a$ = CHR$(byte) + b$ + literal: each join grows the first temporary
            const size_t length = std::min<size_t>(small, size - at);
            if (model[b].size() + length + 1 > LONGEST)
                continue;
            string_descriptor* joined = string_concat(string_chr(data[at + 3]), variables[b]);
            result = string_concat(joined, string_from_literal(data + at, static_cast<int32_t>(length)));
            want = static_cast<char>(data[at + 3]) + model[b] + std::string(reinterpret_cast<const char*>(data + at), length);
            break;
        }
        case 12: {  // a$ = CHR$(byte) + literal, or a constant alone: copied, never taken over
            const std::string chr(1, static_cast<char>(data[at + 3]));
            // Remainder 0 assigns a one-character constant, 1 the literal, and 2 joins both. In
            // the join the left operand is a constant, so the result needs characters of its own.
            if (small % 3 == 0) {
                result = string_chr(data[at + 3]);
                want = chr;
            } else if (small % 3 == 1) {
                result = string_literal<"a literal">();
                want = "a literal";
            } else {
                result = string_concat(string_chr(data[at + 3]), string_literal<"a literal">());
                want = chr + "a literal";
            }
            break;
        }
        case 10: {  // MID$(a$, start, length) = b$
            const int32_t start = 1 + data[at + 3] % 40;
            string_mid_assign(variables[a], start, small, variables[b], true);
            want = model[a];
            if (static_cast<size_t>(start) <= want.size()) {
                // The target keeps its length, so the count is the least of the asked length, the
                // source's length and the room from start on. With a$ = "abcdef", start 5, length
                // 10 and b$ = "xyz" the room is 2, giving "abcdxy".
                const size_t count = std::min({static_cast<size_t>(small), model[b].size(), want.size() - (start - 1)});
                want.replace(start - 1, count, model[b].substr(0, count));
            }
            break;
        }
        }
        (void)n;
        if (result)
            string_assign(variables[a], result);
        // Ends the statement by releasing what it left above the mark; the comparison below also
        // catches a count that fell under it.
        temp_release(mark, 0);
        if (new_error)
            std::abort();  // every argument here is in range
        model[a] = want;
        if (temp_count != mark)
            std::abort();
        check_store();
        check_constants();
        // The variables that were not assigned are compared too, so a statement that disturbs
        // another string's characters is caught at once.
        for (int k = 0; k < VARIABLES; ++k)
            if (text_of(variables[k]) != model[k])
                std::abort();
    }
    // The stores outlive this call, as the runtime is set up once per process, so strings kept
    // here would take space from later inputs.
    for (auto& v : variables)
        string_free(v);
    check_store();
    return 0;
}
