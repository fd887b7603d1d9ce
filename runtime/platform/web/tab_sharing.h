// Sharing modes and byte-range locks between the tabs of one browser: each
// tab's opens and locks of a file of the game's folder are seen by the
// others (the Web Locks API, on the page's thread), as the opens and locks
// of other processes are on a desktop. The runtime's own opens and locks
// within a tab are checked by the file layer's table.
#pragma once

#include <cstdint>

// Whether an open with this access and these denials may go on as far as
// the other tabs are concerned; when it may, the open's access and
// denials are held for the other tabs to see until tab_sharing_release.
// Blocks the calling thread for a bounded time; no answer in time is a
// refusal. True where there is no page (the runtime under Node).
bool tab_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write);

void tab_sharing_release(int fd);

// Whether bytes first .. end - 1 may be locked as far as the other tabs'
// locks are concerned (exclusive: no other lock over them; shared: no
// exclusive one); when they may, the lock replaces this open's own over
// those bytes and is held for the other tabs to see. Bounded like
// tab_sharing_take.
bool tab_range_lock(int fd, const char* name, int64_t first, int64_t end, bool exclusive);

// Lets the other tabs have bytes first .. end - 1 of this open's locks.
void tab_range_unlock(int fd, const char* name, int64_t first, int64_t end);
