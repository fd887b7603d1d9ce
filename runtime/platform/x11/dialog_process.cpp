#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/platform/dialog.h"
#include "runtime/platform/process.h"

extern char** environ;

std::string dialog_helper_path(const char* directory)
{
    // An unknown folder would make this "/dq7-dialog", a name at the root
    // that is not ours.
    if (directory[0] == '\0')
        return "";
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    return path + "dq7-dialog";
}

// The dialog runs in the dq7-dialog helper beside the executable; spawning
// it (rather than forking this threaded process) keeps the box independent
// of whatever locks the other threads hold.
int32_t platform_dialog_show(const char* program_directory, const char* text, const char* caption, uint32_t style)
{
    std::string helper = dialog_helper_path(program_directory);
    std::string style_text = std::to_string(style);
    char* argv[] = {helper.data(), const_cast<char*>(caption), const_cast<char*>(text), style_text.data(), nullptr};

    int answer = 0;
    pid_t pid;
    if (!helper.empty() && posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        pid_t done;
        do
            done = waitpid(pid, &status, 0);
        while (done == -1 && errno == EINTR);
        if (done == pid && WIFEXITED(status))
            answer = WEXITSTATUS(status);
    }
    if (answer == DIALOG_HELPER_DISPLAY_LOST) {
        // The X server went away under the box: the game's window is gone
        // too, so the game ends as it does when it loses the server itself.
        static const char message[] = "dq7: lost the connection to the X server\n";
        std::fputs(message, stderr);
        platform_process_exit(1);
    }
    // Only the answers the box could give count.
    const bool yes_no = (style & DIALOG_YES_NO) != 0;
    if (yes_no ? (answer == DIALOG_ANSWER_YES || answer == DIALOG_ANSWER_NO) : answer == DIALOG_ANSWER_OK)
        return answer;
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    return (style & DIALOG_YES_NO) ? DIALOG_ANSWER_NO : DIALOG_ANSWER_OK;
}
