// The manager of a wizard's window: every control's accept stores the whole screen into the
// variables first, since a wizard's pages read each other's fields, and a command registered with
// OnCommand then does its one job and ends the event. OK and Cancel are the manager's own.
#pragma once

#include <functional>
#include <initializer_list>

#include "framework/window_manager.h"
#include "runtime/window/window.h"

namespace vx {

class WizardManager : public WindowManager {
 public:
  using WindowManager::WindowManager;

  // Registers `job` for the accept of each of `controls`: the screen is stored, then the job runs.
  void OnCommand(std::initializer_list<int> controls, const std::function<void()>& job) {
    for (const int control : controls) {
      OnAccepted(control, [this, job] {
        window().Update();
        job();
        return Level_Notify;
      });
    }
  }

  // Any other control's accept stores the screen too.
  Level TakeAccepted() override {
    const int control = ACCEPTED();
    if (control != 0 && control != OkControl && control != CancelControl) window().Update();
    return WindowManager::TakeAccepted();
  }
};

}  // namespace vx
