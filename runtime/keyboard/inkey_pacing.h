// How long INKEY$ blocks when no key waits.
//
// A program that does something between its polls (changes a page, reads
// the clock) gets its empty answer within INKEY_ACTIVE_BOUND_MS, so its loop
// still runs about sixty times a second. A loop that has done nothing but
// poll for INKEY_QUIET_AFTER_MS is waiting for a key: its waits then last up
// to INKEY_QUIET_BOUND_MS, so that it wakes ten times a second instead of
// sixty. The key itself, Pause, Break, an event and the program's end cut
// every wait short, so nothing the player does waits longer.
#pragma once

#include <cstdint>

constexpr int64_t INKEY_ACTIVE_BOUND_MS = 16;
constexpr int64_t INKEY_QUIET_BOUND_MS = 100;
constexpr int64_t INKEY_QUIET_AFTER_MS = 1000;

struct inkey_pacing {
    // Clock of the first empty poll with no activity since; -1 before one.
    int64_t quiet_since = -1;
    // The activity count at the last empty poll.
    uint32_t activity_seen = 0;
};

// The bound for a poll at `now` (ms) that found no key, given the program's
// activity count.
int64_t inkey_pacing_bound(inkey_pacing& p, int64_t now, uint32_t activity);

// A key was taken: the loop's next empty poll starts a new quiet run.
void inkey_pacing_key(inkey_pacing& p);
