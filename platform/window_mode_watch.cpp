#include "platform/window_mode_watch.h"

#include <algorithm>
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
// How long the focus is kept from a window started without it: a window manager gives a new
// window the focus as it maps it, which may come a moment after the window is listed.
constexpr std::chrono::milliseconds kKeepFocusAway{1500};

// A hidden program takes no focus either: its window is gone before the user could type in it.
bool StartsWithoutFocus(ShowMode mode) {
  return mode == ShowMode::MinimisedNoActivate || mode == ShowMode::NoActivate ||
         mode == ShowMode::Hidden;
}

struct Pending {
  pid_t pid;
  ShowMode mode;
  WindowModeWatch::Done done;
  Clock::time_point deadline;
  bool looked = false;             // the desktop was looked at for it at least once
  unsigned long before = 0;        // the window that had the focus before the program's appeared
  unsigned long window = 0;        // the program's window, once found and its mode asked for
  Clock::time_point keep_until{};  // until when the focus is given back to `before`
};

unsigned long WindowOfProcess(DesktopWindows& desktop, const std::vector<DesktopWindow>& windows,
                              pid_t pid) {
  for (const DesktopWindow& w : windows) {
    if (desktop.ProcessOf(w.handle) == static_cast<long>(pid)) return w.handle;
  }
  return 0;
}

// Asks for the mode once the program's window is found; false when no window manager could be
// asked. A start without focus asks nothing of the window itself.
bool AskMode(DesktopWindows& desktop, unsigned long window, ShowMode mode) {
  if (mode == ShowMode::Maximised) return desktop.Maximise(window);
  if (mode == ShowMode::Hidden) return desktop.Withdraw(window);
  if (mode == ShowMode::NoActivate) return true;
  return desktop.Minimise(window);
}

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
    const bool wants_focus = std::any_of(waiting.begin(), waiting.end(), [](const Pending& p) {
      return StartsWithoutFocus(p.mode);
    });
    const unsigned long active = desktop && wants_focus ? desktop->ActiveWindow() : 0;
    std::vector<Pending> still;
    for (Pending& p : waiting) {
      if (p.window == 0) {
        const unsigned long found = desktop ? WindowOfProcess(*desktop, windows, p.pid) : 0;
        // The focus before the program's window came; unknown when it is there at once.
        if (!p.looked && active != found) p.before = active;
        p.looked = true;
        if (found == 0) {
          if (Clock::now() >= p.deadline) {
            told.emplace_back(std::move(p.done), WindowModeOutcome::NoWindow);
          } else {
            still.push_back(std::move(p));
          }
          continue;
        }
        if (!AskMode(*desktop, found, p.mode)) {
          told.emplace_back(std::move(p.done), WindowModeOutcome::Refused);
          continue;
        }
        p.window = found;
        p.keep_until = Clock::now() + kKeepFocusAway;
        if (!StartsWithoutFocus(p.mode) || p.before == 0) {
          told.emplace_back(std::move(p.done), WindowModeOutcome::Applied);
          continue;
        }
      }
      // Started without focus: whenever the new window has taken the focus, it goes back. A
      // withdrawn window leaves the focus to whichever window the window manager picks, or to
      // none: it goes back too, unless the user has chosen a window meanwhile.
      if (desktop) {
        const unsigned long now = desktop->ActiveWindow();
        if (now == p.window || (p.mode == ShowMode::Hidden && now == 0))
          desktop->Activate(p.before);
      }
      if (Clock::now() >= p.keep_until) {
        told.emplace_back(std::move(p.done), WindowModeOutcome::Applied);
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
  return mode == ShowMode::Minimised || mode == ShowMode::Maximised || StartsWithoutFocus(mode);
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
