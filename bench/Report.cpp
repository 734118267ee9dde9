/*
 * Prints each median as it arrives and keeps the budgeted ratios as rows, from which the closing
 * table and the overall verdict are drawn.
 */
#include "Report.h"

#include <cstdio>

void Report::Add(const std::string& name, double seconds, double memcpySeconds, std::size_t pixels,
                 double budget)
{
    // For example, 0.05 s over 16777216 pixels is 2.98 ns/px, and beside a memcpy of 0.02 s the
    // ratio is 2.5.
    const double nsPerPixel = seconds * 1e9 / double(pixels);
    const double ratio = seconds / memcpySeconds;
    std::printf("%-34s %9.3f ms %7.3f ns/px %7.2f x memcpy (%.3f ns/px)\n", name.c_str(),
                seconds * 1e3, nsPerPixel, ratio, memcpySeconds * 1e9 / double(pixels));
    std::fflush(stdout);
    // A line without a budget is printed above but leaves no row, so it cannot fail the run.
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
        // The unrounded ratio is tested: 1.504 against 1.5 prints as 1.50 x and still reads NO.
        std::printf("| %-34s | %6.1f x | %6.2f x | %-5s |\n", row.name.c_str(), row.budget,
                    row.ratio, row.ratio <= row.budget ? "yes" : "NO");
    }
    std::printf("(ratios to the memcpy of 64 MiB timed alongside each operation; the window "
                "line is ticked / unticked)\n");
}

bool Report::AllHeld() const
{
    for (const Row& row : m_rows) {
        if (row.ratio > row.budget)
            return false;
    }
    return true;
}
