// The same statements on every target: a table of number texts, typed
// numbers, VAL, RND and RANDOMIZE sequences, TIMER steps on a fixed clock,
// byte images, MBF, string functions and PRINT positions, each run through
// the runtime's own functions and printed one result per line. The test
// command runs it on every target and compares the outputs line by line,
// so a wrong rounding, byte order or width on one of them shows as a
// difference. Values go out as exact bit patterns beside their text.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/bits_as.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/extended.h"
#include "runtime/errors/error_raise.h"
#include "runtime/numbers/integer_argument.h"
#include "runtime/numbers/number_to_text.h"
#include "runtime/numbers/numeric_field.h"
#include "runtime/numbers/rnd.h"
#include "runtime/numbers/timer.h"
#include "runtime/numbers/val.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/screen/print.h"
#include "runtime/screen/screen_image.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_bytes.h"
#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_compare.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_statements.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/string_substring.h"
#include "runtime/strings/temporaries.h"

namespace {

// The temporary count after start-up: each line releases back to it.
uint32_t statement_mark = 0;

// The copy is what lets a result outlive its descriptor: line() takes std::string arguments, so it
// can print them and then release the temporaries. The explicit length keeps NUL bytes inside the
// text.
std::string text_of(const string_descriptor* s)
{
    return std::string(reinterpret_cast<const char*>(s->chars), static_cast<size_t>(s->length));
}

// Bytes come out in memory order, two capital digits each, so a target that stored the low and
// high bytes the other way round would print a different line. The bytes FE FF give "FEFF".
std::string hex(const void* bytes, size_t count)
{
    std::string out;
    // Two digits and the NUL that snprintf appends.
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<const uint8_t*>(bytes)[i]);
        out += pair;
    }
    return out;
}

std::string hex_of(const string_descriptor* s)
{
    return hex(s->chars, static_cast<size_t>(s->length));
}

// Unlike hex, this prints the value's bits from the highest down, so the target's own byte order
// does not show: 1.0f gives 3F800000. It tells 0 from -0 and one NaN from another, which decimal
// text may not.
std::string bits_of(float v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08" PRIX32, bits_as<uint32_t>(v));
    return text;
}

std::string bits_of(double v)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIX64, bits_as<uint64_t>(v));
    return text;
}

// Goes through the ten-byte image, so the same two numbers are printed however the target holds an
// extended: sign and exponent, then the 64-bit mantissa. 1 gives 3FFF:8000000000000000.
std::string bits_of(extended v)
{
    uint8_t image[EXTENDED_IMAGE_SIZE];
    extended_image(v, image);
    const x87_extended x = x87_from_image(image);
    char text[24];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.sign_exponent, x.mantissa);
    return text;
}

// One result line; the error a case left pending is part of its result.
void line(const std::string& section, const std::string& name, const std::string& result)
{
    std::string error;
    // Cleared once it is noted, or the error of one case would be printed again with each later
    // one. A caller that needs to know about the error has to look at new_error before it calls
    // line().
    if (new_error) {
        error = " error " + std::to_string(new_error);
        new_error = 0;
    }
    std::printf("%s %s: %s%s\n", section.c_str(), name.c_str(), result.c_str(), error.c_str());
    // Comes after the printing and drops each temporary entered since start-up. A caller must
    // therefore not use a temporary descriptor again after line(); it copies the text or bytes out
    // first.
    temp_release(statement_mark, 0);
}

// A char pointer passed here turns into a std::string that ends at the first NUL, so cases with
// zero bytes build the std::string themselves with a length.
string_descriptor* literal(const std::string& text)
{
    return string_temp_copy(text.data(), static_cast<int32_t>(text.size()));
}

