// The built program and its helper programs look for their shared libraries only where they were
// built or installed and where the system keeps its own, never in the folder they are started
// in: VX starts in its data folder, which another user may be able to write to, and a library
// left there under the name of one of the program's would otherwise run as the program.
//
// Each program is only loaded (the loader lists its libraries and stops before the program's
// first line), in a folder that holds a copy of a library the program needs, with the loader
// telling every file it tries.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/support/command_run.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The programs built beside this test: VX and its helpers (whose loading brings the data
// library and its own libraries too).
std::vector<fs::path> BuiltPrograms() {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  std::vector<fs::path> programs;
  if (fs::exists(folder / "VX")) programs.push_back(folder / "VX");
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("vx-") && entry.is_regular_file())
      programs.push_back(entry.path());
  }
  return programs;
}

TEST(LibrarySearch, NoProgramLooksForItsLibrariesInTheFolderItStartsIn) {
  const std::vector<fs::path> programs = BuiltPrograms();
  if (programs.empty()) GTEST_SKIP() << "the programs are not built beside the tests";
  test::TempFolder folder("vx library search");
  // A library every program loads (the data library needs it), left where the program starts.
  const fs::path system_copy = "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0";
  if (fs::exists(system_copy)) fs::copy_file(system_copy, folder / "libsqlite3.so.0");

  for (const fs::path& program : programs) {
    SCOPED_TRACE(program.filename().string());
    const test::CommandRun run = test::RunCommandLine(
        "cd '" + folder.path().string() + "' && LD_TRACE_LOADED_OBJECTS=1 LD_DEBUG=libs '" +
        program.string() + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    int tried = 0;
    for (std::string line; std::getline(lines, line);) {
      // "  12345:     trying file=/usr/lib/x86_64-linux-gnu/libX11.so.6"
      const std::size_t at = line.find("trying file=");
      if (at != std::string::npos) {
        ++tried;
        const std::string file = line.substr(at + 12);
        EXPECT_TRUE(file.starts_with("/"))
            << "looked for a library in the starting folder: " << file;
        EXPECT_FALSE(file.starts_with(folder.path().string())) << file;
      }
      // "	libsqlite3.so.0 => /usr/lib/x86_64-linux-gnu/libsqlite3.so.0 (0x...)"; a copy loaded
      // from the starting folder shows as "	libsqlite3.so.0 (0x...)", with no path.
      // (The loader's own notes start with its process number instead of a tab.)
      if (line.starts_with("\tlibsqlite3.so.0")) {
        EXPECT_NE(line.find("=> /"), std::string::npos)
            << "loaded from the starting folder: " << line;
      }
    }
    EXPECT_GT(tried, 0) << "the loader told no file it tried:\n" << run.output;
  }
}

}  // namespace
}  // namespace vx
