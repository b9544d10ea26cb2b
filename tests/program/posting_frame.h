// Main's side of the due-task road for tests that run the road beside real windows: the events
// it posts reach their threads, everything else it would show is dropped.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/due_tasks/due_task.h"
#include "runtime/events.h"
#include "runtime/threads.h"

namespace vx::test {

class PostingFrame final : public DueTaskFrame {
 public:
  void SetStatusText(std::string_view, bool) override {}
  void SetTrayTip(std::string_view) override {}
  void RestoreFrame() override {}
  void StartTaskMessageThread(const TaskMessage&) override {}
  void ShowModalMessage(const TaskMessage&) override {}
  void PostEvent(int event, std::int32_t thread) override { POST(event, 0, thread); }
  void ShowNotice(const MessageBoxRequest&) override {}
};

}  // namespace vx::test