// Texts that sit a hair off the points halfway between two neighbouring
// values of a format, where reading through a wider type rounds twice.
const char* const HALFWAY_TEXTS[] = {
    "1.0000000000000000000542101086242752217003726400434970855712890625",
    "1.00000000000000000005421010862427522170037264004349708557128906250000001",
    "1.0000000000000000001626303258728256651011179201304912567138671875",
    "1.0000000000000000001626303258728256651011179201304912567138671874999999",
    "18446744073709551617",
    "18446744073709551619",
    "18446744073709551617.0000000000000000000000000000000001",
    "9007199254740993",
    "9007199254740993.0000000001",
    "16777217",
    "16777217.00001",
    "2.4703282292062327208828439643411068618E-324",
    "2.4703282292062327211506E-324",
    "3.64519953188247460253E-4951",
    "1.8225997659412373013E-4951",
    "1.18973149535723176502E4932",
    "0.1",
    "0.3",
    "1E23",
    "8.589973e9",
    "1.00000017881393432617187499",
    "1.000000178813934326171875",
};

// Each value is named by its bits and the converter's text goes in quotes. A difference in the
// name means that the targets began with different values; a difference in the quotes alone points
// to the conversion.
void numbers_to_text()
{
    // Covers both zeros, ties, the largest single (3.40282347e38), the smallest normal
    // (1.17549435e-38) and the smallest subnormal (1.40129846e-45), and whole numbers of seven and
    // eight digits, where the choice between plain and exponent form can matter.
    const float singles[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, -2.75f, 0.1f, 3.14159265f, 123.456f,
                             1234567.0f, 12345678.0f, 10000000.0f, 16777216.0f, 999999.9375f, 0.001f, 0.00001f,
                             0.000123456f, 0.00000001f, 0.000000025f, 3.40282347e38f, 1.40129846e-45f,
                             1.17549435e-38f, 1.0f / 3.0f, 2.0f / 3.0f, 1234568.5f, 1234567.5f, 0.15f, 8.5f,
                             9999999.0f, 99999.99f, 5e-5f, 1e-7f, 7.0e-8f, 65536.5f};
    for (float v : singles)
        line("single_to_text", bits_of(v), "'" + text_of(single_to_text(v)) + "'");
    // Some entries are sums that round: 0.7 + 0.1 is the double just below 0.8. The last two
    // overflow to plus and minus infinity, and 5e-324 * 3 is the third smallest subnormal.
    const double doubles[] = {0.0, -0.0, 0.1, 0.7 + 0.1, 1.0 / 3.0, 123456789012345.0, 1234567890123456.0,
                              12345678901234567.0, 1e16, 1e-17, 1.5e300, 9.999999999999999e20, 3.141592653589793,
                              1.7976931348623157e308, 4.9406564584124654e-324, 2.2250738585072014e-308, 0.3, 1e23,
                              4503599627370496.5, 4503599627370497.5, 0.15, 2.5, 1e21, 123456789.125, 1e-5,
                              0.000123456789, -8.5e-10, 5e-324 * 3, 1e308 * 10, -1e308 * 10};
    for (double v : doubles)
        line("double_to_text", bits_of(v), "'" + text_of(double_to_text(v)) + "'");
    // Extendeds are read from text or computed here, since a double constant would already have
    // lost the low mantissa bits that these cases are about.
    std::vector<extended> extendeds;
    for (const char* text : HALFWAY_TEXTS)
        extendeds.push_back(extended_from_decimal(text));
    extendeds.push_back(extended(1) / extended(3));
    extendeds.push_back(extended(2) / extended(3));
    // Starts from the single nearest 0.1, so the product carries that single's error into extended
    // precision instead of being close to 0.3 to the last digit.
    extendeds.push_back(extended(0.1f) * extended(3));
    // 1E400 and 1E-400 lie outside a double's range but inside an extended's, so a target that
    // passes through double on the way gives infinity or zero here.
    extendeds.push_back(extended_from_decimal("1E400"));
    extendeds.push_back(-extended_from_decimal("1E400"));
    extendeds.push_back(extended_from_decimal("1E-400"));
    for (extended v : extendeds)
        line("extended_to_text", bits_of(v), "'" + text_of(extended_to_text(v)) + "'");
    line("int8_to_text", "-128", text_of(int8_to_text(-128)));
    line("int16_to_text", "32767", text_of(int16_to_text(32767)));
    line("int32_to_text", "-2147483648", text_of(int32_to_text(INT32_MIN)));
    line("int64_to_text", "min", text_of(int64_to_text(INT64_MIN)));
    line("uint8_to_text", "255", text_of(uint8_to_text(255)));
    line("uint16_to_text", "65535", text_of(uint16_to_text(65535)));
    line("uint32_to_text", "max", text_of(uint32_to_text(UINT32_MAX)));
    line("uint64_to_text", "max", text_of(uint64_to_text(UINT64_MAX)));
}

