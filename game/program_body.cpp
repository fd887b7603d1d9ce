// The program body run by the program thread. The game's screens are not
// here yet: for now the body only waits, one statement at a time, so that
// closing the window, Pause and errors still take their ordinary course.
#include "runtime/core/statement.h"
#include "runtime/platform/threads.h"

void game_program_body()
{
    for (;;) {
        platform_sleep_ms(16);
        statement_end(1);
    }
}
