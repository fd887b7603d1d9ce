/*
 * Watches a window's contents through X and tells when a wanted picture can be read from it, and
 * also samples a process's CPU time and memory from /proc and prints result rows. A watch must be
 * started before it is drained or waited on, since the damage handle and event base set at the
 * start drive both. Each turn of a wait clears the reported damage, reads the pixels and hands
 * them to the caller's test. Pixel reads go through one cached shared-memory image, with a plain
 * XGetImage as the fallback.
 */
#include "bench/window_watch.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Only differences between two readings mean anything, as the clock's zero point is not a calendar
// time.
double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void sleep_ms(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

// Returns false without the damage extension, before the display and window are stored in the
// watch.
bool window_watch_start(window_watch& watch, Display* display, Window window)
{
    int error_base = 0;
    if (!XDamageQueryExtension(display, &watch.damage_event_base, &error_base))
        return false;
    watch.display = display;
    watch.window = window;
    // Without a window manager the window may start partly off screen,
    // where the server has no pixels to give.
    XMoveWindow(display, window, 16, 16);
    // NonEmpty reports only the change from no damage to some, so a further report needs the
    // XDamageSubtract in take_damage first. The sync makes sure the server has the damage object
    // before the caller goes on.
    watch.damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    return true;
}

void window_watch_stop(window_watch& watch)
{
    if (watch.damage)
        XDamageDestroy(watch.display, watch.damage);
    XSync(watch.display, False);
    // Zero marks the watch as stopped, so a second stop does not destroy the handle again.
    watch.damage = 0;
}

// The pixels through a shared-memory segment: the server writes them there
// instead of sending a megabyte down the socket, which took milliseconds
// and so hid what happened in them from every key-to-screen time.
struct shared_image {
    Display* display = nullptr;
    int depth = 0;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

// Returns the cached 640 x 400 image, or null when shared memory cannot be used. The static keeps
// ownership: callers must not destroy the image, and the next read overwrites its pixels.
static XImage* shared_image_for(Display* display, Window window)
{
    static shared_image shared;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return nullptr;
    // The window is not compared, because the image size is fixed and only the connection and
    // depth decide whether the image fits.
    if (shared.image && shared.display == display && shared.depth == attributes.depth)
        return shared.image;
    if (shared.image) {
        // The server lets go first. The image does not own its pixel memory, so that is unmapped
        // separately.
        XShmDetach(shared.display, &shared.segment);
        XDestroyImage(shared.image);
        shmdt(shared.segment.shmaddr);
        shared.image = nullptr;
    }
    if (!XShmQueryExtension(display))
        return nullptr;
    XImage* image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr, &shared.segment,
                                    640, 400);
    if (!image)
        return nullptr;
    // The row length comes from the image, as the server may pad rows. At 32 bits per pixel this
    // is 2560 * 400 = 1,024,000 bytes.
    shared.segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (shared.segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    shared.segment.shmaddr = image->data = static_cast<char*>(shmat(shared.segment.shmid, nullptr, 0));
    shared.segment.readOnly = False;
    const bool attached = shared.segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &shared.segment);
    // XShmAttach only queues a request; the sync lets the server attach before the segment is
    // marked for removal.
    XSync(display, False);
    // Removed now: the segment goes when both sides have let it go.
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        XDestroyImage(image);
        return nullptr;
    }
    // The image still points at shared.segment, given to XShmCreateImage, so that record has to
    // live as long as the image does.
    shared = {display, attributes.depth, image, shared.segment};
    return image;
}