// The judge's answer and the target's bytes after it.
void judge(uint32_t type, const std::string& text)
{
    uint8_t target[16];
    // A known fill makes the target's bytes the same on each run: whatever the judge leaves
    // unwritten prints as AA, where an uninitialised array would print chance values.
    std::memset(target, 0xAA, sizeof target);
    const bool accepted = numeric_field_accept(text, type, target);
    const uint32_t bits = type & TYPE_SIZE_MASK;
    // Only the bytes that belong to the type are printed. Floats take 4, 8 or 10 bytes; integers
    // round their bits up to whole bytes, so 12 bits give (12 + 7) / 8 = 2 and 24 bits give 3.
    const size_t width = type & TYPE_FLOAT ? (bits == 32 ? 4 : bits == 64 ? 8 : 10) : (bits + 7) / 8;
    char type_name[16];
    std::snprintf(type_name, sizeof type_name, "%08" PRIX32, type);
    line("numeric_field_accept", std::string(type_name) + " '" + text + "'",
         std::string(accepted ? "accepted " : "refused ") + hex(target, width));
}

void typed_numbers()
{
    // Several texts stand in pairs around a limit. 3.4028234E38 rounds to the largest single,
    // while 3.4028236E38 is past the point where rounding overflows; 16777217 and 16777219 lie
    // midway between two singles.
    const char* const singles[] = {"1", "12.5", "12.5x", "123456789", "1234567.89", "12345678.0", "12345678.00",
                                   "3.402823E38", "3.402824E38", "4E38", "1.401298E-45", "1.3E-45", "1D5",
                                   "3.4028236E38", "3.4028234E38", "-", "1E", "1E-", ".5E3", "0.0E5", "05",
                                   "&H1F", "&HFFFFFFFFFFFFFFFF", "0.1", "16777217", "16777219", "1.00000006",
                                   "2.3509887E-38", "1.1754942E-38"};
    for (const char* text : singles)
        judge(TYPE_SINGLE, text);
    const char* const doubles[] = {"1D5", "-2.5d-1", "1.7976931E308", "1.7976932E308", "4.940656E-324",
                                   "4.9E-324", "1234567890.123456", "1234567890.1234567", "12345678901234567890",
                                   "9007199254740993", "0.1", "1.797693134862315E308", "2.2250738585072011E-308"};
    for (const char* text : doubles)
        judge(TYPE_DOUBLE, text);
    for (const char* text : HALFWAY_TEXTS)
        judge(TYPE_EXTENDED, text);
    // 1E4932 is within the extended range and 1.2E4932 just beyond it, the largest value being
    // about 1.19E4932. The empty text and the lone "-" and "1E" are what a field holds before its
    // number is complete.
    const char* const extendeds[] = {"1E400", "-2.5D-4000", "1E4932", "1.2E4932", "1E-4952", "-0", "5.", "1E",
                                     "&HFFFFFFFFFFFFFFFF", "-", ""};
    for (const char* text : extendeds)
        judge(TYPE_EXTENDED, text);
    // Each width is tried at its limits and one step past some of them: 32767 and 32768, or &HFFFF
    // with 16 bits and &H10000 with 17. The 24-bit and 12-bit types check widths that no C++
    // integer type has.
    const struct {
        uint32_t type;
        const char* text;
    } integers[] = {
        {16, "32767"}, {16, "-32768"}, {16, "32768"}, {16, "&HFFFF"}, {16, "&H10000"}, {16, "&O177777"},
        {16, "007"}, {16, "-"}, {8, "-128"}, {8, "&HFF"}, {TYPE_UNSIGNED | 32, "4294967295"},
        {TYPE_UNSIGNED | 32, "-1"}, {32, "-2147483648"}, {64, "-9223372036854775808"},
        {64, "9223372036854775808"}, {64, "&HFFFFFFFFFFFFFFFF"}, {TYPE_UNSIGNED | 64, "18446744073709551615"},
        {TYPE_UNSIGNED | 64, "18446744073709551616"}, {24, "-8388608"}, {TYPE_UNSIGNED | 12, "4095"},
    };
    for (const auto& c : integers)
        judge(c.type, c.text);
    // Key by key: the key that overflows is the one refused.
    const std::string typed = "3.4028236E38";
    // One sign per prefix, twelve for this text. At eleven characters it reads 3.4028236E3, a
    // small number; the final 8 turns the exponent into 38 and takes the value past the largest
    // single.
    std::string keys;
    for (size_t length = 1; length <= typed.size(); ++length) {
        float target = 0;
        keys += numeric_field_accept(typed.substr(0, length), TYPE_SINGLE, &target) ? '+' : '-';
    }
    line("numeric_field_accept", "keys '" + typed + "'", keys);
}

