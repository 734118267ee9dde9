#include "RowSplit.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// More parts than this gain nothing on a paint.
constexpr int kMostParts = 4;

} // namespace

void SplitRows(int begin, int end, int minRows, const std::function<void(int, int)>& work)
{
    const int rows = end - begin;
    const int cores =
        int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostParts)));
    const int parts = std::clamp(rows / std::max(minRows, 1), 1, cores);
    if (parts == 1) {
        work(begin, end);
        return;
    }
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto part = [&](int k) {
        try {
            work(begin + rows * k / parts, begin + rows * (k + 1) / parts);
        } catch (...) {
            failures[std::size_t(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(part, k);
        } catch (const std::system_error&) {
            part(k); // no thread to be had: this one does it
        }
    }
    part(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
