// Where the game's files last: on the desktop the folder beside the
// executable, on the web the browser's storage behind an in-memory folder.
#pragma once

// Makes what the closed files hold lasting before it returns: nothing to
// do on a desktop, where a closed file is the operating system's; on the
// web, a copy of the folder into the browser's storage. Blocks the calling
// thread until then (a bounded wait).
void platform_storage_settle();
