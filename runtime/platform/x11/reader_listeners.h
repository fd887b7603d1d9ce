// Whether a reader listens: the accessibility registry knows every event
// listener its clients registered, and says when one comes or goes. The
// accessibility thread alone, once the bridge runs.
#pragma once

// Asks the registry for the listeners there are and follows it from then
// on: `changed(true)` when the first comes (or any comes after, so that
// what a new reader missed can be sent again), `changed(false)` when the
// last goes.
void reader_listeners_follow(void (*changed)(bool any));
