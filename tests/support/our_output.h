// Catches what is written to this process's standard output and error while it lives, so that a
// test can show that a started program wrote nothing into them.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace vx::test {

class OurOutputCaught {
 public:
  OurOutputCaught() {
    std::fflush(stdout);
    std::fflush(stderr);
    caught_ = ::memfd_create("vx-our-output", MFD_CLOEXEC);
    saved_out_ = ::dup(1);
    saved_error_ = ::dup(2);
    ::dup2(caught_, 1);
    ::dup2(caught_, 2);
  }
  ~OurOutputCaught() { Release(); }
  OurOutputCaught(const OurOutputCaught&) = delete;
  OurOutputCaught& operator=(const OurOutputCaught&) = delete;

  // Puts the output back and answers how many bytes were written meanwhile (-1: none could be
  // caught).
  long Release() {
    if (saved_out_ < 0) return written_;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out_, 1);
    ::dup2(saved_error_, 2);
    ::close(saved_out_);
    ::close(saved_error_);
    saved_out_ = saved_error_ = -1;
    written_ = caught_ < 0 ? -1 : static_cast<long>(::lseek(caught_, 0, SEEK_END));
    if (caught_ >= 0) ::close(caught_);
    return written_;
  }

 private:
  int caught_ = -1;
  int saved_out_ = -1;
  int saved_error_ = -1;
  long written_ = -1;
};

}  // namespace vx::test
