// A user's file (platform/user_file.h) read as a std::istream, for readers written against
// streams (the comma-delimited import). It reads the descriptor the check opened, never the name
// again, so what is read is what was checked.
#pragma once

#include <istream>
#include <streambuf>

#include "platform/user_file.h"

namespace vx::platform {

class UserFileStream : public std::istream {
 public:
  // `file` must be open (ok()).
  explicit UserFileStream(UserFile file);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd) : fd_(fd) {}

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

   private:
    int fd_;
    char data_[65536];
  };

  UserFile file_;
  Buffer buffer_;
};

}  // namespace vx::platform
