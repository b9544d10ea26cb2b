#include "program/script_engine/start_script.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datadll/dictionary/schedule_table.h"
#include "framework/process_window.h"
#include "program/common/task_log.h"
#include "program/script_engine/script_file_notices.h"
#include "program/script_engine/script_files.h"
#include "program/script_engine/script_messages.h"
#include "program/script_engine/script_queue.h"

namespace vx {

int LoadTaskScript(std::int32_t task_id, ScriptSteps& steps, MessageReporter& messages) {
  // An "If Time Elapsed..." step of a task's script counts from the start of the whole script.
  const ScriptMoment start = ScriptStartMoment(ScriptQueue);
  ScriptMoment running = start;
  int queued = 0;
  const FileResult walk = steps.ForEachStep(task_id, [&](const SCRIPTING_RECORD& row) {
    SCRIPTING_RECORD step = row;
    AdvanceByStepDelay(step, running);
    ScriptQueue.buffer = MakeScriptEntry(step, running, start);
    ScriptQueue.Add();
    ++queued;
    return true;
  });
  if (!walk.ok()) {
    if (walk.positioning) {
      TaskLog("Set Error: " + walk.text, "Script");
    } else {
      ShowScriptMessage(messages, "Error", "Error executing script: " + walk.text);
    }
  }
  if (queued > 0) {
    ScriptQueue.buffer = ScriptEndEntry(running);
    ScriptQueue.Add();
  }
  return queued;
}

namespace {

// The entries from..to of the queue, both included, appended to `into`.
void AppendEntries(long from, long to, std::vector<ScriptQueueEntry>& into) {
  for (long i = from; i <= to; ++i) into.push_back(ScriptQueue[i]);
}

// What a load tells, kept until the queue is whole again: a box may let other threads run (the
// running-script viewer), which must not find the queue half rebuilt. Each is written to the
// event log as well, where an unattended machine keeps it.
class Told {
 public:
  void Add(std::string caption, std::string text) {
    told_.emplace_back(std::move(caption), std::move(text));
  }
  void Tell(MessageReporter& messages) const {
    for (const auto& [caption, text] : told_) {
      TaskLog(text, "Script Error");
      ShowScriptMessage(messages, caption, text);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> told_;
};

}  // namespace

void StartScript(std::string_view mode, std::string_view file_name, ScriptFile& file,
                 MessageReporter& messages) {
  const char letter = mode.empty() ? ' ' : mode.front();
  const bool insert = letter == 'I', append = letter == 'A', jump = !insert && !append;
  // The head is the "Start Script" step being run; the rest of its own script runs up to the
  // "**End**" that closes it, after which other tasks' scripts wait their turn. The progress
  // window lets other threads run (the running-script viewer removes entries), so the queue is
  // looked at again once the file has been read.
  const ScriptQueueEntry head = ScriptQueue.Records() > 0 ? ScriptQueue[1] : ScriptQueueEntry{};
  const auto rest = [&]() -> std::pair<long, long> {
    const long first = ScriptQueue.Records() > 0 && SameScriptEntry(ScriptQueue[1], head) ? 2 : 1;
    long close = first;
    while (close <= ScriptQueue.Records() && ScriptQueue[close].SCR.Action != kScriptEndAction)
      ++close;
    return {first, close};
  };
  // A jump drops only the rest of its own script: the file's steps follow the head, and the
  // dropped steps' moments no longer count.
  ScriptMoment running = jump ? ScriptStartMoment(ScriptQueue, std::min(ScriptQueue.Records(), 1L))
                              : ScriptStartMoment(ScriptQueue);
  // The entries that stay beside the file's steps, with the "**End**" an append adds.
  const long kept = [&] {
    const auto [first, close] = rest();
    const long records = ScriptQueue.Records();
    return (jump ? records - close + 1 : records - first + 1) + (append ? 1 : 0);
  }();

  std::vector<ScriptQueueEntry> loaded;
  UnknownScriptLines unknown;
  bool too_long = false;
  Told told;
  std::optional<ProcessWindow> progress;  // open until what the load tells has been told
  if (const FileResult opened = file.Open(std::string(file_name)); !opened.ok()) {
    told.Add(std::string(kScriptFileOpenCaption), ScriptFileNotOpenedText(file_name, opened));
  } else {
    progress.emplace("StartScript", "Importing Script Items");
    progress->Open(file.CountLines());
    std::size_t number = 0;
    const FileResult read = file.ForEachLine([&](const EXPORT_RECORD& line) {
      ++number;
      progress->Advance();
      SCRIPTING_RECORD step;
      const ScriptFileLineKind kind = ReadScriptFileLine(line, step);
      // Blank lines and comments are not steps; a line of no known action is told once for the
      // whole file and never queued, where it could only fail when its turn came.
      if (kind == ScriptFileLineKind::Skip) return true;
      if (kind == ScriptFileLineKind::Unknown) {
        if (line.TYPE != "Comment") unknown.Add(number, line.TYPE.clipped());
        return true;
      }
      if (kept + static_cast<long>(loaded.size()) >= kScriptQueueLimit) {
        too_long = true;
        return false;
      }
      step.ID = SCH.ID;
      const ScriptMoment base = running;
      AdvanceByStepDelay(step, running);
      loaded.push_back(MakeScriptEntry(step, running, base));
      return true;
    });
    // The reader's text names the file and says what it is ("run.vxs: is a folder, not a file").
    if (!read.ok()) told.Add("Import Error", "The script file cannot be read: " + read.text);
    file.Close();
  }

  const auto [first, close] = rest();
  const long records = ScriptQueue.Records();
  std::vector<ScriptQueueEntry> queue;
  if (too_long) {
    // The script ends here, as "Exit Script" ends it; the scripts behind it are kept.
    loaded.clear();
    told.Add("Script Error", "The script was ended: the script file " +
                                 ScriptFileOnDisk(file_name) +
                                 " would make the running scripts longer than " +
                                 std::to_string(kScriptQueueLimit) + " steps.");
    AppendEntries(close, records, queue);
  } else {
    if (unknown.Count() > 0) told.Add("Import Error", unknown.Text(file_name));
    if (append) AppendEntries(first, records, queue);
    queue.insert(queue.end(), loaded.begin(), loaded.end());
    if (insert) AppendEntries(first, records, queue);
    if (jump) AppendEntries(close, records, queue);
    if (append) queue.push_back(ScriptEndEntry(running));
  }

  ScriptQueue.Free();
  ScriptQueue.Reserve(queue.size());
  for (const ScriptQueueEntry& entry : queue) {
    ScriptQueue.buffer = entry;
    ScriptQueue.Add();
  }
  told.Tell(messages);
  if (progress) progress->Close();
}

}  // namespace vx
