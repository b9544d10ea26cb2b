/*
 * Loops ::write over what is still unwritten until the whole buffer is taken or a write fails.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace vx::platform {

int WriteAll(int fd, std::string_view data, std::size_t* written) {
  std::size_t done = 0;
  int error = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes zero bytes would loop forever, so it ends the loop as a failure.
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written) *written = done;
  return error;
}

}  // namespace vx::platform
