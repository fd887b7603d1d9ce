// The orderly end of the process, run by the display loop's step: begun
// when the program is closed, ended once the program and the timer have
// stopped. In two parts, so that the step never blocks in it.
#pragma once

// Asks the program and the timer to stop.
void shutdown_begin();

// Whether shutdown_begin has run.
bool shutdown_begun();

// When both have stopped: closes every file and ends the process with
// exit_status (does not return). Otherwise returns at once; each bumps
// display_wake as it stops.
void shutdown_end_when_stopped();
