// Counting the boxes a started program shows on a real X display, as a user meets them: each
// shown window of the program that has a title counts once, by its title, and is answered as
// the user would (Escape for the folder question, Enter, the default button, for a box), so
// that a program showing box after box shows them all within the watch.
// Include after gtest and the data headers, as x_windows.h: Xlib's macros clash with their names.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/x11_fake_keys.h"
#include "tests/desktop/x_windows.h"

namespace vx::test {

class BoxTally {
 public:
  // Windows whose titles begin with one of `ignored` (the frame, the task list) are neither
  // counted nor answered.
  BoxTally(Display* display, pid_t pid, std::set<std::string> ignored)
      : display_(display), pid_(pid), ignored_(std::move(ignored)) {}

  // Watches for `limit`, or until the program ends (its wait status is then in status()).
  // Answers whether it ended.
  bool Watch(std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until;) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
        return true;
      }
      Look(DefaultRootWindow(display_));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  // How many boxes with this title were shown; all of them, by title.
  int Count(const std::string& title) const {
    const auto it = counts_.find(title);
    return it == counts_.end() ? 0 : it->second;
  }
  const std::map<std::string, int>& Counts() const { return counts_; }
  std::string Seen() const {
    std::string out;
    for (const auto& [title, count] : counts_) out += title + " x" + std::to_string(count) + "\n";
    return out;
  }
  bool ended() const { return ended_; }
  int status() const { return status_; }

 private:
  bool Ignored(const std::string& title) const {
    for (const std::string& ignored : ignored_) {
      if (title.rfind(ignored, 0) == 0) return true;
    }
    return false;
  }
  void Look(::Window window) {
    auto* previous = XSetErrorHandler(IgnoreXError);
    LookIn(window);
    XSync(display_, False);
    XSetErrorHandler(previous);
  }
  void LookIn(::Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
      return;
    const std::string title = WindowName(display_, window);
    if (!title.empty() && WindowProcess(display_, window) == pid_) {
      if (!Ignored(title) && answered_.insert(window).second) {
        ++counts_[title];
        FocusWindowTitled(display_, title);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        platform::FakeKeyChord(0, title == "Select data directory" ? 0x1B : 0x0D);
      }
      return;
    }
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) LookIn(children[i]);
    if (children) XFree(children);
  }

  Display* display_;
  pid_t pid_;
  std::set<std::string> ignored_;
  std::set<::Window> answered_;
  std::map<std::string, int> counts_;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace vx::test
