#include "runtime/platform/memory_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

// Every new frame is uploaded as a new texture and the previous one deleted,
// so the GL driver allocates and frees a frame-sized block (about 1 MB) each
// time the screen changes. glibc would start with such blocks in mappings of
// their own, but the first free of one raises its threshold to that size, and
// from then on they are carved from the main heap, where the freed ones stay
// resident between smaller allocations. The process then grows by several
// megabytes over the first rounds of play. A fixed threshold keeps glibc from
// moving it: each frame's block is mapped and unmapped, and a set threshold
// also keeps the heap's freed top trimmed at the default size.
void platform_memory_policy()
{
#if defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(MEMORY_OWN_MAPPING_BYTES));
#endif
}
