/*
 * Moves a file or folder into the user's home trash. The item goes under a free name in
 * Trash/files, and Trash/info/<name>.trashinfo records its percent-encoded absolute path and
 * deletion time. MoveToTrash makes the folders, claims a name by creating the info file
 * exclusively, writes it, then renames the item. Each failure after the claim removes the info
 * file again, so no record is left without its item. Across file systems only a regular file is
 * copied and then removed; anything else fails.
 */
#include "platform/trash.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

namespace vx::platform {
namespace fs = std::filesystem;
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Local time without a zone, to the second, in the form year-month-dayThour:minute:second.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The n-th candidate name in the trash for an item called `name`: the name itself, then
// "stem.2.ext", "stem.3.ext" ...
std::string Candidate(const fs::path& name, int n) {
  // "notes.txt" at n = 3 gives "notes.3.txt"; "README" gives "README.3"; "archive.tar.gz" gives
  // "archive.tar.3.gz", since stem drops only the last extension.
  if (n == 1) return name.string();
  const fs::path stem = name.stem(), extension = name.extension();
  return stem.string() + "." + std::to_string(n) + extension.string();
}

}  // namespace

fs::path HomeTrashFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return fs::path(data) / "Trash";
  const char* home = std::getenv("HOME");
  // With neither variable set, the trash falls under /tmp.
  return fs::path(home && *home ? home : "/tmp") / ".local/share/Trash";
}

std::string PercentEncodePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Letters, digits, "-_.~" and '/' are kept; every other byte, each byte of a UTF-8 name
    // included, becomes %XX in upper-case hex: a space becomes "%20".
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::error_code MoveToTrash(const fs::path& item) {
  std::error_code ec;
  // Makes the path absolute and resolves "." and ".." lexically, without following links, so Path
  // records a full name.
  const fs::path original = fs::absolute(item, ec).lexically_normal();
  if (ec) return ec;
  // symlink_status makes a link count as itself, not its target; a missing item fails here, before
  // any folder or file is made.
  const fs::file_status status = fs::symlink_status(original, ec);
  if (ec) return ec;

  const fs::path trash = HomeTrashFolder(), files = trash / "files", info = trash / "info";
  fs::create_directories(trash.parent_path(), ec);
  if (ec) return ec;
  for (const fs::path& folder : {trash, files, info}) {
    // mkdir gives new trash folders mode 0700; folders that already exist are accepted as they
    // are.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
  }

  // Claim a name: the info file is created exclusively, so two programs trashing items of the
  // same name at once never take the same one.
  fs::path info_file, target;
  int fd = -1;
  for (int n = 1; fd < 0 && n < 10000; ++n) {
    const std::string name = Candidate(original.filename(), n);
    target = files / name;
    // Any existing entry in files, a dangling link too, skips the name.
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    info_file = info / (name + ".trashinfo");
    fd = open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means another program holds this name, so the next candidate is tried; after 9999
    // taken names the move fails with file_exists.
    if (fd < 0 && errno != EEXIST) return LastError();
  }
  if (fd < 0) return std::make_error_code(std::errc::file_exists);

  const std::string contents = "[Trash Info]\nPath=" + PercentEncodePath(original.string()) +
                               "\nDeletionDate=" + DeletionDate() + "\n";
  const bool written = WriteAll(fd, contents) == 0;
  close(fd);
  if (!written) {
    const std::error_code write_error = LastError();
    fs::remove(info_file, ec);
    return write_error;
  }

  // rename moves files and folders alike within one file system.
  if (rename(original.c_str(), target.c_str()) == 0) return {};
  std::error_code failure = LastError();
  // EXDEV means the item is on another file system than the trash; only a regular file is then
  // copied, and the original is removed only after the copy succeeds.
  if (failure.value() == EXDEV && fs::is_regular_file(status)) {
    fs::copy_file(original, target, ec);
    if (!ec) fs::remove(original, ec);
    if (!ec) return {};
    std::error_code ignored;
    // A partial copy is removed so that files holds nothing without a record.
    fs::remove(target, ignored);
    failure = ec;
  }
  fs::remove(info_file, ec);
  return failure;
}

}  // namespace vx::platform
