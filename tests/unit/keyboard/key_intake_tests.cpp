/*
 * Drives the keyboard intake from the key side and reads the result back through inkey(), so
 * translation, the buffer and the read are covered together. Presses go in as key codes, as
 * control characters or as typed code points, and next_key() takes them out one key at a time,
 * giving an empty string when nothing waits. Shift bytes and the buffer head are read straight
 * from conventional memory. Keyboard state and process flags outlive a single test, so the fixture
 * resets them around each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/conventional_memory.h"
#include "runtime/core/process_flags.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/keyboard/key_intake.h"
#include "tests/unit/strings/string_fixture.h"

class KeyIntake : public StringRuntime {
protected:
    // Static because the callback in SetUp captures nothing and could not reach a member of the
    // test object. It therefore keeps its count from test to test until SetUp zeroes it.
    static inline int fullscreen_presses = 0;  // Alt+Enter presses reported
    void SetUp() override
    {
        StringRuntime::SetUp();
        // The sync has to come before the releases below; the other way round, a lock or key the
        // machine reports would be back on when the test starts.
        key_state_startup_sync();
        // Start from a keyboard with nothing held or locked, whatever the
        // machine running the tests reports.
        for (int32_t code : {STATE_SCROLL_LOCK_ON, KEY_CAPS_LOCK_ON, KEY_NUM_LOCK_ON, KEY_LEFT_SHIFT,
                             KEY_RIGHT_SHIFT, KEY_LEFT_CTRL, KEY_RIGHT_CTRL, KEY_LEFT_ALT, KEY_RIGHT_ALT})
            key_up(code);
        suspend_flag.store(0);
        closing_requested.store(0);
        event_pending.store(0);
        sleep_wake.store(0);
        fullscreen_presses = 0;
        key_intake_on_fullscreen_key([] { ++fullscreen_presses; });
    }
    void TearDown() override
    {
        key_intake_on_fullscreen_key(nullptr);
        // The Pause test ends with closing_requested still set, so the flags are cleared here too,
        // for tests of other fixtures in the same process.
        closing_requested.store(0);
        suspend_flag.store(0);
        event_pending.store(0);
        StringRuntime::TearDown();
    }

    static std::string next_key()
    {
        return text_of(inkey());
    }
    // Presses a key with the given modifiers held, as the window reports it.
    static void press(int32_t code, std::initializer_list<int32_t> modifiers = {})
    {
        // Modifiers go down first and come up last, because a key is translated by what is held at
        // the moment it goes down.
        for (int32_t m : modifiers)
            key_down(m);
        key_down(code);
        key_up(code);
        for (int32_t m : modifiers)
            key_up(m);
    }
};

TEST_F(KeyIntake, TranslationOfCharacterAndExtendedKeys)
{
    struct key_case {
        const char* what;
        int32_t code;
        std::initializer_list<int32_t> modifiers;
        // Extended keys begin with a zero byte, so their expected text is built with an explicit
        // length; as a plain literal it would end at that byte and compare as empty.
        std::string result;
    };
    const key_case cases[] = {
        {"1", '1', {}, "1"},
        {"Up", KEY_UP, {}, std::string("\0H", 2)},
        {"Alt+X", 'x', {KEY_LEFT_ALT}, std::string("\0-", 2)},
        {"Shift+Tab", 9, {KEY_LEFT_SHIFT}, std::string("\0\x0F", 2)},
        {"Ctrl+Enter", 13, {KEY_RIGHT_CTRL}, "\n"},
        {"Ctrl+2", '2', {KEY_LEFT_CTRL}, std::string("\0\x03", 2)},
        {"Ctrl+6", '6', {KEY_LEFT_CTRL}, "\x1E"},
        {"Alt+1", '1', {KEY_LEFT_ALT}, std::string("\0\x78", 2)},
        {"Ctrl+Backspace", 8, {KEY_LEFT_CTRL}, "\x7F"},
        {"F1", KEY_F1, {}, std::string("\0;", 2)},
        {"Shift+F1", KEY_F1, {KEY_RIGHT_SHIFT}, std::string("\0T", 2)},
        {"Alt+F12", KEY_F12, {KEY_LEFT_ALT}, std::string("\0\x8C", 2)},
        {"Ctrl+Left", KEY_LEFT, {KEY_LEFT_CTRL}, std::string("\0s", 2)},
        {"Delete", KEY_DELETE, {}, std::string("\0S", 2)},
        {"code 0", 0, {}, std::string(1, '\0')},
        {"character 200 passes through", 200, {}, "\xC8"},
    };
    for (const auto& c : cases) {
        press(c.code, c.modifiers);
        EXPECT_EQ(next_key(), c.result) << c.what;
        // One press must leave one entry: neither the modifiers nor the release may add another.
        // The empty read also shows that the next case starts with an empty buffer.
        EXPECT_EQ(next_key(), "") << c.what << " put in one pair";
    }
}

TEST_F(KeyIntake, CtrlLetterArrivesAsTheLetterAndGetsTheControlCode)
{
    key_down(KEY_LEFT_CTRL);
    char_key_event(1, true);  // what the window reports for Ctrl+A
    char_key_event(1, false);
    key_up(KEY_LEFT_CTRL);
    EXPECT_EQ(next_key(), "\x01");
    // Without Ctrl, 127 gives the same two bytes as KEY_DELETE, while Ctrl+Backspace in the table
    // above gives the single byte 127.
    char_key_event(127, true);
    EXPECT_EQ(next_key(), std::string("\0S", 2)) << "byte 127 is Delete";
}

TEST_F(KeyIntake, TypedCharactersEnterAsTheirCodePageCodes)
{
    struct typed_case {
        uint32_t code_point;
        std::initializer_list<int32_t> modifiers;
        // Set when the layout used the held modifiers to reach the character. Ctrl and Alt are
        // then ignored in translation: "@" stays "@", whereas Alt+Q without it becomes the
        // extended pair 0, 0x10.
        bool level_shift;
        std::string result;
        const char* what;
    };
    const typed_case cases[] = {
        {U'a', {}, false, "a", "ASCII as before"},
        {0x00FC, {}, false, "\x81", "ü"},
        {0x00D1, {KEY_LEFT_SHIFT}, false, "\xA5", "Ñ"},
        {0x00E3, {}, false, "a", "ã, which the code page lacks, as its letter"},
        {0x20AC, {}, false, "", "€ types nothing"},
        {U'@', {KEY_LEFT_CTRL, KEY_RIGHT_ALT}, true, "@", "AltGr reported as Ctrl+Alt still types its character"},
        {0x00B5, {KEY_LEFT_CTRL, KEY_RIGHT_ALT}, true, "\xE6", "AltGr+M: µ"},
        {U'q', {KEY_LEFT_ALT}, false, std::string("\0\x10", 2), "Alt+Q is still Alt+Q"},
        {1, {KEY_LEFT_CTRL}, false, "\x01", "Ctrl+A"},
    };
    // A release names just the key, so each case gets a number of its own. Zero is left out
    // because it stands for text that came from no key.
    uint32_t key = 30;
    for (const typed_case& c : cases) {
        for (int32_t m : c.modifiers)
            key_down(m);
        typed_key_down(key, c.code_point, c.level_shift);
        typed_key_up(key);
        for (int32_t m : c.modifiers)
            key_up(m);
        EXPECT_EQ(next_key(), c.result) << c.what;
        EXPECT_EQ(next_key(), "") << c.what << " put in one pair";
        ++key;
    }
}

TEST_F(KeyIntake, ReleasingTheKeyReleasesWhatItsPressTyped)
{
    // A dead key's composition: the key that finished it typed ê, and its
    // release says no more than which key it was.
    typed_key_down(18, 0x00EA, false);
    // The held list uses code page codes, so ê is looked up as 0x88 and not as its code point
    // 0xEA.
    EXPECT_TRUE(key_held(0x88));
    typed_key_up(18);
    EXPECT_FALSE(key_held(0x88));
    // A phone's text has no key: pressed and released at once.
    typed_key_down(0, 0x00EB, false);
    // No release will ever name key 0, so the character would stay held for good if the press did
    // not also release it.
    EXPECT_FALSE(key_held(0x89));
    EXPECT_EQ(next_key(), "\x88");
    EXPECT_EQ(next_key(), "\x89");
    // Ctrl held: the letter goes in and out of the held list, not its
    // control character.
    key_down(KEY_LEFT_CTRL);
    // Code point 1 is turned back into its letter, 1 + 0x60 = 0x61, which is 'a'.
    typed_key_down(31, 1, false);
    EXPECT_TRUE(key_held('a'));
    typed_key_up(31);
    EXPECT_FALSE(key_held('a'));
    key_up(KEY_LEFT_CTRL);
}

TEST_F(KeyIntake, AltTabAltEnterAndAltEscGiveNothing)
{
    press(9, {KEY_LEFT_ALT});
    press(27, {KEY_LEFT_ALT});
    press(13, {KEY_RIGHT_ALT});
    EXPECT_EQ(next_key(), "");
    EXPECT_EQ(fullscreen_presses, 1) << "Alt+Enter is reported as the full-screen key";
    press(13);
    EXPECT_EQ(fullscreen_presses, 1) << "Enter alone is a key";
}

TEST_F(KeyIntake, BufferHoldsFifteenKeysAndWraps)
{
    // The ring has sixteen two-byte slots, 0x1E to 0x3D, and one stays free so that a full buffer
    // differs from an empty one. The sixteenth key, 'p', is dropped and the older keys are kept.
    for (int i = 0; i < 16; ++i)
        press('a' + i);
    std::string got;
    for (std::string k; !(k = next_key()).empty();)
        got += k;
    EXPECT_EQ(got, "abcdefghijklmno");
    // Head and tail now sit at 0x3C; the next pair wraps to the start.
    EXPECT_EQ(conventional_memory[0x41A], 0x3C);
    press('z');
    press('y');
    // "z" was stored in the last slot at 0x3C, so reading it moves the head round to 0x1E, where
    // "y" waits.
    EXPECT_EQ(next_key(), "z");
    EXPECT_EQ(conventional_memory[0x41A], 0x1E);
    EXPECT_EQ(next_key(), "y");
}

TEST_F(KeyIntake, ShiftStateBytes)
{
    key_down(KEY_RIGHT_SHIFT);
    key_down(KEY_LEFT_CTRL);
    key_down(KEY_RIGHT_ALT);
    key_down(KEY_CAPS_LOCK_ON);
    // The four bits add up to 0x4D, one for each key or lock now on.
    EXPECT_EQ(conventional_memory[0x417], 0x01 | 0x04 | 0x08 | 0x40);
    EXPECT_EQ(conventional_memory[0x418], 0x01);
    EXPECT_EQ(conventional_memory[0x496], 0x10 | 0x02);
    key_up(KEY_RIGHT_SHIFT);
    key_up(KEY_LEFT_CTRL);
    key_up(KEY_RIGHT_ALT);
    key_up(KEY_CAPS_LOCK_ON);
    EXPECT_EQ(conventional_memory[0x417], 0);
    EXPECT_EQ(conventional_memory[0x496], 0x10);

    // The bit flips on the press and outlasts the release, unlike the Shift and Ctrl bits, and
    // Insert still enters the buffer as a key.
    press(KEY_INSERT);
    EXPECT_EQ(conventional_memory[0x417], 0x80) << "Insert toggles insert mode";
    EXPECT_EQ(next_key(), std::string("\0R", 2));
    press(KEY_INSERT);
    EXPECT_EQ(conventional_memory[0x417], 0);
    EXPECT_EQ(next_key(), std::string("\0R", 2));
    press(KEY_SCROLL_LOCK);
    EXPECT_EQ(conventional_memory[0x417], 0x10);
    EXPECT_EQ(next_key(), "") << "lock keys put nothing in the buffer";
}

TEST_F(KeyIntake, PauseSuspendsAndTheNextKeyResumesWithoutEnteringTheBuffer)
{
    key_down(KEY_PAUSE);
    EXPECT_EQ(suspend_flag.load() & 1, 1);
    EXPECT_EQ(event_pending.load(), 1u);
    key_up(KEY_PAUSE);
    // This key is used up by ending the pause: it clears bit 0 and sets sleep_wake, but the
    // program never reads it.
    press('q');
    EXPECT_EQ(suspend_flag.load() & 1, 0);
    EXPECT_EQ(next_key(), "");
    EXPECT_EQ(sleep_wake.load(), 1);

    key_down(KEY_BREAK);
    EXPECT_EQ(closing_requested.load(), 1);
    EXPECT_EQ(next_key(), "");
}

TEST_F(KeyIntake, InkeyDoesNothingWhileAnErrorIsPending)
{
    press('k');
    new_error = 5;
    // The empty result must not cost the key: "k" stays in the buffer and is read once the error
    // is cleared.
    EXPECT_EQ(next_key(), "");
    new_error = 0;
    EXPECT_EQ(next_key(), "k");
}
