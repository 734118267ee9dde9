/*
 * Cuts a row range into consecutive, nearly equal parts.
 */
#include "RowSplit.h"

#include "core/WorkerPool.h"

#include <algorithm>

void SplitRows(int begin, int end, int minRows, const std::function<void(int, int)>& work)
{
    const int rows = end - begin;
    const int parts = std::clamp(rows / std::max(minRows, 1), 1, PartWorkers());
    if (parts == 1) {
        work(begin, end);
        return;
    }
    // Neighbours compute the same bound: 10 rows from 0 in 3 parts end at 3, 6 and 10.
    RunParts(parts, [&](int k) { work(begin + rows * k / parts, begin + rows * (k + 1) / parts); });
}
