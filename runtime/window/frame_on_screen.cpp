/*
 * Keeps one process-wide AwaitedOnce, made on first use by a function-local static, that front
 * ends mark pending or done and starting work waits on.
 */
#include "runtime/window/frame_on_screen.h"

#include "runtime/awaited_once.h"

namespace vx {
namespace {

AwaitedOnce& FrameOnScreen() {
  static AwaitedOnce frame;
  return frame;
}

}  // namespace

void FrameOnScreenPending(bool pending) {
  if (pending) {
    FrameOnScreen().Expect();
  } else {
    FrameOnScreen().Done();
  }
}

bool WaitForFrameOnScreen(std::chrono::milliseconds limit) { return FrameOnScreen().Wait(limit); }

}  // namespace vx
