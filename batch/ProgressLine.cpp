#include "ProgressLine.h"

#include <QLocale>
#include <cmath>

namespace {

// The rate follows the last files, not the whole run: a stack of small pages after big
// ones speeds up.
constexpr std::size_t kRecentFiles = 8;

// m:ss, or h:mm:ss from an hour on.
QString Duration(double seconds)
{
    const long long s = std::llround(seconds);
    const QLatin1Char zero('0');
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, zero)
        .arg(s % 60, 2, 10, zero);
}

} // namespace

QString ProgressText(int done, int total, double filesPerSecond)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = QStringLiteral("%1 von %2 Bildern").arg(done).arg(total);
    if (filesPerSecond > 0) {
        text += QStringLiteral(" · %1 Bilder/s · noch %2")
                    .arg(german.toString(filesPerSecond, 'f', 1),
                         Duration(double(total - done) / filesPerSecond));
    }
    return text;
}

ProgressLine::ProgressLine(int total, Clock::time_point start) : m_total(total), m_start(start) {}

void ProgressLine::FileDone(Clock::time_point when)
{
    ++m_done;
    m_recent.push_back(when);
    if (m_recent.size() > kRecentFiles)
        m_recent.pop_front();
}

// Over the last files: from the one before them (or the start) to now, so the rate
// falls while no file comes.
QString ProgressLine::Text(Clock::time_point now) const
{
    double rate = 0;
    if (!m_recent.empty()) {
        const bool sinceStart = m_done <= int(kRecentFiles);
        const Clock::time_point from = sinceStart ? m_start : m_recent.front();
        const std::size_t files = sinceStart ? m_recent.size() : m_recent.size() - 1;
        const double seconds = std::chrono::duration<double>(now - from).count();
        if (seconds > 0 && files > 0)
            rate = double(files) / seconds;
    }
    return ProgressText(m_done, m_total, rate);
}
