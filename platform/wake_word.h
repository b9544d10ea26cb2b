// A word one thread sleeps on until another moves it, or until a moment: the Linux futex, bare.
//
// A condition variable makes a timed wait cost two system calls: the wait, and on waking the
// wake-up of its mutex's other waiters, which glibc then always issues since it cannot tell
// whether there are any. A thread that wakes only to find its timer due (Main's one-second
// tick) pays for both every second. Waiting on a word of its own costs the wait alone: the
// caller keeps its data under its own lock, moves the word (under that lock) whenever there is
// something new, and calls WakeWordWaiters after; the waiter reads the word under the lock,
// finds nothing new, lets the lock go and sleeps on the word as it read it, so that a move
// between the two wakes it at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vx::platform {

// Sleeps while `word` still holds `seen`, until `deadline` at the latest; it may also return
// early for no reason. Answers false once the deadline has passed.
bool WaitOnWord(const std::atomic<std::uint32_t>& word, std::uint32_t seen,
                std::chrono::steady_clock::time_point deadline);

// Wakes every thread sleeping on `word`.
void WakeWordWaiters(std::atomic<std::uint32_t>& word);

}  // namespace vx::platform
