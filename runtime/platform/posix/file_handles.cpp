#include "runtime/platform/file_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/platform/code_page.h"
#include "runtime/platform/posix/file_locks.h"
#include "runtime/platform/storage.h"

// ENOENT does not say whether the file or its folder is missing, so the folder is examined
// separately. For "save/a.dat" that is "save", for "/a.dat" it is "/"; a bare name has no folder
// to miss.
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

static bool name_exists(const std::string& name)
{
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}

// The host's name for a name the player typed (code-page text): its UTF-8,
// as file managers show names. An earlier version named a file with each
// typed character's Latin-1 byte (as the keyboard gave it then); where only
// that name is there, the file is that one, so that a record saved then is
// still found by typing its name. ASCII names are the same every way.
// Where files last elsewhere (the page's storage), each name is fetched
// before it is looked for.
static std::string host_name(const char* name)
{
    const std::string utf8 = code_page_to_utf8(name);
    platform_storage_fetch(utf8.c_str());
    std::string earlier;
    if (!code_page_to_latin1(name, earlier) || earlier == utf8 || name_exists(utf8))
        return utf8;
    platform_storage_fetch(earlier.c_str());
    return name_exists(earlier) ? earlier : utf8;
}

int64_t platform_file_open(const char* typed_name, bool read, bool write, bool deny_read, bool deny_write,
                           bool create, bool truncate)
{
    const std::string host = host_name(typed_name);
    const char* name = host.c_str();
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
    if (!file_sharing_take(fd, name, read, write, deny_read, deny_write)) {
        platform_file_close(fd);
        return STREAM_ACCESS_DENIED;
    }
    platform_storage_opened(fd, name, create, truncate);
    return fd;
}

// Storage and sharing are told while the descriptor is still open: once closed, its number may be
// given to another file.
int32_t platform_file_close(int64_t handle)
{
    const int fd = static_cast<int>(handle);
    platform_storage_closed(fd);
    file_sharing_release(fd);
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

// A signal that interrupts the call before any data moves only causes a retry. The result may be
// less than count.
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
    if (n < 0)
        return transfer_failure(errno);
    // Storage is handed only the n bytes the system accepted, which may be fewer than count. Its
    // nonzero result replaces the byte count, although those bytes have already been written to
    // the descriptor.
    if (const int32_t refused = platform_storage_written(handle, bytes, n))
        return refused;
    return n;
}
