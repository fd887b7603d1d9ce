// Threads and sleeping.
#pragma once

// Starts a detached thread at normal priority running entry().
void platform_thread_start(void (*entry)());

// Sleeps for the given number of milliseconds; 0 yields the processor.
void platform_sleep_ms(unsigned milliseconds);
