/*
 * Passes the due-task road's requests on to the main window and its tray. The status text is
 * always kept for Main to read through StatusText, even when it is not put in zone 2. Notices and
 * plain boxes both go aside. Maintenance runs the callback Main installed, and does nothing when
 * none is set.
 */
#include "program/shell/frame_task_road.h"

#include "runtime/threads.h"
#include "runtime/window/dialogs.h"

namespace vx {

void FrameTaskRoad::SetStatusText(std::string_view text, bool in_status_bar) {
  status_ = text;
  if (in_status_bar) frame_.Status(2, text);
}

void FrameTaskRoad::SetTrayTip(std::string_view tip) { tray_.CHANGETIP(tip); }

void FrameTaskRoad::RestoreFrame() {
  if (frame_.GetNumber(Prop::Hide) == 0 && frame_.GetNumber(Prop::Iconize) == 0) return;
  BringBackFrame();
}

void FrameTaskRoad::BringBackFrame() {
  tray_.RESTORE();
  frame_.Set(Prop::Iconize, false);
}

void FrameTaskRoad::PostEvent(int event, std::int32_t thread) { POST(event, 0, thread); }

void FrameTaskRoad::ShowNotice(const MessageBoxRequest& box) { ShowMessageAside(box); }

void FrameTaskRoad::ShowPlainMessage(const MessageBoxRequest& box) { ShowMessageAside(box); }

void FrameTaskRoad::StartMaintenance() {
  if (start_maintenance_) start_maintenance_();
}

}  // namespace vx
