/*
 * Opens files the user names for reading only when they are regular files within a size limit, and
 * reads them whole. Open checks the name with stat, opens without blocking, checks the descriptor
 * again with fstat, compares the size, then makes the descriptor blocking. Every refusal goes
 * through Fail, which closes any descriptor and records an errno-style code with a phrase. ok()
 * means only that a descriptor is held, so a failed Open, a failed ReadAll and Release all leave
 * the object not ok.
 */
#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vx::platform {
namespace {

// Why a file of this type is not read; empty for a regular file.
std::string NotAFile(mode_t mode) {
  // stat and fstat follow links, so a link to a regular file passes.
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// Folders get EISDIR; every other kind that is not a regular file gets ENODEV.
int CodeOfType(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENODEV; }

std::string TooLarge(std::uint64_t size, std::uint64_t limit) {
  return "is too large (" + SizeInWords(size) + "; at most " + SizeInWords(limit) + " can be read)";
}

}  // namespace

std::string SizeInWords(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  // Below 1024 the exact count is given: 812 gives "812 bytes".
  if (bytes < kKilo) return std::to_string(bytes) + " bytes";
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / kKilo;
  std::size_t unit = 0;
  // Divides by 1024 until the value is under 1024 or TB is reached: 5000000 bytes is 4882.8 KB,
  // then 4.77 MB, printed "4.8 MB"; larger sizes stay in TB.
  while (value >= kKilo && unit + 1 < std::size(units)) {
    value /= kKilo;
    ++unit;
  }
  char text[32];
  // Whole units need no decimal: "25 MB", not "25.0 MB".
  if (value == static_cast<double>(static_cast<std::uint64_t>(value))) {
    std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  }
  return text;
}

UserFile::~UserFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The members start at their defaults (fd_ -1), so the assignment's close finds nothing to close.
UserFile::UserFile(UserFile&& other) noexcept { *this = std::move(other); }

UserFile& UserFile::operator=(UserFile&& other) noexcept {
  if (this == &other) return *this;
  // This object's own descriptor is closed first; `other` keeps -1, so its destructor closes
  // nothing.
  if (fd_ >= 0) ::close(fd_);
  path_ = std::move(other.path_);
  fd_ = std::exchange(other.fd_, -1);
  size_ = other.size_;
  limit_ = other.limit_;
  error_ = other.error_;
  why_ = std::move(other.why_);
  return *this;
}

// A file that is not ok therefore never holds a descriptor.
void UserFile::Fail(int error, std::string why) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  error_ = error;
  why_ = std::move(why);
}

UserFile UserFile::Open(const std::filesystem::path& path, std::uint64_t size_limit) {
  UserFile file;
  file.path_ = path;
  file.limit_ = size_limit;
  // A pipe or a device is refused by its name alone: opening some devices has effects of its
  // own, and opening a pipe waits for a writer.
  struct stat st {};
  // ENOENT reads "does not exist"; any other error gives the system's message.
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    file.Fail(error, error == ENOENT ? "does not exist"
                                     : std::string("cannot be read: ") + std::strerror(error));
    return file;
  }
  if (std::string why = NotAFile(st.st_mode); !why.empty()) {
    file.Fail(CodeOfType(st.st_mode), std::move(why));
    return file;
  }
  int fd;
  do {
    // O_NONBLOCK keeps the open of a pipe swapped in since the stat from waiting for a writer;
    // O_NOCTTY keeps a terminal from becoming the controlling terminal; EINTR retries.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    file.Fail(error, std::string("cannot be read: ") + std::strerror(error));
    return file;
  }
  // Stored before the checks below so that each refusal's Fail closes it.
  file.fd_ = fd;
  // The name may have been given to something else since it was looked at: what counts is
  // what was opened.
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    file.Fail(error, std::string("cannot be read: ") + std::strerror(error));
    return file;
  }
  if (std::string why = NotAFile(st.st_mode); !why.empty()) {
    file.Fail(CodeOfType(st.st_mode), std::move(why));
    return file;
  }
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  // A size equal to the limit is accepted.
  if (file.size_ > size_limit) {
    file.Fail(EFBIG, TooLarge(file.size_, size_limit));
    return file;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // If the flag cannot be cleared, the file is refused and the descriptor closed.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    file.Fail(error, std::string("cannot be read: ") + std::strerror(error));
  }
  return file;
}

std::string UserFile::Describe() const {
  return path_.string() + ": " + (ok() ? std::string("can be read") : why_);
}

bool UserFile::ReadAll(std::string& content) {
  content.clear();
  if (!ok()) return false;
  // Reserving is only a hint: a file reporting size 0 is still read to its end.
  if (size_ > 0 && size_ < content.max_size()) content.reserve(static_cast<std::size_t>(size_));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      content.clear();
      Fail(error, std::string("cannot be read: ") + std::strerror(error));
      return false;
    }
    if (n == 0) return true;
    content.append(chunk, static_cast<std::size_t>(n));
    // Checked after each chunk, so the count in the message can pass the limit by up to one chunk.
    if (content.size() > limit_) {
      const std::uint64_t read = content.size();
      content.clear();
      Fail(EFBIG, TooLarge(read, limit_));
      return false;
    }
  }
}

// Afterwards the object is not ok, and its destructor closes nothing.
int UserFile::Release() { return std::exchange(fd_, -1); }

}  // namespace vx::platform
