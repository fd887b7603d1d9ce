/*
 * Checks codes 128 to 255 of code_page_unicode against the system's iconv: each byte is converted
 * alone, and the character it gives must equal the table's entry.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "runtime/platform/code_page.h"

// The upper half of the code page as glibc's converter has it.
TEST(CodePage, UpperHalfIsIbm437AsGlibcConvertsIt)
{
    // UTF-32LE names its byte order, so no byte-order mark comes before the character in the four
    // bytes.
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        uint8_t out[4] = {};
        char* in_at = &in;
        char* out_at = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1)) << code;
        const uint32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
        EXPECT_EQ(code_page_unicode[code], expected) << "code " << code;
    }
    iconv_close(converter);
}
