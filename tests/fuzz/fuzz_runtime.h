// What every fuzz target needs of the runtime without its threads: fresh
// string stores, and dialogs answered Yes so an error continues the body
// as the user could make it do.
#pragma once

#include "runtime/core/arena.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/slot_list.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/message_box.h"
#include "runtime/strings/string_store.h"

inline int32_t fuzz_answer_yes(const char*, const char*, uint32_t style)
{
    return style & BOX_YES_NO ? ANSWER_YES : ANSWER_OK;
}

// Once per process, before the first input.
inline void fuzz_runtime_init()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    message_box_responder = fuzz_answer_yes;
    string_stores_init();
    slot_lists_create();
    arena_init();
    conventional_memory_clear();
    string_constants_init();
    new_error = 0;
}
