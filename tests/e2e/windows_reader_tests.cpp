// dq7.exe as a screen reader hears it under Wine: a reader's client program
// (windows_reader_client.exe) in the same prefix reads the game window's
// client object and its UI Automation element, then follows the
// value-change and live-region events out of context while keys are typed
// into the game. What it read and heard for each key is printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/x11_fixture.h"

namespace {

// One line of the client's: what it read or heard, and the text.
struct heard {
    std::string what;
    std::string text;  // line ends as the two characters \n
};

std::vector<heard> lines_of(const std::string& path)
{
    std::vector<heard> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return lines;
}

// A row is said up to the caret, which may stand past the prompt's blank.
std::string without_trailing_blanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct key_step {
    const char* what;
    std::string keys;        // typed as the fixture types; '\b' is Backspace
    std::string said;        // what a live region must say (anything, when empty)
    bool said_within;        // ... as part of what it says
    std::string value_has;   // the value a value-change reads then holds this
    std::string value_lacks; // ... and not this
    // A typed key's echo: the reader says the key itself, so the live
    // region says nothing new.
    bool echo_only = false;
};

}  // namespace

class WindowsReader : public real_x11_test {
protected:
    void SetUp() override
    {
        real_x11_test::SetUp();
        output = "/tmp/dq7_reader_client." + std::to_string(getpid());
    }
    void TearDown() override
    {
        // The game first: the client then ends by itself, and takes back
        // what it told the system.
        game_kill(game);
        int status = 0;
        if (client.pid > 0 && !game_wait(client, 10000, status))
            game_kill(client);
        real_x11_test::TearDown();
        std::remove(output.c_str());
        std::remove(save.c_str());
    }
    void press(const std::string& keys)
    {
        for (char key : keys) {
            if (key == '\b') {
                key_press(display, window, XK_BackSpace);
                wait_ms(40);
            } else {
                type(std::string(1, key));
            }
        }
    }
    // A line from `from` on that the predicate takes.
    template <typename Predicate>
    bool heard_since(size_t from, Predicate takes)
    {
        const std::vector<heard> lines = lines_of(output);
        for (size_t k = from; k < lines.size(); ++k)
            if (takes(lines[k]))
                return true;
        return false;
    }
    void print_since(const char* what, size_t from)
    {
        const std::vector<heard> lines = lines_of(output);
        std::cout << "[reader] " << what << "\n";
        for (size_t k = from; k < lines.size(); ++k)
            std::cout << "[reader]   " << lines[k].what << ": " << lines[k].text << "\n";
    }

    game_process client;
    std::string output;
    // The record the session makes, beside dq7.exe.
    const std::string executable = DQ7_WINDOWS_EXECUTABLE;
    const std::string save = executable.substr(0, executable.rfind('/')) + "/rdr";
};

