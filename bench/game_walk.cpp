// Walks the real game through its waits with real keys (XTest) and
// measures, beside the bare FreeGLUT window in the same run:
//  - the CPU the process uses while it waits (title, file name INPUT, name
//    entry, stake key, paused, y/n, results, an error dialog open);
//  - key to screen: from the key event to the first changed pixels of the
//    window, read whenever XDamage reports the window drawn, at each screen
//    (the title menu's keys over fresh starts of the game);
//  - peak resident memory.
//   game_walk [seconds per wait] [extra rounds]
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "bench/window_watch.h"
#include "tests/e2e/screen_text.h"
#include "tests/e2e/x11_session.h"

namespace {

std::mt19937 random_source(std::random_device{}());
double seconds_per_wait = 3;

struct session {
    Display* display = nullptr;
    Window window = 0;
    game_process program;
    window_watch watch;
};

// Whether row `row` (0-based) starts with `text` in a 640 x 400 capture.
bool row_starts(const std::vector<uint32_t>& pixels, int row, const std::string& text)
{
    if (pixels.size() != 640 * 400)
        return false;
    const std::vector<uint32_t> want = text_row_pixels(text);
    const size_t width = text.size() * 8;
    for (int y = 0; y < 16; ++y)
        if (!std::equal(want.begin() + y * 640, want.begin() + y * 640 + width,
                        pixels.begin() + (row * 16 + y) * 640))
            return false;
    return true;
}

// Every process started under `pid`, from whichever of its threads.
std::vector<pid_t> descendants(pid_t pid)
{
    std::vector<pid_t> found;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* directory = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(directory)) {
            std::ifstream in(tasks + "/" + entry->d_name + "/children");
            for (pid_t child = 0; entry->d_name[0] != '.' && in >> child;) {
                found.push_back(child);
                for (pid_t below : descendants(child))
                    found.push_back(below);
            }
        }
        closedir(directory);
    }
    return found;
}

bool is_dialog_helper(pid_t pid)
{
    std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program;
    std::getline(command, program, '\0');
    return program.size() >= 10 && program.compare(program.size() - 10, 10, "dq7-dialog") == 0;
}

