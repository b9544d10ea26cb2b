#include "runtime/storage/open_burst.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vx::storage {
namespace {

struct BurstState {
  int depth = 0;
  std::uint64_t id = 0;
  std::vector<std::shared_ptr<void>> held;
};

BurstState& ThisThread() {
  thread_local BurstState state;
  return state;
}

}  // namespace

OpenBurst::OpenBurst() {
  static std::atomic<std::uint64_t> next{1};
  BurstState& s = ThisThread();
  if (s.depth++ == 0) s.id = next.fetch_add(1, std::memory_order_relaxed);
}

OpenBurst::~OpenBurst() {
  BurstState& s = ThisThread();
  if (--s.depth != 0) return;
  s.id = 0;
  // Let go after the burst is over, so that what a release does (a connection closing) sees
  // no burst.
  std::vector<std::shared_ptr<void>> held;
  held.swap(s.held);
}

std::uint64_t CurrentOpenBurst() { return ThisThread().id; }

void HoldUntilBurstEnds(std::shared_ptr<void> held) {
  BurstState& s = ThisThread();
  if (s.depth == 0 || !held) return;
  for (const auto& h : s.held) {
    if (h == held) return;
  }
  s.held.push_back(std::move(held));
}

}  // namespace vx::storage
