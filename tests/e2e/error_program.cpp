// A program body that fails on purpose, to show the real error dialog:
// error 53 at line 215, then error 76 at line 216.
#include <cstdio>

#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/statements/statement.h"
#include "runtime/platform/threads.h"

static void failing_body()
{
    error_raise(53);
    statement_end(215);
    std::printf("continued after 215\n");
    std::fflush(stdout);
    error_raise(76);
    statement_end(216);
    std::printf("continued after 216\n");
    std::fflush(stdout);
    for (;;) {
        platform_sleep_ms(16);
        statement_end(217);
    }
}

int main(int argc, char** argv)
{
    program_body = failing_body;
    runtime_main(argc, argv);
}
