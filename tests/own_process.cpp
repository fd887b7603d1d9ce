#include "tests/own_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>

// Node's side (tests/web/own_process.js), run on Node's own thread.
extern "C" {
// Makes a new folder in the host's temporary folder (or takes `wanted`) and
// mounts it at the same path here; writes the path into `path`.
int own_process_host_directory(const char* wanted, char* path, int size);
// Runs this program again under Node with the given arguments (separated by
// newlines); writes its standard error to `stderr_path`. Returns its exit
// status, or -1 when it was killed or outlived its time.
int own_process_start(const char* arguments, const char* stderr_path);
void own_process_remove_directory(const char* path);
}

static constexpr std::string_view RUN_OPTION = "--dq7_own_process=";
static constexpr std::string_view DIRECTORY_OPTION = "--dq7_test_directory=";

static std::string host_directory;
// In a started process: the test and the number of the check to run.
static std::string run_test;
static int run_index = -1;
// The current test and how many checks it has reached.
static std::string counted_test;
static int checks_reached = 0;

static std::string current_test_name()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

static void remove_host_directory()
{
    own_process_remove_directory(host_directory.c_str());
}

void own_process_init(int argc, char** argv)
{
    std::string wanted;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument.starts_with(RUN_OPTION)) {
            const std::string value(argument.substr(RUN_OPTION.size()));
            const size_t slash = value.rfind('/');
            run_test = value.substr(0, slash);
            run_index = std::atoi(value.c_str() + slash + 1);
        } else if (argument.starts_with(DIRECTORY_OPTION)) {
            wanted = argument.substr(DIRECTORY_OPTION.size());
        }
    }
    char path[1024];
    if (!own_process_host_directory(wanted.c_str(), path, sizeof path))
        std::abort();
    host_directory = path;
    // The run's first process made the folder and removes it at its end.
    if (wanted.empty())
        std::atexit(remove_host_directory);
    setenv("DQ7_TEST_DIRECTORY", host_directory.c_str(), 1);
}

own_process_role own_process_next()
{
    const std::string test = current_test_name();
    if (test != counted_test) {
        counted_test = test;
        checks_reached = 0;
    }
    const int index = checks_reached++;
    if (run_index < 0)
        return own_process_role::check_from_outside;
    return test == run_test && index == run_index ? own_process_role::run_here : own_process_role::skip;
}

void own_process_returned()
{
    std::fprintf(stderr, "the statement returned without ending the process\n");
    std::fflush(nullptr);
    std::_Exit(97);
}

// Node reports a crash with the line of the program's script where it
// happened: the whole minified script, hundreds of kilobytes.
static std::string shortened_lines(const std::string& text)
{
    constexpr size_t LONGEST = 300;
    std::string shown;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        shown += text.substr(start, std::min(end - start, LONGEST));
        shown += end - start > LONGEST ? "...\n" : "\n";
        start = end + 1;
    }
    return shown;
}

void own_process_check(int status, const std::string& stderr_pattern)
{
    const std::string test = current_test_name();
    const std::string arguments = "--gtest_filter=" + test + "\n" + std::string(RUN_OPTION) + test + "/" +
                                  std::to_string(checks_reached - 1) + "\n" + std::string(DIRECTORY_OPTION) +
                                  host_directory;
    const std::string stderr_path = host_directory + "/" + test + ".stderr";
    const int ended = own_process_start(arguments.c_str(), stderr_path.c_str());
    std::ifstream in(stderr_path, std::ios::binary);
    std::string error_text((std::istreambuf_iterator<char>(in)), {});
    std::remove(stderr_path.c_str());
    // Standard error goes out by whole lines here: what is left at the end
    // is flushed with a newline that the program never wrote.
    if (error_text.ends_with('\n'))
        error_text.pop_back();
    EXPECT_EQ(ended, status) << "the process's standard error:\n" << shortened_lines(error_text);
    EXPECT_TRUE(std::regex_search(error_text, std::regex(stderr_pattern)))
        << "standard error \"" << error_text << "\" does not match \"" << stderr_pattern << "\"";
}