// Returns 256,000 pixels row by row, with (x, y) at y * 640 + x, or an empty vector when both ways
// of reading fail.
std::vector<uint32_t> window_pixels(Display* display, Window window)
{
    std::vector<uint32_t> pixels;
    XImage* image = shared_image_for(display, window);
    const bool is_shared = image && XShmGetImage(display, window, image, 0, 0, AllPlanes);
    if (!is_shared)
        image = XGetImage(display, window, 0, 0, 640, 400, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.resize(640 * 400);
    // Tightly packed 32-bit rows can be copied directly; other layouts go through XGetPixel. Both
    // paths keep the low 24 bits, so the unused top byte cannot make equal colours differ.
    if (image->bits_per_pixel == 32 && image->bytes_per_line == 640 * 4) {
        const auto* source = reinterpret_cast<const uint32_t*>(image->data);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = source[i] & 0xFFFFFF;
    } else {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                pixels[y * 640 + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    // Only the XGetImage result belongs to this call; destroying the shared one would break the
    // cache.
    if (!is_shared)
        XDestroyImage(image);
    return pixels;
}

// Takes the damage events waiting on the connection; true if any was for
// the watched damage.
static bool take_damage(window_watch& watch)
{
    bool damaged = false;
    // Empties the whole queue, so events of other kinds on this connection are dropped here.
    while (XPending(watch.display)) {
        XEvent event;
        XNextEvent(watch.display, &event);
        if (event.type == watch.damage_event_base + XDamageNotify)
            damaged = true;
    }
    if (damaged)
        XDamageSubtract(watch.display, watch.damage, None, None);
    return damaged;
}

// The sync first brings in events for drawing the server has already handled, so that they are
// discarded here and do not wake a later wait.
void window_watch_drain(window_watch& watch)
{
    XSync(watch.display, False);
    take_damage(watch);
}

// Returns the time at which the accepted pixels had been read, or -1 at the deadline. The deadline
// is tested after a read, so there is at least one read even if it has already passed. Pixels are
// read after a poll timeout too, without any damage event.
double window_wait_until(window_watch& watch, const std::function<bool(const std::vector<uint32_t>&)>& done,
                         double deadline_ms, double poll_ms, bool read_first)
{
    for (bool wait_first = !read_first;; wait_first = true) {
        if (wait_first) {
            pollfd connection{ConnectionNumber(watch.display), POLLIN, 0};
            // Events Xlib has already queued no longer make the socket readable, so they are
            // checked for before polling. Rounding up keeps a remainder such as 0.4 ms from
            // becoming a zero timeout and a busy loop.
            if (!XPending(watch.display))
                poll(&connection, 1, static_cast<int>(std::ceil(std::max(0.0, std::min(poll_ms, deadline_ms - now_ms())))));
        }
        take_damage(watch);
        // Read after the subtraction: damage that lands during the read is
        // reported again and read on the next turn.
        std::vector<uint32_t> pixels = window_pixels(watch.display, watch.window);
        // Taken before done runs, so the time spent judging the picture is not part of the result.
        const double read_at = now_ms();
        if (!pixels.empty() && done(pixels))
            return read_at;
        if (read_at >= deadline_ms)
            return -1;
    }
}

// Compares two captures by whole pixel rows. Different sizes count as a difference; equal sizes
// are taken to mean full 640 x 400 captures.
bool pixels_differ_outside_cursor(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return true;
    for (size_t y = 0; y < 400; ++y) {
        // Skips the last three rows of each 16-row text line: 13 to 15, then 29 to 31, and so on.
        if (y % 16 >= 13)
            continue;
        if (std::memcmp(&a[y * 640], &b[y * 640], 640 * sizeof(uint32_t)) != 0)
            return true;
    }
    return false;
}

// Adds up user and system time over the threads listed under the process's task folder. It gives 0
// when that folder cannot be opened.
double process_cpu_seconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (!directory)
        return 0;
    unsigned long long ticks = 0;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/stat");
        std::string line;
        // A thread may end between the listing and this read; it is then left out.
        if (!std::getline(in, line))
            continue;
        // Fields after the command name, which may hold spaces: state is
        // field 3, utime and stime are fields 14 and 15.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // Counting starts at 3 because the text now begins with the state: "7 (a b) S 1" leaves "S
        // 1".
        for (int number = 3; number <= 15 && rest >> field; ++number) {
            if (number == 14)
                utime = std::stoull(field);
            if (number == 15)
                stime = std::stoull(field);
        }
        ticks += utime + stime;
    }
    closedir(directory);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Blocks for the given time. Several busy threads can take the result above 100. It divides by the
// measured time because a sleep may overrun: 0.5 CPU seconds over 2 seconds gives 25.
double process_cpu_percent(pid_t pid, double seconds)
{
    const double cpu_before = process_cpu_seconds(pid), started = now_ms();
    sleep_ms(seconds * 1000);
    const double cpu_after = process_cpu_seconds(pid), wall = (now_ms() - started) / 1000;
    return 100.0 * (cpu_after - cpu_before) / wall;
}

long process_peak_rss_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Nearest-rank quantile, so the result is one of the values and not an average. For four values, q
// = 0.5 gives rank 2, the lower middle one; q = 0 gives rank 0, raised to 1, the minimum. Sorting
// works on the by-value copy, and empty input gives NAN.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// The bar separates the columns, so the texts must not contain one.
void table_row(const std::string& figure, const std::string& measured, const std::string& baseline,
               const std::string& goal)
{
    std::printf("ROW|%s|%s|%s|%s\n", figure.c_str(), measured.c_str(), baseline.c_str(), goal.c_str());
    std::fflush(stdout);
}

// Results longer than 511 characters are cut, and the arguments must match the pattern as for
// printf.
std::string format(const char* pattern, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    return buffer;
}
