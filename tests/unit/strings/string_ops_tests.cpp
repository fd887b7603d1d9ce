// String functions and statements.
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <cstring>
#include <vector>

#include "runtime/strings/string_bytes.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_compare.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_statements.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/string_substring.h"
#include "tests/unit/strings/string_fixture.h"

TEST_F(StringRuntime, ConcatenationHandsBackANonEmptyOperandJoinedWithEmpty)
{
    string_descriptor* empty_a = literal("");
    string_descriptor* empty_b = literal("");
    // With two empty operands the left one comes back. Otherwise the non-empty operand is handed
    // back itself, not a copy, even when it is a variable, so a caller must not treat a join's
    // result as its own to rewrite.
    EXPECT_EQ(string_concat(empty_a, empty_b), empty_a);
    string_descriptor* ab = variable("AB");
    EXPECT_EQ(string_concat(ab, literal("")), ab);
    EXPECT_EQ(string_concat(literal(""), ab), ab);

    EXPECT_EQ(text_of(string_concat(ab, ab)), "ABAB");
}

// A join makes a new temporary and releases both temporary operands, except
// that a temporary left operand with nothing after it in the heap grows
// where it stands: a chain of joins then hands one temporary on.
TEST_F(StringRuntime, JoinsGrowALeftTemporaryInPlaceOnlyWhenNothingFollowsIt)
{
    // Longer than the heap's free bytes after a short string, so that the
    // join cannot grow in place.
    static std::vector<uint8_t> big(1100000, 'z');
    struct join_case {
        const char* what;
        bool left_temporary;
        bool string_after_left;
        bool big_right;
        bool in_place;
    };
    const join_case cases[] = {
        {"a temporary that is the heap's last string", true, false, false, true},
        {"a temporary with a string after it", true, true, false, false},
        {"a variable", false, false, false, false},
        {"a temporary whose free bytes do not reach", true, false, true, false},
    };
    // Released descriptors on the free stack, so that a join's new
    // descriptor comes from there and the stack's count tells the story.
    for (int i = 0; i < 10; ++i)
        string_from_cstr("warm");
    temp_release(mark, 0);
    for (const join_case& c : cases) {
        string_descriptor* left = c.left_temporary ? temporary("AB") : variable("AB");
        if (c.string_after_left)
            variable("after");
        // The short right operand is longer than the slack after a string.
        string_descriptor* right = c.big_right ? string_new_fixed(big.data(), int32_t(big.size()), true)
                                               : literal(std::string(40, 'c'));
        // Built before the join, because the join releases the right operand and its descriptor
        // may then be reused.
        const std::string want = "AB" + text_of(right);
        const uint32_t free_before = descriptor_free_count();

        string_descriptor* joined = string_concat(left, right);
        EXPECT_EQ(text_of(joined), want) << c.what;
        EXPECT_EQ(joined == left, c.in_place) << c.what;
        // The right operand is a temporary in each case, so at least one descriptor goes back. A
        // temporary left operand makes it two, unless it grew and is itself the result. With a
        // string after the left one, two go back and one is taken, so the free count rises by 1;
        // with a variable, one goes back and one is taken, so it stays the same.
        const uint32_t released = c.in_place ? 1 : c.left_temporary ? 2 : 1;
        EXPECT_EQ(descriptor_free_count() + (c.in_place ? 0 : 1), free_before + released)
            << c.what << ": the temporary operands go back, the join takes one unless it grew in place";
        // A released temporary leaves EMPTY_ENTRY in its slot and temp_count need not drop, so
        // live entries have to be counted one by one.
        uint32_t live = 0;
        for (uint32_t i = mark; i < temp_count; ++i)
            live += temporaries.entries[i] != EMPTY_ENTRY;
        EXPECT_EQ(live, 1u) << c.what << ": only the join stays registered";

        // What comes next in the heap starts past the joined string.
        string_descriptor* next = temporary("ZZ");
        EXPECT_GE(next->chars, joined->chars + joined->length) << c.what;
        EXPECT_EQ(text_of(joined), want) << c.what;
        temp_release(mark, 0);
    }
}

