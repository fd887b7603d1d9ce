#include "runtime/platform/file_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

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

static bool path_directory_missing(const char* name)
{
    std::string path = name;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    return stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

static int32_t open_failure(int error, const char* name)
{
    switch (error) {
    case ENOENT:
        return path_directory_missing(name) ? STREAM_PATH_NOT_FOUND : STREAM_NOT_FOUND;
    case ENOTDIR:
        return STREAM_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EAGAIN:
    case ETXTBSY:
        return STREAM_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
    case EIO:
        return STREAM_IO_FAILURE;
    case ENXIO:
    case ENODEV:
        return STREAM_DEVICE_NOT_READY;
    default:
        return STREAM_NOT_FOUND;
    }
}

static int32_t transfer_failure(int error)
{
    return error == EACCES || error == EPERM || error == EAGAIN ? STREAM_ACCESS_DENIED : STREAM_IO_FAILURE;
}

int64_t platform_file_open(const char* name, bool read, bool write, bool deny_read, bool deny_write, bool create,
                           bool truncate)
{
    // Without blocking: a pipe's open would otherwise wait for its other end
    // on the program thread. Only regular files are served (below), and for
    // them the flag changes nothing after the open.
    int flags = O_CLOEXEC | O_NONBLOCK | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    if (create)
        flags |= O_CREAT;
    if (truncate)
        flags |= O_TRUNC;
    const int fd = open(name, flags, 0666);
    if (fd < 0)
        return open_failure(errno, name);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return STREAM_ACCESS_DENIED;
    }
    // A pipe, socket or device is not a file the statements can position
    // in: refused as a device that cannot be used.
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return STREAM_DEVICE_NOT_READY;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int locks = fd;
    if (!read) {
        // A file that may be written but not read takes part in no sharing.
        locks = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (locks < 0)
            return fd;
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
    const bool held = !conflict && (!read || ofd_lock(locks, F_RDLCK, SHARE_READING, 1) == 0) &&
                      (!write || ofd_lock(locks, F_RDLCK, SHARE_WRITING, 1) == 0) &&
                      (!deny_read || ofd_lock(locks, F_RDLCK, SHARE_DENY_READ, 1) == 0) &&
                      (!deny_write || ofd_lock(locks, F_RDLCK, SHARE_DENY_WRITE, 1) == 0);
    if (!held) {
        platform_file_close(fd);
        return STREAM_ACCESS_DENIED;
    }
    return fd;
}

int32_t platform_file_close(int64_t handle)
{
    const int fd = static_cast<int>(handle);
    if (sharing_fd(fd) != fd) {
        close(sharing_fd_of[fd]);
        sharing_fd_of[fd] = -1;
    }
    return close(fd) == 0 ? STREAM_OK : STREAM_IO_FAILURE;
}

int64_t platform_file_size(int64_t handle)
{
    struct stat info;
    if (fstat(static_cast<int>(handle), &info) != 0)
        return STREAM_NOT_ALLOWED;
    return info.st_size;
}

int32_t platform_file_seek(int64_t handle, int64_t offset)
{
    return lseek(static_cast<int>(handle), offset, SEEK_SET) < 0 ? STREAM_NOT_ALLOWED : STREAM_OK;
}

int64_t platform_file_read(int64_t handle, void* buffer, uint64_t count)
{
    ssize_t n;
    do
        n = read(static_cast<int>(handle), buffer, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? transfer_failure(errno) : n;
}

int64_t platform_file_write(int64_t handle, const void* bytes, uint64_t count)
{
    ssize_t n;
    do
        n = write(static_cast<int>(handle), bytes, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? transfer_failure(errno) : n;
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