void val()
{
    // Besides blanks, stray letters and bare prefixes, the list has hex and octal numbers of 65
    // bits, one more than 64-bit integers hold, a hex number that is long only through its leading
    // zeros, and exponents beyond the extended range.
    std::vector<std::string> texts = {"  12 34", "1.5E2xyz", "&HFF", "abc", "-7", "0012", ".5", "1D3", "&O17",
                                      "&H", "&", "&X12", "+3", "1e-2", "12abc", "-0.25", "\t9", "&HFF  FF",
                                      "&H1FFFFFFFFFFFFFFFF", "&O2777777777777777777777", "1E5000", "-9.9D99999",
                                      "&H00000000000000000FF", "12345678901234567", "12345678901234567890",
                                      "9223372036854775807", "-18446744073709551615", "-0", "1 2 . 5 e 3", "1E-5000",
                                      "0.000000000000000000000000000000001", "&HFFFFFFFFFFFFFFFF"};
    for (const char* text : HALFWAY_TEXTS)
        texts.push_back(text);
    for (const std::string& text : texts) {
        const extended v = string_to_number(literal(text));
        // Has to be worked out before line(), which clears new_error. With an error pending only
        // the bits are shown, followed by the error number that line() adds.
        const std::string shown = new_error ? "" : " '" + text_of(extended_to_text(v)) + "'";
        line("val", "'" + text + "'", bits_of(v) + shown);
    }
}

void random_numbers()
{
    // The generator's state is global, so it is put back to its start here; the draws then do not
    // depend on what ran earlier.
    rnd_state = RND_INITIAL_STATE;
    std::string values;
    for (int i = 0; i < 8; ++i) {
        // The second argument says whether RND was given a value. With false the 0 is only a
        // filler, unlike RND(0) below, which passes the same 0 with true.
        const float r = rnd_next(0, false);
        // The game's draw: INT(RND * 51), computed at extended precision.
        const double drawn = std::floor(static_cast<double>(extended(r) * 51.0f));
        // rnd_state can be read in this expression because r was drawn in a statement of its own.
        // The draw is a whole number but prints with six decimals, as to_string does for a double:
        // r = 0.5 would show 25.000000.
        line("rnd", std::to_string(i), bits_of(r) + " '" + text_of(single_to_text(r)) + "' state " +
                                           std::to_string(rnd_state) + " draw " + std::to_string(drawn));
    }
    // Follows the eight draws on purpose: what it returns may depend on the state they left, so it
    // must not be moved above the loop.
    line("rnd", "RND(0)", bits_of(rnd_next(0, true)));
    // The value first, then the state it left: the operands of one + are
    // evaluated in an order each compiler chooses.
    const std::pair<const char*, float> reseeds[] = {
        {"RND(-1)", -1}, {"RND(-0.5)", -0.5f}, {"RND(-3.4E38)", -3.4e38f}, {"RND(NaN)", std::nanf("")}};
    for (const auto& [name, argument] : reseeds) {
        const float value = rnd_next(argument, true);
        line("rnd", name, bits_of(value) + " state " + std::to_string(rnd_state));
    }
    // Ordinary seconds of the day stand beside a negative, a fraction, zero and 1e300, which is
    // far too large for any integer type, so a seed taken through an integer conversion would show
    // up.
    const double seeds[] = {43200, 0, -1, 0.5, 86399.95, 1e300, -32768, 12345.678};
    for (double seed : seeds) {
        rnd_seed(seed, RANDOMIZE_USING);
        // The seeded state is noted before the three draws below move it on.
        std::string sequence = "state " + std::to_string(rnd_state);
        for (int i = 0; i < 3; ++i)
            sequence += " " + bits_of(rnd_next(0, false));
        line("randomize_using", bits_of(seed), sequence);
        // This form is given the state that the three draws left, not a fresh one. Changing the
        // number of draws or swapping the two halves could change the states printed from here on.
        rnd_seed(seed, RANDOMIZE_VALUE);
        line("randomize", bits_of(seed), "state " + std::to_string(rnd_state));
    }
    // Starts from whatever state the last seed of the loop left, so its place after the loop is
    // part of the case.
    rnd_seed_typed(-1234);
    line("randomize_typed", "-1234", "state " + std::to_string(rnd_state));
}

