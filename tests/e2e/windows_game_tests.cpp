// The Windows build of the game, dq7.exe, under Wine in the same X server:
// the title screen, a new record saved beside the executable, the close
// control ending it with status 0, the game's icon on its window, and the
// player's own keyboard layouts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/icon_pictures.h"
#include "tests/e2e/record_bytes.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"

class WindowsGame : public real_x11_test {
protected:
    void TearDown() override
    {
        real_x11_test::TearDown();
        std::remove(save.c_str());
    }
    // Started from "/": the save file must still land beside dq7.exe.
    void start()
    {
        game = game_start("/", {}, WINE_EXECUTABLE, "", {DQ7_WINDOWS_EXECUTABLE});
        ASSERT_GT(game.pid, 0);
        // Wine's first start of a prefix takes a while.
        window = window_find(display, "Untitled", 60000);
        ASSERT_NE(window, 0u) << "no window titled Untitled appeared";
    }
    static size_t file_size(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }
    static std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

    const std::string save = folder_of(DQ7_WINDOWS_EXECUTABLE) + "/winsave";
};

TEST_F(WindowsGame, TitleScreenThenANewRecordSavedBesideTheExeThenCloseEndsWithStatusZero)
{
    std::remove(save.c_str());
    start();

    // The title screen, every pixel of the window.
    const bool shown = eventually([&] { return capture_shows_title(window_capture(display, window, 640, 400)); });
    ASSERT_TRUE(shown) << "the window does not show the title screen pixel for pixel";

    type("2");
    type("winsave\r");
    type("100\r");
    type("AB\r");
    ASSERT_TRUE(eventually([&] { return file_size(save) == 135; })) << "no 135-byte record beside dq7.exe";
    std::ifstream in(save, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    float cash = 0, first_letter = 0;
    std::memcpy(&first_letter, bytes.data() + 3, 4);
    std::memcpy(&cash, bytes.data() + 131, 4);
    EXPECT_EQ(first_letter, 65.0f);
    EXPECT_EQ(cash, 100.0f);

    window_send_close(display, window);
    int status = 0;
    ASSERT_TRUE(game_wait(game, 20000, status)) << "still running after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The icon the executable carries is the window class's: Wine hands a
// window's class icons to the X server as the window's icon, where they
// must be the icon theme's pictures at the sizes Windows gives a class
// icon (32 pixels) and its small icon (16), not Wine's default.
TEST_F(WindowsGame, WindowClassShowsTheGamesIcon)
{
    start();
    for (int size : {16, 32}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const icon_picture expected = png_file_picture(std::string(DQ7_ICON_THEME_DIR) + "/" + name + "/apps/dq7.png");
        ASSERT_EQ(expected.width, size);
        std::vector<icon_picture> icon;
        EXPECT_TRUE(eventually([&] {
            icon = window_icon_pictures(display, window);
            return picture_of_size(icon, size) == expected;
        })) << "the window's " << name << " icon is not the game's (" << icon.size() << " pictures)";
    }
}

// The player's own keyboard layout under Wine: Debian's XKB layouts set in
// the test server before dq7.exe starts (Wine takes the layout from the
// server when a program starts), keys pressed by keysym as the keys on the
// caps are, AltGr, dead keys and Compose included. A file name and then a
// user name are typed: the name line must show each character as the
// layout typed it, the save file must be named with those characters (its
// UTF-8, as Linux sees Wine's drive) and hold their code-page codes.
namespace {

using chord = std::vector<unsigned long>;  // keys pressed together, by keysym

constexpr unsigned long ALTGR = XK_ISO_Level3_Shift;

struct wine_layout_case {
    const char* name;
    const char* layout;      // setxkbmap's arguments
    const char* what;
    std::vector<chord> file_keys;
    const char* file_name;   // as it lands beside dq7.exe, UTF-8
    bool shifted_digits;     // the digit row needs Shift (AZERTY)
    std::vector<chord> name_keys;
    std::string codes;       // the name's code-page codes
};

const wine_layout_case wine_layouts[] = {
    // ASCII as it always was: the name byte for byte, Backspace, Shift, Alt.
    {"us", "-layout us", "us: a b, Backspace, Shift+C, Alt+X",
     {{XK_p}, {XK_l}, {XK_a}, {XK_i}, {XK_n}, {XK_Shift_L, XK_underscore}, {XK_1}}, "plain_1", false,
     {{XK_a}, {XK_b}, {XK_BackSpace}, {XK_Shift_L, XK_c}, {XK_Alt_L, XK_x}}, std::string("aC\0-", 4)},
    {"de", "-layout de", "de: ü ö ä ß Ü, AltGr+Q, AltGr+7, AltGr+ß, AltGr+M; left Alt+X stays Alt+X",
     {{XK_m}, {XK_udiaeresis}, {XK_l}, {XK_l}, {XK_e}, {XK_r}}, "müller", false,
     {{XK_udiaeresis}, {XK_odiaeresis}, {XK_adiaeresis}, {XK_ssharp}, {XK_Shift_L, XK_udiaeresis}, {ALTGR, XK_q},
      {ALTGR, XK_7}, {ALTGR, XK_ssharp}, {ALTGR, XK_m}, {XK_Alt_L, XK_x}},
     std::string("\x81\x94\x84\xE1\x9A@{\\\xE6\0-", 11)},
    {"fr", "-layout fr", "fr: é è à ç ù, dead ^ then e, dead ¨ then i",
     {{XK_eacute}, {XK_l}, {XK_egrave}, {XK_v}, {XK_e}}, "élève", true,
     {{XK_eacute}, {XK_egrave}, {XK_agrave}, {XK_ccedilla}, {XK_ugrave}, {XK_dead_circumflex}, {XK_e},
      {XK_Shift_L, XK_dead_diaeresis}, {XK_i}},
     "\x82\x8A\x85\x87\x97\x88\x8B"},
    {"es", "-layout es", "es: ñ Ñ ¡ ¿, dead ´ then a, e, o",
     {{XK_n}, {XK_i}, {XK_ntilde}, {XK_o}}, "niño", false,
     {{XK_ntilde}, {XK_Shift_L, XK_ntilde}, {XK_exclamdown}, {XK_Shift_L, XK_questiondown}, {XK_dead_acute}, {XK_a},
      {XK_dead_acute}, {XK_e}, {XK_dead_acute}, {XK_o}},
     "\xA4\xA5\xAD\xA8\xA0\x82\xA2"},
    {"pt", "-layout pt", "pt: ç º ª, dead ~ then a (ã: the code page's a), dead ´ then e",
     {{XK_a}, {XK_ccedilla}, {XK_dead_tilde}, {XK_a}, {XK_o}}, "açao", false,
     {{XK_ccedilla}, {XK_masculine}, {XK_Shift_L, XK_masculine}, {XK_dead_tilde}, {XK_a}, {XK_dead_acute}, {XK_e}},
     "\x87\xA7\xA6\x61\x82"},
    {"gb", "-layout gb", "gb: £ ¬, Shift+2's \" and Shift+'s @",
     {{XK_c}, {XK_o}, {XK_s}, {XK_t}, {XK_Shift_L, XK_sterling}}, "cost£", false,
     {{XK_Shift_L, XK_sterling}, {XK_Shift_L, XK_notsign}, {XK_Shift_L, XK_2}, {XK_Shift_L, XK_apostrophe}},
     "\x9C\xAA\"@"},
    {"us_compose", "-layout us -option compose:ralt", "us with a Compose key: Compose \" u, Compose ' e, Compose ~ n",
     {{XK_z}, {XK_o}, {XK_Multi_key}, {XK_Shift_L, XK_quotedbl}, {XK_e}}, "zoë", false,
     {{XK_Multi_key}, {XK_Shift_L, XK_quotedbl}, {XK_u}, {XK_Multi_key}, {XK_apostrophe}, {XK_e}, {XK_Multi_key},
      {XK_Shift_L, XK_asciitilde}, {XK_n}},
     "\x81\x82\xA4"},
    // Letters beyond the ANSI code page that the screen's code page has.
    {"gr", "-layout gr", "gr: α π Σ Ω δ τ Φ",
     {{XK_Greek_delta}, {XK_Greek_pi}}, "δπ", false,
     {{XK_Greek_alpha}, {XK_Greek_pi}, {XK_Shift_L, XK_Greek_SIGMA}, {XK_Shift_L, XK_Greek_OMEGA}, {XK_Greek_delta},
      {XK_Greek_tau}, {XK_Shift_L, XK_Greek_PHI}},
     "\xE0\xE3\xE4\xEA\xEB\xE7\xE8"},
};

const std::string name_prompt = "enter your username (up to 20 characters): ";

// A failing case is named, not dumped as bytes.
void PrintTo(const wine_layout_case& c, std::ostream* out)
{
    *out << c.name;
}

}  // namespace

class WindowsLayout : public WindowsGame {
protected:
    void SetUp() override
    {
        WindowsGame::SetUp();
        if (HasFatalFailure())
            return;
        layout_set = true;
    }
    void TearDown() override
    {
        // The next test in the same server gets the layout it started with.
        if (layout_set)
            keyboard_layout_set(display, "-layout us");
        for (const std::string& path : made)
            std::remove(path.c_str());
        WindowsGame::TearDown();
    }
    // Sets the layout, then starts dq7.exe, which takes it from the server.
    void start_with(const char* layout)
    {
        ASSERT_TRUE(keyboard_layout_set(display, layout)) << "setxkbmap " << layout;
        start();
    }
    void press(const std::vector<chord>& keys)
    {
        for (const chord& keys_together : keys) {
            key_chord(display, window, keys_together);
            wait_ms(40);
        }
    }
    void press_digits(std::initializer_list<unsigned long> digits, bool shifted_digits)
    {
        for (unsigned long digit : digits) {
            if (shifted_digits)
                key_chord(display, window, {XK_Shift_L, digit});
            else
                key_press(display, window, digit);
            wait_ms(40);
        }
    }
    // The 20 name codes of a record (singles from byte 3 on).
    static std::vector<float> name_codes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<float> codes;
        for (int k = 0; k < 20 && bytes.size() >= 3 + 4 * size_t(k + 1); ++k) {
            float code = 0;
            std::memcpy(&code, bytes.data() + 3 + 4 * k, 4);
            codes.push_back(code);
        }
        return codes;
    }

    const std::string folder = folder_of(DQ7_WINDOWS_EXECUTABLE) + "/";
    std::vector<std::string> made;
    bool layout_set = false;
};

class WindowsLayoutTyping : public WindowsLayout, public ::testing::WithParamInterface<wine_layout_case> {};

TEST_P(WindowsLayoutTyping, TheNameLineAndTheSaveFileHoldTheCharactersOnTheCaps)
{
    const wine_layout_case& c = GetParam();
    const std::string path = folder + c.file_name;
    made.push_back(path);
    std::remove(path.c_str());
    start_with(c.layout);
    if (HasFatalFailure())
        return;

    press_digits({XK_2}, c.shifted_digits);
    press(c.file_keys);
    key_press(display, window, XK_Return);
    wait_ms(40);
    press_digits({XK_1, XK_0, XK_0}, c.shifted_digits);
    key_press(display, window, XK_Return);
    ASSERT_TRUE(eventually([&] { return file_size(path) == 135; }, 20000))
        << c.what << ": no record named \"" << c.file_name << "\" beside dq7.exe";
    ASSERT_TRUE(eventually([&] {
        return capture_shows_row(window_capture(display, window, 640, 400), 0, name_prompt);
    })) << "no name screen";

    press(c.name_keys);
    const bool shown = eventually([&] {
        return capture_shows_row(window_capture(display, window, 640, 400), 0, name_prompt + c.codes);
    });
    EXPECT_TRUE(shown) << c.what << ": the name line does not show the characters typed";

    // A slot's code is its first character's: Alt+X's slot saves 0.
    std::vector<float> expected(20, 32.0f);
    size_t slot = 0;
    for (size_t i = 0; i < c.codes.size(); ++i, ++slot) {
        expected[slot] = static_cast<float>(static_cast<uint8_t>(c.codes[i]));
        if (c.codes[i] == '\0')
            ++i;
    }
    EXPECT_TRUE(eventually([&] { return name_codes(path) == expected; })) << c.what << ": the saved name codes";
}

INSTANTIATE_TEST_SUITE_P(Layouts, WindowsLayoutTyping, ::testing::ValuesIn(wine_layouts),
                         [](const ::testing::TestParamInfo<wine_layout_case>& info) {
                             return std::string(info.param.name);
                         });

// An earlier version named a record with the characters typed, through the
// ANSI code page: "joão" for j o ã o. The letter ã is not in the screen's
// code page and is typed as a now; typing the same keys must still load
// that record, and make no record "joao" beside it.
TEST_F(WindowsLayout, ARecordAnEarlierVersionNamedWithALetterTheCodePageLacksIsStillLoaded)
{
    const std::string earlier = folder + "joão", now = folder + "joao";
    made = {earlier, now};
    std::remove(now.c_str());
    std::ofstream(earlier, std::ios::binary) << record_bytes("LOADED", 42);
    start_with("-layout pt");
    if (HasFatalFailure())
        return;
    type("1");
    press({{XK_j}, {XK_o}, {XK_dead_tilde}, {XK_a}, {XK_o}});
    wait_ms(40);
    key_press(display, window, XK_Return);
    const bool shown = eventually([&] {
        std::vector<uint32_t> capture = window_capture(display, window, 640, 400);
        return capture_shows_row(capture, 0, "Username:LOADED") && capture_shows_row(capture, 4, "total cash: 42 $");
    });
    EXPECT_TRUE(shown) << "the main screen does not show the earlier record's name and cash";
    EXPECT_EQ(file_size(earlier), 135u);
    std::ifstream made_now(now);
    EXPECT_FALSE(made_now.good()) << "a new record \"joao\" was made beside the earlier one";
}
