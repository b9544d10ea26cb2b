/*
 * Presents a UserFile's descriptor as a std::istream through a streambuf with a 64 KiB buffer. The
 * stream owns the UserFile, so the descriptor stays open as long as the stream; Buffer keeps only
 * its number. Seeking moves the descriptor with lseek and empties the buffer, so the next read
 * refills from the new place.
 */
#include "platform/user_file_stream.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vx::platform {

UserFileStream::UserFileStream(UserFile file)
    : std::istream(nullptr), file_(std::move(file)), buffer_(file_.fd()) {
  rdbuf(&buffer_);
  // A file that is not ok gives buffer_ a descriptor of -1, so every read reports the end.
  if (!file_.ok()) setstate(std::ios_base::badbit);
}

UserFileStream::Buffer::int_type UserFileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  ssize_t n;
  do {
    n = ::read(fd_, data_, sizeof data_);
  } while (n < 0 && errno == EINTR);
  // A read error ends the input just as the end of the file does.
  if (n <= 0) return traits_type::eof();
  setg(data_, data_, data_ + n);
  return traits_type::to_int_type(*gptr());
}

UserFileStream::Buffer::pos_type UserFileStream::Buffer::seekoff(off_type offset,
                                                                 std::ios_base::seekdir direction,
                                                                 std::ios_base::openmode which) {
  if (fd_ < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
  // The descriptor stands past what the buffer still holds unread.
  const off_type unread = egptr() - gptr();
  off_type at;
  if (direction == std::ios_base::cur) {
    at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return pos_type(off_type(-1));
    // After one full read the descriptor stands at 65536; with 536 bytes unread, the position is
    // 65536 - 536 = 65000.
    at = at - unread + offset;
    if (offset == 0) return pos_type(at);  // tellg: nothing moves
    at = ::lseek(fd_, at, SEEK_SET);
  } else {
    at = ::lseek(fd_, offset, direction == std::ios_base::beg ? SEEK_SET : SEEK_END);
  }
  if (at < 0) return pos_type(off_type(-1));
  // Emptying the get area makes the next read call underflow at the new position.
  setg(data_, data_, data_);
  return pos_type(at);
}

UserFileStream::Buffer::pos_type UserFileStream::Buffer::seekpos(pos_type position,
                                                                 std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

}  // namespace vx::platform
