// The ground's failures reach errors/' boxes through what errors_start hands
// down: the ground includes nothing of the floor above it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "runtime/core/arena.h"
#include "runtime/core/failure_hooks.h"
#include "runtime/errors/errors_start.h"
#include "runtime/errors/message_box.h"
#include "tests/own_process.h"

// Reports each box on stderr, which the process-end checks match.
static int32_t print_box(const char* text, const char* caption, uint32_t style)
{
    std::fprintf(stderr, "[%s|%s|%u]", caption, text, style);
    return ANSWER_OK;
}

// A request the arena can never meet: its new block would pass the 32-bit
// block size, so no allocation is even tried.
static void arena_exhausted()
{
    arena_init();
    arena_alloc(UINT32_MAX);
}

TEST(ErrorsStart, TheGroundsFailuresShowErrorsBoxesAndEndTheProcess)
{
    message_box_responder = print_box;
    errors_start();
    EXPECT_PROCESS_EXIT(arena_exhausted(), 0, "^\\[Critical Error #4\\|Out of memory\\|4096\\]$");
    EXPECT_PROCESS_EXIT(core_fail_alert("list_add: failed to allocate new buffer, structure size:", 24), 0,
                        "^\\[Alert\\|list_add: failed to allocate new buffer, structure size:\\|0\\]"
                        "\\[Alert\\|24\\|0\\]$");
    message_box_responder = nullptr;
}

TEST(ErrorsStart, BeforeItTheGroundStillEndsTheProcessOnlyWithoutABox)
{
    // The hooks as a program that never starts errors/ has them.
    auto* const critical = core_failure_hooks.critical_error.exchange(nullptr);
    message_box_responder = print_box;
    EXPECT_PROCESS_EXIT(arena_exhausted(), 0, "^$");
    message_box_responder = nullptr;
    core_failure_hooks.critical_error.store(critical);
}
