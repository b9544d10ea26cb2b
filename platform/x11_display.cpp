#include "platform/x11_display.h"

#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace vx::platform {
namespace {

// `attempt` with SIGPIPE held back on this thread: a busy server may reset the connection while
// the client writes its greeting, and the signal would end the whole program for what is only a
// failed attempt. A SIGPIPE raised meanwhile is taken off again, unless one was pending before.
template <typename Attempt>
auto WithoutBrokenPipeSignal(Attempt attempt) {
  sigset_t pipe_only, old_mask, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  auto result = attempt();
  if (!was_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return result;
}

// `attempt` (a connection to the display `name`, null: $DISPLAY) tried again for about three
// seconds while it fails; a result that converts to false is a failure.
template <typename Attempt>
auto Retried(const char* name, Attempt attempt) -> decltype(attempt()) {
  if (!name) {
    const char* env = std::getenv("DISPLAY");
    if (!env || !*env) return {};  // nothing to wait for
  }
  auto pause = std::chrono::milliseconds(10);
  for (int tried = 0; tried < 12; ++tried) {
    if (auto result = WithoutBrokenPipeSignal(attempt)) return result;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(400)) pause *= 2;
  }
  return {};
}

const char* NameOrNull(const std::string& display_name) {
  return display_name.empty() ? nullptr : display_name.c_str();
}

}  // namespace

Display* OpenX11Display(const std::string& display_name) {
  const char* name = NameOrNull(display_name);
  Display* display = Retried(name, [name] { return XOpenDisplay(name); });
  if (display) SurviveConnectionLoss(display);
  return display;
}

bool X11DisplayAnswers(const std::string& display_name) {
  const char* name = NameOrNull(display_name);
  return Retried(name, [name] {
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
  });
}

}  // namespace vx::platform
