// Process-level services of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the running executable's full path, NUL-terminated; false when it
// cannot be found or does not fit. The path is the system's text (UTF-8 on
// Windows), as the two calls below take it.
bool platform_executable_path(char* buffer, size_t size);

// Changes the working directory; false on failure.
bool platform_change_directory(const char* path);

// True when a file (not a folder) of that name exists.
bool platform_file_exists(const char* path);

// Makes the folder `name` inside the player's own data folder the working
// directory, making it (and any missing folder above it) first, readable by
// that player alone. The data folder is the platform's per-user one: Linux
// $XDG_DATA_HOME (when absolute), else ~/.local/share; Windows the local
// application data folder. False when it cannot be found, made or entered,
// and on platforms with no such folder.
bool platform_enter_player_folder(const char* name);

// Number of entries in the process environment.
int platform_environment_count();

// Calendar time in milliseconds, or -1 when the clock cannot be read.
int64_t platform_calendar_ms();

// Seconds since local midnight of a calendar time, or -1 when the local
// time cannot be formed.
int32_t platform_local_seconds_of_day(int64_t calendar_seconds);

// Ends the process with the given status: standard streams are flushed, then
// the process ends at once without running static destructors, so that no
// thread still working meets a torn-down global.
[[noreturn]] void platform_process_exit(int status);

// Ends the process from a signal handler: writes the message and a line end
// to standard error and ends at once with the status. Only async-signal-safe
// calls: no allocation, no stdio, no locks.
[[noreturn]] void platform_fault_exit(const char* message, int status);
