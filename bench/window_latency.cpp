// Measures, in a real X server, how long the program takes from its start
// to a window showing its first printed frame, and from the close request
// to the end of the process. Prints the figures of several runs.
//   window_latency [runs]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/e2e/x11_session.h"

using clock_type = std::chrono::steady_clock;

static double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_latency: no X display\n");
        return 1;
    }
    std::vector<double> first_frame, close_to_exit;
    for (int run = 0; run < runs; ++run) {
        window_wait_gone(display, "Untitled", 5000);
        const auto started = clock_type::now();
        game_process game = game_start("/", {}, PRINT_PROGRAM_EXECUTABLE);
        Window window = window_find(display, "Untitled", 10000);
        bool shown = false;
        while (window && !shown && ms_since(started) < 10000) {
            std::vector<uint32_t> pixels = window_capture(display, window, 640, 400);
            shown = std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!shown) {
            std::fprintf(stderr, "run %d: no frame within 10 s\n", run);
            game_kill(game);
            continue;
        }
        first_frame.push_back(ms_since(started));
        const auto asked = clock_type::now();
        window_send_close(display, window);
        int status = 0;
        if (game_wait(game, 10000, status))
            close_to_exit.push_back(ms_since(asked));
        game_kill(game);
    }
    auto report = [](const char* what, std::vector<double> values) {
        if (values.empty())
            return;
        std::sort(values.begin(), values.end());
        std::printf("%-28s runs %zu  min %7.1f ms  median %7.1f ms  max %7.1f ms\n", what, values.size(),
                    values.front(), values[values.size() / 2], values.back());
    };
    report("start to first frame", first_frame);
    report("close request to exit", close_to_exit);
    XCloseDisplay(display);
    return 0;
}
