/*
 * Picks how long an empty key poll may block, from how long the program has done nothing but poll.
 */
#include "runtime/keyboard/inkey_pacing.h"

int64_t inkey_pacing_bound(inkey_pacing& p, int64_t now, uint32_t activity)
{
    if (p.quiet_since < 0 || activity != p.activity_seen) {
        p.quiet_since = now;
        p.activity_seen = activity;
    }
    return now - p.quiet_since >= INKEY_QUIET_AFTER_MS ? INKEY_QUIET_BOUND_MS : INKEY_ACTIVE_BOUND_MS;
}

void inkey_pacing_key(inkey_pacing& p)
{
    p.quiet_since = -1;
}
