#include "runtime/platform/posix/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/platform/file_handles.h"
#include "runtime/platform/web/tab_sharing.h"

// Emscripten's file system takes the lock calls and keeps no locks, and a
// page is one process: the sharing modes and byte-range locks between the
// runtime's own opens of a file are kept here instead, with the same
// answers the desktop's locks give; the sharing modes of other tabs' opens
// come from the page (tab_sharing.h). Program thread only, like the files.

struct file_identity {
    uint64_t device = 0, inode = 0;
    bool operator==(const file_identity&) const = default;
};

struct open_sharing {
    int fd = -1;
    file_identity file;
    std::string name;  // as opened: the page finds the file by it
    bool read = false, write = false, deny_read = false, deny_write = false;
};

// Bytes first .. end - 1 of a file, locked by one open; exclusive unless
// the open may only read.
struct byte_range_lock {
    int fd = -1;
    file_identity file;
    int64_t first = 0, end = 0;
    bool exclusive = false;
};

static std::vector<open_sharing> sharings;
static std::vector<byte_range_lock> range_locks;

static bool identity_of(int fd, file_identity& file)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    file = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}

bool file_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write)
{
    open_sharing mine{fd, {}, name, read, write, deny_read, deny_write};
    if (!identity_of(fd, mine.file))
        return false;
    for (const open_sharing& other : sharings)
        if (other.file == mine.file && ((read && other.deny_read) || (write && other.deny_write) ||
                                        (deny_read && other.read) || (deny_write && other.write)))
            return false;
    if (!tab_sharing_take(fd, name, read, write, deny_read, deny_write))
        return false;
    sharings.push_back(mine);
    return true;
}

void file_sharing_release(int fd)
{
    if (std::any_of(sharings.begin(), sharings.end(), [fd](const open_sharing& s) { return s.fd == fd; }))
        tab_sharing_release(fd);
    std::erase_if(sharings, [fd](const open_sharing& s) { return s.fd == fd; });
    std::erase_if(range_locks, [fd](const byte_range_lock& l) { return l.fd == fd; });
}

// Takes the bytes out of this open's locks, splitting a lock that holds
// them in its middle.
static void unlock_range(int fd, int64_t first, int64_t end)
{
    std::vector<byte_range_lock> kept;
    for (const byte_range_lock& l : range_locks) {
        if (l.fd != fd || l.end <= first || l.first >= end) {
            kept.push_back(l);
            continue;
        }
        if (l.first < first)
            kept.push_back({l.fd, l.file, l.first, first, l.exclusive});
        if (l.end > end)
            kept.push_back({l.fd, l.file, end, l.end, l.exclusive});
    }
    range_locks = std::move(kept);
}

// The name this open was opened by; empty when unknown.
static std::string name_of(int fd)
{
    for (const open_sharing& s : sharings)
        if (s.fd == fd)
            return s.name;
    return std::string();
}

int32_t platform_file_lock(int64_t handle, int64_t first, int64_t last, bool lock)
{
    const int fd = static_cast<int>(handle);
    file_identity file;
    if (!identity_of(fd, file))
        return STREAM_IO_FAILURE;
    const int64_t end = last == -1 ? INT64_MAX : last + 1;
    const std::string name = name_of(fd);
    if (!lock) {
        unlock_range(fd, first, end);
        if (!name.empty())
            tab_range_unlock(fd, name.c_str(), first, end);
        return STREAM_OK;
    }
    // An exclusive lock needs write access; a read-only stream's lock
    // keeps out other writers and lockers only.
    const bool exclusive = (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    for (const byte_range_lock& other : range_locks)
        if (other.fd != fd && other.file == file && other.first < end && first < other.end &&
            (exclusive || other.exclusive))
            return STREAM_ACCESS_DENIED;
    if (!name.empty() && !tab_range_lock(fd, name.c_str(), first, end, exclusive))
        return STREAM_ACCESS_DENIED;
    // A lock over bytes this open already holds replaces them, as a
    // system's record locks do.
    unlock_range(fd, first, end);
    range_locks.push_back({fd, file, first, end, exclusive});
    return STREAM_OK;
}
