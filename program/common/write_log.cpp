#include "program/common/write_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "datadll/dictionary/event_log_table.h"
#include "datadll/dictionary/file_conversion.h"
#include "datadll/dictionary/globals.h"
#include "platform/private_file.h"
#include "program/common/numbered_warnings.h"
#include "program/windows/format_date.h"
#include "program/windows/program_errors.h"
#include "runtime/dates.h"
#include "runtime/pictures.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/stored_name.h"

namespace vx {
namespace {

// Lines written since this thread last opened the log. Open files belong to a thread, so the
// count does too: a count shared between threads would have one thread write to a log that
// only another thread had opened.
thread_local int tLinesSinceOpen = 0;

// One line at a time, so that lines of several threads never mix in the file.
std::mutex gWriteMutex;

// Set once a failure has been reported; cleared by the next line that is written.
std::atomic<bool> gFailureReported{false};

constexpr const char* kMakeWritable = "Make the file and its folder writable";

// The log file's full path: the user must be able to find the file that cannot be written.
std::string LogPath(const storage::File& log) {
  const std::string on_disk = storage::ResolveOnDisk(
      storage::ParseStoredName(log.def().StoredName(), log.def().driver).path);
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(on_disk, ec);
  return ec ? on_disk : full.lexically_normal().string();
}

// Why the log cannot be written and what the user can do about it.
struct Refusal {
  std::string why;
  std::string remedy;
};

// Why the log cannot be written, in the system's words: the open that failed is tried once
// more, as the log is opened (platform/private_file.h), for its error. A folder that exists but
// takes no new files (a system folder such as /proc) answers "no such file", which is not what
// went wrong there.
Refusal WhyNotWritable(const std::string& path) {
  const int fd = platform::OpenPrivateLog(path);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  const int error = errno;
  const std::filesystem::path name(path);
  std::error_code ec;
  if (error == ELOOP) {
    const std::filesystem::path target = std::filesystem::read_symlink(name, ec);
    return {"A link stands at its name" + (ec ? std::string() : " (to " + target.string() + ")") +
                ": the log is never written through a link, so that its lines go into no "
                "other file.",
            "Remove the link"};
  }
  if (error == EPERM) {
    return {
        "It is not a plain file of yours alone (another user's file, or a file that "
        "another name shares): the log is written only to your own.",
        "Move it away so that a new log is made"};
  }
  if (error == ENOENT && std::filesystem::is_directory(name.parent_path(), ec)) {
    return {"Its folder does not take new files.", kMakeWritable};
  }
  return {std::string(std::strerror(error)) + ".", kMakeWritable};
}

// Says once that the log cannot be written, where it is and why; the storage error stands in
// for a reason the system does not give (a write that failed once the file was open).
void ReportOnce(const storage::File& log) {
  if (gFailureReported.exchange(true)) return;
  const std::string path = LogPath(log);
  Refusal refusal = WhyNotWritable(path);
  if (refusal.why.empty()) refusal = {WarningErrorText() + ".", kMakeWritable};
  ProgramErrors().Show({"File Access Error",
                        "The event log cannot be written: " + path + "\n\n" + refusal.why +
                            "\n\nEvents are not logged until it can be.  " + refusal.remedy +
                            ", or turn off \"Log events to ASCII text file\" in the Options.",
                        MessageIcon::Exclamation, BUTTON_OK, BUTTON_OK});
}

// Opens the log, creating it when missing; false (and reported) when it cannot be opened.
bool OpenLog(storage::File& log) {
  int code = ds_FileOpen(log, storage::kReadWriteDenyNone);
  if (code == storage::kFileNotFound) {
    code = log.Create();
    if (code == storage::kNoError) code = ds_FileOpen(log, storage::kReadWriteDenyNone);
  }
  if (code != storage::kNoError && code != storage::kAlreadyOpen) {
    ReportOnce(log);
    return false;
  }
  return true;
}

// A line break in a logged text would split its line in the fixed-column file.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

void WriteLog(std::string_view text, std::string_view label) {
  if (GLO_USELOG == 0) return;
  storage::File& log = storage::File::For(VX_LOG_TABLE());
  if (tLinesSinceOpen == 0 || !log.IsOpen()) {
    tLinesSinceOpen = 0;
    // Creating the missing log empties the file, so two threads must not both find it missing
    // and create it one after the other: the second would throw away the first one's lines.
    std::lock_guard lock(gWriteMutex);
    if (!OpenLog(log)) return;
  }
  ++tLinesSinceOpen;

  VXL.LogLabel = OneLine(label);
  VXL.LogData = OneLine(text);
  const std::int32_t today = TODAY();
  const std::string date = FormatDate(today);
  VXL.LogDate = date.size() > 12 ? FORMAT(today, "@D3") : date;
  VXL.LogTime = FORMAT(CLOCK(), "@T7");
  int code;
  {
    std::lock_guard lock(gWriteMutex);
    code = log.Add();
  }
  if (code == storage::kNoError) {
    gFailureReported.store(false);
  } else {
    ReportOnce(log);
  }

  if (tLinesSinceOpen > 100) {
    log.Close();
    tLinesSinceOpen = 0;
  }
}

void CloseEventLog() {
  storage::File& log = storage::File::For(VX_LOG_TABLE());
  if (log.IsOpen()) log.Close();
  tLinesSinceOpen = 0;
}

}  // namespace vx
