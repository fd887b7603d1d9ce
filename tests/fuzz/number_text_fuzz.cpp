// Number to text for every type, from raw bit patterns: the text fits the
// type's capacity, starts with a space or '-' as the sign says, has no
// trailing space and reads back as the value (integers exactly, singles to
// 7 significant digits, doubles to 15 or 16).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/numbers/number_to_text.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_store.h"
#include "tests/fuzz/fuzz_runtime.h"

static std::string taken(string_descriptor* d)
{
    std::string text(reinterpret_cast<const char*>(d->chars), d->length);
    temp_release(1, 0);
    return text;
}

static void check_form(const std::string& text, bool negative, size_t capacity)
{
    if (text.empty() || text.size() > capacity || text.back() == ' ')
        std::abort();
    if (text[0] != (negative ? '-' : ' '))
        std::abort();
    if (text.find(' ', 1) != std::string::npos)
        std::abort();
}

template <typename T>
static void check_integer(string_descriptor* (*convert)(T), T value, size_t capacity)
{
    const std::string text = taken(convert(value));
    check_form(text, value < 0, capacity);
    const std::string digits = std::to_string(value);
    if (text != (value < 0 ? digits : " " + digits))
        std::abort();
}

// Reads a finite value's text back; `tolerance` is relative.
static void check_real(const std::string& text, long double value, size_t capacity, long double tolerance)
{
    check_form(text, value < 0, capacity);
    std::string readable = text;
    for (char& c : readable)
        if (c == 'D')
            c = 'E';
    const long double back = std::strtold(readable.c_str(), nullptr);
    if (std::fabs(back - value) > std::fabs(value) * tolerance)
        std::abort();
    // No trailing zeros in the digits before an exponent or after a point.
    const size_t exponent = readable.find('E');
    const std::string mantissa = readable.substr(0, exponent);
    if (mantissa.find('.') != std::string::npos && mantissa.back() == '0')
        std::abort();
    if (exponent != std::string::npos && mantissa.back() == '0' && mantissa.size() > 2)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_runtime_init();
    uint8_t bytes[10] = {};
    std::memcpy(bytes, data, size < 10 ? size : 10);
    int64_t i64;
    std::memcpy(&i64, bytes, 8);
    check_integer<int8_t>(int8_to_text, static_cast<int8_t>(i64), 4);
    check_integer<int16_t>(int16_to_text, static_cast<int16_t>(i64), 6);
    check_integer<int32_t>(int32_to_text, static_cast<int32_t>(i64), 11);
    check_integer<int64_t>(int64_to_text, i64, 20);
    check_integer<uint8_t>(uint8_to_text, static_cast<uint8_t>(i64), 4);
    check_integer<uint16_t>(uint16_to_text, static_cast<uint16_t>(i64), 6);
    check_integer<uint32_t>(uint32_to_text, static_cast<uint32_t>(i64), 11);
    check_integer<uint64_t>(uint64_to_text, static_cast<uint64_t>(i64), 21);

    float single;
    std::memcpy(&single, bytes, 4);
    if (std::isfinite(single))
        check_real(taken(single_to_text(single)), single, 16, 5.0e-7L);
    double wide;
    std::memcpy(&wide, bytes, 8);
    if (std::isfinite(wide))
        check_real(taken(double_to_text(wide)), wide, 32, 5.0e-15L);
    const extended value = extended_from_image(bytes);
    const double nearest = static_cast<double>(value);
    if (std::isfinite(nearest) && taken(extended_to_text(value)) != taken(double_to_text(nearest)))
        std::abort();
    return 0;
}
