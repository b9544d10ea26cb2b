// The per-user settings folder may hold passwords: it is made its owner's alone, and one an
// earlier version left open to others is closed.
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

using UserConfigFolderTest = test::TempFolderTest;

mode_t Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST_F(UserConfigFolderTest, IsMadeForItsOwnerAloneAndAnOpenOneIsClosed) {
  const fs::path folder = UserConfigFolder();
  EXPECT_EQ(folder, root() / "config" / "varnodex");
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Mode(folder), 0700u);

  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(UserConfigFolder(), folder);
  EXPECT_EQ(Mode(folder), 0700u);
}

TEST_F(UserConfigFolderTest, ALinkInItsPlaceIsNotFollowedToChangeAnotherFoldersMode) {
  const fs::path shared = root() / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  fs::create_directories(root() / "config");
  fs::create_directory_symlink(shared, root() / "config" / "varnodex");
  UserConfigFolder();
  EXPECT_EQ(Mode(shared), 0755u);
}

// PDFs and exports are offered in the desktop's documents folder: the variable, else the line
// of user-dirs.dirs with "$HOME" read; a folder that is not there, or none named, is the home.
TEST_F(UserConfigFolderTest, TheDocumentsFolderIsTheDesktopsElseTheHomeFolder) {
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const fs::path home = root() / "home";
  fs::create_directories(home / "Dokumente");
  fs::create_directories(root() / "config");
  setenv("HOME", home.c_str(), 1);
  const std::string dokumente = (home / "Dokumente").string();
  struct Case {
    const char* variable;  // XDG_DOCUMENTS_DIR, or null for none
    const char* dirs;      // the user-dirs.dirs file, or null for none
    fs::path expected;
  } cases[] = {
      {nullptr, "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       home / "Dokumente"},
      {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", home},
      {nullptr, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home},
      {nullptr, nullptr, home},
      {dokumente.c_str(), nullptr, home / "Dokumente"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs ? c.dirs : "no file");
    fs::remove(root() / "config" / "user-dirs.dirs");
    if (c.dirs) std::ofstream(root() / "config" / "user-dirs.dirs") << c.dirs;
    if (c.variable) {
      setenv("XDG_DOCUMENTS_DIR", c.variable, 1);
    } else {
      unsetenv("XDG_DOCUMENTS_DIR");
    }
    EXPECT_EQ(UserDocumentsFolder(), c.expected);
  }
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
}  // namespace vx::platform
