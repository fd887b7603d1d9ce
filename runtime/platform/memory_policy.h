// How the C library's allocator is asked to treat the process's memory.
#pragma once

// Large blocks get mappings of their own, returned to the system when freed.
// Call once at start-up, before the window exists.
void platform_memory_policy();

// The block size from which that holds, in bytes.
constexpr unsigned long MEMORY_OWN_MAPPING_BYTES = 256 * 1024;
