// The front end the program talks to while its real one is still being made.
//
// With a display the program starts on its thread at once, while the GUI thread connects to the
// display and builds the Qt application: finding the data folder, taking its lock and opening
// and checking the database overlap that set-up. The program's first word to its front end (its
// first window, a message box before it) waits here until the front end exists, and then goes
// on to it: the program then finds the desktop's clipboard read, as it did when it started
// after the front end, and its questions are answered by the GUI thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "runtime/window/front_end.h"

namespace vx::qt {

class FrontEndLatch final : public FrontEnd {
 public:
  // Both wait until Open, then pass the call on to the front end it named.
  void Announce(const ModelMessage& message) override;
  void Ask(std::shared_ptr<Request> request) override;

  // Lets every call waiting here, and every later one, through to `front_end` (not null), which
  // must outlive the latch's use. Only the first call counts.
  void Open(FrontEnd* front_end);

 private:
  FrontEnd* Wait();

  std::mutex mutex_;
  std::condition_variable opened_;
  FrontEnd* front_end_ = nullptr;
};

}  // namespace vx::qt
