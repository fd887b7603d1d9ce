// The typed-number judge fed key by key as INPUT feeds it: a refused key
// leaves the field as it was. Whatever it accepts must fit the target:
// integers hold exactly the decimal value typed, floating-point targets
// never hold an infinity or NaN. VAL of the same text must not give one
// either: an overflow raises error 6 and gives 0.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/numbers/numeric_field.h"
#include "runtime/numbers/val.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/temporaries.h"
#include "tests/fuzz/fuzz_runtime.h"

static const uint32_t TYPE_CODES[] = {
    1, 7, 8, 16, 32, 64, TYPE_UNSIGNED | 8, TYPE_UNSIGNED | 16, TYPE_UNSIGNED | 32, TYPE_UNSIGNED | 64,
    TYPE_SINGLE, TYPE_DOUBLE, TYPE_EXTENDED,
};

// The decimal value of an accepted integer text, which has at most 20 digits.
static __int128 decimal_value(const std::string& text)
{
    __int128 value = 0;
    size_t pos = text[0] == '-' ? 1 : 0;
    for (; pos < text.size(); ++pos)
        value = value * 10 + (text[pos] - '0');
    return text[0] == '-' ? -value : value;
}

static void check_integer(const std::string& text, uint32_t type, const uint8_t* target)
{
    const uint32_t bits = type & TYPE_SIZE_MASK;
    const size_t bytes = (bits + 7) / 8;
    uint64_t stored = 0;
    std::memcpy(&stored, target, bytes);
    if (text.empty() || text[0] == '&' || text == "-")
        return;
    const __int128 value = decimal_value(text);
    const bool is_unsigned = type & TYPE_UNSIGNED;
    const __int128 low = is_unsigned ? 0 : -(__int128{1} << (bits - 1));
    const __int128 high = is_unsigned ? (__int128{1} << bits) - 1 : (__int128{1} << (bits - 1)) - 1;
    if (value < low || value > high)
        std::abort();  // accepted out of range
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bytes * 8) - 1;
    if (stored != (static_cast<uint64_t>(value) & mask))
        std::abort();  // stored another value
}

static void check_float(uint32_t type, const uint8_t* target)
{
    const uint32_t bits = type & TYPE_SIZE_MASK;
    extended value;
    if (bits == 32) {
        float narrow;
        std::memcpy(&narrow, target, 4);
        value = narrow;
    } else if (bits == 64) {
        double narrow;
        std::memcpy(&narrow, target, 8);
        value = narrow;
    } else {
        value = extended_from_image(target);
    }
    if (extended_isinf(value) || extended_isnan(value))
        std::abort();  // accepted a value that overflows the target
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_runtime_init();
    if (size < 1 || size > 400)
        return 0;
    const uint32_t type = TYPE_CODES[data[0] % (sizeof TYPE_CODES / sizeof TYPE_CODES[0])];
    const std::string keys(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string field;
    for (char key : keys) {
        alignas(16) uint8_t target[16] = {};
        const std::string typed = field + key;
        if (!numeric_field_accept(typed, type, target))
            continue;
        field = typed;
        if (type & TYPE_FLOAT)
            check_float(type, target);
        else
            check_integer(field, type, target);
    }

    new_error = 0;
    const extended value = string_to_number(string_from_literal(keys.data(), static_cast<int32_t>(keys.size())));
    if (extended_isinf(value) || extended_isnan(value) || (new_error != 0 && (new_error != 6 || value != 0)))
        std::abort();
    new_error = 0;
    temp_release(1, 0);
    return 0;
}
