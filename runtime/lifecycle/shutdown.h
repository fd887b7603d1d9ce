// The orderly end of the process, run by the display loop thread.
#pragma once

// Stops the program and timer threads, waits for both, and ends the process
// with exit_status. Never returns.
[[noreturn]] void shutdown_sequence();
