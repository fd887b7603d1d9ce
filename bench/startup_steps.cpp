/*
 * Turns the note lines of one traced start into durations and prints their medians over many
 * starts. startup_steps_read loads all notes, picks four of them as fixed points (main, window
 * creation, event loop, first swap), then charges connections and round trips to the interval they
 * fall in. startup_steps_rows takes the results of many such reads and passes each figure through
 * median_of, once for the program and once for the baseline. A negative figure means the start had
 * no such step, and median_of leaves it out.
 */
#include "bench/startup_steps.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "bench/window_watch.h"

namespace {

// One trace line. A note that marks a moment and not a call, such as main or event_loop, has equal
// begin and end.
struct trace_note {
    std::string what;
    long thread = 0;
    double begin = 0, end = 0;
};

// The first note of that name; null when there is none.
const trace_note* first(const std::vector<trace_note>& notes, const std::string& what)
{
    // The notes stand in file order and a timed call is noted when it returns, so the first match
    // for "swap" is the first swap that finished.
    for (const trace_note& n : notes)
        if (n.what == what)
            return &n;
    return nullptr;
}

// True when a note of the given name on the same thread encloses n. Equal times count as enclosed.
// The caller uses it so that a reply awaited while a connection opens is not charged twice, once
// to the connection and once to the round trips.
bool inside(const trace_note& n, const std::vector<trace_note>& notes, const std::string& what)
{
    for (const trace_note& outer : notes)
        if (outer.what == what && outer.thread == n.thread && outer.begin <= n.begin && n.end <= outer.end)
            return true;
    return false;
}

}  // namespace

bool startup_steps_read(const std::string& trace_file, double started, double picture, startup_steps& steps)
{
    std::vector<trace_note> notes;
    std::ifstream in(trace_file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        trace_note n;
        // A line that lacks a field, or has text where a number belongs, is skipped without
        // failing the read.
        if (fields >> n.what >> n.thread >> n.begin >> n.end)
            notes.push_back(n);
    }
    const trace_note* main = first(notes, "main");
    const trace_note* window = first(notes, "window_created");
    const trace_note* loop = first(notes, "event_loop");
    const trace_note* swap = first(notes, "swap");
    // Leaves before steps is touched, so on failure the caller's figures stay as they were.
    if (!main || !window || !loop || !swap)
        return false;
    steps = startup_steps{};
    // These six steps meet end to end, so together they add up to picture - started. With exec at
    // 1000 and main noted at 1040, exec_to_main is 40.
    steps.exec_to_main = main->begin - started;
    steps.main_to_window = window->begin - main->begin;
    steps.window_creation = window->end - window->begin;
    steps.window_to_loop = loop->begin - window->end;
    steps.loop_to_first_frame = swap->end - loop->begin;
    steps.first_frame_to_picture = picture - swap->end;

    // From here zero is a real measurement, so the sums must not start from the -1 that means
    // absent.
    steps.x_connections = 0;
    steps.round_trips = 0;
    for (const trace_note& n : notes) {
        if (n.begin >= swap->end)
            continue;
        // Counted ahead of the filters below, so this total takes in all threads and also the
        // waits inside a connection's opening.
        if (n.what == "round_trip")
            ++steps.round_trips_to_first_frame;
        const bool before_window = n.end <= window->begin;
        if (n.what == "x_connection" && before_window) {
            steps.x_connections += n.end - n.begin;
            ++steps.x_connection_count;
        }
        // The main thread's waits: another thread's waits overlap the main
        // thread's work and are not on its path.
        if (n.what != "round_trip" || n.thread != main->thread || inside(n, notes, "x_connection"))
            continue;
        // Waits that overlap the window's creation fit neither branch and stay within
        // window_creation alone.
        if (before_window) {
            steps.round_trips += n.end - n.begin;
            ++steps.round_trip_count;
        } else if (n.begin >= window->end && n.end <= loop->begin) {
            steps.after_window_round_trip_ms += n.end - n.begin;
            ++steps.after_window_round_trips;
        }
    }
    const trace_note* lookup = first(notes, "folder_lookup");
    const trace_note* entered = first(notes, "folder_entered");
    if (lookup && entered && entered->end <= window->begin)
        steps.player_folder = entered->end - lookup->begin;
    // A loader that runs after the first frame is not on its path.
    const trace_note* loader = first(notes, "gl_loader");
    // Otherwise gl_loader keeps its -1 and the medians pass over this run.
    if (loader && loader->end <= loop->begin)
        steps.gl_loader = loader->end - loader->begin;
    return true;
}

namespace {

// The median over the runs that have the step, or "-" when none has it. The unit also picks the
// precision: " ms" starts with a space and gives one decimal (12.34 becomes "12.3 ms"), while the
// empty unit of a count gives none.
std::string median_of(const std::vector<startup_steps>& runs, const std::function<double(const startup_steps&)>& value,
                      const char* unit)
{
    std::vector<double> values;
    for (const startup_steps& s : runs)
        if (value(s) >= 0)
            values.push_back(value(s));
    if (values.empty())
        return "-";
    return format("%.*f%s", unit[0] == ' ' ? 1 : 0, quantile(values, 0.5), unit);
}

}  // namespace

void startup_steps_rows(const std::vector<startup_steps>& program, const std::vector<startup_steps>& baseline)
{
    struct step {
        const char* figure;
        std::function<double(const startup_steps&)> value;
        const char* unit;
    };
    // Rows print in this order, and the deeper indented ones are parts of the step above them.
    // Counts are cast to double so that one function type serves all rows.
    const step steps[] = {
        {"  step: exec to main (loading)", [](const startup_steps& s) { return s.exec_to_main; }, " ms"},
        {"  step: main to window creation", [](const startup_steps& s) { return s.main_to_window; }, " ms"},
        {"    of which X connections opened", [](const startup_steps& s) { return s.x_connections; }, " ms"},
        {"    X connections (count)", [](const startup_steps& s) { return double(s.x_connection_count); }, ""},
        {"    of which the main thread's other round trips", [](const startup_steps& s) { return s.round_trips; },
         " ms"},
        {"    round trips (count)", [](const startup_steps& s) { return double(s.round_trip_count); }, ""},
        {"    of which the player's folder", [](const startup_steps& s) { return s.player_folder; }, " ms"},
        {"  step: window creation", [](const startup_steps& s) { return s.window_creation; }, " ms"},
        {"  step: window created to event loop", [](const startup_steps& s) { return s.window_to_loop; }, " ms"},
        {"    of which the GL extension loader", [](const startup_steps& s) { return s.gl_loader; }, " ms"},
        {"    of which round trips", [](const startup_steps& s) { return s.after_window_round_trip_ms; }, " ms"},
        {"    round trips (count)", [](const startup_steps& s) { return double(s.after_window_round_trips); }, ""},
        {"  step: event loop to first frame swapped", [](const startup_steps& s) { return s.loop_to_first_frame; },
         " ms"},
        {"  step: first frame to the picture seen", [](const startup_steps& s) { return s.first_frame_to_picture; },
         " ms"},
        {"  round trips from exec to first frame, all threads (count)",
         [](const startup_steps& s) { return double(s.round_trips_to_first_frame); }, ""},
    };
    for (const step& s : steps)
        table_row(s.figure, "median " + median_of(program, s.value, s.unit),
                  "median " + median_of(baseline, s.value, s.unit), "-");
}
