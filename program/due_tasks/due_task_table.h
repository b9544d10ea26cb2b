// The due-task road's SCHEDULE and MSGLINK operations on the data library's tables, through
// their file and relation managers on the calling thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "program/due_tasks/due_task.h"
#include "runtime/window/dialogs.h"

namespace vx {

// In multi-user mode (user_task_state.h) the walk is the current user's VXUSD rows in the order
// of their next runs, each read with its task; writes of the run state go to the user's row.
class DueTaskTableFiles final : public DueTaskTable {
 public:
  DueTaskTableFiles();
  ~DueTaskTableFiles() override;

  int StartDateEnabledWalk(std::size_t reads) override;
  int Next() override;
  // The task table in its own order (no key), up to a thousand records; nothing on a server or
  // per user.
  int CheckEmptyWalk() override;
  int FetchTask(std::int32_t id) override;
  int TryUpdate() override;
  int Update() override;
  // Through the task's relations, so that its script steps and per-user rows go with it.
  int DeleteTask() override;
  // One transaction (LOGOUT) over the task and script tables. The problems their managers
  // report meanwhile are kept by the table, the first one answered as the reason; other boxes
  // asked for meanwhile are held, shown once the writes are stored and dropped when they are
  // undone (they would come again with each try). Undone, the writes leave the problem as the
  // thread's last file error.
  void BeginWrites() override;
  int EndWrites(bool keep, std::string& reason) override;
  // On a database server, a claim row per user and occurrence; in the data folder's files
  // (which one program holds) always Ours.
  storage::ClaimResult ClaimRun() override;
  // A lock of this program's server session on the occurrence (always Ours without a server).
  storage::ClaimResult ReserveRun() override;
  void ReleaseRun() override;
  // By VXUSD's File::OthersChangeToken on this thread: any commit but this thread's own moves
  // it (in a data folder the file's data version, on a server the notices of the table's
  // trigger). Always true while VXUSD is not open on the thread, and on a server whose tables
  // were set up without the trigger.
  bool ChangedElsewhere() override;
  // The task table's stamp; none per user, where the walk reads the user rows too.
  bool LastCommit(storage::CommitStamp* out) override;

 private:
  class ProblemWatch;
  // Reads the user's row of task SCH.ID into US and lays it over SCH; 35 when there is none.
  int FetchUserState();
  int WriteUserState(bool report);
  std::unique_ptr<ProblemWatch> watch_;
  std::optional<HeldMessages> held_;
  std::string reserved_;            // the occurrence this program holds, "" none
  std::uint64_t others_token_ = 0;  // ChangedElsewhere's last token
};

}  // namespace vx
