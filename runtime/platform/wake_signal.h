// A wake-up call for a thread that waits. The waiting thread notes the
// signal's sequence, checks what it waits for, and blocks until another
// thread bumps the sequence or a time bound passes; a thread that changes
// something a waiter may be waiting for bumps it. Taking the sequence before
// the check means a change made between the check and the block is not lost.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Every wake signal is a global that threads block on until the process
// ends, and the process ends at once, under them, without running static
// destructors. Should anything still call exit(), the lock and the condition
// variable must not be torn down under a waiter either: they are built in
// place and never destroyed.
struct wake_signal {
    // Bumped on every notification. Writers: any thread, through wake_notify.
    std::atomic<uint32_t> sequence{0};
    union {
        std::mutex lock;                  // pairs the bump with the waiter's block
    };
    union {
        std::condition_variable changed;  // the waiter blocks here
    };

    wake_signal() : lock(), changed() {}
    ~wake_signal() {}
    wake_signal(const wake_signal&) = delete;
    wake_signal& operator=(const wake_signal&) = delete;
};

inline uint32_t wake_sequence(const wake_signal& signal)
{
    return signal.sequence.load(std::memory_order_acquire);
}

// Wakes every thread blocked on the signal (on one thread: resumes the
// program, or runs the step, that waits on it).
void wake_notify(wake_signal& signal);

// Blocks until the sequence differs from seen or timeout_ms have passed;
// true when woken by a notification. On one thread only the program waits
// (it yields meanwhile); anything else returns at once.
bool wake_wait(wake_signal& signal, uint32_t seen, int64_t timeout_ms);
