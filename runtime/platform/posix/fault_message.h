// The one line a fault leaves on standard error before the process ends.
#pragma once

// Writes the message and a line end with write() alone, so that a signal
// handler may call it; does nothing more if standard error is gone.
void posix_fault_message(const char* message);
