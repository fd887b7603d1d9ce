/*
 * Feeds whole field texts to the per-keystroke check and compares its verdict, and in places the
 * stored value, across target types. A field is judged while it is still being typed, so
 * unfinished texts such as "-", "1E" or "&H" have to pass, while a text that breaks the type's
 * syntax or range is refused. The helpers give each text a zeroed target of its own; tests that
 * care about earlier contents pass their own variable. An integer's type code is its width in
 * bits, with flags such as TYPE_UNSIGNED joined by OR.
 */
#include <cstring>
#include <string>

#include "runtime/core/extended.h"
#include "runtime/numbers/numeric_field.h"
#include "tests/unit/strings/string_fixture.h"

// The per-keystroke judge of INPUT's numeric fields.
using TextToNumber = StringRuntime;

struct accept_case {
    const char* text;
    bool accepted;
};

// Judges each text against a fresh target of the given type.
template <typename T>
static void expect_judgements(uint32_t type_code, std::initializer_list<accept_case> cases)
{
    // T has to match type_code, since the check sees just an untyped address and writes as many
    // bytes as the code calls for.
    for (const auto& c : cases) {
        T target{};
        EXPECT_EQ(numeric_field_accept(c.text, type_code, &target), c.accepted)
            << "'" << c.text << "' for type 0x" << std::hex << type_code;
    }
}

template <typename T>
static T accepted_value(const char* text, uint32_t type_code)
{
    T target{};
    // A refusal is reported but does not stop the test; the caller then gets whatever the target
    // holds, normally the initial zero.
    EXPECT_TRUE(numeric_field_accept(text, type_code, &target)) << text;
    return target;
}

TEST_F(TextToNumber, SingleTypedKeyByKey)
{
    // Starts at -1, a value none of the texts has, and is shared by the four steps, so the 12.5
    // checked below must have been stored by the last of them.
    float target = -1;
    for (const char* typed : {"1", "12", "12.", "12.5"})
        EXPECT_TRUE(numeric_field_accept(typed, TYPE_SINGLE, &target)) << typed;
    EXPECT_EQ(target, 12.5f);
    EXPECT_FALSE(numeric_field_accept("12.5x", TYPE_SINGLE, &target));
    EXPECT_EQ(accepted_value<float>("125", TYPE_SINGLE), 125.0f);
    EXPECT_EQ(accepted_value<float>("-", TYPE_SINGLE), 0.0f);
    EXPECT_EQ(accepted_value<float>("", TYPE_SINGLE), 0.0f);
    EXPECT_EQ(accepted_value<float>("-.5", TYPE_SINGLE), -0.5f);
}

TEST_F(TextToNumber, SingleSyntaxPrecisionAndRange)
{
    // With a point, eight digits pass (1.2345678) and a ninth is refused (1.23456789, 1234567.89),
    // though 12345678.0 may keep its one zero; without a point, 123456789 passes. Small values are
    // held to the printed limit 1.401298E-45, not to rounding: 1.3E-45 is refused although its
    // nearest float is not zero. In the last two rows, 43 zeros before "14" make 1.4E-44, which
    // passes, and 44 make 1.4E-45, just under the limit. The temporary strings live until the
    // whole call ends, so their pointers hold while the table is judged.
    expect_judgements<float>(TYPE_SINGLE, {
        {"123456789", true},      {"1234567.89", false},   {"12345678.0", true},  {"12345678.00", false},
        {"3.402823E38", true},    {"3.402824E38", false},  {"4E38", false},       {"3.4E38", true},
        {"1.401298E-45", true},   {"1.3E-45", false},      {"1E-46", false},      {"1D5", false},
        {"05", false},            {"0E1", false},          {"1.E5", false},       {"0.0E5", false},
        {"1.0E5", true},          {".5E3", true},          {"1E05", false},       {"1E0", true},
        {"1E", true},             {"1E-", true},           {"1e+", true},         {"E5", false},
        {"+5", false},            {" 5", false},           {"1,5", false},        {"0.", true},
        {".", true},              {"-0", true},            {"0.5", true},         {"&H1F", true},
        {"1.2345678", true},      {"1.23456789", false},   {".12345678", true},   {".123456789", false},
        {"0.3E39", true},         {"0.4E39", false},
        {("0." + std::string(43, '0') + "14").c_str(), true},
        {("0." + std::string(44, '0') + "14").c_str(), false},
    });
    EXPECT_FLOAT_EQ(accepted_value<float>("3.402823E38", TYPE_SINGLE), 3.402823e38f);
    EXPECT_EQ(accepted_value<float>("&H1F", TYPE_SINGLE), 31.0f);
    EXPECT_EQ(accepted_value<float>(".5E3", TYPE_SINGLE), 500.0f);
}

