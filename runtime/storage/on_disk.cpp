#include "runtime/storage/on_disk.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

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
