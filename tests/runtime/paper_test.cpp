// Which paper the reports print on: the order in which the user's and the system's settings
// count, and the settings read for real from the environment, papersize files and locales.
// The locales are compiled for the test from the system's locale sources (their paper alone)
// into a folder of its own that LOCPATH names, so no locale need be installed.
#include "runtime/report/paper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

// The C library's newlocale keeps the copy of LOCPATH it makes for each call (only when LOCPATH
// is set, as here, never in the program).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vx::report {
namespace {

TEST(Paper, KnownPapersByNameAndByTheirSizeInMillimetres) {
  EXPECT_EQ(PaperNamed("a4"), (PaperSize{"A4", 8268, 11693}));
  EXPECT_EQ(PaperNamed(" LETTER "), LetterPaper());
  EXPECT_EQ(PaperNamed("Legal")->height, 14000);
  EXPECT_EQ(PaperNamed("foolscap"), std::nullopt);
  EXPECT_EQ(PaperNamed(""), std::nullopt);
  // A locale gives whole millimetres: letter's 215.9 x 279.4 mm is 216 x 279.
  EXPECT_EQ(PaperOfMillimetres(216, 279), LetterPaper());
  EXPECT_EQ(PaperOfMillimetres(210, 297).name, "A4");
  EXPECT_EQ(PaperOfMillimetres(250, 353), (PaperSize{"250x353mm", 9843, 13898}));
}

TEST(Paper, TheUsersSettingsComeBeforeTheLocaleAndTheLocaleBeforeTheSystemsFile) {
  const std::optional<PaperSize> a4 = PaperNamed("a4");
  struct Case {
    const char* what;
    PaperSources sources;
    const char* paper;
  };
  const Case cases[] = {
      {"nothing said", {}, "Letter"},
      {"the environment", {.environment = "a4", .locale = LetterPaper()}, "A4"},
      {"an unknown name in the environment is passed over",
       {.environment = "foolscap", .system_file = "a4"},
       "A4"},
      {"the user's file", {.user_file = "letter", .locale = a4, .system_file = "a4"}, "Letter"},
      {"the locale", {.locale = a4, .system_file = "letter"}, "A4"},
      {"the system's file", {.system_file = "A4"}, "A4"},
      {"an unknown name in the system's file", {.system_file = "quarto"}, "Letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChoosePaper(c.sources).name, c.paper);
  }
}

class SystemPaperTest : public ::testing::Test {
 protected:
  // The paper of each locale the test uses, compiled once for every test of the suite.
  static void SetUpTestSuite() {
    locales_ = new test::TempFolder("vx_paper_locales");
    for (const char* name : {"de_DE", "en_US"}) {
      const std::filesystem::path source = *locales_ / (std::string(name) + ".src");
      std::ofstream(source) << "LC_PAPER\ncopy \"" << name << "\"\nEND LC_PAPER\n";
      // -c: the other categories are left undefined on purpose.
      test::RunCommandLine("localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                           (*locales_ / name).string() + "' 2>&1");
    }
  }
  static void TearDownTestSuite() {
    delete locales_;
    locales_ = nullptr;
  }
  static bool Compiled(const char* name) {
    return std::filesystem::exists(*locales_ / name / "LC_PAPER");
  }

  static test::TempFolder* locales_;
};

test::TempFolder* SystemPaperTest::locales_ = nullptr;

TEST_F(SystemPaperTest, EachSettingIsReadWhereTheDesktopKeepsIt) {
  if (!Compiled("de_DE") || !Compiled("en_US"))
    GTEST_SKIP() << "localedef and the locale sources (package locales) are needed";
  const test::TempFolder home("vx_paper_home");
  const std::filesystem::path system_file = home / "papersize";
  std::filesystem::create_directories(home / "config");
  struct Case {
    const char* what;
    std::vector<test::ScopedEnvironment::Setting> environment;
    const char* user_file;    // the user's papersize file; nullptr: none
    const char* system_file;  // the system's; nullptr: none
    const char* paper;
  };
  const Case cases[] = {
      {"LC_PAPER German", {{"LC_PAPER", "de_DE"}}, nullptr, "letter", "A4"},
      {"LC_PAPER American", {{"LC_PAPER", "en_US"}}, nullptr, "a4", "Letter"},
      {"LANG alone", {{"LANG", "de_DE"}}, nullptr, nullptr, "A4"},
      {"LC_ALL before LC_PAPER",
       {{"LC_ALL", "en_US"}, {"LC_PAPER", "de_DE"}},
       nullptr,
       nullptr,
       "Letter"},
      {"the C locale names no paper",
       {{"LC_ALL", "C"}, {"LC_PAPER", "de_DE"}},
       nullptr,
       "letter",
       "Letter"},
      {"a locale not installed", {{"LC_PAPER", "xx_YY"}}, nullptr, "a4", "A4"},
      {"the system's file with a comment",
       {},
       nullptr,
       "# written by the installer\n\n  a4\n",
       "A4"},
      {"the system's file says letter", {}, nullptr, "letter\n", "Letter"},
      {"an unknown paper in the system's file", {}, nullptr, "foolscap\n", "Letter"},
      {"no setting anywhere", {}, nullptr, nullptr, "Letter"},
      {"the user's file before the locale", {{"LC_PAPER", "de_DE"}}, "letter\n", nullptr, "Letter"},
      {"PAPERSIZE first", {{"PAPERSIZE", "a4"}, {"LC_PAPER", "en_US"}}, "letter", nullptr, "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(home / "config" / "papersize");
    std::filesystem::remove(system_file);
    if (c.user_file) std::ofstream(home / "config" / "papersize") << c.user_file;
    if (c.system_file) std::ofstream(system_file) << c.system_file;
    const test::ScopedEnvironment cleared({{"PAPERSIZE", std::nullopt},
                                           {"LC_ALL", std::nullopt},
                                           {"LC_PAPER", std::nullopt},
                                           {"LANG", std::nullopt},
                                           {"LOCPATH", locales_->path().string()},
                                           {"XDG_CONFIG_HOME", (home / "config").string()},
                                           {"PAPERCONF", system_file.string()}});
    const test::ScopedEnvironment chosen(c.environment);
    EXPECT_EQ(SystemPaper().name, c.paper);
  }
}

// A papersize file that is not one (a folder, a pipe nobody writes to, an endless device, a
// file far too large) names no paper: it is passed over at once, never read without end.
TEST(SystemPaperFiles, ANameThatIsNoPapersizeFileIsPassedOver) {
  const test::TempFolder folder;
  const std::filesystem::path home = folder.path();
  std::filesystem::create_directories(home / "config");
  std::filesystem::create_directories(home / "a folder");
  ASSERT_EQ(::mkfifo((home / "a pipe").c_str(), 0600), 0);
  {
    std::ofstream huge(home / "huge");
    huge << "a4\n" << std::string(1 << 20, '#');
  }
  for (const std::string name : {"a folder", "a pipe", "/dev/zero", "huge"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = name.front() == '/' ? name : (home / name).string();
    const test::ScopedEnvironment settings({{"PAPERSIZE", std::nullopt},
                                            {"LC_ALL", "C"},
                                            {"XDG_CONFIG_HOME", (home / "config").string()},
                                            {"PAPERCONF", path.string()}});
    EXPECT_EQ(SystemPaper().name, "Letter");
  }
}

}  // namespace
}  // namespace vx::report
