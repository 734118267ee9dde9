#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Collects the medians of one run, prints each as it comes and closes with
// the table of budgets (ratios to the memcpy of the same run).
class Report
{
public:
    static constexpr double kNoBudget = 0.0;

    // Prints the line of one median and its ratio to the memcpy timed alongside it;
    // budget is a ratio to memcpy, or kNoBudget.
    void Add(const std::string& name, double seconds, double memcpySeconds, std::size_t pixels,
             double budget = kNoBudget);
    // A line of the closing table that is not a ratio to memcpy (the window figure).
    void AddRatio(const std::string& name, double ratio, double budget);

    void PrintTable() const;
    bool AllHeld() const;

private:
    struct Row
    {
        std::string name;
        double ratio;
        double budget;
    };

    std::vector<Row> m_rows;
};
