/*
 * Implements WaitOnWord and WakeWordWaiters directly with the Linux futex system call, using the
 * atomic's storage as the 32-bit futex word. The waiter passes the value it last read, and the
 * kernel sleeps only while the word still holds it.
 */
#include "platform/wake_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace vx::platform {

// The futex works on a plain 32-bit word, so the atomic must be exactly that size and lock-free.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

bool WaitOnWord(const std::atomic<std::uint32_t>& word, std::uint32_t seen,
                std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  // The steady clock is CLOCK_MONOTONIC, the clock an absolute FUTEX_WAIT_BITSET measures.
  const auto since_epoch = deadline.time_since_epoch();
  // A deadline already reached answers false without a system call.
  if (since_epoch <= steady_clock::now().time_since_epoch()) return false;
  const auto whole = duration_cast<seconds>(since_epoch);
  timespec at{};
  at.tv_sec = static_cast<time_t>(whole.count());
  // 5.25 s since the epoch gives tv_sec 5 and tv_nsec 250000000.
  at.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(since_epoch - whole).count());
  // The private variants serve waiters within this one process; the bitset form takes `at` as an
  // absolute time.
  const long rc = syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word),
                          FUTEX_WAIT_BITSET_PRIVATE, seen, &at, nullptr, FUTEX_BITSET_MATCH_ANY);
  // ETIMEDOUT: the deadline passed; EAGAIN: the word had moved; EINTR: a signal.
  return !(rc != 0 && errno == ETIMEDOUT);
}

void WakeWordWaiters(std::atomic<std::uint32_t>& word) {
  // INT_MAX wakes every waiter; the count woken is not used.
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
          nullptr, 0);
}

}  // namespace vx::platform
