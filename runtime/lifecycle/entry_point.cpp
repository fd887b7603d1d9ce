/*
 * Sets program_body before calling runtime_main, since program_thread_main skips a null body.
 */
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/startup.h"

void game_program_body();

int main(int argc, char** argv)
{
    program_body = game_program_body;
    runtime_main(argc, argv);
}
