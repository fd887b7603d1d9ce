/*
 * Finds the player's data folder from the environment, makes it and moves the process into it. The
 * entry point settles on a home folder, derives the data folder from it, appends the given name
 * and creates the path piece by piece. An empty string stands for no usable folder and ends the
 * attempt before anything is made.
 */
#include "runtime/platform/posix/player_folder.h"
#include "runtime/platform/process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

std::string xdg_data_home(const char* xdg_data_home_value, const char* home_value)
{
    if (xdg_data_home_value && xdg_data_home_value[0] == '/')
        return xdg_data_home_value;
    if (home_value && home_value[0] == '/') {
        std::string folder = home_value;
        if (folder.back() != '/')
            folder += '/';
        return folder + ".local/share";
    }
    return "";
}

bool make_private_folders(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    // For "/a/b" the passes try "/a", then "/a/b", where end is npos and substr takes the whole
    // path. Pieces ending in a slash, from doubled or trailing ones, are skipped.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && folder.back() != '/' && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    // mkdir gives EEXIST for a plain file too, so this check decides.
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The account's home folder from the password database, for a process
// started without HOME.
static std::string account_home()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> text(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, text.data(), text.size(), &found) != 0 || !found || !found->pw_dir)
        return "";
    // The entry's strings lie in text, so they are copied out before it goes.
    return found->pw_dir;
}

// Called once at start-up, before the runtime starts its threads, so the
// environment is read while nothing can change it.
bool platform_enter_player_folder(const char* name)
{
    const char* home = std::getenv("HOME");
    // Declared out here because home may point into it below.
    std::string home_text;
    if (!home || home[0] != '/') {
        home_text = account_home();
        home = home_text.c_str();
    }
    std::string folder = xdg_data_home(std::getenv("XDG_DATA_HOME"), home);
    if (folder.empty())
        return false;
    if (folder.back() != '/')
        folder += '/';
    folder += name;
    return make_private_folders(folder) && chdir(folder.c_str()) == 0;
}
