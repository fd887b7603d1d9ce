// The executable's directory, which start-up makes the working directory so
// that every relative file name the game uses lands beside the executable.
#pragma once

#include <cstddef>
#include <string_view>

constexpr size_t EXE_DIRECTORY_SIZE = 65536;

extern char exe_directory[EXE_DIRECTORY_SIZE];

// Cuts an executable path down to its directory, in place, at its last '/';
// a path without any separator stays whole. A path whose only slash is the
// leading one gives "/" rather than an empty name.
void exe_path_to_directory(char* path);

// Fills exe_directory from the running executable and changes to it.
// Failure to find or enter it leaves the working directory as started.
void exe_directory_enter();
