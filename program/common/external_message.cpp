/*
 * Records a task message in MSGLINK and starts the message program on its id without waiting for
 * it. StartMessageProgram goes through the task road's services for both the record writer and the
 * process starter.
 */
#include "program/common/external_message.h"

#include <string>

#include "datadll/dictionary/message_link.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_manager.h"
#include "program/common/command_line.h"
#include "program/common/open_file_checked.h"
#include "program/common/task_road_services.h"
#include "runtime/storage/file.h"

namespace vx {

int AddMessageLinkRecord(std::string_view title, std::string_view message,
                         std::string_view alarm_file, std::int32_t& id) {
  storage::File& link = ACCESS_MSGLINK->file();
  // A table opened only for this call is closed again afterwards, and one that was already open
  // stays open. If opening fails, that error is returned and nothing is added.
  const bool was_open = link.IsOpen();
  if (const int opened = OpenFileChecked(link, true, false, storage::kReadWriteDenyNone, false);
      opened != 0) {
    return opened;
  }
  const int added = AddMessageLink(title, message, alarm_file, id);
  if (!was_open) link.Close();
  return added;
}

bool StartMessageProgram(std::string_view title, std::string_view message,
                         std::string_view alarm_file) {
  TaskRoadServices& services = CurrentTaskRoadServices();
  std::int32_t id = 0;
  // A missing add_message_link service counts as a failure.
  if (!services.add_message_link || services.add_message_link(title, message, alarm_file, id) != 0)
    return false;
  platform::ProcessRequest start;
  // CommandArgv swaps VXMsg.EXE for its path in the helper folder when it is a known helper name.
  start.argv = CommandArgv({"VXMsg.EXE", "ID=" + std::to_string(id)}, services.helper_folder);
  const platform::StartResult started = services.processes->Start(start);
  if (!started) return false;
  // The handle is released at once, so the program is never waited on.
  services.processes->Release(started.handle);
  return true;
}

}  // namespace vx
