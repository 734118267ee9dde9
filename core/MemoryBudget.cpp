#include "MemoryBudget.h"

#include "PictureFile.h"
#include "PictureMessages.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// A "Name:   1234 kB" line of a /proc status file, in bytes. Read with plain
// system calls into a buffer on the stack: a fill asks before it starts, and
// a file object and a list of lines cost more than the smallest fill.
std::uint64_t ProcValue(const char* file, std::string_view name)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kUnlimited;
    char text[16384];
    std::size_t size = 0;
    for (ssize_t got = 0;
         size < sizeof text && (got = ::read(fd, text + size, sizeof text - size)) > 0;)
        size += std::size_t(got);
    ::close(fd);
    const std::string_view all(text, size);
    for (std::size_t at = all.find(name); at != std::string_view::npos;
         at = all.find(name, at + 1)) {
        if (at > 0 && all[at - 1] != '\n')
            continue;
        std::size_t digit = at + name.size();
        while (digit < all.size() && (all[digit] == ' ' || all[digit] == '\t'))
            ++digit;
        std::uint64_t kib = 0;
        const auto [end, error] = std::from_chars(all.data() + digit, all.data() + all.size(), kib);
        return error == std::errc() && end != all.data() + digit ? kib * 1024 : kUnlimited;
    }
#else
    (void)file;
    (void)name;
#endif
    return kUnlimited;
}

std::uint64_t AddressSpaceLeft()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    const std::uint64_t used = ProcValue("/proc/self/status", "VmSize:");
    return used == kUnlimited || used >= limit.rlim_cur ? 0 : limit.rlim_cur - used;
#else
    return kUnlimited;
#endif
}

} // namespace

std::uint64_t AvailableMemory()
{
    return std::min(ProcValue("/proc/meminfo", "MemAvailable:"), AddressSpaceLeft());
}

void RequireMemory(std::uint64_t bytes)
{
    const std::uint64_t available = AvailableMemory();
    if (bytes > available)
        throw PictureTooBig(PictureMessages::NeedsMemory(bytes, available));
}
