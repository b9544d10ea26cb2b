#include "program/common/start_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/shell_open.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

bool HasFolder(std::string_view file) { return file.find('/') != std::string_view::npos; }

// The file a name stands for in the start folder (the current one when blank).
fs::path InFolder(std::string_view file, std::string_view folder) {
  const fs::path path(file);
  if (path.is_absolute() || folder.empty()) return path;
  return fs::path(folder) / path;
}

// The file a program name starts: a name with a folder in the start folder, a bare name the
// first of that name in the folders of PATH (as the start looks it up); empty when none exists.
fs::path ProgramFile(std::string_view program, std::string_view folder) {
  if (HasFolder(program)) return InFolder(program, folder);
  const char* search = std::getenv("PATH");
  std::string_view rest = search != nullptr ? search : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    const fs::path candidate = InFolder(program, entry.empty() ? "." : entry);
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate;
  }
  return {};
}

// What stands at path: a folder, a file that may not be run, or neither.
enum class Kind { Missing, Folder, NotExecutable, Other };

Kind KindOf(const fs::path& path) {
  struct stat facts {};
  if (path.empty() || ::stat(path.c_str(), &facts) != 0) return Kind::Missing;
  if (S_ISDIR(facts.st_mode)) return Kind::Folder;
  if (S_ISREG(facts.st_mode) && ::access(path.c_str(), X_OK) != 0) return Kind::NotExecutable;
  return Kind::Other;
}

}  // namespace

std::string ProgramStartFailure(const platform::StartResult& start, std::string_view program,
                                std::string_view folder) {
  const std::string name(program);
  if (start.folder_error) {
    return start.error == ENOTDIR
               ? "The start folder " + std::string(folder) + " is a file, not a folder."
               : "The start folder " + std::string(folder) + " does not exist.";
  }
  switch (start.error) {
    case ENOENT:
      if (HasFolder(program)) return "The program " + name + " does not exist.";
      return "No program named " + name + " is in the folders of the search path (PATH).";
    case EACCES:
    case EPERM:
      switch (KindOf(ProgramFile(program, folder))) {
        case Kind::Folder:
          return name + " is a folder, not a program.";
        case Kind::NotExecutable:
          return name + " is not executable: its execute permission is not set.";
        default:
          return name + " may not be run (permission denied).";
      }
    default:
      return name + " could not be started: " + std::string(std::strerror(start.error)) + ".";
  }
}

std::string OpenFailure(int result, std::string_view file, std::string_view program_failure) {
  const std::string name(file);
  // A link is only ever opened: no start of it failed before.
  const std::string before =
      program_failure.empty() ? std::string() : std::string(program_failure) + " ";
  const std::string either = program_failure.empty() ? "" : " either";
  switch (result) {
    case platform::SHELL_FILE_NOT_FOUND:
      if (HasFolder(file)) return name + " does not exist.";
      return "No program named " + name +
             " is in the folders of the search path (PATH), and no file of that name in the "
             "start folder.";
    case platform::SHELL_PATH_NOT_FOUND:
      return "The folder of " + name + " does not exist.";
    case platform::SHELL_ACCESS_DENIED:
      return before + name + " may not be read" + either + ".";
    case platform::SHELL_NO_ASSOCIATION:
      return before + "No application on this desktop opens " + name + either +
             ": the desktop's opener (xdg-open, from xdg-utils) is missing, or no application "
             "is set up for it.";
    default:
      return before + platform::ShellOpenFailure(result);
  }
}

bool IsProgramWithoutExecutePermission(std::string_view file, std::string_view folder) {
  const fs::path path = InFolder(file, folder);
  if (KindOf(path) != Kind::NotExecutable) return false;
  // Read without waiting: a regular file, checked above, never blocks, but it could have been
  // replaced meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char start[4] = {};
  const ssize_t got = ::read(fd, start, sizeof start);
  ::close(fd);
  if (got >= 2 && start[0] == '#' && start[1] == '!') return true;
  constexpr char kElf[4] = {0x7f, 'E', 'L', 'F'};
  return got == 4 && std::memcmp(start, kElf, sizeof kElf) == 0;
}

}  // namespace vx
