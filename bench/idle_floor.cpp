// The least a program with a one-second tick can cost when idle on this machine: a thread that
// sleeps on the same wait the runtime's threads use until the next second falls due, wakes,
// and does nothing else. bench/idle_cpu.sh runs it beside VX and measures both the same way, so
// that VX's idle figure can be read against what the machine charges for waking at all (on a
// virtual machine that alone can be tens of microseconds a wake).
//   bench_idle_floor            (runs until it is ended by a signal)
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/wake_word.h"

int main() {
  const std::atomic<std::uint32_t> word{0};  // nobody wakes it: only its deadline does
  auto deadline = std::chrono::steady_clock::now();
  for (;;) {
    deadline += std::chrono::seconds(1);
    while (vx::platform::WaitOnWord(word, 0, deadline)) {
    }
  }
}
