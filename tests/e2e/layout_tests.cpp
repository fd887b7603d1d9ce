// The player's own keyboard layout in the real window: Debian's XKB
// layouts set in the test server, keys pressed by keysym as the keys on
// the caps are, AltGr, dead keys and Compose included. Every character
// must reach the program as the code-page code of the character the
// layout typed, and a typed name must name its file as the player sees it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_fixture.h"
#include "tests/test_directory.h"

namespace {

using chord = std::vector<unsigned long>;  // keys pressed together, by keysym

struct layout_case {
    const char* name;
    const char* layout;   // setxkbmap's arguments
    const char* locale;   // the player's LANG, whose compose table the game reads
    const char* what;
    std::vector<chord> keys;
    const char* codes;    // what INKEY$ gives, as hex bytes
};

constexpr unsigned long ALTGR = XK_ISO_Level3_Shift;

const layout_case cases[] = {
    {"de_letters", "-layout de", "de_DE.UTF-8", "de: ü ö ä ß Ü",
     {{XK_udiaeresis}, {XK_odiaeresis}, {XK_adiaeresis}, {XK_ssharp}, {XK_Shift_L, XK_udiaeresis}}, "81 94 84 E1 9A"},
    {"de_altgr", "-layout de", "de_DE.UTF-8", "de: AltGr+Q, AltGr+7, AltGr+ß, AltGr+M; left Alt+X stays Alt",
     {{ALTGR, XK_q}, {ALTGR, XK_7}, {ALTGR, XK_ssharp}, {ALTGR, XK_m}, {XK_Alt_L, XK_x}}, "40 7B 5C E6 00-2D"},
    {"fr", "-layout fr", "fr_FR.UTF-8", "fr: é è à ç ù, dead ^ then e, dead ¨ then i",
     {{XK_eacute}, {XK_egrave}, {XK_agrave}, {XK_ccedilla}, {XK_ugrave}, {XK_dead_circumflex}, {XK_e},
      {XK_Shift_L, XK_dead_diaeresis}, {XK_i}},
     "82 8A 85 87 97 88 8B"},
    {"es", "-layout es", "es_ES.UTF-8", "es: ñ Ñ ¡ ¿, dead ´ then a, e, o",
     {{XK_ntilde}, {XK_Shift_L, XK_ntilde}, {XK_exclamdown}, {XK_Shift_L, XK_questiondown}, {XK_dead_acute}, {XK_a},
      {XK_dead_acute}, {XK_e}, {XK_dead_acute}, {XK_o}},
     "A4 A5 AD A8 A0 82 A2"},
    {"pt", "-layout pt", "pt_PT.UTF-8", "pt: ç º, dead ~ then a (ã: the code page's a), dead ´ then e",
     {{XK_ccedilla}, {XK_masculine}, {XK_dead_tilde}, {XK_a}, {XK_dead_acute}, {XK_e}}, "87 A7 61 82"},
    {"gb", "-layout gb", "en_GB.UTF-8", "gb: £ ¬ and Shift+2's \"",
     {{XK_Shift_L, XK_sterling}, {XK_Shift_L, XK_notsign}, {XK_Shift_L, XK_2}}, "9C AA 22"},
    {"us_compose", "-layout us -option compose:ralt", "en_US.UTF-8", "us with a Compose key: Compose \" u, Compose ' e",
     {{XK_Multi_key}, {XK_Shift_L, XK_quotedbl}, {XK_u}, {XK_Multi_key}, {XK_apostrophe}, {XK_e}}, "81 82"},
};

}  // namespace

class PlayerLayout : public real_x11_test, public ::testing::WithParamInterface<layout_case> {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(keyboard_layout_set(display, GetParam().layout)) << "setxkbmap " << GetParam().layout;
        // The player's locale, as a desktop session gives it to the game.
        for (const char* name : {"LC_ALL", "LC_CTYPE"})
            unsetenv(name);
        setenv("LANG", GetParam().locale, 1);
        output = test_directory() + "layout_program.out";
        std::remove(output.c_str());
        game = game_start("/", {}, KEY_PROGRAM_EXECUTABLE, output);
        unsetenv("LANG");
        ASSERT_GT(game.pid, 0);
        window = window_find(display, "Untitled", 10000);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(eventually([&] { return read_output().find("tick") != std::string::npos; }));
    }
    void TearDown() override
    {
        keyboard_layout_set(display, "-layout us");
        real_x11_test::TearDown();
    }
    std::string read_output() const
    {
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The keys INKEY$ gave, each as its hex bytes joined by '-'.
    std::string codes() const
    {
        std::istringstream in(read_output());
        std::string all;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("key ", 0) != 0)
                continue;
            std::string key = line.substr(4);
            for (char& c : key)
                c = c == ' ' ? '-' : c;
            all += (all.empty() ? "" : " ") + key;
        }
        return all;
    }

    Window window = 0;
    std::string output;
};

TEST_P(PlayerLayout, KeysTypeTheCharactersOnTheirCaps)
{
    const layout_case& c = GetParam();
    for (const chord& keys : c.keys) {
        key_chord(display, window, keys);
        wait_ms(30);
    }
    const std::string expected = c.codes;
    EXPECT_TRUE(eventually([&] { return codes() == expected; }, 5000))
        << c.what << ": INKEY$ gave \"" << codes() << "\", not \"" << expected << "\"";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlayerLayout, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<layout_case>& info) { return std::string(info.param.name); });
