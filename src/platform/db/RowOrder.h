#pragma once
// Putting rows in order as the engine's ORDER BY does, for rows held outside
// the engine: texts compared as its BINARY collation compares them, rows
// alike keeping the order they came in, and the work done in steps so that
// the caller may let the screen paint between them.

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace db {

// <0, 0, >0 as the engine's BINARY collation orders two texts given as their
// UTF-8 bytes: byte by byte, a text before a longer one it starts; a null
// (null data) before every text.
inline int CompareAsStored(QByteArrayView a, QByteArrayView b) {
    if (!a.data() || !b.data()) return (a.data() ? 1 : 0) - (b.data() ? 1 : 0);
    const int c = a.size() && b.size() ? std::memcmp(a.data(), b.data(), std::size_t(std::min(a.size(), b.size()))) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Puts the row numbers of `order` in the order `before` (a strict order of
// two row numbers) gives, rows alike staying as they were: runs sorted on
// their own, then merged two by two, pass after pass, `between` called after
// each run and each large merge.
template <class Before>
void SortInSteps(std::vector<quint32>& order, Before before, const std::function<void()>& between) {
    constexpr std::size_t kRun = 4096;
    const std::size_t rows = order.size();
    for (std::size_t from = 0; from < rows; from += kRun) {
        std::stable_sort(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(std::min(rows, from + kRun)),
                         before);
        if (between) between();
    }
    std::vector<quint32> merged(rows);
    for (std::size_t run = kRun; run < rows; run *= 2) {
        for (std::size_t from = 0; from < rows; from += 2 * run) {
            const std::size_t middle = std::min(rows, from + run), end = std::min(rows, from + 2 * run);
            std::merge(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(middle),
                       order.begin() + std::ptrdiff_t(middle), order.begin() + std::ptrdiff_t(end),
                       merged.begin() + std::ptrdiff_t(from), before);
            if (between && end - from >= kRun) between();
        }
        order.swap(merged);
    }
}

}  // namespace db
