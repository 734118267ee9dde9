#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Lets pages in only while the memory they will need fits what the machine had free at
// the start, so that as many pages run at once as the pictures' size allows. A page
// alone always gets in: whether its picture fits at all is the reader's decision
// (RequireMemory), which then names the figures.
class MemoryGate
{
public:
    explicit MemoryGate(std::uint64_t budget) : m_budget(budget) {}

    // Waits until bytes fit beside the pages inside, or no page is inside.
    void Enter(std::uint64_t bytes);
    void Leave(std::uint64_t bytes);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_budget;
    std::uint64_t m_inside = 0;
    int m_pages = 0;
};

// What working on the picture in path takes: its pixels, and as much again for a
// decoder's own picture and the census. 0 when the size cannot be told before reading.
std::uint64_t PageBytes(const QString& path);