void timer_steps()
{
    // With the base at 1000, a reading of 1000 is the starting moment, 43201000 is twelve hours on
    // and 86401000 a full day. The last reading is 2^32 ms after the base, where a 32-bit count
    // would have wrapped to zero.
    timer_base_ms = 1000;
    timer_day_offset_ms = 0;
    const int64_t readings[] = {1000, 1027, 1028, 1054, 1055, 1083, 2000, 3600000, 43201000, 86399972, 86399973,
                                86400999, 86401000, 86401028, 4294967296 + 1000};
    for (int64_t reading : readings)
        line("timer", std::to_string(reading), bits_of(timer_seconds_at(reading, 0, false)));
    // Zero, a negative and the subnormal 1e-320 are the awkward step sizes: dividing by the first
    // or the last gives infinity or an overflow unless the timer treats them apart.
    const double accuracies[] = {0.001, 0.5, 3, 1.0 / 18.2, 0, -1, 1e-320};
    for (double accuracy : accuracies)
        for (int64_t reading : {int64_t{1000 + 12345}, int64_t{43201234}})
            line("timer", std::to_string(reading) + " accuracy " + bits_of(accuracy),
                 bits_of(timer_seconds_at(reading, accuracy, true)));
    // Sets a second clock, one second short of a day: 86399000 + 1000 = 86400000 ms. Readings 972
    // to 999 fall just before midnight, 1000 on it and 1028 just after.
    timer_base_ms = 0;
    timer_day_offset_ms = 86399000;
    for (int64_t reading : {int64_t{972}, int64_t{973}, int64_t{999}, int64_t{1000}, int64_t{1028}})
        line("timer", "before midnight +" + std::to_string(reading), bits_of(timer_seconds_at(reading, 0, false)));
}