// Short strings are copied without a library call, by length class; every
// length up to past the largest class, on either side of a join, must come
// through whole.
TEST_F(StringRuntime, CopiesAndJoinsKeepEveryByteAtEveryShortLength)
{
    std::string bytes;
    for (int i = 0; i < 40; ++i)
        bytes += static_cast<char>('A' + i);
    for (size_t n = 0; n <= 40; ++n) {
        const std::string text = bytes.substr(0, n);
        // For two or more characters, the leading # and the start of 2 make this a real copy:
        // asking for a whole string would hand the argument back and copy nothing.
        EXPECT_EQ(text_of(string_mid(literal("#" + text), 2, static_cast<int32_t>(n), true)), text);
        for (size_t m = 1; m <= 20; ++m) {
            // The tail is taken from the far end of the bytes, so with n and m both 20 the join
            // must give all forty characters in order. m starts at 1 because an empty right
            // operand would skip the copy.
            const std::string tail = bytes.substr(40 - m);
            EXPECT_EQ(text_of(string_concat(temporary(text), literal(tail))), text + tail) << n << " + " << m;
        }
        temp_release(mark, 0);
    }
}

// Needs 2 GiB of readable address space that costs nothing: reserved
// pages of zeros, as mmap gives them.
#ifndef _WIN32
TEST_F(StringRuntime, JoiningPastTheLongestStringIsOutOfStringSpace)
{
    // Two fixed strings over reserved, never-touched pages: their lengths
    // add up to 2^31, one past the longest a string can be.
    const size_t half = size_t{1} << 30;
    void* pages = mmap(nullptr, half, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    auto* chars = static_cast<uint8_t*>(pages);
    // Both descriptors share one read-only mapping of 2^30 bytes. Each length fits an int32_t, but
    // the sum, 2147483648, does not, so the join has to refuse before it copies anything.
    string_descriptor* a = string_new_fixed(chars, static_cast<int32_t>(half), true);
    string_descriptor* b = string_new_fixed(chars, static_cast<int32_t>(half), true);
    string_descriptor* joined = string_concat(a, b);
    EXPECT_EQ(new_error, 14u);
    EXPECT_EQ(joined->length, 0);
    string_descriptor* v = string_new(0, false);
    string_assign(v, joined);
    EXPECT_EQ(v->length, 0);
    temp_release(mark, 0);
    munmap(pages, half);
}
#endif

TEST_F(StringRuntime, ComparisonsOrderBytesUnsignedThenLengths)
{
    struct compare_case {
        const char* a;
        const char* b;
        int32_t less, greater, less_equal, greater_equal, equal;
    };
    // True is -1, with all bits set, and false is 0, which is why the test for inequality can be
    // the bitwise complement of the one for equality. AB sorts before ABC because the shared bytes
    // are equal and the shorter length then decides.
    const compare_case cases[] = {
        {"ABC", "ABD", -1, 0, -1, 0, 0},
        {"AB", "ABC", -1, 0, -1, 0, 0},
        {"", "A", -1, 0, -1, 0, 0},
        {"", "", 0, 0, -1, -1, -1},
        {"B", "ABC", 0, -1, 0, -1, 0},
        {"same", "same", 0, 0, -1, -1, -1},
        {"\xE9", "z", 0, -1, 0, -1, 0},  // 233 sorts after 122
    };
    for (const auto& c : cases) {
        string_descriptor* a = literal(c.a);
        string_descriptor* b = literal(c.b);
        EXPECT_EQ(string_less(a, b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(string_greater(a, b), c.greater) << c.a << " > " << c.b;
        EXPECT_EQ(string_less_equal(a, b), c.less_equal) << c.a << " <= " << c.b;
        EXPECT_EQ(string_greater_equal(a, b), c.greater_equal) << c.a << " >= " << c.b;
        EXPECT_EQ(string_equal(a, b), c.equal) << c.a << " = " << c.b;
        EXPECT_EQ(string_not_equal(a, b), ~c.equal) << c.a << " <> " << c.b;
    }
    // The seven cases register two literals each, so the count must stand 14 above mark after six
    // comparisons per pair.
    EXPECT_EQ(temp_count, mark + 2 * std::size(cases)) << "comparisons release nothing";
}

TEST_F(StringRuntime, SubstringsOfAVariable)
{
    string_descriptor* hello = variable("HELLO");
    struct mid_case {
        int32_t start, length;
        bool length_given;
        const char* expected;
    };
    // Positions count from 1, and a start below 1 uses up part of the length: 0,3 covers positions
    // 0 to 2, of which 1 and 2 exist, giving HE, while -5,3 ends at -3 and gives nothing. A length
    // that reaches past the end is cut there, and without length_given its value is ignored.
    const mid_case cases[] = {
        {2, 3, true, "ELL"}, {0, 3, true, "HE"},  {4, 0, false, "LO"}, {6, 1, true, ""},
        {3, 99, true, "LLO"}, {-5, 3, true, ""}, {9, 0, false, ""},   {1, 0, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(string_mid(hello, c.start, c.length, c.length_given)), c.expected)
            << c.start << "," << c.length;
    // A range that covers the whole string returns the argument itself; the LEFT$ and RIGHT$ cases
    // below do the same.
    EXPECT_EQ(string_mid(hello, 1, 5, true), hello);
    EXPECT_EQ(text_of(hello), "HELLO");

    EXPECT_EQ(text_of(string_left(hello, 2)), "HE");
    EXPECT_EQ(text_of(string_left(hello, -1)), "");
    EXPECT_EQ(string_left(hello, 9), hello);
    EXPECT_EQ(text_of(string_right(hello, 2)), "LO");
    EXPECT_EQ(string_right(hello, 5), hello);

    // Trimming takes spaces alone, so the tab stays. The case functions change only ASCII letters:
    // { follows z and @ precedes A in the code table, and 0xE1 and 0xC1 lie above 127.
    EXPECT_EQ(text_of(string_ltrim(literal("   "))), "");
    EXPECT_EQ(text_of(string_rtrim(literal("   "))), "");
    EXPECT_EQ(text_of(string_ltrim(literal(" A "))), "A ");
    EXPECT_EQ(text_of(string_rtrim(literal(" A "))), " A");
    EXPECT_EQ(text_of(string_ltrim(literal("\tA"))), "\tA");
    EXPECT_EQ(text_of(string_upper(literal("abc{\xE1z"))), "ABC{\xE1Z");
    EXPECT_EQ(text_of(string_lower(literal("ABC@\xC1Z"))), "abc@\xC1z");
}

TEST_F(StringRuntime, SubstringOfADisposableTemporaryWorksInPlace)
{
    string_descriptor* t = temporary("HELLO");
    uint8_t* chars = t->chars;
    uint32_t count = temp_count;
    // Narrowing moves chars forward by one and shortens the length to 3 without copying. Each
    // later call therefore works on what the one before left: RIGHT$ of ELL gives L.
    string_descriptor* mid = string_mid(t, 2, 3, true);
    EXPECT_EQ(mid, t);
    EXPECT_EQ(mid->chars, chars + 1);
    EXPECT_EQ(text_of(mid), "ELL");
    EXPECT_EQ(temp_count, count) << "no new temporary";
    EXPECT_EQ(string_upper(mid), t);
    EXPECT_EQ(text_of(t), "ELL");
    EXPECT_EQ(string_right(t, 1), t);
    EXPECT_EQ(text_of(t), "L");
    // A literal temporary is not disposable: it is copied and released.
    string_descriptor* lit = literal("HELLO");
    // The slot is noted before the call, because the call releases the descriptor and its fields
    // can't be relied on afterwards.
    int32_t lit_slot = lit->temp_slot;
    string_descriptor* copy = string_mid(lit, 2, 1, true);
    EXPECT_NE(copy, lit);
    EXPECT_EQ(text_of(copy), "E");
    EXPECT_EQ(temporaries.entries[lit_slot], EMPTY_ENTRY) << "the literal was released";
}

// A one-character range of a string that may not be narrowed in place is
// the constant string of that byte, whichever byte it is; a temporary
// argument is released as it would be after a copy. A disposable temporary
// is still narrowed in place.
TEST_F(StringRuntime, OneCharacterRangesAreTheConstantStringOfTheirByte)
{
    std::string every_byte;
    for (int code = 0; code < 256; ++code)
        every_byte += static_cast<char>(code);
    string_descriptor* v = variable(every_byte);
    for (int32_t code = 0; code < 256; ++code) {
        const size_t at = static_cast<size_t>(code);
        string_descriptor* lit = literal(every_byte);
        string_descriptor* fixed = string_new_fixed(v->chars, v->length, true);
        // The extra # keeps these two strings at two characters or more at the ends of the range,
        // code 255 here and code 0 below. Without it the range would cover the whole string and no
        // longer test taking a part.
        string_descriptor* starting_there = literal(every_byte.substr(at) + "#");
        string_descriptor* ending_there = literal("#" + every_byte.substr(0, at + 1));
        string_descriptor* disposable = temporary(every_byte);
        const int32_t released_slots[] = {lit->temp_slot, fixed->temp_slot, starting_there->temp_slot,
                                          ending_there->temp_slot};
        string_descriptor* const constant = string_chr(code);
        struct range_case {
            const char* shape;
            string_descriptor* result;
            string_descriptor* expected;
        };
        const range_case cases[] = {
            {"MID$(variable, c + 1, 1)", string_mid(v, code + 1, 1, true), constant},
            {"MID$(literal, c + 1, 1)", string_mid(lit, code + 1, 1, true), constant},
            {"MID$(fixed-length temporary, c + 1, 1)", string_mid(fixed, code + 1, 1, true), constant},
            {"LEFT$(literal from c, 1)", string_left(starting_there, 1), constant},
            {"RIGHT$(literal up to c, 1)", string_right(ending_there, 1), constant},
            {"MID$(disposable temporary, c + 1, 1)", string_mid(disposable, code + 1, 1, true), disposable},
        };
        for (const auto& c : cases) {
            ASSERT_EQ(c.result->length, 1) << c.shape << ", c = " << code;
            EXPECT_EQ(c.result->chars[0], code) << c.shape << ", c = " << code;
            EXPECT_EQ(c.result, c.expected) << c.shape << ", c = " << code;
        }
        for (int32_t slot : released_slots)
            EXPECT_EQ(temporaries.entries[slot], EMPTY_ENTRY) << "the temporary argument was released, c = " << code;
        temp_release(mark, 0);
    }
    EXPECT_EQ(text_of(v), every_byte) << "the argument is untouched";
    for (int32_t code = 0; code < 256; ++code)
        EXPECT_EQ(string_chr(code)->chars[0], code) << "no constant was changed";
}

// The constant a one-character MID$ gives behaves as any other result at
// the statement's end and in an assignment, and a statement repeated many
// times leaves the stores as it found them.
TEST_F(StringRuntime, OneCharacterMidIsReleasedAndAssignedLikeAnyResult)
{
    string_descriptor* name = variable("HERO");
    string_descriptor* v = variable("");
    uint8_t fixed_chars[3] = {'x', 'x', 'x'};
    // Not a temporary (the last argument is false), so temp_release leaves it alone. Assigning to
    // it fills its three bytes, and the one character R is padded with two spaces.
    string_descriptor* fixed = string_new_fixed(fixed_chars, 3, false);
    // Released descriptors on the free stack, so that anything taken below
    // would show as a smaller free count.
    for (int i = 0; i < 10; ++i)
        string_from_cstr("warm");
    temp_release(mark, 0);

    string_assign(v, string_mid(name, 2, 1, true));
    EXPECT_EQ(text_of(v), "E");
    EXPECT_NE(v->chars, string_chr('E')->chars) << "assignment copies a constant";
    string_assign(fixed, string_mid(name, 3, 1, true));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fixed_chars), 3), "R  ");
    // LCASE$ may rewrite a disposable temporary where it stands. A constant has to be copied
    // first, or every later CHR$(79) would read o.
    string_descriptor* lower = string_lower(string_mid(name, 4, 1, true));
    EXPECT_EQ(text_of(lower), "o");
    EXPECT_EQ(text_of(string_chr('O')), "O") << "LCASE$ copied the constant";
    EXPECT_EQ(text_of(string_concat(string_mid(name, 1, 1, true), string_mid(name, 4, 1, true))), "HO");
    string_free(string_mid(name, 1, 1, true));
    temp_release(mark, 0);
    EXPECT_EQ(text_of(string_chr('H')), "H");
    EXPECT_EQ(text_of(name), "HERO");

    // The baselines are taken after the first assignments, when v already has heap room for one
    // character; the loop then has no reason to take more.
    const uint32_t free_before = descriptor_free_count();
    const size_t heap_used_before = stores.heap_used;
    const int32_t heap_strings_before = stores.heap_list.count;
    uint8_t* v_chars = v->chars;
    int32_t sum = 0;
    for (int32_t i = 0; i < 100000; ++i) {
        string_assign(v, string_mid(name, i % 4 + 1, 1, true));
        sum += string_asc(string_mid(name, i % 4 + 1, 1, true));
        temp_release(mark, 0);
    }
    // i % 4 + 1 walks through positions 1 to 4, so each letter is read 25000 times: 25000 * 302 =
    // 7550000, well within an int32_t. The last i, 99999, gives position 4, hence the O in v.
    EXPECT_EQ(sum, 25000 * ('H' + 'E' + 'R' + 'O'));
    EXPECT_EQ(text_of(v), "O");
    EXPECT_EQ(v->chars, v_chars) << "a one-character value is rewritten in place";
    EXPECT_EQ(temp_count, mark);
    EXPECT_EQ(descriptor_free_count(), free_before) << "no descriptor taken or lost";
    EXPECT_EQ(stores.heap_used, heap_used_before) << "no heap bytes taken";
    EXPECT_EQ(stores.heap_list.count, heap_strings_before);
    EXPECT_EQ(new_error, 0u);
}

TEST_F(StringRuntime, CodesAndBuiltStrings)
{
    EXPECT_EQ(text_of(string_chr(65)), "A");
    string_descriptor* zero = string_chr(0);
    ASSERT_EQ(zero->length, 1);
    EXPECT_EQ(zero->chars[0], 0);
    // Characters are unsigned, so 0xFF reads as 255 and not -1. A negative count for SPACE$ below
    // gives an empty string and raises no error.
    EXPECT_EQ(string_asc(literal("\xFF")), 255);
    EXPECT_EQ(string_asc_at(literal("ABC"), 3), 'C');
    EXPECT_EQ(string_len(literal("ABC")), 3);
    EXPECT_EQ(text_of(string_space(3)), "   ");
    EXPECT_EQ(text_of(string_space(-2)), "");
    EXPECT_EQ(text_of(string_repeat(2, '*')), "**");
    EXPECT_EQ(new_error, 0u);
}

// CHR$ and the program's literals hand back shared constants: nothing is
// registered or taken from the pool, an assignment copies them, and neither
// a release nor an operation on them changes or frees them.
TEST_F(StringRuntime, ConstantStringsAreSharedCopiedAndNeverReleased)
{
    // Enough released descriptors that every temporary below comes off the
    // free stack.
    for (int i = 0; i < 10; ++i)
        string_from_cstr("warm");
    temp_release(mark, 0);
    string_descriptor* v = variable("");
    const uint32_t free_before = descriptor_free_count();
    for (int32_t code = 0; code < 256; ++code) {
        string_descriptor* c = string_chr(code);
        ASSERT_EQ(c->length, 1) << code;
        EXPECT_EQ(c->chars[0], code);
        EXPECT_EQ(string_chr(code), c) << "one string per code";
        EXPECT_TRUE(string_is_constant(c));
        EXPECT_EQ(c->temp_slot, 0);
    }
    string_descriptor* ab = string_literal<"ab">();
    EXPECT_EQ(string_literal<"ab">(), ab) << "one descriptor per literal";
    EXPECT_EQ(text_of(ab), "ab");
    EXPECT_EQ(string_literal<"">()->length, 0);
    // The explicit length of 3 is needed, or std::string would stop at the zero byte and compare
    // with a alone.
    EXPECT_EQ(text_of(string_literal<"a\0b">()), std::string("a\0b", 3));
    EXPECT_EQ(temp_count, mark) << "constants are not temporaries";
    EXPECT_EQ(descriptor_free_count(), free_before) << "constants take no pooled descriptor";

    string_assign(v, string_chr('A'));
    EXPECT_EQ(text_of(v), "A");
    EXPECT_NE(v->chars, string_chr('A')->chars) << "assignment copies a constant";
    string_assign(v, ab);
    EXPECT_NE(v->chars, ab->chars);
    // Operations that may rewrite a disposable temporary copy a constant.
    EXPECT_EQ(text_of(string_upper(ab)), "AB");
    EXPECT_EQ(text_of(string_mid(ab, 2, 1, true)), "b");
    EXPECT_EQ(text_of(string_concat(string_chr('x'), ab)), "xab");
    EXPECT_EQ(string_concat(string_chr('x'), string_literal<"">()), string_chr('x'));
    string_free(string_chr('x'));
    string_free(ab);
    temp_release(mark, 0);

    EXPECT_EQ(text_of(ab), "ab");
    EXPECT_EQ(text_of(string_chr('x')), "x");
    EXPECT_EQ(text_of(v), "ab");
    EXPECT_EQ(temp_count, mark);
    EXPECT_EQ(descriptor_free_count(), free_before) << "every temporary came back, no constant joined them";
}

TEST_F(StringRuntime, IllegalArgumentsRaiseFiveAndGiveTheFallback)
{
    struct failing_case {
        const char* what;
        std::function<std::string()> run;
        std::string fallback;
    };
    // The readers need enough bytes: 2 for an integer, 8 for a double, 32 for the extended image.
    // The two MBF makers fail because that format's exponent ends near 1.7e38, below 3e38 and
    // 1e300. The floating-point fallbacks read 0.000000 because std::to_string prints six
    // decimals.
    const failing_case cases[] = {
        {"CHR$(256)", [] { return text_of(string_chr(256)); }, ""},
        {"CHR$(-1)", [] { return text_of(string_chr(-1)); }, ""},
        {"ASC('')", [] { return std::to_string(string_asc(literal(""))); }, "0"},
        {"ASC('AB', 3)", [] { return std::to_string(string_asc_at(literal("AB"), 3)); }, "0"},
        {"ASC('AB', 0)", [] { return std::to_string(string_asc_at(literal("AB"), 0)); }, "0"},
        {"CVI of 1 byte", [] { return std::to_string(string_read_int16(literal("A"))); }, "0"},
        {"CVD of 7 bytes", [] { return std::to_string(string_read_double(literal("1234567"))); }, "0.000000"},
        {"extended of 10 bytes", [] { return std::to_string(double(string_read_extended(literal("0123456789")))); },
         "0.000000"},
        {"MKSMBF$(3e38)", [] { return text_of(string_make_mbf_single(3e38f)); }, ""},
        {"MKDMBF$(1e300)", [] { return text_of(string_make_mbf_double(1e300)); }, ""},
        {"CVSMBF of 3 bytes", [] { return std::to_string(string_read_mbf_single(literal("abc"))); }, "0.000000"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because a pending error turns the next call into a no-op and the
        // fallback would then prove nothing.
        new_error = 0;
        EXPECT_EQ(c.run(), c.fallback) << c.what;
        EXPECT_EQ(new_error, 5u) << c.what;
    }
    // While an error is pending, operations that can fail do nothing more.
    new_error = 53;
    EXPECT_EQ(text_of(string_chr(65)), "");
    EXPECT_EQ(string_asc(literal("A")), 0);
    EXPECT_EQ(new_error, 53u);
}

TEST_F(StringRuntime, Instr)
{
    struct instr_case {
        int32_t start;
        bool start_given;
        const char* haystack;
        const char* needle;
        int32_t expected;
    };
    // A given start of 0 searches from 1. An empty needle is found at the start position as long
    // as that lies inside the haystack: 6 in ABCABC gives 6, but 7 gives 0, and so does 2 in an
    // empty haystack. In xAxAB the A at 2 is a false start, and the search has to go on to 4.
    const instr_case cases[] = {
        {0, false, "ABCABC", "B", 2}, {3, true, "ABCABC", "B", 5},  {0, false, "ABC", "", 1},
        {2, true, "", "", 0},         {7, true, "ABCABC", "", 0},    {6, true, "ABCABC", "", 6},
        {0, true, "ABC", "B", 2},     {-3, true, "ABC", "", 0},      {0, false, "ABCABC", "CA", 3},
        {5, true, "ABCABC", "BC", 5}, {6, true, "ABCABC", "BC", 0},  {0, false, "AAB", "AB", 2},
        {0, false, "ABC", "ABCD", 0}, {0, false, "xAxAB", "AB", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(string_instr(c.start, literal(c.haystack), literal(c.needle), c.start_given), c.expected)
            << c.start << " '" << c.haystack << "' '" << c.needle << "'";
}

TEST_F(StringRuntime, MidStatementOverwritesWithoutChangingTheLength)
{
    struct mid_assign_case {
        int32_t start, length;
        bool length_given;
        const char* source;
        const char* expected;
    };
    // Characters that would fall before position 1 are used up, not shifted: with start 0, the 1
    // of 123 is lost and 23 lands on positions 1 and 2. With start -2 the three characters cover
    // -2 to 0, so nothing changes. Writing stops at the end of the target, as in ABCxy.
    const mid_assign_case cases[] = {
        {2, 0, false, "xy", "AxyDE"},  {0, 3, true, "123", "23CDE"},  {4, 9, true, "xyz", "ABCxy"},
        {6, 1, true, "z", "ABCDE"},    {1, 0, true, "z", "ABCDE"},    {-2, 5, true, "123", "ABCDE"},
        {1, 0, false, "123456", "12345"},
    };
    for (const auto& c : cases) {
        string_descriptor* a = variable("ABCDE");
        string_mid_assign(a, c.start, c.length, literal(c.source), c.length_given);
        EXPECT_EQ(text_of(a), c.expected) << c.start << "," << c.length << " '" << c.source << "'";
    }
    // Source and target are the same memory here. A plain forward byte copy would read its own
    // output and give AAAAA; AABCD needs a copy that allows overlap.
    string_descriptor* self = variable("ABCDE");
    string_mid_assign(self, 2, 0, self, false);
    EXPECT_EQ(text_of(self), "AABCD");
    string_mid_assign(empty_string, 1, 1, literal("x"), true);
    EXPECT_EQ(empty_string->length, 0);
}

TEST_F(StringRuntime, LsetAndRset)
{
    // Left without initial values, so the spaces in the results must come from LSET and RSET. The
    // descriptor points straight at this array.
    uint8_t memory[5];
    string_descriptor* field = string_new_fixed(memory, 5, false);
    string_lset(field, literal("AB"));
    EXPECT_EQ(text_of(field), "AB   ");
    string_rset(field, literal("AB"));
    EXPECT_EQ(text_of(field), "   AB");
    string_rset(field, literal("ABCDEFG"));
    EXPECT_EQ(text_of(field), "ABCDE");
    string_lset(field, literal("ABCDEFG"));
    EXPECT_EQ(text_of(field), "ABCDE");
}

static std::string hex_of(const string_descriptor* d)
{
    std::string hex;
    char byte[4];
    for (int32_t i = 0; i < d->length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", d->chars[i]);
        hex += byte;
    }
    return hex;
}

TEST_F(StringRuntime, ByteImagesAreLittleEndianAndReadBack)
{
    EXPECT_EQ(hex_of(string_make_int16(-2)), "FEFF");
    EXPECT_EQ(hex_of(string_make_uint32(0x12345678)), "78563412");
    EXPECT_EQ(hex_of(string_make_single(1.0f)), "0000803F");
    EXPECT_EQ(hex_of(string_make_double(-2.0)), "00000000000000C0");
    EXPECT_EQ(string_read_int8(literal("\xFF")), -1);
    EXPECT_EQ(string_read_uint8(literal("\xFF")), 255);
    EXPECT_EQ(string_read_int64(string_make_int64(-1234567890123LL)), -1234567890123LL);
    EXPECT_EQ(string_read_double(string_make_double(0.1)), 0.1);

    // The ten-byte image of the 80-bit value nearest -1.1, then 22 zeros.
    string_descriptor* image = string_make_extended(extended_from_decimal("-1.1"));
    EXPECT_EQ(image->length, 32);
    EXPECT_EQ(hex_of(image), "CDCCCCCCCCCCCC8CFFBF" + std::string(44, '0'));
    EXPECT_TRUE(string_read_extended(image) == extended_from_decimal("-1.1"));
    EXPECT_TRUE(string_read_extended(string_make_extended(1.5)) == extended(1.5));

    // Nine bits take two bytes, and the image holds just those nine: 0x3FF has a tenth bit set,
    // which is dropped.
    EXPECT_EQ(hex_of(string_make_bits(0x1FF, 9)), "FF01");
    EXPECT_EQ(hex_of(string_make_bits(0x3FF, 9)), "FF01");
    EXPECT_EQ(string_read_bits(literal("\xFF\xFF"), 9), 0x1FFu);
    // The ninth bit is the sign of a nine-bit field. With all nine set the value is -1; FF 00
    // leaves the ninth clear and gives 255. A width of 64 has no spare bits to extend into and
    // must come back unchanged.
    EXPECT_EQ(string_read_signed_bits(literal("\xFF\x01"), 9), -1);
    EXPECT_EQ(string_read_signed_bits(literal(std::string("\xFF\x00", 2)), 9), 255);
    EXPECT_EQ(string_read_signed_bits(string_make_int64(-5), 64), -5);
    EXPECT_EQ(new_error, 0u);
}

TEST_F(StringRuntime, MbfImagesOfKnownValues)
{
    struct mbf_case {
        float value;
        const char* single_hex;
    };
    // The last byte is the exponent, offset by 128 for a fraction from 0.5 up to 1: 10 is 0.625 *
    // 2^4, so 0x84, and 0.1 is 0.8 * 2^-3, so 0x7D. The top bit of the byte before it is the sign,
    // in the place of the fraction's implied leading 1: that byte is 0x20 for 10 and 0x80 for -1.
    // An exponent byte of 0 means zero.
    const mbf_case cases[] = {
        {0.0f, "00000000"}, {1.0f, "00000081"}, {0.5f, "00000080"},
        {-1.0f, "00008081"}, {10.0f, "00002084"}, {0.1f, "CDCC4C7D"},
    };
    for (const auto& c : cases) {
        string_descriptor* image = string_make_mbf_single(c.value);
        EXPECT_EQ(hex_of(image), c.single_hex) << c.value;
        EXPECT_EQ(string_read_mbf_single(image), c.value) << c.value;
    }
    // The double form keeps the same exponent and sign layout in eight bytes: A0 is the sign 0x80
    // with the 0x20 seen for 10 above. Its fraction has more bits than an IEEE double, so 0.1
    // comes back exactly.
    EXPECT_EQ(hex_of(string_make_mbf_double(1.0)), "0000000000000081");
    EXPECT_EQ(hex_of(string_make_mbf_double(-10.0)), "000000000000A084");
    EXPECT_EQ(string_read_mbf_double(string_make_mbf_double(0.1)), 0.1);
    EXPECT_EQ(new_error, 0u);
}
