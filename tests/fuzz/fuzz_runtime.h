// What every fuzz target needs of the runtime without its threads: fresh
// string stores, and dialogs answered Yes so an error continues the body
// as the user could make it do.
#pragma once

#include "runtime/core/core_start.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/errors_start.h"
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
    errors_start();
    core_start();
    strings_start();
    new_error = 0;
}
