#include "MemoryBudget.h"

#include "PictureFile.h"
#include "PictureMessages.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// A "Name:   1234 kB" line of a /proc status file, in bytes.
std::uint64_t ProcValue(const char* file, const QByteArray& name)
{
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return kUnlimited;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(name))
            continue;
        bool ok = false;
        const std::uint64_t kib =
            line.mid(name.size()).trimmed().split(' ').front().toULongLong(&ok);
        return ok ? kib * 1024 : kUnlimited;
    }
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
