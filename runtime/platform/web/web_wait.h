// Waiting for the page in either web build. With threads, a worker blocks
// on a word of shared memory until the page's thread changes it; on the
// page's one thread, the program yields to the browser until the page
// changes the word (single_wait.cpp). The page's own code (its events, and
// the single-thread build's timer and display loop steps) never waits.
#pragma once

#include <atomic>
#include <cstdint>

// Whether the calling code may wait: a worker thread; on one thread, the
// program body (or a test program's main) but not a step or an event.
bool web_may_wait();

// Waits until *word no longer holds `seen` or `timeout_ms` passed (a
// negative timeout: none). May return early; callers look again.
void web_word_wait(std::atomic<int32_t>* word, int32_t seen, double timeout_ms);

// After a change of *word: wakes whoever waits on it.
void web_word_wake(std::atomic<int32_t>* word);

// Runs fn on the page's thread in a task of its own, soon.
void web_page_post(void (*fn)());
