#include <gtest/gtest.h>

#include <string>

#include "runtime/lifecycle/command_line.h"
#include "runtime/core/exe_directory.h"
#include "runtime/platform/dialog.h"

TEST(ExeDirectory, PathIsCutAtItsLastSeparator)
{
    struct path_case {
        const char* path;
        const char* directory;
    };
    const path_case cases[] = {
        {"/usr/games/dq7", "/usr/games"},
        {"/usr/games/dq7:v2", "/usr/games"},  // a colon is part of a name here
        {"/opt/a:b/dq7", "/opt/a:b"},
        {"/opt/a\\b/dq7\\x", "/opt/a\\b"},  // so is a backslash
        {"dq7", "dq7"},       // no separator at all: the text stays whole
        {"/dq7", "/"},        // the root stays the root
    };
    for (const auto& c : cases) {
        std::string buffer = c.path;
        exe_path_to_directory(buffer.data());
        EXPECT_STREQ(buffer.c_str(), c.directory) << c.path;
    }
}

TEST(CommandLine, ArgumentsAfterTheProgramNameAreJoinedBySingleSpaces)
{
    char program[] = "dq7", a[] = "a", b_c[] = "b c";
    char* none[] = {program};
    EXPECT_EQ(command_line_join(1, none), "");
    char* two[] = {program, a, b_c};
    EXPECT_EQ(command_line_join(3, two), "a b c");
}

// Windows shows its message boxes itself, and so will the page, without a
// helper program.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST(DialogHelper, LivesBesideTheExecutableAndIsNotLookedForWhenThatFolderIsUnknown)
{
    EXPECT_EQ(dialog_helper_path("/usr/games"), "/usr/games/dq7-dialog");
    EXPECT_EQ(dialog_helper_path("/"), "/dq7-dialog");
    // Unknown: no helper at all (the text goes to standard error), rather
    // than whatever a file /dq7-dialog might be.
    EXPECT_EQ(dialog_helper_path(""), "");
}
#endif
