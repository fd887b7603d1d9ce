// Losing the X server under a running program, at several of its states:
// a crashed server or a logout must end the program at once with status 1,
// whichever of its threads meets the broken connection first.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/x11_session.h"

// An X server of the test's own, so killing it leaves the suite's alone.
struct private_server {
    pid_t pid = -1;
    std::string display_name;
};

static private_server server_start()
{
    private_server server;
    int ready[2];
    if (pipe(ready) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Xvfb writes its display number once it accepts connections.
    char buffer[32] = {};
    ssize_t got = 0;
    for (ssize_t n; got < static_cast<ssize_t>(sizeof buffer) - 1 && (n = read(ready[0], buffer + got, 1)) > 0;) {
        got += n;
        if (buffer[got - 1] == '\n')
            break;
    }
    close(ready[0]);
    if (got > 1)
        server.display_name = ":" + std::string(buffer, got - 1);
    return server;
}

class ServerLoss : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const char* suite_display = std::getenv("DISPLAY");
        if (suite_display)
            saved_display = suite_display;
        server = server_start();
        ASSERT_FALSE(server.display_name.empty()) << "the private Xvfb did not start";
        setenv("DISPLAY", server.display_name.c_str(), 1);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "cannot open the private display " << server.display_name;
    }
    void TearDown() override
    {
        game_kill(program);
        if (display)
            XCloseDisplay(display);
        if (server.pid > 0) {
            kill(server.pid, SIGKILL);
            waitpid(server.pid, nullptr, 0);
        }
        if (saved_display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", saved_display.c_str(), 1);
    }

    void start(const std::string& executable, const std::string& title)
    {
        program = game_start("/", {}, executable, "/dev/null");
        ASSERT_GT(program.pid, 0);
        window = window_find(display, title, 10000);
        ASSERT_NE(window, 0u) << "no window '" << title << "'";
    }
    void type(const std::string& text)
    {
        for (char c : text) {
            key_press(display, window, c == '\r' ? XK_Return : static_cast<unsigned long>(c));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    // Kills the server and expects the program gone within a second, ended
    // by its own hand with status 1.
    void expect_ends_with_server()
    {
        // The test's own connection goes first: Xlib must not meet the
        // broken one here.
        XCloseDisplay(display);
        display = nullptr;
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        server.pid = -1;
        int status = 0;
        ASSERT_TRUE(game_wait(program, 1000, status)) << "the program outlived its X server";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }

    std::string saved_display;
    private_server server;
    Display* display = nullptr;
    game_process program;
    Window window = 0;
};

TEST_P(ServerLoss, AtTheTitleMenu)
{
    start(DQ7_EXECUTABLE, "Untitled");
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * GetParam()));
    expect_ends_with_server();
}

TEST_P(ServerLoss, DuringInput)
{
    start(DQ7_EXECUTABLE, "Untitled");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    type("2");      // a new record: the name prompt waits in INPUT
    type("abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * GetParam()));
    expect_ends_with_server();
}

TEST_P(ServerLoss, WithAnErrorDialogOpen)
{
    start(ERROR_PROGRAM_EXECUTABLE, "Untitled");
    ASSERT_NE(window_find(display, "Unhandled Error #53", 10000), 0u) << "no dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * GetParam()));
    expect_ends_with_server();
}

// Several times each, the server killed a little later every time.
INSTANTIATE_TEST_SUITE_P(Repeated, ServerLoss, ::testing::Range(0, 4));
