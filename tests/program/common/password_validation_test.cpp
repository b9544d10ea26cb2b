// The system password prompt: no prompt while unlocked, case-blind comparison, Enter for OK,
// one try, and the stay-unlocked choice.
#include "program/common/password_validation.h"

#include <gtest/gtest.h>

#include "program/admin/load_settings.h"
#include "runtime/events.h"
#include "support/test_driver.h"

namespace vx {
namespace {

class PasswordTest : public ::testing::Test {
 protected:
  // Every test starts with the system locked under the password "Secret" and not unlocked for the
  // session, so the prompt appears unless a test changes these globals.
  void SetUp() override {
    SYSLOCK = 1;
    SYSPWD = "Secret";
    SystemUnlocked = 0;
  }
  // Clears the lock and the password again, so tests that run later in the process see an unlocked
  // system.
  void TearDown() override {
    SYSLOCK = 0;
    SYSPWD = "";
    SystemUnlocked = 0;
  }
  // Runs the prompt on a runtime thread; `answer` plays the user.
  long Ask(const std::function<void(DriverWindow&)>& answer) {
    // -1 matches neither 0 nor 1, so an answer the runtime thread never wrote cannot pass as a
    // valid one.
    long result = -1;
    // The prompt blocks, so it runs on a runtime thread while this thread finds its window by
    // title and answers it; result is read only after Finish returns.
    ui_.Start([&] { result = fPasswordValidation(); });
    DriverWindow prompt = ui_.WaitWindow("Password Required");
    answer(prompt);
    ui_.Finish();
    return result;
  }
  TestDriver ui_;
};

TEST_F(PasswordTest, NoPromptWhileTheSystemIsNotLockedOrUnlockedForTheSession) {
  // Two cases: not locked at all (0, 0), and locked but already unlocked for the session (1, 1);
  // both give 1 without opening any window.
  for (const auto& [lock, unlocked] : {std::pair{0, 0}, std::pair{1, 1}}) {
    SYSLOCK = static_cast<std::uint8_t>(lock);
    SystemUnlocked = static_cast<std::uint8_t>(unlocked);
    long result = -1;
    ui_.Start([&] { result = fPasswordValidation(); });
    ui_.Finish();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui_.OpenTitles().empty());
  }
}

TEST_F(PasswordTest, ThePasswordIsComparedWithoutCaseAndMayUnlockTheSession) {
  EXPECT_EQ(Ask([](DriverWindow& w) {
              // The field's Password property reads "1", so what is typed in it is masked.
              EXPECT_EQ(w.Control("Enter the system password:").Get(Prop::Password),
                        "1");  // shown as bullets
              // "sECRET" differs in case from "Secret" in every letter, so the accepted answer
              // shows that case is ignored.
              w.Control("Enter the system password:").Type("sECRET");
              w.Control("OK").Press();
            }),
            1);
  // Without the tick the session stays locked, so the next call prompts again.
  EXPECT_EQ(SystemUnlocked, 0);
  EXPECT_EQ(Ask([](DriverWindow& w) {
              w.Control("Enter the system password:").Type("secret");
              w.Control("Unlock system for session").Tick();
              w.Control("OK").Press();
            }),
            1);
  EXPECT_EQ(SystemUnlocked, 1);
}

// Typed and Enter, as a keyboard user answers it: Enter presses OK with what was typed.
TEST_F(PasswordTest, EnterInThePasswordFieldPressesOk) {
  EXPECT_EQ(Ask([](DriverWindow& w) {
              // TypeKeys sends keystrokes instead of setting the text, so Enter reaches the field
              // as a key press.
              w.Control("Enter the system password:").TypeKeys("secret");
              w.PressKey(EnterKey);
            }),
            1);
}

TEST_F(PasswordTest, AWrongPasswordIsRefusedOnceAndCancelRefusesToo) {
  // The answer to the "Access Denied" box is set before it appears, so the runtime thread is not
  // left waiting on it.
  ui_.AnswerMessage(BUTTON_OK);
  EXPECT_EQ(Ask([](DriverWindow& w) {
              w.Control("Enter the system password:").Type("guess");
              // The tick is set with a wrong password to show that it unlocks nothing unless the
              // password matches.
              w.Control("Unlock system for session").Tick();
              w.Control("OK").Press();
            }),
            0);
  // Exactly one box and a result of 0 show that there is a single try and no new prompt.
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].text, "The password you have entered is incorrect.");
  EXPECT_EQ(ui_.Messages()[0].caption, "Access Denied");
  EXPECT_EQ(SystemUnlocked, 0);
  EXPECT_EQ(Ask([](DriverWindow& w) { w.Control("Cancel").Press(); }), 0);
}

}  // namespace
}  // namespace vx
