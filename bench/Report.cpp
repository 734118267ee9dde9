#include "Report.h"

#include <cstdio>

Report::Report(double memcpySeconds, std::size_t memcpyPixels)
    : m_memcpyNsPerPixel(memcpySeconds * 1e9 / double(memcpyPixels))
{
    std::printf("%-34s %9.3f ms %8.3f ns/px   1.00 x memcpy\n", "memcpy 64 MiB",
                memcpySeconds * 1e3, m_memcpyNsPerPixel);
}

void Report::Add(const std::string& name, double seconds, std::size_t pixels, double budget)
{
    const double nsPerPixel = seconds * 1e9 / double(pixels);
    const double ratio = nsPerPixel / m_memcpyNsPerPixel;
    std::printf("%-34s %9.3f ms %8.3f ns/px %6.2f x memcpy\n", name.c_str(), seconds * 1e3,
                nsPerPixel, ratio);
    std::fflush(stdout);
    if (budget != kNoBudget)
        m_rows.push_back({name, ratio, budget});
}

void Report::AddRatio(const std::string& name, double ratio, double budget)
{
    m_rows.push_back({name, ratio, budget});
}

void Report::PrintTable() const
{
    std::printf("\n| %-34s | %8s | %8s | %-5s |\n", "operation", "budget", "measured", "holds");
    std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(7, '-').c_str());
    for (const Row& row : m_rows) {
        std::printf("| %-34s | %6.1f x | %6.2f x | %-5s |\n", row.name.c_str(), row.budget,
                    row.ratio, row.ratio <= row.budget ? "yes" : "NO");
    }
    std::printf("(x memcpy of the same 64 MiB in this run, except the window line: ticked / "
                "unticked)\n");
}

bool Report::AllHeld() const
{
    for (const Row& row : m_rows) {
        if (row.ratio > row.budget)
            return false;
    }
    return true;
}