void byte_images()
{
    line("mki", "-2", hex_of(string_make_int16(-2)));
    line("mkl", "0x12345678", hex_of(string_make_int32(0x12345678)));
    line("mk64", "-1234567890123", hex_of(string_make_int64(-1234567890123LL)));
    line("mku64", "max", hex_of(string_make_uint64(UINT64_MAX)));
    line("mks", "1", hex_of(string_make_single(1.0f)));
    line("mks", "0.1", hex_of(string_make_single(0.1f)));
    line("mkd", "-2", hex_of(string_make_double(-2.0)));
    line("mkd", "0.1", hex_of(string_make_double(0.1)));
    // Nine set bits do not fit one byte, so this shows how a width that is not a multiple of eight
    // is stored. The next two cases take the largest width, 64, and a width of zero.
    line("mkbits", "0x1FF 9", hex_of(string_make_bits(0x1FF, 9)));
    line("mkbits", "-1 64", hex_of(string_make_bits(~0ull, 64)));
    line("mkbits", "5 0", hex_of(string_make_bits(5, 0)));
    for (const char* text : {"-1.1", "0.1", "1E400", "3.64519953188247460253E-4951", "-0"})
        line("mkextended", text, hex_of(string_make_extended(extended_from_decimal(text))));
    line("mkextended", "1/3", hex_of(string_make_extended(extended(1) / extended(3))));
    // The length 18 is needed because the bytes contain zeros. The first eight serve the integer,
    // single and double readers; low byte first, 01 80 is 8001 hex, or -32767. The last ten are
    // the extended nearest -1.1.
    const std::string raw("\x01\x80\xFF\x7F\x00\x00\xF0\x3F\xCD\xCC\xCC\xCC\xCC\xCC\xCC\x8C\xFF\xBF", 18);
    line("cvi", "0180", std::to_string(string_read_int16(literal(raw))));
    line("cvl", "0180FF7F", std::to_string(string_read_int32(literal(raw))));
    line("cvs", "0180FF7F", bits_of(string_read_single(literal(raw))));
    line("cvd", "0180FF7F0000F03F", bits_of(string_read_double(literal(raw))));
    line("cvbits", "signed 12", std::to_string(string_read_signed_bits(literal(raw), 12)));
    line("cvbits", "unsigned 12", std::to_string(string_read_bits(literal(raw), 12)));
    // The reader gets a 32-byte string: the ten value bytes from offset 8 at the front and zeros
    // after them. The "short" case below passes the 18 raw bytes instead.
    std::string extended_image(32, '\0');
    std::memcpy(extended_image.data(), raw.data() + 8, 10);
    const extended read = string_read_extended(literal(extended_image));
    line("cvextended", "-1.1", bits_of(read) + " '" + text_of(extended_to_text(read)) + "'");
    line("cvextended", "short", bits_of(string_read_extended(literal(raw))));
    // Seven characters, one fewer than the eight bytes of a double.
    line("cvd", "short", bits_of(string_read_double(literal("1234567"))));

    // MBF reaches only about 1.7E38, so 3e38f is a good single with no MBF form, and
    // 2.9387359e-39f, near MBF's smallest value, is subnormal as an IEEE single.
    const float mbf_singles[] = {1.0f, -1.0f, 0.1f, 0.5f, 3e38f, 1e-38f, 0.0f, 1.7014117e38f, 2.9387359e-39f};
    for (float v : mbf_singles) {
        const string_descriptor* image = string_make_mbf_single(v);
        const std::string bytes = hex_of(image);
        // An empty image means that there was no value to store, so it is not handed to the
        // reader; "-" stands in for the value read back, and line() adds any pending error.
        const std::string back = image->length ? bits_of(string_read_mbf_single(image)) : "-";
        line("mksmbf", bits_of(v), bytes + " back " + back);
    }
    const double mbf_doubles[] = {1.0, -1.0, 0.1, 1.0 / 3.0, 1e300, 1.7014118346046923e38, 2.9387358770557188e-39};
    for (double v : mbf_doubles) {
        const string_descriptor* image = string_make_mbf_double(v);
        const std::string bytes = hex_of(image);
        const std::string back = image->length ? bits_of(string_read_mbf_double(image)) : "-";
        line("mkdmbf", bits_of(v), bytes + " back " + back);
    }
    // The string starts with a NUL, hence the explicit length. In MBF the last byte is the
    // exponent: 81 hex is 2^1, and 20 with the hidden bit gives 0.625, so the value is 1.25.
    line("cvsmbf", "00002081", bits_of(string_read_mbf_single(literal(std::string("\x00\x00\x20\x81", 4)))));
    // The exponent byte 7D hex means 2^-3 and the mantissa is about 0.8, which makes 0.1.
    line("cvdmbf", "CDCCCCCCCCCC4C7D",
         bits_of(string_read_mbf_double(literal("\xCD\xCC\xCC\xCC\xCC\xCC\x4C\x7D"))));
}

