// What a program does besides polling for a key. INKEY$ waits longer for
// a loop that only polls (see inkey_pacing.h); what such a loop could be
// showing or timing counts as activity and keeps its waits short: a change
// to a page and a read of the clock.
#pragma once

#include <cstdint>

// Bumped at every such step. Program thread only.
inline uint32_t poll_activity = 0;

inline void poll_activity_note()
{
    ++poll_activity;
}