TEST_F(TextToNumber, DoubleTakesDExponentsAndItsOwnLimits)
{
    EXPECT_EQ(accepted_value<double>("1D5", TYPE_DOUBLE), 1e5);
    EXPECT_EQ(accepted_value<double>("-2.5d-1", TYPE_DOUBLE), -0.25);
    // The digit limit is wider here: 16 digits with a point pass and 17 do not, while a whole
    // number of 20 digits is accepted and rounded.
    expect_judgements<double>(TYPE_DOUBLE, {
        {"1.7976931E308", true},         {"1.7976932E308", false},       {"2E308", false},
        {"4.940656E-324", true},         {"4.9E-324", false},            {"1234567890.123456", true},
        {"1234567890.1234567", false},   {"12345678901234567890", true},
    });
    extended wide = 0;
    EXPECT_TRUE(numeric_field_accept("1.5", TYPE_EXTENDED, &wide));
    EXPECT_TRUE(wide == extended(1.5));
}

// The whole value is judged, not a prefix of its digits: a text whose value
// rounds past the type's largest number is refused at the key that makes it
// so, and nothing accepted stores an infinity.
TEST_F(TextToNumber, TypedNumbersNeverOverflow)
{
    const std::string zeros31(31, '0');
    // The largest float is about 3.40282347E38, and texts round to infinity from about
    // 3.40282357E38. So 3.4028235E38 still rounds down to the largest float, while 3.4028236E38 is
    // past the turning point. Eight digits and 31 zeros write the same size without an exponent.
    expect_judgements<float>(TYPE_SINGLE, {
        {"3.4028236E38", false},                  {"-3.4028236E38", false},
        {("34028236" + zeros31).c_str(), false},  {"3.4028234E38", true},
    });
    EXPECT_EQ(accepted_value<float>(("34028235" + zeros31).c_str(), TYPE_SINGLE), 3.40282347e38f);
    expect_judgements<double>(TYPE_DOUBLE, {
        {"1.797693134862316E308", false}, {"1.797693134862315E308", true},
        {("17976931348623159" + std::string(292, '0')).c_str(), false},
    });
    // Key by key, the refused key is the one that overflows.
    const std::string typed = "3.4028236E38";
    // Up to "3.4028236E3" the value is just 3402.8236; the final 8 turns the exponent into 38 and
    // is the one key refused.
    for (size_t length = 1; length <= typed.size(); ++length) {
        float target = 0;
        EXPECT_EQ(numeric_field_accept(typed.substr(0, length), TYPE_SINGLE, &target), length < typed.size())
            << typed.substr(0, length);
    }
    // Extended targets keep their own range: 1E400 fits in 80 bits.
    EXPECT_TRUE(accepted_value<extended>("1E400", TYPE_EXTENDED) == extended_from_decimal("1E400"));
    // The D exponent is accepted for this type too and means the same as E, hence the reference
    // value written with E.
    EXPECT_TRUE(accepted_value<extended>("-2.5D-4000", TYPE_EXTENDED) == extended_from_decimal("-2.5E-4000"));
    expect_judgements<extended>(TYPE_EXTENDED, {{"1E5000", false}, {"-1E5000", false}});
}

TEST_F(TextToNumber, IntegerBoundsBySize)
{
    // Decimal texts are held to the signed range, but hex and octal ones to the width: &HFFFF
    // fills 16 bits and passes, &H10000 needs a 17th. Leading zeros are refused even where the
    // value would fit, as in 007 and &H0FFFF. The long row of nines must be refused and not wrap
    // round to a small number.
    expect_judgements<int16_t>(16, {
        {"32767", true}, {"-32768", true}, {"32768", false}, {"-32769", false}, {"&HFFFF", true},
        {"&H10000", false}, {"&H0FFFF", false}, {"&O177777", true}, {"&O0177777", false},
        {"007", false}, {"0", true}, {"-0", true}, {"-", true}, {"+5", false}, {" 5", false},
        {"1.5", false}, {"1E2", false}, {"99999999999999999999999", false},
    });
    // The sixteen set bits are stored as they are, which a signed target reads as -1.
    EXPECT_EQ(accepted_value<int16_t>("&HFFFF", 16), -1);
    EXPECT_EQ(accepted_value<int16_t>("-32768", 16), -32768);
    EXPECT_EQ(accepted_value<int16_t>("-", 16), 0);
    expect_judgements<int8_t>(8, {{"127", true}, {"-128", true}, {"128", false}, {"&HFF", true}, {"&H100", false}});
    expect_judgements<uint8_t>(TYPE_UNSIGNED | 8, {{"255", true}, {"256", false}, {"-1", false}});
    expect_judgements<uint32_t>(TYPE_UNSIGNED | 32, {
        {"-1", false}, {"4294967295", true}, {"4294967296", false}, {"&HFFFFFFFF", true},
    });
    EXPECT_EQ(accepted_value<uint32_t>("4294967295", TYPE_UNSIGNED | 32), 4294967295u);
    expect_judgements<int32_t>(32, {{"2147483647", true}, {"-2147483648", true}, {"2147483648", false}});

    // The value is written to the target's own bytes only.
    uint32_t wide = 0xAAAAAAAA;
    // Type 16 covers two bytes, so -1 puts FFFF in the low half and the AAAA above it must
    // survive.
    EXPECT_TRUE(numeric_field_accept("-1", 16, &wide));
    EXPECT_EQ(wide, 0xAAAAFFFFu);
    // Validation alone leaves the target as it was.
    int16_t kept = 7;
    EXPECT_TRUE(numeric_field_accept("12", 16 | TYPE_VALIDATE_ONLY, &kept));
    EXPECT_EQ(kept, 7);
}

