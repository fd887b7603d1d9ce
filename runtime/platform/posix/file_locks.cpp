#include "runtime/platform/posix/file_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "runtime/platform/file_handles.h"

// Sharing is kept with locks on four bytes far beyond any real data: one
// held (shared) by every opener that reads, one by every opener that
// writes, and one each by openers that deny reading or writing to others.
constexpr off_t SHARE_BASE = (off_t{1} << 62);
constexpr off_t SHARE_READING = SHARE_BASE;
constexpr off_t SHARE_WRITING = SHARE_BASE + 1;
constexpr off_t SHARE_DENY_READ = SHARE_BASE + 2;
constexpr off_t SHARE_DENY_WRITE = SHARE_BASE + 3;

static int ofd_lock(int fd, short type, off_t start, off_t length, bool test_only = false)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (test_only) {
        if (fcntl(fd, F_OFD_GETLK, &lock) != 0)
            return -1;
        return lock.l_type == F_UNLCK ? 0 : -1;
    }
    return fcntl(fd, F_OFD_SETLK, &lock);
}

// Shared locks need a description open for reading: a write-only open
// keeps its sharing locks on a second, read-only description of the same
// file, closed with it. Indexed by the handle; -1 where the handle itself
// serves. Program thread only, like the files.
static std::vector<int> sharing_fd_of;

static int sharing_fd(int fd)
{
    return fd < static_cast<int>(sharing_fd_of.size()) && sharing_fd_of[fd] >= 0 ? sharing_fd_of[fd] : fd;
}

// Whether another opener holds the byte (shared or not).
static bool share_byte_held(int fd, off_t byte)
{
    return ofd_lock(fd, F_WRLCK, byte, 1, true) != 0;
}

bool file_sharing_take(int fd, const char* name, bool read, bool write, bool deny_read, bool deny_write)
{
    int locks = fd;
    if (!read) {
        // A file that may be written but not read takes part in no sharing.
        locks = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (locks < 0)
            return true;
        if (fd >= static_cast<int>(sharing_fd_of.size()))
            sharing_fd_of.resize(fd + 1, -1);
        sharing_fd_of[fd] = locks;
    }
    // Refused when this open's access meets another's denial, or this
    // open's denial meets another's access.
    const bool conflict = (read && share_byte_held(locks, SHARE_DENY_READ)) ||
                          (write && share_byte_held(locks, SHARE_DENY_WRITE)) ||
                          (deny_read && share_byte_held(locks, SHARE_READING)) ||
                          (deny_write && share_byte_held(locks, SHARE_WRITING));
    return !conflict && (!read || ofd_lock(locks, F_RDLCK, SHARE_READING, 1) == 0) &&
           (!write || ofd_lock(locks, F_RDLCK, SHARE_WRITING, 1) == 0) &&
           (!deny_read || ofd_lock(locks, F_RDLCK, SHARE_DENY_READ, 1) == 0) &&
           (!deny_write || ofd_lock(locks, F_RDLCK, SHARE_DENY_WRITE, 1) == 0);
}

void file_sharing_release(int fd)
{
    if (sharing_fd(fd) != fd) {
        close(sharing_fd_of[fd]);
        sharing_fd_of[fd] = -1;
    }
}

int32_t platform_file_lock(int64_t handle, int64_t first, int64_t last, bool lock)
{
    // "To the end" stops short of the bytes that keep the sharing modes.
    const off_t length = last == -1 ? SHARE_BASE - first : last - first + 1;
    // An exclusive lock needs write access; a read-only stream's lock
    // keeps out other writers and lockers only.
    const int fd = static_cast<int>(handle);
    const short type = !lock ? F_UNLCK : (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    if (ofd_lock(fd, type, first, length) != 0)
        return errno == EAGAIN || errno == EACCES ? STREAM_ACCESS_DENIED : STREAM_IO_FAILURE;
    return STREAM_OK;
}
