/*
 * Settles on one folder per test run and hands out its path with a final '/'. The first call
 * either takes the folder named in the environment or makes a new one, names it in the environment
 * for processes started later, and registers its removal at exit. Only a process that made the
 * folder registers that removal, so a child ending early leaves it in place.
 */
#include "tests/test_directory.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

static constexpr const char* DIRECTORY_VARIABLE = "DQ7_TEST_DIRECTORY";

static std::string made_here;

static void remove_made_directory()
{
    // Errors go into a code that is not looked at, so a failed removal does not throw during exit.
    std::error_code ignored;
    std::filesystem::remove_all(made_here, ignored);
}

const std::string& test_directory()
{
    static const std::string directory = [] {
        if (const char* inherited = std::getenv(DIRECTORY_VARIABLE); inherited && inherited[0] != '\0')
            return std::string(inherited) + "/";
#ifdef _WIN32
        // The system's temporary folder, with the process id for a name no
        // other run has.
        std::error_code failed;
        std::string pattern = (std::filesystem::temp_directory_path(failed) /
                               ("dq7_tests." + std::to_string(GetCurrentProcessId())))
                                  .generic_string();
        if (failed || !std::filesystem::create_directory(pattern, failed))
            std::abort();
        made_here = pattern;
        std::atexit(remove_made_directory);
        _putenv_s(DIRECTORY_VARIABLE, pattern.c_str());
#else
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] != '\0' ? base : "/tmp") + "/dq7_tests.XXXXXX";
        // mkdtemp() replaces the X's in place, so from here on pattern holds the real name.
        if (!mkdtemp(pattern.data()))
            std::abort();
        // Readable and writable by the unprivileged user that some file
        // cases run as.
        std::filesystem::permissions(pattern, std::filesystem::perms::all);
        made_here = pattern;
        std::atexit(remove_made_directory);
        setenv(DIRECTORY_VARIABLE, pattern.c_str(), 1);
#endif
        return pattern + "/";
    }();
    return directory;
}
