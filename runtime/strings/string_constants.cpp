// The one-character strings behind CHR$, made by the compiler: their bytes
// in read-only memory, their descriptors ready before start-up runs.
#include "runtime/strings/string_constants.h"

static constexpr std::array<uint8_t, 256> every_byte = [] {
    std::array<uint8_t, 256> bytes{};
    for (int code = 0; code < 256; ++code)
        bytes[code] = static_cast<uint8_t>(code);
    return bytes;
}();

constinit std::array<string_descriptor, 256> one_character_strings = [] {
    std::array<string_descriptor, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[code] = string_descriptor{
            .chars = const_cast<uint8_t*>(&every_byte[code]), .length = 1, .is_read_only = 1};
    return table;
}();
