// The start of a program cut into steps, from the notes that the start-up
// trace (startup_trace.cpp, preloaded into the program) wrote: where the
// time from exec to the first picture went.
#pragma once

#include <string>
#include <vector>

// One traced start, in milliseconds. A step the program does not have (the
// bare window has no player's folder and no GL loader) is negative.
struct startup_steps {
    double exec_to_main = -1;          // loading: exec to main
    double main_to_window = -1;        // main to window creation (runtime and window library start)
    double x_connections = -1;         // ... of which opening X connections
    int x_connection_count = 0;
    double round_trips = -1;           // ... of which waiting for the server's replies (not counting connections)
    int round_trip_count = 0;
    double player_folder = -1;         // ... of which finding and entering the player's folder
    double window_creation = -1;       // creating and showing the window
    double window_to_loop = -1;        // window created to the event loop
    double gl_loader = -1;             // ... of which the GL extension loader (-1 when it follows the first frame)
    int after_window_round_trips = 0;  // ... round trips in it
    double after_window_round_trip_ms = 0;
    double loop_to_first_frame = -1;   // event loop to the end of the first buffer swap
    double first_frame_to_picture = -1;  // that swap to the picture the measure waits for
    int round_trips_to_first_frame = 0;  // every thread's round trips from exec to the first swap
};

// The steps of one start from its trace file; `started` and `picture` are
// the measure's exec and picture times on the same clock. False when the
// trace lacks main, the window or a swap.
bool startup_steps_read(const std::string& trace_file, double started, double picture, startup_steps& steps);

// One table row per step: the program's median beside the baseline's.
void startup_steps_rows(const std::vector<startup_steps>& program, const std::vector<startup_steps>& baseline);
