// A program body that reports on standard output every key INKEY$ returns
// ("key" and its bytes in hex), every change of the shift-state byte at
// 0x417 ("shift" and its value) and a tick about every 20 ms ("tick").
#include <atomic>
#include <cstdio>

#include "runtime/core/atomic_view.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/statements/statement.h"
#include "runtime/keyboard/inkey.h"
#include "runtime/platform/threads.h"

static void key_body()
{
    int shift = -1;
    for (int step = 0;; ++step) {
        const string_descriptor* key = inkey();
        if (key->length > 0) {
            std::printf("key");
            for (int32_t i = 0; i < key->length; ++i)
                std::printf(" %02X", key->chars[i]);
            std::printf("\n");
        }
        statement_end(1);
        // The key intake rewrites the byte from the window thread.
        const int now = atomic_view<uint8_t>(conventional_memory[0x417]).load();
        if (now != shift) {
            shift = now;
            std::printf("shift %02X\n", shift);
        }
        if (step % 4 == 0)
            std::printf("tick\n");
        std::fflush(stdout);
        platform_sleep_ms(5);
        statement_end(2);
    }
}

int main(int argc, char** argv)
{
    program_body = key_body;
    runtime_main(argc, argv);
}
