// The executable's directory, and the working directory that start-up
// chooses from it: the executable's own folder for a portable copy, so that
// every relative file name the game uses lands beside the executable; the
// player's own folder for an installed copy, whose executable sits where a
// player cannot write and which several players may share.
#pragma once

#include <cstddef>
#include <string_view>

constexpr size_t EXE_DIRECTORY_SIZE = 65536;

extern char exe_directory[EXE_DIRECTORY_SIZE];

// Cuts an executable path down to its directory, in place, at its last '/';
// a path without any separator stays whole. A path whose only slash is the
// leading one gives "/" rather than an empty name.
void exe_path_to_directory(char* path);

// The file that marks an installed copy, beside its executable. Only the
// system's packages put it there (the Debian package's install rules and the
// Windows installer); a copy without it is portable. Its presence alone
// counts: nothing is read from it, and nothing in the environment can make
// a portable copy installed or the other way round.
constexpr const char INSTALLED_COPY_MARKER[] = "dq7-installed";

// The name of the installed copy's folder inside the player's own data
// folder (the platform says where that is).
constexpr const char PLAYER_FOLDER_NAME[] = "dq7";

// Fills exe_directory from the running executable and makes the working
// directory the executable's folder, or, for an installed copy, the
// player's own folder (made when missing). An installed copy whose player
// folder cannot be made or entered falls back to the executable's folder,
// where its saves then fail visibly rather than land somewhere unforeseen.
// Failure to find or enter the executable's folder leaves the working
// directory as started.
void exe_directory_enter();
