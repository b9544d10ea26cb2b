#include "runtime/storage/on_disk.h"

#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "runtime/file_stamp.h"
#include "runtime/storage/error_result.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/open_burst.h"
#include "runtime/storage/stored_name.h"

namespace vx::storage {

namespace {

// `path` made canonical: an existing file is resolved by the system in one call; a name
// without a file yet (a table to create) is made canonical as far as its folders go. `keep`:
// the answer holds for the rest of an open burst.
std::string MakeCanonical(const std::string& path, bool& keep) {
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
  }
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  keep = !ec;
  return ec ? path : canonical.string();
}

// The current folder by the path it has now (a folder above it may have been renamed), asked
// once per open burst; empty when it cannot be told.
const std::string& CurrentFolder() {
  static BurstMemo<std::string> memo;
  return memo.Get({}, [](const std::string&, bool& keep) {
    // Asked of the system into a buffer here: the library's own current_path takes a buffer
    // from the heap and splits the answer into its parts, each a string of its own, several
    // times the cost of the call itself on a thread opening its first table.
    char buffer[PATH_MAX];
    const char* path = ::getcwd(buffer, sizeof buffer);
    keep = path != nullptr;
    return path ? std::string(path) : std::string();
  });
}

// The folder a stored name is in, from the root: what comes before its last '/', in the
// current folder for a name that does not start at the root. Empty when it cannot be told.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == 0) return "/";
  if (!name.empty() && name.front() == '/') return name.substr(0, slash);
  const std::string& current = CurrentFolder();
  if (current.empty() || slash == std::string::npos) return current;
  return current + "/" + name.substr(0, slash);
}

// A folder as a stat shows it: making, removing or renaming an entry in it, or moving it, moves
// its times. `settled`: its last change lay safely before the look (file_stamp.h), so a later
// change cannot leave the times as they were.
struct FolderSight {
  FileStamp stamp;
  bool settled = false;
};

// The folder as it is now, looked at once per open burst; none when it cannot be looked at.
std::optional<FolderSight> SightOf(const std::string& folder) {
  static BurstMemo<std::optional<FolderSight>> memo;
  return memo.Get(folder, [](const std::string& path, bool& keep) -> std::optional<FolderSight> {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      keep = false;
      return std::nullopt;
    }
    return FolderSight{FileStamp::Of(st), StampSettled(st, now)};
  });
}

// Files found on disk, for the process, each with the stamp of its folder when it was found: a
// thread's window opening its table tree (an open burst of its own) finds the files an earlier
// burst found without looking for each again, while their folder is unchanged.
class FoundFiles {
 public:
  std::optional<OnDisk> Find(const std::string& key, const FileStamp& folder) {
    std::lock_guard lock(mutex_);
    const auto it = found_.find(key);
    if (it == found_.end() || !(it->second.folder == folder)) return std::nullopt;
    return it->second.on_disk;
  }
  void Note(const std::string& key, const FileStamp& folder, const OnDisk& on_disk) {
    std::lock_guard lock(mutex_);
    if (found_.size() >= kMaxNames) found_.clear();
    found_[key] = Entry{folder, on_disk};
  }

 private:
  static constexpr std::size_t kMaxNames = 256;
  struct Entry {
    FileStamp folder;
    OnDisk on_disk;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> found_;
};

FoundFiles& FoundBefore() {
  static auto* files = new FoundFiles;  // threads still running at exit may ask
  return *files;
}

}  // namespace

const std::string& CanonicalPath(const std::string& path, bool* kept) {
  // Within an open burst a path is made canonical once: each table of a tree would otherwise
  // walk the same folders again. Names in other letter cases that resolve to one file share it.
  static BurstMemo<std::string> memo;
  return memo.Get(path, MakeCanonical, kept);
}

const OnDisk& FindOnDisk(const std::string& stored_path) {
  static BurstMemo<OnDisk> memo;
  return memo.Get(stored_path, [](const std::string& name, bool& keep) {
    // The folder is looked at before the name: a change made between the two moves the
    // folder's stamp away from the one noted with the answer, which is then not taken again.
    const std::string folder = FolderOf(name);
    const std::optional<FolderSight> sight = folder.empty() ? std::nullopt : SightOf(folder);
    const std::string key = folder + '\n' + name;  // a relative name differs by folder
    if (sight) {
      if (std::optional<OnDisk> known = FoundBefore().Find(key, sight->stamp)) return *known;
    }
    ResolvedName resolved = ResolveName(name);
    if (resolved.error == ResolvedName::kNotChecked) {
      // An entry found under another spelling: the file is known to be there when this burst
      // resolved that spelling itself, else it is looked at now.
      const ResolvedName entry = ResolveName(resolved.path);
      struct stat st {};
      if (entry.path == resolved.path && entry.error == 0) {
        resolved.error = 0;
      } else {
        resolved.error = ::stat(resolved.path.c_str(), &st) == 0 ? 0 : errno;
      }
    }
    OnDisk found;
    found.path = std::move(resolved.path);
    found.error = resolved.error;
    if (found.error != 0) {
      keep = false;
      return found;
    }
    found.canonical = CanonicalPath(found.path, &keep);
    if (keep && sight && sight->settled) FoundBefore().Note(key, sight->stamp, found);
    return found;
  });
}

int FindToOpen(const std::string& stored_path, const std::string& display, const OnDisk** out) {
  // Found on disk by this burst or just now; an open outside a burst looks again each time.
  const OnDisk& on_disk = FindOnDisk(stored_path);
  if (on_disk.error != 0)
    return Code(on_disk.error == EACCES ? kAccessDenied : kFileNotFound, display);
  *out = &on_disk;
  return kNoError;
}

}  // namespace vx::storage
