// Files the user names are read only when they are regular files within the reader's limit: a
// folder, a pipe, a device, a missing or unreadable file and one too large are refused at once
// (a pipe without a writer never blocks the open), each with its own reason.
#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

// Adds nothing to TempFolderTest; root() and Write come from it.
class UserFileTest : public test::TempFolderTest {};

TEST_F(UserFileTest, OnlyARegularFileWithinItsLimitIsOpened) {
  Write(root() / "notes.txt", "twelve bytes");
  fs::create_directory(root() / "Reports");
  fs::create_directory_symlink(root() / "Reports", root() / "link to Reports");
  fs::create_symlink(root() / "notes.txt", root() / "link to notes");
  ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0600), 0);
  Write(root() / "secret.txt", "x");
  // With no permission bits the file cannot be opened for reading, which gives the EACCES case
  // below.
  fs::permissions(root() / "secret.txt", fs::perms::none);

  struct Case {
    const char* what;
    fs::path path;
    std::uint64_t limit;
    int error;  // 0: opened
    std::string why;
  };
  // Links are followed to their targets. "twelve bytes" is 12 bytes, so a limit of 12 opens it and
  // a limit of 11 gives EFBIG.
  const Case cases[] = {
      {"a file", root() / "notes.txt", kAnySize, 0, ""},
      {"a link to a file", root() / "link to notes", 12, 0, ""},
      {"a folder", root() / "Reports", kAnySize, EISDIR, "is a folder, not a file"},
      {"a link to a folder", root() / "link to Reports", kAnySize, EISDIR,
       "is a folder, not a file"},
      {"a pipe", root() / "pipe", kAnySize, ENODEV, "is a pipe (FIFO), not a file"},
      {"an endless device", "/dev/zero", kAnySize, ENODEV, "is a device, not a file"},
      {"a missing file", root() / "gone.txt", kAnySize, ENOENT, "does not exist"},
      {"an unreadable file", root() / "secret.txt", kAnySize, EACCES,
       "cannot be read: Permission denied"},
      {"a file too large", root() / "notes.txt", 11, EFBIG,
       "is too large (12 bytes; at most 11 bytes can be read)"},
  };
  for (const Case& c : cases) {
    // The superuser can open a file whatever its mode bits, so this case would open and is
    // skipped.
    if (c.error == EACCES && ::geteuid() == 0) continue;  // the superuser reads every file
    const auto started = std::chrono::steady_clock::now();
    UserFile file = UserFile::Open(c.path, c.limit);
    // The two-second bound fails the test if an open blocks on the pipe that has no writer or
    // keeps reading the endless device.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.what;
    EXPECT_EQ(file.ok(), c.error == 0) << c.what;
    EXPECT_EQ(file.error(), c.error) << c.what;
    EXPECT_EQ(file.why(), c.why) << c.what;
    if (c.error != 0) {
      EXPECT_EQ(file.Describe(), c.path.string() + ": " + c.why) << c.what;
      // Starting from "old" shows that a refused ReadAll empties the string rather than leaving it
      // as it was.
      std::string content = "old";
      EXPECT_FALSE(file.ReadAll(content)) << c.what;
      EXPECT_EQ(content, "") << c.what;
    }
  }
}

TEST_F(UserFileTest, AnOpenedFileReadsWholeAndBlocking) {
  Write(root() / "notes.txt", "twelve bytes");
  UserFile file = UserFile::Open(root() / "notes.txt", 100);
  ASSERT_TRUE(file.ok()) << file.Describe();
  EXPECT_EQ(file.size(), 12U);
  // The descriptor handed out must not carry O_NONBLOCK, so that later reads on it block as usual.
  EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0) << "the reader's reads block as usual";
  std::string content;
  ASSERT_TRUE(file.ReadAll(content));
  EXPECT_EQ(content, "twelve bytes");

  UserFile moved = std::move(file);
  EXPECT_FALSE(file.ok());
  // Release gives up the descriptor and leaves the object not ok, so the caller must close it.
  const int fd = moved.Release();
  EXPECT_GE(fd, 0);
  EXPECT_FALSE(moved.ok());
  ::close(fd);
}

TEST(SizeInWordsTest, SizesReadAsPeopleSayThem) {
  EXPECT_EQ(SizeInWords(812), "812 bytes");
  // 4300 / 1024 is about 4.199, shown to one decimal place as 4.2; exact multiples such as 25 MB
  // and 3 GB have no decimal.
  EXPECT_EQ(SizeInWords(4300), "4.2 KB");
  EXPECT_EQ(SizeInWords(25ULL << 20), "25 MB");
  EXPECT_EQ(SizeInWords(3ULL << 30), "3 GB");
}

}  // namespace
}  // namespace vx::platform
