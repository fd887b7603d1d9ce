// Start-up as a player meets it: from exec to the title's pixels in the
// game's window, beside the bare FreeGLUT window's first picture, each run
// started at a random point of the calendar second. Also the close request
// to the end of the game's process. Then more starts of both with the
// start-up trace preloaded, which say where the time went, step by step
// (kept apart from the timed starts, whose figure they must not touch).
//   window_latency [runs] [game executable]
// (by default this build's game; another build's, to compare two commits
// in one run beside the same bare window).
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "bench/startup_steps.h"
#include "bench/window_watch.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_session.h"

// Waits for a window titled "Untitled" to be mapped (reported on the root
// window, so that no polling interval is added); 0 at the deadline.
static Window wait_for_map(Display* display, double deadline_ms)
{
    while (now_ms() < deadline_ms) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            char* name = nullptr;
            const bool ours = XFetchName(display, event.xmap.window, &name) && name && std::string(name) == "Untitled";
            if (name)
                XFree(name);
            if (ours)
                return event.xmap.window;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 5);
    }
    return 0;
}

static double realtime_ms()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec % 1000) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct start_figures {
    std::vector<double> to_picture, to_next_second, close_to_exit;
    std::vector<startup_steps> steps;  // the traced starts'
};

// One start of the program: exec at a random phase of the second, the
// time to the pixels `shown` accepts, then the close request. With a trace
// file, the program runs with the start-up trace preloaded, writing there.
static void start_once(Display* display, const char* executable,
                       bool (*shown)(const std::vector<uint32_t>&), start_figures& figures, std::mt19937& random,
                       const std::string& trace_file = "")
{
    if (!trace_file.empty()) {
        unlink(trace_file.c_str());
        setenv("DQ7_STARTUP_TRACE", trace_file.c_str(), 1);
        setenv("LD_PRELOAD", STARTUP_TRACE_LIBRARY, 1);
    }
    window_wait_gone(display, "Untitled", 5000);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    sleep_ms(std::uniform_real_distribution<double>(0, 1000)(random));
    const double started = now_ms(), phase = realtime_ms();
    game_process program = game_start("/", {}, executable);
    unsetenv("LD_PRELOAD");
    unsetenv("DQ7_STARTUP_TRACE");
    Window window = wait_for_map(display, started + 10000);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    window_watch watch;
    if (!window || !window_watch_start(watch, display, window)) {
        std::fprintf(stderr, "%s: no window within 10 s\n", executable);
        game_kill(program);
        return;
    }
    const double seen = window_wait_until(watch, shown, started + 10000, 5);
    window_watch_stop(watch);
    if (seen < 0) {
        std::fprintf(stderr, "%s: no picture within 10 s\n", executable);
        game_kill(program);
        return;
    }
    if (!trace_file.empty()) {
        // The server may show a swapped frame before the swap call returns
        // in the program and the trace notes it.
        sleep_ms(100);
        startup_steps steps;
        if (startup_steps_read(trace_file, started, seen, steps))
            figures.steps.push_back(steps);
        else
            std::fprintf(stderr, "%s: the start-up trace is incomplete\n", executable);
        game_kill(program);
        return;
    }
    figures.to_picture.push_back(seen - started);
    figures.to_next_second.push_back(1000 - std::fmod(phase, 1000));
    const double asked = now_ms();
    window_send_close(display, window);
    int status = 0;
    if (game_wait(program, 10000, status))
        figures.close_to_exit.push_back(now_ms() - asked);
    game_kill(program);
}

static bool title_shown(const std::vector<uint32_t>& pixels)
{
    return capture_shows_row(pixels, 0, "dq7") && capture_shows_row(pixels, 2, "2 - new save play data");
}

static bool anything_shown(const std::vector<uint32_t>& pixels)
{
    for (uint32_t pixel : pixels)
        if (pixel != 0)
            return true;
    return false;
}

static std::string spread(const std::vector<double>& values)
{
    return format("median %.0f ms (min %.0f, max %.0f, %zu runs)", quantile(values, 0.5), quantile(values, 0),
                  quantile(values, 1), values.size());
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const char* game_executable = argc > 2 && *argv[2] ? argv[2] : DQ7_EXECUTABLE;
    // The desktop the starts meet (an accessibility bus, a screen reader):
    // only the start-to-title row, named for it.
    const char* setting = argc > 3 ? argv[3] : nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_latency: no X display\n");
        return 1;
    }
    std::mt19937 random(std::random_device{}());
    start_figures game, bare;
    for (int run = 0; run < runs; ++run) {
        // Alternated, so that both meet the same load on the machine.
        start_once(display, BARE_WINDOW_EXECUTABLE, anything_shown, bare, random);
        start_once(display, game_executable, title_shown, game, random);
    }
    if (setting) {
        if (game.to_picture.empty() || bare.to_picture.empty())
            return 1;
        const double ratio = quantile(game.to_picture, 0.5) / quantile(bare.to_picture, 0.5);
        table_row(format("start to title visible, %s", setting),
                  spread(game.to_picture) + format(", %.2f x bare", ratio), spread(bare.to_picture),
                  "median <= 1.2 x bare");
        XCloseDisplay(display);
        return 0;
    }
    char trace_folder[] = "/tmp/startup_trace_XXXXXX";
    if (!mkdtemp(trace_folder))
        return 1;
    const std::string trace_file = std::string(trace_folder) + "/trace";
    for (int run = 0; run < runs; ++run) {
        start_once(display, BARE_WINDOW_EXECUTABLE, anything_shown, bare, random, trace_file);
        start_once(display, game_executable, title_shown, game, random, trace_file);
    }
    unlink(trace_file.c_str());
    rmdir(trace_folder);
    if (game.to_picture.empty() || bare.to_picture.empty())
        return 1;
    const double ratio = quantile(game.to_picture, 0.5) / quantile(bare.to_picture, 0.5);
    table_row("start to title visible (exec at a random phase of the second)",
              spread(game.to_picture) + format(", %.2f x bare", ratio), spread(bare.to_picture),
              "median <= 1.2 x bare");
    table_row("  exec to the next whole calendar second (the start-up's calendar wait is at most this)",
              spread(game.to_next_second), "-", "no calendar wait");
    table_row(format("start-up by step (%zu traced starts of each, apart from the timed ones)", game.steps.size()),
              "game", "bare window", "-");
    startup_steps_rows(game.steps, bare.steps);
    table_row("close request to exit", spread(game.close_to_exit), spread(bare.close_to_exit), "-");
    XCloseDisplay(display);
    return 0;
}