void string_functions()
{
    line("concat", "'ab'+'cd'", text_of(string_concat(literal("ab"), literal("cd"))));
    line("mid", "'hello',2,3", text_of(string_mid(literal("hello"), 2, 3, true)));
    // The final false says that no length was given, so the 0 before it is a filler and not a
    // length of zero.
    line("mid", "'hello',4", text_of(string_mid(literal("hello"), 4, 0, false)));
    line("mid", "'hello',0,1", text_of(string_mid(literal("hello"), 0, 1, true)));
    line("left", "'hello',9", text_of(string_left(literal("hello"), 9)));
    line("right", "'hello',2", text_of(string_right(literal("hello"), 2)));
    line("ltrim", "'  a '", "'" + text_of(string_ltrim(literal("  a "))) + "'");
    line("rtrim", "'  a '", "'" + text_of(string_rtrim(literal("  a "))) + "'");
    // The backquote and the brace are the neighbours of a and z in ASCII, so a range check that is
    // off by one would change them. The two high bytes are accented letters in the DOS code page;
    // the next line does the same for A to Z.
    line("upper", "bytes", hex_of(string_upper(literal("az\x81\xA4{`~AZ"))));
    line("lower", "bytes", hex_of(string_lower(literal("AZ\x9A\xA5[@^az"))));
    line("chr", "255", hex_of(string_chr(255)));
    line("chr", "256", hex_of(string_chr(256)));
    // The byte is 233; if it were read through a signed char it would come out as -23.
    line("asc", "'\\xE9'", std::to_string(string_asc(literal("\xE9"))));
    line("asc_at", "'ab',2", std::to_string(string_asc_at(literal("ab"), 2)));
    line("len", "'abc'", std::to_string(string_len(literal("abc"))));
    line("space", "3", "'" + text_of(string_space(3)) + "'");
    line("repeat", "4 '*'", text_of(string_repeat(4, '*')));
    line("instr", "'abcabc','c'", std::to_string(string_instr(0, literal("abcabc"), literal("c"), false)));
    // Starting at position 4 skips the c at 3, so the match is the one at 6. Positions count from
    // the start of the whole string, not from the starting point.
    line("instr", "4,'abcabc','c'", std::to_string(string_instr(4, literal("abcabc"), literal("c"), true)));
    line("instr", "'abc',''", std::to_string(string_instr(0, literal("abc"), literal(""), false)));
    // Bytes above 127 order after ASCII, whatever the signedness of char.
    line("less", "'\\x80'<'a'", std::to_string(string_less(literal("\x80"), literal("a"))));
    line("less", "'ab'<'abc'", std::to_string(string_less(literal("ab"), literal("abc"))));
    line("greater", "'\\xFF'>'\\x7F'", std::to_string(string_greater(literal("\xFF"), literal("\x7F"))));
    line("equal", "'a'='a'", std::to_string(string_equal(literal("a"), literal("a"))));
    string_descriptor* variable = string_assign(string_new(0, false), literal("abcdef"));
    // Only three characters are replaced although four are offered, and the length stays six:
    // "abcdef" becomes "aXYZef".
    string_mid_assign(variable, 2, 3, literal("XYZW"), true);
    line("mid_assign", "'abcdef',2,3,'XYZW'", text_of(variable));
    // The array is storage for the fixed string and has to last until its final use. It starts
    // uninitialised, so LSET must fill all six bytes, "ab" and four blanks, for the line to be the
    // same on each run.
    uint8_t memory[6];
    string_descriptor* fixed = string_new_fixed(memory, 6, false);
    string_lset(fixed, literal("ab"));
    line("lset", "6 'ab'", "'" + text_of(fixed) + "'");
    // Uses the same string again, so an "ab" left at the front by LSET would show if RSET did not
    // blank the left side.
    string_rset(fixed, literal("ab"));
    line("rset", "6 'ab'", "'" + text_of(fixed) + "'");
    // The halves go to the even neighbour. 1e10 and NaN do not fit 32 bits, and processors differ
    // in what their own conversion gives for them, so they need one agreed answer.
    line("int32_argument", "2.5 -> 2, 3.5 -> 4, 1e10, nan",
         std::to_string(int32_argument(2.5)) + " " + std::to_string(int32_argument(3.5)) + " " +
             std::to_string(int32_argument(1e10)) + " " + std::to_string(int32_argument(std::nan(""))));
}

