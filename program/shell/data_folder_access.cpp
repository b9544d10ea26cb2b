/*
 * Checks the data folder in three ways: whether other users may write in it, whether this process
 * can make and fill a new file there, and, at start, whether the folder of an existing database
 * takes the files its changes need. The write test, TryNewFileIn, makes a private file, writes
 * kRoomToStart zero bytes, removes the file and answers the errno that stopped it. ReasonOf turns
 * that number into words. CheckDataFolderTakesChanges adds a remedy and hands both to
 * StopForUnusableDataFolder.
 */
#include "program/shell/data_folder_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/private_file.h"
#include "program/common/data_server.h"
#include "program/shell/named_data_folder.h"
#include "runtime/storage/data_file_check.h"
#include "runtime/storage/stored_name.h"
#include "runtime/window/dialogs.h"

namespace vx {

bool OpenToOthers(const std::filesystem::path& folder) {
  struct stat st {};
  // A failed stat, or a path that is not a folder, counts as closed. Only the others' write bit
  // decides; the sticky bit is ignored.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH) != 0;
}

void WarnWhenDataFolderOpenToOthers() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  // When the current folder cannot be found, no warning is shown.
  if (ec || !OpenToOthers(folder)) return;
  MESSAGE(
      "Every user of this computer can change the data folder " + folder.string() +
          ".  Another user could replace the task database, or plant files and links in the "
          "folder that the scheduler then writes to.\n\nMake the folder yours alone (for example "
          "with the command: chmod o-w \"" +
          folder.string() +
          "\"), or move the data to a folder of your own and choose it at the next start.",
      "Data Folder Open to Others", MessageIcon::Exclamation);
}

namespace {

// Makes a file of its own in `folder`, writes kRoomToStart bytes and removes it. Answers 0, or the
// error that stopped it.
int TryNewFileIn(const std::filesystem::path& folder) {
  std::filesystem::path made;
  const std::string stem = ".vx-write-check-" + std::to_string(::getpid()) + "-";
  const int fd = platform::CreatePrivateFileNamed(
      [&](int attempt) { return folder / (stem + std::to_string(attempt)); }, made);
  if (fd < 0) return errno;
  const std::string room(kRoomToStart, '\0');
  int error = 0;
  // Loops until all 65536 bytes (64 * 1024) are written or an error is met. A short write goes on
  // from where it stopped, EINTR is tried again, and a write of 0 bytes is taken as a full disk.
  for (std::size_t done = 0; done < room.size() && error == 0;) {
    const ssize_t n = ::write(fd, room.data() + done, room.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error = errno;
    } else if (n == 0) {
      error = ENOSPC;
    }
  }
  // A network disk may say only at the close that the bytes found no room.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  ::unlink(made.c_str());
  return error;
}

bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::string ReasonOf(int error) {
  switch (error) {
    // 0 maps to the empty text that WhyNoNewDataIn answers for a usable folder.
    case 0:
      return {};
    case EACCES:
    case EPERM:
      return "the folder is not writable: you have no permission to make files in it";
    case EROFS:
      return "it lies on a disk that is read-only";
    case ENOENT:
    case EOPNOTSUPP:
      // A folder that exists but takes no files: a system folder such as /proc.
      return "it takes no files (a system folder)";
    case ENOSPC:
    case EDQUOT:
      return "no space is left on its disk";
    // Any other error is given in the C library's own words.
    default:
      return std::strerror(error);
  }
}

}  // namespace

std::string WhyNoNewDataIn(const std::filesystem::path& folder) {
  return ReasonOf(TryNewFileIn(folder));
}

bool CheckDataFolderTakesChanges() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  const std::string database =
      storage::ResolveOnDisk(storage::ParseStoredName("VX97", storage::Driver::TopSpeed).path);
  struct stat st {};
  // Each of these lets the start go on without a test: no current folder, a folder that names a
  // data server, no regular database file there, or a database that cannot be written.
  if (ec || NamesDataServer(".") || ::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      storage::CannotBeWritten(database, st)) {
    return true;
  }
  const int error = TryNewFileIn(folder);
  if (error == 0) return true;
  const std::string remedy =
      DiskFull(error)
          ? "Make room on the disk (empty the trash, move or delete large files), then start "
            "Varnodex again."
          : "Make the folder writable for you (for example with the command: chmod u+w \"" +
                folder.string() +
                "\"), or start Varnodex with another data folder (Data=FOLDER on its command "
                "line).";
  // Whether the start goes on is left to StopForUnusableDataFolder, which is given the folder, an
  // empty second argument, the cause and the remedy.
  return StopForUnusableDataFolder(folder, "", ReasonOf(error), remedy);
}

}  // namespace vx
