#include "datadll/xplore/xplore_print_layout.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace vx {
namespace {

long Sum(const std::vector<long>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0L);
}

// The widths of columns that need `needs` within `room`: those that need no more than an equal
// share of what the others leave keep their need, the rest share what is left. Nothing when a
// shared width would be narrower than kLeastWrapWidth.
std::optional<std::vector<long>> Narrowed(const std::vector<long>& needs, long room) {
  std::vector<std::size_t> narrowest_first(needs.size());
  std::iota(narrowest_first.begin(), narrowest_first.end(), std::size_t{0});
  std::stable_sort(narrowest_first.begin(), narrowest_first.end(),
                   [&](std::size_t a, std::size_t b) { return needs[a] < needs[b]; });
  std::vector<long> widths = needs;
  long left = room;
  std::size_t kept = 0;
  for (; kept < narrowest_first.size(); ++kept) {
    const long rest = static_cast<long>(narrowest_first.size() - kept);
    if (needs[narrowest_first[kept]] > left / rest) break;
    left -= needs[narrowest_first[kept]];
  }
  if (kept == narrowest_first.size()) return widths;
  const long share = left / static_cast<long>(narrowest_first.size() - kept);
  if (share < kLeastWrapWidth) return std::nullopt;
  for (std::size_t i = kept; i < narrowest_first.size(); ++i) widths[narrowest_first[i]] = share;
  return widths;
}

// The columns placed left to right, each widened by an equal share of the width left over.
PrintColumns Placed(int size, const std::vector<long>& needs, const std::vector<long>& widths,
                    long page_width) {
  PrintColumns out;
  out.size = size;
  const long count = static_cast<long>(widths.size());
  const long spare = std::max(0L, page_width - Sum(widths) - count * kPrintColumnGap) / count;
  long x = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    PrintedColumn c;
    c.column = i;
    c.x = x;
    c.width = widths[i] + spare;
    c.narrowed = c.width < needs[i];
    out.columns.push_back(c);
    x += c.width + kPrintColumnGap;
  }
  out.width = x;
  return out;
}

}  // namespace

PrintColumns LayOutPrintColumns(std::size_t count,
                                const std::function<long(std::size_t, int)>& need, long page_width,
                                int least_size, int largest_size) {
  if (count == 0) return {};
  largest_size = std::max(largest_size, least_size);
  const auto needs_at = [&](int size) {
    std::vector<long> needs;
    for (std::size_t i = 0; i < count; ++i) needs.push_back(std::max(0L, need(i, size)));
    return needs;
  };
  for (int size = largest_size; size >= least_size; --size) {
    const std::vector<long> needs = needs_at(size);
    if (Sum(needs) + static_cast<long>(count) * kPrintColumnGap <= page_width)
      return Placed(size, needs, needs, page_width);
  }
  // Not on one line even at the smallest size: the widest columns wrap, and the rightmost go
  // only while the rest cannot be narrowed that far.
  std::vector<long> needs = needs_at(least_size);
  while (true) {
    const long room = page_width - static_cast<long>(needs.size()) * kPrintColumnGap;
    if (const std::optional<std::vector<long>> widths = Narrowed(needs, room))
      return Placed(least_size, needs, *widths, page_width);
    if (needs.size() == 1) return Placed(least_size, needs, {std::max(room, 1L)}, page_width);
    needs.pop_back();
  }
}

}  // namespace vx
