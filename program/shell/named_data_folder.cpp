/*
 * Finds the data folder named at start, makes it and enters it, or else stops the program with one
 * box. NamedDataFolder reads the command line's Data word before VX_DATA_FOLDER and makes the name
 * absolute. EnterNamedDataFolder creates the chain of folders and changes into the folder. When no
 * VX97.TPS is there, it keeps the folder in a function-local static so that
 * ShowNewDataFolderNotice can tell of it once, later. The notice is taken and cleared in one step,
 * so a second call shows nothing.
 */
#include "program/shell/named_data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "program/admin/program_arguments.h"
#include "program/common/data_server.h"
#include "program/shell/data_folder_access.h"
#include "program/windows/program_errors.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The new folder whose first start is still to be told of.
std::optional<std::string>& KeptNotice() {
  // A function-local static, so the kept folder outlives EnterNamedDataFolder; when empty, there
  // is nothing to tell.
  static std::optional<std::string> folder;
  return folder;
}

// Makes each missing folder of `folder` for its owner alone (the data folder holds the tasks,
// their commands and the mail settings). Answers the reason when it fails, else empty.
std::string MakeFolders(const fs::path& folder) {
  // Builds the path one component at a time, so "/data/vx" tries "/", "/data" and "/data/vx".
  // EEXIST on a part is accepted; any other errno stops at once with its text. The final
  // is_directory check catches a file standing in the folder's place, which mkdir also reports as
  // EEXIST.
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return ec ? ec.message() : "it is not a folder";
  return {};
}

}  // namespace

std::optional<NamedFolder> NamedDataFolder() {
  NamedFolder named;
  // The command line wins over the environment, and an unset or empty variable counts as not
  // named.
  if (const std::string word = CommandParameter("Data"); !word.empty()) {
    named = {word, "Data= on the command line"};
  } else if (const char* variable = std::getenv("VX_DATA_FOLDER"); variable && *variable) {
    named = {variable, "VX_DATA_FOLDER"};
  } else {
    return std::nullopt;
  }
  std::error_code ec;
  // lexically_normal folds "." and ".." without touching the disk. It keeps a trailing slash as an
  // empty filename, which the next step removes. The root "/" has no relative path, so it is kept
  // as it is.
  named.folder = fs::absolute(named.folder, ec).lexically_normal();
  if (named.folder.has_relative_path() && !named.folder.has_filename())
    named.folder = named.folder.parent_path();  // "/data/vx/" is the folder "/data/vx"
  return named;
}

bool StopForUnusableDataFolder(const fs::path& folder, const std::string& named_by,
                               const std::string& reason, const std::string& remedy) {
  const std::string where = folder.string() + (named_by.empty() ? "" : ", named by " + named_by);
  MESSAGE("Varnodex cannot use the data folder " + where + ": " + reason + ".\n\n" + remedy +
              "  Varnodex closes now.",
          "Data Folder Not Usable", MessageIcon::Exclamation);
  // Halt ends the program; `return false` is reached only when a halt handler returns.
  ProgramErrors().Halt(kExitDataFolderUnusable,
                       "VX: cannot use the data folder " + folder.string() + ": " + reason);
  return false;
}

bool EnterNamedDataFolder(const NamedFolder& named) {
  // Each step runs only while no reason is set, so the box names the first failure. A folder
  // without VX97.TPS is accepted when NamesDataServer(".") holds; otherwise a non-empty answer
  // from WhyNoNewDataIn stops the start.
  std::string reason = MakeFolders(named.folder);
  std::error_code ec;
  if (reason.empty()) {
    fs::current_path(named.folder, ec);
    if (ec) reason = ec.message();
  }
  if (reason.empty() && !fs::exists("VX97.TPS", ec) && !NamesDataServer(".")) {
    reason = WhyNoNewDataIn(named.folder);
  }
  if (!reason.empty()) {
    return StopForUnusableDataFolder(
        named.folder, named.named_by, reason,
        "Name a folder you can write to, or start Varnodex without naming one to choose it.");
  }
  // VX97.TPS is already present, so there is nothing new to tell.
  if (fs::exists("VX97.TPS", ec)) return true;

  // Kept for Main's tick rather than shown now, so the start is not held up by a box.
  KeptNotice() = named.folder.string();
  return true;
}

void ShowNewDataFolderNotice() {
  if (!KeptNotice()) return;
  // Copied and reset before anything is shown, so a later tick finds nothing kept even while this
  // box is still open.
  const std::string where = *KeptNotice();
  KeptNotice().reset();
  // Said on stderr too, for a program started from a terminal on a display nobody watches.
  std::fprintf(stderr, "VX: new data folder %s: Varnodex made its database there.\n",
               where.c_str());
  ShowMessageAside(
      {"Data Folder",
       "Varnodex keeps its tasks and settings in the folder\n" + where +
           "\n\nThis is its first start there: it made a new, empty database in the folder.  "
           "To keep the data elsewhere, start Varnodex with Data=FOLDER on its command line or "
           "set VX_DATA_FOLDER.",
       MessageIcon::Information, BUTTON_OK, BUTTON_OK});
}

// Clears the kept folder without showing it, so a later ShowNewDataFolderNotice does nothing.
void ForgetNewDataFolderNotice() { KeptNotice().reset(); }

}  // namespace vx