bool open_window(session& s, const char* executable)
{
    window_wait_gone(s.display, "Untitled", 5000);
    // Its output goes nowhere: a helper it starts must not keep this
    // program's output open.
    s.program = game_start("/", {}, executable, "/dev/null");
    s.window = window_find(s.display, "Untitled", 10000);
    if (!s.window || !window_watch_start(s.watch, s.display, s.window))
        return false;
    XWindowAttributes attributes;
    XGetWindowAttributes(s.display, s.window, &attributes);
    XWarpPointer(s.display, None, s.window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(s.display, s.window, RevertToParent, CurrentTime);
    XSync(s.display, False);
    return true;
}

void close_window(session& s)
{
    window_watch_stop(s.watch);
    // The dialog helper (and the process its message box forks) would
    // outlive the game killed under it.
    const std::vector<pid_t> helpers = s.program.pid > 0 ? descendants(s.program.pid) : std::vector<pid_t>{};
    game_kill(s.program);
    for (pid_t helper : helpers)
        kill(helper, SIGKILL);
}

void send_key(session& s, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(s.display, keysym);
    XTestFakeKeyEvent(s.display, code, True, CurrentTime);
    XTestFakeKeyEvent(s.display, code, False, CurrentTime);
    XFlush(s.display);
}

void type(session& s, const std::string& text)
{
    for (char c : text) {
        send_key(s, c == '\r' ? XK_Return : static_cast<unsigned long>(c));
        sleep_ms(40);
    }
}

// Waits (up to 10 s) until the window shows what `shown` accepts.
bool wait_for(session& s, const std::function<bool(const std::vector<uint32_t>&)>& shown, const char* what)
{
    if (window_wait_until(s.watch, shown, now_ms() + 10000, 50) >= 0)
        return true;
    std::fprintf(stderr, "game_walk: never saw %s\n", what);
    return false;
}

std::map<std::string, std::vector<double>> key_times;
std::vector<double> all_key_times;

// One key: a random pause first (so that keys land at every phase of the
// display's work), the window's pixels before, then the key and the time
// to the first read that differs.
void key_to_screen(session& s, unsigned long keysym, const std::string& wait_name)
{
    sleep_ms(std::uniform_real_distribution<double>(20, 60)(random_source));
    window_watch_drain(s.watch);
    const std::vector<uint32_t> before = window_pixels(s.display, s.window);
    const double sent = now_ms();
    send_key(s, keysym);
    const double changed = window_wait_until(
        s.watch, [&](const std::vector<uint32_t>& now) { return pixels_differ_outside_cursor(now, before); },
        sent + 2000, 20, false);
    if (changed < 0) {
        std::fprintf(stderr, "game_walk: no change within 2 s after a key at %s\n", wait_name.c_str());
        return;
    }
    key_times[wait_name].push_back(changed - sent);
    all_key_times.push_back(changed - sent);
}

// Typing and erasing one character, `count` keys in all, at an INPUT or
// at the name entry: every key changes the screen.
void type_and_erase(session& s, int count, unsigned long character, const std::string& wait_name)
{
    for (int k = 0; k < count; ++k)
        key_to_screen(s, k % 2 ? XK_BackSpace : character, wait_name);
}

std::vector<std::pair<std::string, double>> idle_cpu;

void measure_idle(session& s, const std::string& wait_name)
{
    sleep_ms(300);
    idle_cpu.emplace_back(wait_name, process_cpu_percent(s.program.pid, seconds_per_wait));
}

std::string key_summary(const std::vector<double>& values)
{
    return format("median %.1f ms, p95 %.1f ms, max %.1f ms (%zu keys)", quantile(values, 0.5),
                  quantile(values, 0.95), quantile(values, 1), values.size());
}

// The game from the title through a new record and the rounds.
bool walk_new_record(session& s, int extra_rounds, long& title_peak_kb, long& peak_kb)
{
    const std::string save_path = executable_directory() + "/benchrec";
    std::remove(save_path.c_str());
    auto row_blank = [](const std::vector<uint32_t>& p, int row) { return capture_shows_row(p, row, ""); };
    bool ok = wait_for(s, [](auto& p) { return row_starts(p, 2, "2 - new save play data"); }, "the title");
    ok = ok && (measure_idle(s, "title"), true);
    title_peak_kb = process_peak_rss_kb(s.program.pid);
    ok = ok && (key_to_screen(s, XK_2, "title menu"), wait_for(s, [](auto& p) { return row_starts(p, 0, "enter a filename? "); }, "the file name INPUT"));
    ok = ok && (measure_idle(s, "file name INPUT"), true);
    ok = ok && (type_and_erase(s, 50, XK_a, "INPUT (file name)"), true);
    ok = ok && (type(s, "benchrec\r"), wait_for(s, [](auto& p) { return row_starts(p, 1, "enter money amount? "); }, "the money INPUT"));
    ok = ok && (type(s, "1000000\r"), wait_for(s, [](auto& p) { return row_starts(p, 0, "enter your username"); }, "the name entry"));
    ok = ok && (measure_idle(s, "name entry"), true);
    ok = ok && (type_and_erase(s, 50, XK_b, "name entry"), true);
    auto main_screen = [&](const std::vector<uint32_t>& p) { return row_starts(p, 0, "Username:b") && row_blank(p, 5); };
    ok = ok && (type(s, "b\r"), wait_for(s, main_screen, "the main screen"));
    ok = ok && (measure_idle(s, "stake key"), true);
    if (ok) {
        send_key(s, XK_Pause);
        measure_idle(s, "paused (at the stake key)");
        send_key(s, XK_space);  // resumes and goes no further
    }
    auto yes_no = [](const std::vector<uint32_t>& p) { return row_starts(p, 6, "use last numbers?(y/n)"); };
    ok = ok && (key_to_screen(s, XK_h, "stake key"), wait_for(s, yes_no, "the y/n question"));
    ok = ok && (measure_idle(s, "y/n"), true);
    ok = ok && (key_to_screen(s, XK_n, "y/n"), wait_for(s, [](auto& p) { return row_starts(p, 8, "number 1: ? "); }, "the first number INPUT"));
    ok = ok && (type_and_erase(s, 50, XK_1, "INPUT (number)"), true);
    for (char n = '1'; ok && n <= '7'; ++n)
        type(s, std::string(1, n) + "\r");
    ok = ok && wait_for(s, [](auto& p) { return row_starts(p, 18, "total cash: "); }, "the results");
    ok = ok && (measure_idle(s, "results wait"), true);
    ok = ok && (key_to_screen(s, XK_space, "results wait"), wait_for(s, main_screen, "the main screen again"));
    // Rounds on the last numbers: a stake, "y" and the key that ends the results.
    for (int round = 0; ok && round < extra_rounds; ++round) {
        key_to_screen(s, XK_o, "stake key");
        ok = wait_for(s, yes_no, "the y/n question");
        ok = ok && (key_to_screen(s, XK_y, "y/n"), wait_for(s, [](auto& p) { return row_starts(p, 11, "total cash: "); }, "the results"));
        ok = ok && (key_to_screen(s, XK_space, "results wait"), wait_for(s, main_screen, "the main screen again"));
    }
    peak_kb = process_peak_rss_kb(s.program.pid);
    std::remove(save_path.c_str());
    return ok;
}

// The title menu answers one key per start: `starts` fresh starts of the
// game, each with 1 (load) or 2 (new record) at the title.
bool walk_title_keys(session& s, int starts)
{
    for (int k = 0; k < starts; ++k) {
        const bool load = k % 2;
        bool ok = open_window(s, DQ7_EXECUTABLE) &&
                  wait_for(s, [](auto& p) { return row_starts(p, 2, "2 - new save play data"); }, "the title");
        // A player reads the menu before the key: a second, in which the
        // start-up's own work (the first frames, the window's mapping) ends.
        ok = ok && (sleep_ms(1000), key_to_screen(s, load ? XK_1 : XK_2, "title menu"), true);
        ok = ok && wait_for(s, [load](auto& p) { return load ? row_starts(p, 3, "enter file name? ") : row_starts(p, 0, "enter a filename? "); },
                            "the file name INPUT");
        close_window(s);
        if (!ok)
            return false;
    }
    return true;
}

// An error dialog over the game: a file name in a folder that is not there.
bool walk_to_dialog(session& s)
{
    bool ok = wait_for(s, [](auto& p) { return row_starts(p, 2, "2 - new save play data"); }, "the title");
    ok = ok && (key_to_screen(s, XK_1, "title menu"), wait_for(s, [](auto& p) { return row_starts(p, 3, "enter file name? "); }, "the file name INPUT"));
    if (!ok)
        return false;
    type(s, "nodir/x\r");
    for (double deadline = now_ms() + 10000; now_ms() < deadline; sleep_ms(50)) {
        const std::vector<pid_t> helpers = descendants(s.program.pid);
        if (std::any_of(helpers.begin(), helpers.end(), is_dialog_helper)) {
            sleep_ms(500);
            measure_idle(s, "error dialog open");
            return true;
        }
    }
    std::fprintf(stderr, "game_walk: no dialog appeared\n");
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    seconds_per_wait = argc > 1 ? std::atof(argv[1]) : 3;
    const int extra_rounds = argc > 2 ? std::atoi(argv[2]) : 33;
    session s;
    s.display = XOpenDisplay(nullptr);
    if (!s.display) {
        std::fprintf(stderr, "game_walk: no X display\n");
        return 1;
    }

    // The bare window: idle, then as many keys as the game gets.
    session bare = s;
    if (!open_window(bare, BARE_WINDOW_EXECUTABLE) ||
        !wait_for(bare, [](auto& p) { return std::any_of(p.begin(), p.end(), [](uint32_t x) { return x != 0; }); },
                  "the bare window's picture")) {
        close_window(bare);
        return 1;
    }
    measure_idle(bare, "bare");
    const double bare_idle = idle_cpu.back().second;
    idle_cpu.clear();
    const int title_starts = 20;
    const size_t game_keys = 150 + 3 * (1 + static_cast<size_t>(extra_rounds)) + 2 + title_starts;
    for (size_t k = 0; k < game_keys; ++k)
        key_to_screen(bare, XK_a, "bare");
    const std::vector<double> bare_keys = key_times["bare"];
    key_times.clear();
    all_key_times.clear();
    const long bare_peak_kb = process_peak_rss_kb(bare.program.pid);
    close_window(bare);

    long title_peak_kb = 0, game_peak_kb = 0;
    bool walked = open_window(s, DQ7_EXECUTABLE) && walk_new_record(s, extra_rounds, title_peak_kb, game_peak_kb);
    close_window(s);
    walked = walked && open_window(s, DQ7_EXECUTABLE) && walk_to_dialog(s);
    close_window(s);
    walked = walked && walk_title_keys(s, title_starts);

    for (const auto& [wait_name, percent] : idle_cpu)
        table_row("CPU while waiting: " + wait_name, format("%.2f%% of one core", percent),
                  format("%.2f%% (bare window idle)", bare_idle), "<= 1%");
    // Every screen answers as fast as the bare window: the goal's p95 is the
    // bare window's in this run.
    const std::string screen_goal = format("median <= 5 ms, p95 <= %.1f ms (bare p95)", quantile(bare_keys, 0.95));
    table_row("key to screen (XTest key -> first changed pixels)", key_summary(all_key_times), key_summary(bare_keys),
              screen_goal);
    for (const auto& [wait_name, times] : key_times)
        table_row("  key to screen at " + wait_name, key_summary(times), "-", screen_goal);
    auto memory_row = [&](const std::string& when, long peak_kb) {
        if (peak_kb > 0 && bare_peak_kb > 0)
            table_row("peak resident memory " + when,
                      format("%+.1f MB over bare (game %.1f MB)", (peak_kb - bare_peak_kb) / 1024.0, peak_kb / 1024.0),
                      format("%.1f MB (after its keys)", bare_peak_kb / 1024.0), "<= +12 MB over bare");
    };
    memory_row("at the title", title_peak_kb);
    memory_row(format("after the walk (%d rounds)", 1 + extra_rounds), game_peak_kb);
    XCloseDisplay(s.display);
    return walked ? 0 : 1;
}
