// How the POSIX file handles keep sharing modes (deny read, deny write) and
// byte-range locks: the open-file-description locks of a system that has
// them, or a table of the process's own where the file system keeps no
// locks. Program thread, like the files.
#pragma once

// Takes a new open's sharing on descriptor `fd` of the file `name`: false
// when its access meets another open's denial, or its denial another open's
// access. The caller then closes the file.
bool file_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write);

// Gives up an open's sharing and whatever else the open keeps for it;
// called right before its descriptor closes.
void file_sharing_release(int fd);
