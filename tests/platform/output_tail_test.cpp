// The last line of a started program's standard error, kept while the rest is dropped.
#include "platform/output_tail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/process.h"

namespace vx::platform {
namespace {

using namespace std::chrono_literals;

void Write(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(OutputTail, TheLastLineThatIsNotBlankIsKept) {
  const struct {
    const char* what;
    std::vector<std::string> writes;  // each one write, in order
    bool closed;                      // the writer has closed the pipe before the take
    std::size_t limit;
    std::string kept;
  } cases[] = {
      {"nothing written", {}, true, 1024, ""},
      {"one line", {"upload failed: Login denied\n"}, true, 1024, "upload failed: Login denied"},
      {"blank lines after it", {"first\n", "last words\n\n  \r\n"}, true, 1024, "last words"},
      {"a line in pieces", {"last ", "wor", "ds\n"}, true, 1024, "last words"},
      {"the end without a break", {"first\nlast words"}, true, 1024, "last words"},
      {"the end still open", {"first\nlast words"}, false, 1024, "last words"},
      {"carriage returns", {"10%\r50%\r100%\r"}, true, 1024, "100%"},
      {"cut to the limit", {"abcdefgh\n"}, true, 5, "abcde"},
      {"never within a character", {"ab\xc3\xa9z\n"}, true, 3, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OutputTail tail = OpenOutputTail();
    ASSERT_NE(tail.id, 0);
    for (const std::string& text : c.writes) Write(tail.write_end, text);
    if (c.closed) ::close(tail.write_end);
    EXPECT_EQ(TakeOutputTail(tail.id, c.limit), c.kept);
    EXPECT_EQ(TakeOutputTail(tail.id), "") << "taken once";
    if (!c.closed) ::close(tail.write_end);
  }
  EXPECT_EQ(TakeOutputTail(0), "");
}

// A program that writes far more than a pipe holds is read as it writes: it ends without
// waiting for anybody, and only its last line is left.
TEST(OutputTail, AProgramThatWritesMuchIsNeverHeldUp) {
  SystemProcessLauncher launcher;
  const OutputTail tail = OpenOutputTail();
  ASSERT_NE(tail.id, 0);
  ProcessRequest request{{"/bin/sh", "-c",
                          "yes 'a noisy line of progress' | head -c 20000000 >&2; "
                          "echo 'backup failed: no space left' >&2; exit 4"}};
  request.error_output = tail.write_end;
  const StartResult started = launcher.Start(request);
  ::close(tail.write_end);
  ASSERT_TRUE(started);
  ASSERT_TRUE(launcher.Wait(started.handle, 60s));
  EXPECT_EQ(launcher.ExitCode(started.handle), 4);
  launcher.Release(started.handle);
  EXPECT_EQ(TakeOutputTail(tail.id), "backup failed: no space left");
}

}  // namespace
}  // namespace vx::platform
