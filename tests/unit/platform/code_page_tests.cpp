/*
 * Checks the code page in both directions, one character at a time and in whole names.
 * code_page_unicode gives the character a code shows, and typed() asks for the way back, which
 * refuses the glyphs of control codes and falls back to a plain letter for many characters the
 * page lacks. The name tests put the same mapping through UTF-8, UTF-16 and Latin-1 strings, where
 * a character without a code is dropped on the way in.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/code_page.h"

// What a character types, or -1 for nothing.
static int typed(uint32_t code_point)
{
    uint8_t code = 0;
    // Code 0 is a valid result, so "nothing" needs a value outside 0 to 255.
    return code_page_from_unicode(code_point, code) ? code : -1;
}

TEST(CodePage, EveryCodeRoundTripsThroughItsCharacter)
{
    for (int code = 0; code < 128; ++code)
        EXPECT_EQ(typed(static_cast<uint32_t>(code)), code) << "ASCII and control code " << code;
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(typed(code_page_unicode[code]), code) << "code " << code;
    // If two codes showed one character, the way back could return only one of them and the round
    // trip above would fail for the other. Code 0 is not compared.
    for (int code = 1; code < 256; ++code)
        for (int other = code + 1; other < 256; ++other)
            ASSERT_NE(code_page_unicode[code], code_page_unicode[other]) << code << " and " << other << " show one character";
}

TEST(CodePage, TheGlyphsOfControlCodesAreShownButNotTyped)
{
    EXPECT_EQ(code_page_unicode[1], 0x263Au);   // ☺
    EXPECT_EQ(code_page_unicode[127], 0x2302u); // ⌂
    EXPECT_EQ(typed(0x263A), -1) << "typing ☺ must not be Ctrl+A";
    EXPECT_EQ(typed(0x2302), -1) << "typing ⌂ must not be Delete";
}

// The same character gives the same code on every target: one table of
// cases, run by every build of the tests.
TEST(CodePage, CharactersTheCodePageLacksTypeTheirLetterOrNothing)
{
    struct typed_case {
        uint32_t code_point;
        int code;
        const char* what;
    };
    // Three outcomes, in this order of preference: the character's own code, the letter it is
    // built on or stands for, and -1.
    const typed_case cases[] = {
        {0x00FC, 0x81, "ü its own code"},
        {0x00E9, 0x82, "é"},
        {0x00DF, 0xE1, "ß"},
        {0x00B5, 0xE6, "µ"},
        {0x00F1, 0xA4, "ñ"},
        {0x00A3, 0x9C, "£"},
        {0x00AC, 0xAA, "¬"},
        {0x00E3, 'a', "ã: the letter it is made from"},
        {0x0151, 'o', "ő"},
        {0x017D, 'Z', "Ž"},
        {0x00C3, 'A', "Ã"},
        {0x1EBF, 'e', "ế, two marks on e"},
        {0x00F8, 'o', "ø: a transliteration's letter"},
        {0x0142, 'l', "ł"},
        {0x0111, 'd', "đ"},
        {0x0131, 'i', "dotless ı"},
        {0x03BC, 0xE6, "Greek mu is the micro sign's letter"},
        {0x03AC, 0xE0, "ά: α"},
        {0xFF21, 'A', "fullwidth A"},
        {0x2019, '\'', "a phone's apostrophe"},
        {0x201C, '"', "a phone's opening quote"},
        {0x20AC, -1, "€: not a letter"},
        {0x0153, -1, "œ: two letters, none alone"},
        {0x00FE, -1, "þ: two letters"},
        {0x0416, -1, "Ж: no letter in the code page"},
        {0x1F600, -1, "an emoji"},
        {0x0301, -1, "a combining mark alone"},
        {0x00A9, -1, "©"},
        {0x2016, -1, "‖: the converter knows no mark for it"},
        {0xD800, -1, "a surrogate"},
        {0x110000, -1, "past Unicode"},
    };
    for (const typed_case& c : cases)
        EXPECT_EQ(typed(c.code_point), c.code) << c.what;
}

TEST(CodePage, NamesBothWays)
{
    EXPECT_EQ(code_page_to_utf8("save1.dat"), "save1.dat") << "ASCII byte for byte";
    EXPECT_EQ(code_page_to_utf8("\x01\x7f"), "\x01\x7f") << "control codes stay bytes in names";
    EXPECT_EQ(code_page_to_utf8("m\x81ller"), "m\xC3\xBCller");
    EXPECT_EQ(code_page_to_utf8("\x9C\xB0\xE4"), "\xC2\xA3\xE2\x96\x91\xCE\xA3") << "£ ░ Σ";
    EXPECT_EQ(code_page_to_utf16("J\x81rgen"), u"J\u00FCrgen");
    EXPECT_EQ(code_page_to_utf16("\xDB"), u"\u2588");

    EXPECT_EQ(code_page_from_utf8("J\xC3\xBCrgen"), "J\x81rgen");
    EXPECT_EQ(code_page_from_utf8("Zo\xC3\xAB N\xC3\xBA\xC3\xB1" "ez"), "Zo\x89 N\xA3\xA4" "ez") << "Zoë Núñez";
    EXPECT_EQ(code_page_from_utf8("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80"), "ab") << "€ and an emoji type nothing";
    // 0xFC can't start a UTF-8 sequence and the final 0xC3 lacks its second byte; the "b" between
    // them must survive.
    EXPECT_EQ(code_page_from_utf8("a\xFC" "b\xC3"), "ab") << "malformed bytes are left out";
    // C0 AF would decode to "/" in two bytes instead of one, and ED A0 80 to the surrogate U+D800.
    EXPECT_EQ(code_page_from_utf8("\xC0\xAF" "x\xED\xA0\x80"), "x") << "overlong forms and surrogates";
    for (int code = 0; code < 256; ++code) {
        // Built by length, so that code 0 gives a string of one character and not an empty one.
        const std::string one(1, static_cast<char>(code));
        if (code >= 32 || code == 0) {
            EXPECT_EQ(code_page_from_utf8(code_page_to_utf8(one)), one) << "code " << code;
        }
    }
}

TEST(CodePage, NamesAnEarlierVersionMadeFromTheSameTypedText)
{
    std::string name;
    ASSERT_TRUE(code_page_to_latin1("m\x81ller", name));
    EXPECT_EQ(name, "m\xFCller") << "the Latin-1 byte the keyboard gave";
    ASSERT_TRUE(code_page_to_latin1("save", name));
    EXPECT_EQ(name, "save");
    // The "a" is written \x61 because a plain "a" after \xE0 would be read as another hex digit of
    // the escape.
    EXPECT_FALSE(code_page_to_latin1("\xE0\x61", name)) << "α has no Latin-1 byte";
}