// Each cell takes two bytes, the character and then its attribute, while rows and columns count
// from 1. On an 80-column page row 3, column 10 is at ((3 - 1) * 80 + 9) * 2 = 338.
std::string row_text(int row)
{
    std::string text;
    for (int column = 1; column <= dest_image->width; ++column)
        text += static_cast<char>(dest_image->data[((row - 1) * dest_image->width + column - 1) * 2]);
    // Trailing blanks are cut to keep the output short, so a blank row prints as ''.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string cursor_text()
{
    return "row " + std::to_string(csrlin()) + " column " + std::to_string(pos_function());
}

// The steps build on one another: each print starts where the last one left the cursor, and the
// closing page dump shows them together. Adding or moving a step changes the lines after it.
void print_positions()
{
    cls(0, 0, 0);
    print_string(literal("ab"), false);
    print_comma();
    print_string(literal("c"), false);
    print_comma();
    // With BASIC's 14-column zones these characters start at column 29 and end at 48, past the
    // zone that begins at 43, so the comma after them has to go on to 57.
    print_string(literal(std::string(20, 'x')), false);
    print_comma();
    line("print", "zones", cursor_text());
    print_newline();
    // Fills an 80-column row exactly. The cursor is reported before anything else is printed, so
    // the row break still waits; the "z" that follows brings it about.
    print_string(literal(std::string(80, 'w')), false);
    line("print", "80 columns, no break", cursor_text());
    print_string(literal("z"), true);
    line("print", "after the deferred break", cursor_text());
    // The bytes 1C to 1F hex are the cursor moves right, left, up and down, and 09 is a tab.
    // Letters between them show where each move left the cursor.
    print_string(literal("\x09tab\x1C\x1D\x1Ez\x1F!"), true);
    line("print", "control characters", cursor_text());
    print_string(string_concat(single_to_text(-2.75f), literal(" ")), false);
    print_string(string_concat(double_to_text(1.0 / 3.0), literal(" ")), true);
    locate(25, 70, 0, 0, 0, 3);
    // Eighteen characters from column 70 would end at 87, so they do not fit the row, and row 25
    // is the last on the page.
    print_string(literal("scrolls the window"), true);
    line("print", "after a scroll", cursor_text());
    locate(3, 10, 0, 0, 0, 3);
    print_string(literal("at 3,10"), false);
    color_statement(14, 1, 3);
    print_string(literal("!"), false);
    // "at 3,10" takes columns 10 to 16, so the "!" is at 17. Its two bytes are printed: the
    // character, 21 hex, and the attribute, in which foreground 14 on background 1 is 1E hex.
    line("print", "attribute after COLOR 14,1",
         hex(&dest_image->data[((3 - 1) * dest_image->width + 17 - 1) * 2], 2));
    view_print(5, 10, true);
    // Row 10 is the bottom of the view, so the line end after this text has to scroll rows 5 to 10
    // and leave the others alone; the page dump shows whether it did.
    locate(10, 1, 0, 0, 0, 3);
    print_string(literal("in the view"), true);
    line("print", "view print 5 to 10", cursor_text());
    view_print(0, 0, false);
    for (int row = 1; row <= 25; ++row)
        line("page", "row " + std::to_string(row), "'" + row_text(row) + "'");
}

}  // namespace

int main()
{
    conventional_memory_clear();
    strings_start();
    screen_start();
    // An error number left by start-up would otherwise be printed with the first result.
    new_error = 0;
    // Taken after both starts, so temporaries made during start-up stay below the mark, and before
    // the first case, since line() releases down to it.
    statement_mark = temp_count;
    numbers_to_text();
    typed_numbers();
    val();
    random_numbers();
    timer_steps();
    byte_images();
    string_functions();
    print_positions();
    // The status says only that the cases ran to the end. A wrong result does not change it; that
    // appears when the outputs are compared.
    return 0;
}
