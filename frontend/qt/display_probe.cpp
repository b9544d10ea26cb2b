/*
 * Tells whether a display is reachable: never for Qt's offscreen or minimal platforms, otherwise
 * when WAYLAND_DISPLAY is set, or when DISPLAY is set and the X11 server answers.
 */
#include "frontend/qt/display_probe.h"

#include <cstdlib>
#include <cstring>

#include "platform/x11_display.h"

namespace vx::qt {

namespace {
// A variable set to an empty value counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

bool DisplayAvailable() {
  if (const char* platform = std::getenv("QT_QPA_PLATFORM")) {
    if (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0)
      return false;
  }
  if (Set("WAYLAND_DISPLAY")) return true;
  return Set("DISPLAY") && platform::X11DisplayAnswers();
}

}  // namespace vx::qt
