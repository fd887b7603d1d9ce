#include "runtime/core/exe_directory.h"

#include <cstring>
#include <string>

#include "runtime/platform/process.h"

char exe_directory[EXE_DIRECTORY_SIZE];

void exe_path_to_directory(char* path)
{
    // Only '/' separates: a colon or a backslash is an ordinary character
    // of a file name on this platform.
    for (size_t i = std::strlen(path); i-- > 0;) {
        if (path[i] == '/') {
            // Cutting the root's slash would leave a name that no directory
            // has, and the program would then run from wherever it started.
            path[i == 0 ? 1 : i] = '\0';
            return;
        }
    }
}

void exe_directory_enter()
{
    if (!platform_executable_path(exe_directory, EXE_DIRECTORY_SIZE)) {
        exe_directory[0] = '\0';
        return;
    }
    exe_path_to_directory(exe_directory);
    std::string marker = exe_directory;
    if (marker.back() != '/')
        marker += '/';
    marker += INSTALLED_COPY_MARKER;
    if (platform_file_exists(marker.c_str()) && platform_enter_player_folder(PLAYER_FOLDER_NAME))
        return;
    platform_change_directory(exe_directory);
}
