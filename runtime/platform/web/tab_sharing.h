// Sharing modes between the tabs of one browser: each tab's opens of a file
// of the game's folder are seen by the others (the Web Locks API, on the
// page's thread), as the opens of other processes are on a desktop. The
// runtime's own opens within a tab are checked by the file layer's table.
#pragma once

// Whether an open with this access and these denials may go on as far as
// the other tabs are concerned; when it may, the open's access and
// denials are held for the other tabs to see until tab_sharing_release.
// Blocks the calling thread for a bounded time; no answer in time is a
// refusal. True where there is no page (the runtime under Node).
bool tab_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write);

void tab_sharing_release(int fd);