TEST_F(WindowsReader, AClientInThePrefixReadsTheScreenAndHearsWhatEachKeyChanges)
{
    std::remove(save.c_str());
    game = game_start("/", {}, WINE_EXECUTABLE, "", {DQ7_WINDOWS_EXECUTABLE});
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 60000);
    ASSERT_NE(window, 0u) << "no window titled Untitled appeared";
    client = game_start("/", {}, WINE_EXECUTABLE, output, {WINDOWS_READER_CLIENT, "Untitled", "240"});
    ASSERT_GT(client.pid, 0);
    ASSERT_TRUE(eventually([&] { return heard_since(0, [](const heard& h) { return h.what == "ready"; }); }, 60000))
        << "the reader's client never got through its first questions";

    // The client object: the window's name, a read-only text that takes the
    // focus, and the title screen as its value (read at once, or sent with
    // the value change that follows the first question).
    const std::vector<heard> first = lines_of(output);
    auto read = [&](const std::string& what) {
        for (const heard& h : first)
            if (h.what == what)
                return h.text;
        return std::string("(not read)");
    };
    EXPECT_EQ(read("name"), "Untitled");
    EXPECT_EQ(read("role"), "42") << "ROLE_SYSTEM_TEXT";
    const long state = std::strtol(read("state").c_str(), nullptr, 10);
    EXPECT_EQ(state & 0x100040, 0x100040) << "STATE_SYSTEM_FOCUSABLE and STATE_SYSTEM_READONLY";
    // UI Automation's element: the game's own provider answers, not only
    // the window's (a text element, polite live region).
    EXPECT_EQ(read("uia-name"), "Untitled");
    EXPECT_EQ(read("uia-control-type"), "50020") << "UIA_TextControlTypeId";
    EXPECT_EQ(read("uia-live-setting"), "1") << "Polite";
    const std::string title_rows = "dq7\\n1 - load save play data\\n2 - new save play data";
    EXPECT_TRUE(eventually([&] {
        return heard_since(0, [&](const heard& h) {
            return (h.what == "value" || h.what == "value-change") && h.text.rfind(title_rows, 0) == 0;
        });
    })) << "no value read holds the title screen";
    print_since("first questions", 0);

    // INPUT shows its prompt and "? " on one row, the caret after them. A
    // new record, then a round: each key's change is said, but for a typed
    // character, which the reader echoes itself (the value holds it); an
    // erased character as itself, a new prompt or result as its rows (a
    // number printed with its sign's blank).
    const key_step steps[] = {
        {"2 (new record): the file name prompt", "2", "enter a filename?", false, "enter a filename? \\n", ""},
        {"w typed at the prompt: the reader's own echo", "w", "", false, "enter a filename? w\\n", "", true},
        // The line editor writes the blank before it takes the cursor back; a
        // frame that shows that half is the same erasing.
        {"Backspace: the letter erased", "\b", "w", false, "enter a filename? \\n", "? w"},
        {"r typed", "r", "", false, "enter a filename? r\\n", "", true},
        {"dr and Enter: the money prompt on the next row", "dr\r", "enter money amount?", false,
         "enter a filename? rdr\\nenter money amount? ", ""},
        {"100 and Enter: the name prompt", "100\r", "enter your username (up to 20 characters):", true,
         "enter your username (up to 20 characters):", ""},
        {"AB and Enter: the main screen with the cash", "AB\r", "total cash: 100 $", true, "total cash: 100 $", ""},
        {"a (bet all): the stake and the question", "a", "use last numbers?(y/n)", true, "lose:  100 $", ""},
        {"n: new numbers", "n", "number 1:", true, "guess 7 numbers(0 - 50)", ""},
        {"seven numbers: the round's draw, what was earned", "1\r2\r3\r4\r5\r6\r7\r", "earned:", true,
         "earned:", ""},
    };
    for (const key_step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t mark = lines_of(output).size();
        press(step.keys);
        const auto live_region_since = [&](size_t from) {
            return heard_since(from, [](const heard& h) { return h.what == "live-region"; });
        };
        const bool said = step.echo_only || eventually([&] {
            return heard_since(mark, [&](const heard& h) {
                return h.what == "live-region" &&
                       (step.said.empty() || without_trailing_blanks(h.text) == step.said ||
                        (step.said_within && has(h.text, step.said)));
            });
        });
        EXPECT_TRUE(said) << "the live region did not say \"" << step.said << "\"";
        const bool value = eventually([&] {
            return heard_since(mark, [&](const heard& h) {
                return h.what == "value-change" && has(h.text, step.value_has) &&
                       (step.value_lacks.empty() || !has(h.text, step.value_lacks));
            });
        });
        EXPECT_TRUE(value) << "no value change read \"" << step.value_has << "\"";
        if (step.echo_only) {
            EXPECT_FALSE(live_region_since(mark)) << "the live region said the key the reader echoes";
        }
        print_since(step.what, mark);
    }
}

// A reader that runs before the game starts asks for the window's object
// as the window takes the focus, before the game answers for its screen.
// Where the system says a reader runs, the game tells it of the focus
// once more when its screen is there, and the reader finds it.
TEST_F(WindowsReader, AReaderRunningBeforeTheGameStartsIsToldOfTheScreen)
{
    client = game_start("/", {}, WINE_EXECUTABLE, output,
                        {WINDOWS_READER_CLIENT, "Untitled", "240", "--says-it-runs"});
    ASSERT_GT(client.pid, 0);
    ASSERT_TRUE(eventually([&] { return heard_since(0, [](const heard& h) { return h.what == "hooked"; }); }, 60000))
        << "the reader's client did not start";
    game = game_start("/", {}, WINE_EXECUTABLE, "", {DQ7_WINDOWS_EXECUTABLE});
    ASSERT_GT(game.pid, 0);
    window = window_find(display, "Untitled", 60000);
    ASSERT_NE(window, 0u) << "no window titled Untitled appeared";
    EXPECT_TRUE(eventually([&] {
        return heard_since(0, [](const heard& h) { return h.what == "focus" && h.text == "Untitled, role 42"; });
    })) << "no focus event led the reader to the screen";
    EXPECT_TRUE(eventually([&] {
        return heard_since(0, [](const heard& h) {
            return h.what == "value-change" && has(h.text, "1 - load save play data");
        });
    })) << "the title screen never reached the reader";
    // Its own questions answered too, the client waits for events: the
    // game can go.
    EXPECT_TRUE(eventually([&] { return heard_since(0, [](const heard& h) { return h.what == "ready"; }); }));
    print_since("a reader running before the game starts", 0);
}
