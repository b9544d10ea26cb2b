#include "platform/window_mode_watch.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vx::platform {
namespace {

using Clock = std::chrono::steady_clock;
// Each look opens a short X connection per listed window: a few looks a second are plenty.
constexpr std::chrono::milliseconds kLookEvery{200};

struct Pending {
  pid_t pid;
  ShowMode mode;
  WindowModeWatch::Done done;
  Clock::time_point deadline;
};

}  // namespace

struct WindowModeWatch::Impl {
  std::function<std::unique_ptr<DesktopWindows>()> make_desktop;
  std::chrono::milliseconds limit;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Pending> pending;  // guarded by mutex
  bool stopping = false;         // guarded by mutex
  std::thread thread;            // started by the first watch

  // One look at the desktop for every program still waited for: the finished ones leave the
  // list, with their outcomes, which are told outside the lock.
  void Look(std::vector<std::pair<Done, WindowModeOutcome>>& told) {
    std::vector<Pending> waiting;
    {
      std::lock_guard lock(mutex);
      waiting.swap(pending);
    }
    const std::unique_ptr<DesktopWindows> desktop = make_desktop();
    std::vector<DesktopWindow> windows;
    if (desktop) windows = desktop->TopWindows();
    std::vector<Pending> still;
    for (Pending& p : waiting) {
      unsigned long found = 0;
      for (const DesktopWindow& w : windows) {
        if (desktop->ProcessOf(w.handle) == static_cast<long>(p.pid)) {
          found = w.handle;
          break;
        }
      }
      if (found != 0) {
        const bool asked =
            p.mode == ShowMode::Maximised ? desktop->Maximise(found) : desktop->Minimise(found);
        told.emplace_back(std::move(p.done),
                          asked ? WindowModeOutcome::Applied : WindowModeOutcome::Refused);
      } else if (Clock::now() >= p.deadline) {
        told.emplace_back(std::move(p.done), WindowModeOutcome::NoWindow);
      } else {
        still.push_back(std::move(p));
      }
    }
    std::lock_guard lock(mutex);
    for (Pending& p : still) pending.push_back(std::move(p));
  }

  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (pending.empty()) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        continue;
      }
      lock.unlock();
      std::vector<std::pair<Done, WindowModeOutcome>> told;
      Look(told);
      for (auto& [done, outcome] : told) {
        if (done) done(outcome);
      }
      lock.lock();
      wake.wait_for(lock, kLookEvery, [this] { return stopping; });
    }
  }
};

WindowModeWatch::WindowModeWatch(std::function<std::unique_ptr<DesktopWindows>()> desktop,
                                 std::chrono::milliseconds limit)
    : impl_(std::make_unique<Impl>()) {
  impl_->make_desktop = std::move(desktop);
  impl_->limit = limit;
}

WindowModeWatch::~WindowModeWatch() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool WindowModeWatch::Applies(ShowMode mode) {
  return mode == ShowMode::Minimised || mode == ShowMode::MinimisedNoActivate ||
         mode == ShowMode::Maximised;
}

bool WindowModeWatch::Watch(pid_t pid, ShowMode mode, Done done) {
  if (pid <= 0 || !Applies(mode)) return false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back({pid, mode, std::move(done), Clock::now() + impl_->limit});
    if (!impl_->thread.joinable()) impl_->thread = std::thread([this] { impl_->Run(); });
  }
  impl_->wake.notify_all();
  return true;
}

WindowModeWatch& SystemWindowModes() {
  static WindowModeWatch watch([] { return MakeX11DesktopWindows(); }, std::chrono::seconds(10));
  return watch;
}

}  // namespace vx::platform
