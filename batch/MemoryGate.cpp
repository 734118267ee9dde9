/*
 * Admits pages by a byte sum and a page count under one mutex; each Enter needs a Leave with the
 * same bytes.
 */
#include "MemoryGate.h"

#include "core/PictureFile.h"

void MemoryGate::Enter(std::uint64_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pages == 0 || m_inside + bytes <= m_budget; });
    m_inside += bytes;
    ++m_pages;
}

void MemoryGate::Leave(std::uint64_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_inside -= bytes;
        --m_pages;
    }
    // Waiters need different amounts, so all of them check again.
    m_changed.notify_all();
}

std::uint64_t PageBytes(const QString& path)
{
    const QSize size = DeclaredPictureSize(path);
    if (!size.isValid())
        return 0;
    // Widened before multiplying: 4125 x 6262 pixels give 206,646,000 bytes.
    return 2 * 4 * std::uint64_t(size.width()) * std::uint64_t(size.height());
}
