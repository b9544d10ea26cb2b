// A check that starts due tasks one after another while its time lasts (CheckDueTasks,
// declared with the check in due_task.h).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "program/due_tasks/due_task.h"
#include "runtime/events.h"

namespace vx {
namespace {

// Main's side of the road for one check of several runs: the open task lists are told once,
// at its end, rather than after every run (each telling makes a list read its rows again).
class GatheredRefreshes final : public DueTaskFrame {
 public:
  explicit GatheredRefreshes(DueTaskFrame& frame) : frame_(frame) {}
  ~GatheredRefreshes() override {
    for (const std::int32_t thread : threads_) frame_.PostEvent(EVENT_RefreshSchedule, thread);
  }
  GatheredRefreshes(const GatheredRefreshes&) = delete;
  GatheredRefreshes& operator=(const GatheredRefreshes&) = delete;

  void SetStatusText(std::string_view text, bool in_status_bar) override {
    frame_.SetStatusText(text, in_status_bar);
  }
  void SetTrayTip(std::string_view tip) override { frame_.SetTrayTip(tip); }
  void RestoreFrame() override { frame_.RestoreFrame(); }
  void StartTaskMessageThread(const TaskMessage& message) override {
    frame_.StartTaskMessageThread(message);
  }
  void ShowModalMessage(const TaskMessage& message) override { frame_.ShowModalMessage(message); }
  void PostEvent(int event, std::int32_t thread) override {
    if (event != EVENT_RefreshSchedule) {
      frame_.PostEvent(event, thread);
    } else if (std::find(threads_.begin(), threads_.end(), thread) == threads_.end()) {
      threads_.push_back(thread);
    }
  }
  void ShowNotice(const MessageBoxRequest& box) override { frame_.ShowNotice(box); }
  void ShowPlainMessage(const MessageBoxRequest& box) override { frame_.ShowPlainMessage(box); }
  void StartMaintenance() override { frame_.StartMaintenance(); }

 private:
  DueTaskFrame& frame_;
  std::vector<std::int32_t> threads_;  // in the order they were first told
};

}  // namespace

void CheckDueTasks(DueTaskState& state, DueTaskTable& table, DueTaskFrame& frame,
                   std::chrono::nanoseconds budget) {
  // Measured on the steady clock: the clock the tasks go by may be set, or fixed in a test.
  const auto start = std::chrono::steady_clock::now();
  GatheredRefreshes gathered(frame);
  for (;;) {
    const std::uint64_t runs = state.runs;
    CheckNextTask(state, table, gathered);
    // Nothing started: the next task is not due, or waits for its run to be stored.
    if (state.runs == runs) {
      state.backlog = false;
      return;
    }
    if (std::chrono::steady_clock::now() - start >= budget) {
      state.backlog = true;
      return;
    }
  }
}

}  // namespace vx