TEST_F(TextToNumber, SixtyFourBitIntegers)
{
    // The negative limit is one larger in size than the positive one, so 9223372036854775808
    // passes with a minus sign and is refused without it.
    expect_judgements<int64_t>(64, {
        {"-9223372036854775808", true}, {"9223372036854775807", true}, {"9223372036854775808", false},
        {"-9223372036854775809", false}, {"123456789012345678", true}, {"12345678901234567890", false},
        {"&HFFFFFFFFFFFFFFFF", true}, {"007", false}, {"-", true},
    });
    EXPECT_EQ(accepted_value<int64_t>("-9223372036854775808", 64), INT64_MIN);
    EXPECT_EQ(accepted_value<int64_t>("&HFFFFFFFFFFFFFFFF", 64), -1);
    expect_judgements<uint64_t>(TYPE_UNSIGNED | 64, {
        {"18446744073709551615", true}, {"18446744073709551616", false}, {"-1", false},
        {"1844674407370955161", true},
    });
    EXPECT_EQ(accepted_value<uint64_t>("18446744073709551615", TYPE_UNSIGNED | 64), UINT64_MAX);
}

TEST_F(TextToNumber, AmpersandLiterals)
{
    struct literal_case {
        const char* text;
        int kind;
        uint64_t value;
    };
    // A bare "&" already counts as hex with value 0, so that the letter can follow. Sixteen F
    // digits fill 64 bits and a seventeenth digit is too many. In octal, 21 sevens take 63 bits
    // and a leading 1 the last one; a leading 2 would need a 65th, so the result is
    // AMPERSAND_NONE.
    const literal_case cases[] = {
        {"", AMPERSAND_NONE, 0},       {"12", AMPERSAND_NONE, 0},     {"&", AMPERSAND_HEX, 0},
        {"&H", AMPERSAND_HEX, 0},      {"&h1f", AMPERSAND_HEX, 31},   {"&O17", AMPERSAND_OCTAL, 15},
        {"&o", AMPERSAND_OCTAL, 0},    {"&X1", AMPERSAND_NONE, 0},    {"&H1G", AMPERSAND_NONE, 0},
        {"&O8", AMPERSAND_NONE, 0},    {"&HFFFFFFFFFFFFFFFF", AMPERSAND_HEX, UINT64_MAX},
        {"&H1FFFFFFFFFFFFFFFF", AMPERSAND_NONE, 0},
        {"&O1777777777777777777777", AMPERSAND_OCTAL, UINT64_MAX},
        {"&O2777777777777777777777", AMPERSAND_NONE, 0},
    };
    for (const auto& c : cases) {
        // Starts at 123, which no case expects, so the zero wanted for "&" or "&H" has to be
        // written by the call.
        uint64_t value = 123;
        EXPECT_EQ(ampersand_literal(c.text, value), c.kind) << c.text;
        // For AMPERSAND_NONE only the returned kind is checked; callers should not count on the
        // value then.
        if (c.kind != AMPERSAND_NONE) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(TextToNumber, StringTargets)
{
    // A variable-length string takes the text at its own length, growing here from empty to five
    // characters.
    string_descriptor* name = variable("");
    EXPECT_TRUE(numeric_field_accept("save1", TYPE_STRING, name));
    EXPECT_EQ(text_of(name), "save1");
    uint8_t memory[3] = {' ', ' ', ' '};
    string_descriptor* fixed = string_new_fixed(memory, 3, false);
    EXPECT_TRUE(numeric_field_accept("ab", TYPE_STRING, fixed));
    // Two characters in a field of three read back with a trailing blank.
    EXPECT_EQ(text_of(fixed), "ab ");
    // Text longer than the fixed length is refused, not cut to fit.
    EXPECT_FALSE(numeric_field_accept("abcd", TYPE_STRING, fixed));
}
