// Writing a whole buffer: a pipe that takes it in pieces gets every byte in order, and a
// descriptor that takes nothing answers the reason with how much went out.
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace vx::platform {
namespace {

// A pipe holds far less than this, so the write is taken in many parts while a reader drains it.
TEST(WriteAll, APipeTakingItInPiecesGetsEveryByteInOrder) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string data(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) received.append(chunk, chunk + n);
  });
  std::size_t written = 0;
  EXPECT_EQ(WriteAll(fds[1], data, &written), 0);
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(written, data.size());
  EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(WriteAll, ADescriptorThatTakesNothingAnswersWhy) {
  const struct {
    const char* path;
    int flags;
    int error;
  } cases[] = {
      {"/dev/full", O_WRONLY, ENOSPC},  // a full device
      {"/dev/null", O_RDONLY, EBADF},   // opened for reading only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int fd = ::open(c.path, c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::size_t written = 99;
    EXPECT_EQ(WriteAll(fd, "some text", &written), c.error);
    EXPECT_EQ(written, 0u);
    ::close(fd);
  }
  std::size_t written = 99;
  EXPECT_EQ(WriteAll(-1, "", &written), 0) << "nothing to write is no write at all";
  EXPECT_EQ(written, 0u);
}

}  // namespace
}  // namespace vx::platform
