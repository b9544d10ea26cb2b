// Files the user names, opened for reading: an import, a mail attachment, a document to open, a
// script file. A name can point at anything: a folder, a pipe that blocks the reading thread
// until some other program writes to it, a device that never ends (/dev/zero), a file larger
// than the reader can hold. These are refused before a byte is read, with a reason the user
// understands, so the reader (often Main's thread, which runs the scheduler) never blocks on
// them nor reads without end.
//
// Only a regular file (a link to one too) is opened. The name is looked at first, so a device
// or a pipe is never even opened; the open itself is non-blocking and is checked again on the
// descriptor, so a name swapped for a pipe in between still cannot block. The descriptor is
// blocking again once the check has passed, for the reader's ordinary reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace vx::platform {

// No size limit: a reader that streams the file through a small buffer.
inline constexpr std::uint64_t kAnySize = std::numeric_limits<std::uint64_t>::max();

class UserFile {
 public:
  UserFile() = default;
  ~UserFile();
  UserFile(UserFile&& other) noexcept;
  UserFile& operator=(UserFile&& other) noexcept;
  UserFile(const UserFile&) = delete;
  UserFile& operator=(const UserFile&) = delete;

  // Opens `path` for reading when it is a regular file of at most `size_limit` bytes.
  static UserFile Open(const std::filesystem::path& path, std::uint64_t size_limit = kAnySize);

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }
  // When not ok: an errno-style code (EISDIR for a folder, ENODEV for a pipe, device or socket,
  // EFBIG for a file too large, else the system's own) and the reason in words, a phrase that
  // follows the file's name ("is a folder, not a file"; "cannot be read: Permission denied").
  int error() const { return error_; }
  const std::string& why() const { return why_; }
  // The name and the reason in one line: "/home/ann/Reports: is a folder, not a file".
  std::string Describe() const;

  // Reads the whole file into `content` (at most the size limit: a file that grew past it since
  // it was opened is refused as too large). False, with error() and why() set, on failure.
  bool ReadAll(std::string& content);

  // Gives the descriptor to the caller, who closes it.
  int Release();

 private:
  void Fail(int error, std::string why);

  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t limit_ = kAnySize;
  int error_ = 0;
  std::string why_;
};

// A size as people read it: "812 bytes", "4.2 KB", "25 MB".
std::string SizeInWords(std::uint64_t bytes);

}  // namespace vx::platform
