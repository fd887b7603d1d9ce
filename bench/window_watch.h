// What the whole-program measures share: a window's pixels read when the X
// server reports damage to it, a process's CPU time and peak memory from
// /proc, and a steady clock in milliseconds.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

double now_ms();
void sleep_ms(double ms);

struct window_watch {
    Display* display = nullptr;
    Window window = 0;
    Damage damage = 0;
    int damage_event_base = 0;
};

// Watches the window's damage; false when the server has no XDamage.
bool window_watch_start(window_watch& watch, Display* display, Window window);
void window_watch_stop(window_watch& watch);

// The 640 x 400 pixels as 0xRRGGBB, row by row; empty if the window is gone.
std::vector<uint32_t> window_pixels(Display* display, Window window);

// Reads the pixels at every damage report (and at least every `poll_ms`)
// until `done` holds for them; returns the clock reading of that read, or
// a negative value at the deadline. The first read is at once unless the
// caller has just read them (`read_first` false).
double window_wait_until(window_watch& watch, const std::function<bool(const std::vector<uint32_t>&)>& done,
                         double deadline_ms, double poll_ms = 20, bool read_first = true);

// Drops the damage reported so far.
void window_watch_drain(window_watch& watch);

// Whether two captures differ outside the cursor's scan lines (the lowest
// three of each 16-line text row), so that a cursor blink is not taken for
// the answer to a key.
bool pixels_differ_outside_cursor(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

// CPU time used so far by every thread of the process, in seconds
// (/proc/<pid>/task/*/stat, user plus system).
double process_cpu_seconds(pid_t pid);

// CPU used by the process over `seconds` of wall time, in percent of one core.
double process_cpu_percent(pid_t pid, double seconds);

// Peak resident memory (VmHWM) in kB; 0 when unknown.
long process_peak_rss_kb(pid_t pid);

// Median and the given quantile (0..1, nearest rank) of the values.
double quantile(std::vector<double> values, double q);

// One row of the benchmark table: figure, measured, baseline, goal.
void table_row(const std::string& figure, const std::string& measured, const std::string& baseline,
               const std::string& goal);
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
