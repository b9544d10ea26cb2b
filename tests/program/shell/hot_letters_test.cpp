// Every window the program starts by its registered name, as it opens: no two of its controls
// that the user can reach at once share a hot letter, so each Alt key presses the one control
// its letter names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program/common/main_procedures.h"
#include "program/shell/register_program_windows.h"
#include "tests/program/hot_letters.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class HotLettersTest : public test::WindowTest {};

TEST(HotLetterTest, ReadsTheLetterAfterTheFirstSingleAmpersand) {
  const struct {
    const char* text;
    char letter;
  } cases[] = {{"&OK", 'O'},           {"Au&to", 'T'}, {"Cancel", 0},
               {"Tom && &Jerry", 'J'}, {"Save &&", 0}, {"&", 0}};
  for (const auto& c : cases) EXPECT_EQ(test::HotLetter(c.text), c.letter) << c.text;
}

TEST_F(HotLettersTest, NoTwoControlsOfARegisteredWindowShareAHotLetter) {
  const std::vector<std::string> registered = RegisteredMainProcedures();
  RegisterProgramWindows();
  int windows = 0;
  for (const std::string& name : RegisteredMainProcedures()) {
    auto ui = std::make_unique<TestDriver>();
    ui->Start(MainProcedure(name));
    // A window opens at once; a procedure that asks first (a file, a print, a password) or
    // needs a task chosen shows none here and is passed over.
    std::vector<std::string> titles;
    for (int i = 0; i < 100 && titles.empty() && ui->Running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      titles = ui->OpenTitles();
    }
    for (const std::string& title : titles) {
      ++windows;
      EXPECT_EQ(test::SharedHotLetters(ui->WaitWindow(title)), std::vector<std::string>{})
          << name << ": " << title;
    }
    ui.reset();  // closes what the procedure opened
  }
  EXPECT_GT(windows, 20);
  for (const std::string& name : RegisteredMainProcedures()) {
    if (std::find(registered.begin(), registered.end(), name) == registered.end())
      RegisterMainProcedure(name, {});
  }
}

}  // namespace
}  // namespace vx
