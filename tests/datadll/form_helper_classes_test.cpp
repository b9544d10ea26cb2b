// The required-field check and the tab colouring of the forms, on windows that are built but
// not shown (no front end: a message box takes its default answer).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "datadll/dictionary/holidays_table.h"
#include "datadll/utility/colour_tab_class.h"
#include "datadll/utility/form_wizard_class.h"
#include "datadll/utility/req_fld_class.h"
#include "framework/window_manager.h"
#include "runtime/dates.h"
#include "runtime/fixed_string.h"
#include "runtime/system_properties.h"
#include "runtime/window/window.h"
#include "support/test_driver.h"

namespace vx {
namespace {

TEST(REQFLDCLASS, NamesTheFirstEmptyRequiredFieldThatCanBeSeen) {
  String<20> name, city, hidden_code;
  std::int32_t count = 0;
  // INCOMPLETE returns the number of the first required entry that is empty and can be seen, taken
  // in the order the entries were made, and 0 when there is none.
  Window window("Form");
  Control& sheet = window.Sheet();
  Control& first = sheet.Tab("First");
  first.Prompt("&Name:");
  const int name_entry = first.Entry(name, "@s20").Required();
  first.Prompt("C&ity:");
  const int city_entry = first.Entry(city, "@s20").Required();
  first.Prompt("Count:");
  // The count is required too, but its 0 does not count as empty, so it is never reported.
  first.Entry(count, "@n3").Required();
  Control& second = sheet.Tab("Second");
  second.Prompt("Code:");
  const int code_entry = second.Entry(hidden_code, "@s20").Required();
  // Hiding the second tab hides the code field, which is empty and required, so INCOMPLETE passes
  // it by.
  second.Hide();
  window.Display();

  REQFLDCLASS required;
  // @PROMPT becomes the entry's prompt in quotes, without its ampersand and colon, so "&Name:"
  // gives "Name" in quotes.
  required.INIT(window, "Missing Information", "@PROMPT must be entered.");
  EXPECT_EQ(required.MessageFor(name_entry), "\"Name\" must be entered.");
  EXPECT_EQ(required.INCOMPLETE(), name_entry);

  name = "Ann";
  // The window is shown again so that it holds the new name before the next check.
  window.Display();
  EXPECT_EQ(required.INCOMPLETE(), city_entry);
  window[city_entry].Disable();
  // With true a disabled entry is skipped, and with false it is checked, so the empty, disabled
  // city is reported only by the second call.
  EXPECT_EQ(required.INCOMPLETE(true), 0) << "a greyed field is skipped; a zero count is not empty";
  EXPECT_EQ(required.INCOMPLETE(false), city_entry);
  // Once the city entry is no longer required, nothing visible is left empty, even with disabled
  // entries checked.
  window[city_entry].Required(false);
  EXPECT_EQ(required.INCOMPLETE(false), 0);
  EXPECT_EQ(required.MessageFor(code_entry), "\"Code\" must be entered.")
      << "listed, though on a hidden tab, and never reported";

  // ADDFIELD keeps a listed field's texts unless told to replace them.
  required.ADDFIELD(name_entry, "NAME", "tip", "msg", "Other", false);
  EXPECT_EQ(required.MessageFor(name_entry), "\"Name\" must be entered.");
  // Passing true replaces the texts, and the new prompt "&Full name:" is cut down the same way to
  // "Full name".
  required.ADDFIELD(name_entry, "NAME", "tip", "msg", "&Full name:", true);
  EXPECT_EQ(required.MessageFor(name_entry), "\"Full name\" must be entered.");
  required.REMOVEFIELD(name_entry);
  // Once a field is removed, MessageFor has no text for it.
  EXPECT_EQ(required.MessageFor(name_entry), "");

  REQFLDCLASS all_tokens;
  // The tokens are matched in any case, and in the message @PROMPT and @FIELD come out quoted
  // while @MSG and @TIP come out bare.
  all_tokens.INIT(window, "X", "@prompt|@Msg|@TIP|@field");
  all_tokens.ADDFIELD(name_entry, "CUS:Name", "The name", "Needed", "Name", true);
  EXPECT_EQ(all_tokens.MessageFor(name_entry), "\"Name\"|Needed|The name|\"CUS:Name\"");
}

// A date or time typed so that its picture cannot read it would be stored as nothing: it is
// refused like an empty field, required or not, with the way to type it; the field's page is
// shown and the field takes the cursor.
TEST(REQFLDCLASS, ATextItsPictureCannotReadIsRefusedOnItsOwnPage) {
  // DATE takes month, day and year, as the check of "2027-03-15" against DATE(3, 15, 2027) below
  // shows.
  std::int32_t start = DATE(3, 14, 2027), time = MakeTime(9, 30), warning = 0;
  String<20> name = "Ann";
  Window window("Form");
  Control& sheet = window.Sheet();
  Control& first = sheet.Tab("First");
  first.Prompt("&Name:");
  first.Entry(name, "@s20").Required();
  Control& second = sheet.Tab("Second");
  second.Prompt("&Start:");
  const int start_entry = second.Entry(start, "@D6b").Required();
  second.Prompt("&Time:");
  const int time_entry = second.Entry(time, "@T7b").Required();
  second.Prompt("&Warning:");
  const int warning_entry = second.Entry(warning, "@D6b");  // may stay empty
  window.Display();
  // The first page is shown so that a later switch to the second page, where the bad field is, can
  // be seen.
  sheet.Choose(1);
  REQFLDCLASS required;
  required.INIT(window, "Missing Information", "@PROMPT must be entered.");
  EXPECT_EQ(required.INCOMPLETE(), 0);

  // Value puts text in the control as if it were typed, and Update stores it in the variable
  // through the entry's picture.
  const auto type = [&](int control, const char* text) {
    window[control].Value(text);
    window[control].Update();
  };
  type(time_entry, "14/03/2027");  // a date typed where the time is
  EXPECT_EQ(time, 0);
  EXPECT_EQ(required.INCOMPLETE(), time_entry);
  EXPECT_EQ(sheet.Choice(), 2) << "its page is shown";
  // Prop::Focus reads back the control number as text.
  EXPECT_EQ(window.Get(Prop::Focus), std::to_string(time_entry));
  type(time_entry, "21:30");
  EXPECT_EQ(required.INCOMPLETE(), 0);

  // February has no 31st, so the picture cannot read this date, and the warning is refused even
  // though it is not required.
  type(warning_entry, "31/02/2027");
  sheet.Choose(1);
  EXPECT_EQ(required.INCOMPLETE(), warning_entry) << "refused though the field may be empty";
  EXPECT_EQ(sheet.Choice(), 2);
  // Emptying the optional warning is allowed, so only the start date is left to check.
  type(warning_entry, "");
  type(start_entry, "2027-03-15");
  EXPECT_EQ(start, DATE(3, 15, 2027));
  EXPECT_EQ(required.INCOMPLETE(), 0);
}

TEST(REQFLDCLASS, AFieldFoundOnTheFormCarriesItsMessageAndItsDictionaryName) {
  Window window("New Holiday");
  window.Prompt("&Description:");
  // The entry is bound to the dictionary field HOL.Holiday, so @FIELD gives "HOL:Holiday", and
  // Prop::Msg supplies the @MSG text.
  const int entry =
      window.Entry(HOL.Holiday, "@s30").Required().Set(Prop::Msg, "The holiday's name");
  String<10> local;
  window.Prompt("&Code:");
  const int other = window.Entry(local, "@s10").Required();

  REQFLDCLASS required;
  // The fourth argument of INIT is read back by Switch() below.
  required.INIT(window, "Missing Information", "@MSG: @FIELD (@PROMPT)", 1);
  EXPECT_EQ(required.MessageFor(entry), "The holiday's name: \"HOL:Holiday\" (\"Description\")");
  // The local variable has no message and no dictionary name, so @MSG is empty and @FIELD is an
  // empty pair of quotes.
  EXPECT_EQ(required.MessageFor(other), ": \"\" (\"Code\")")
      << "a variable outside the dictionary has no name";
  EXPECT_EQ(required.Switch(), 1);
}

TEST(COLOURTABCLASS, TheShownTabKeepsItsColoursAndTheOthersAreGreyed) {
  Window window("Form");
  Control& sheet = window.Sheet();
  Control& general = sheet.Tab("General");
  Control& more = sheet.Tab("More");
  Control& hidden = sheet.Tab("Hidden");
  hidden.Hide();

  COLOURTABCLASS tabs;
  // The last argument is the colour the tabs not shown take, as the checks below show, and INIT
  // also sets the coloured-tabs system property to 1.
  tabs.INIT(window, -1, -1, 1, 0, 1, -1, kOtherTabColour);
  EXPECT_EQ(SystemProperty(kColouredTabsProperty), 1);
  tabs.COLOURTABS();
  EXPECT_EQ(general.GetNumber(Prop::Color), -1);
  EXPECT_EQ(general.GetNumber(Prop::FontStyle), 0x2BC);
  EXPECT_EQ(more.GetNumber(Prop::Color), kOtherTabColour);
  EXPECT_EQ(more.GetNumber(Prop::FontStyle), 0);
  EXPECT_EQ(hidden.Get(Prop::Color), "") << "tabs not shown are left alone";

  sheet.Choose(2);
  tabs.COLOURTABS();
  EXPECT_EQ(general.GetNumber(Prop::Color), kOtherTabColour);
  // A tab that loses the choice has bits 0x1BC cleared from its font style: 0x2BC & ~0x1BC is
  // 0x200.
  EXPECT_EQ(general.GetNumber(Prop::FontStyle), 0x2BC & ~0x1BC);
  EXPECT_EQ(more.GetNumber(Prop::Color), -1);
}

// A five-page wizard (pages "One" to "Five", the last two hidden unless told) with Back, Next
// and Finish; the form hands its accepted buttons to the wizard.
struct WizardSetup {
  bool hide_last_two = true;
  bool skip_hidden = true;
  // When refuse is not zero, INIT is also passed 1 as its sixth argument.
  long refuse = 0;  // what VALIDATE answers
};
// The setup is global because the test driver starts WizardForm with no arguments, so each test
// resets it before starting.
WizardSetup g_wizard;

void WizardForm() {
  Window window("Wizard");
  Control& sheet = window.Sheet();
  for (const char* page : {"One", "Two", "Three", "Four", "Five"}) sheet.Tab(page);
  if (g_wizard.hide_last_two) {
    // Children are counted from 0, so 3 and 4 are pages "Four" and "Five".
    sheet.Children()[3]->Hide();
    sheet.Children()[4]->Hide();
  }
  const int back = window.Button("< &Back");
  const int next = window.Button("&Next >");
  const int finish = window.Button("&Finish");

  struct Wizard final : FORMWIZARDCLASS {
    long VALIDATE() override { return g_wizard.refuse; }
  } wizard;
  struct Form final : WindowManager {
    using WindowManager::WindowManager;
    std::function<void()> start;
    FORMWIZARDCLASS* wizard = nullptr;
    // start, and with it wizard.INIT, runs only after the base Init and Open.
    Level Init() override {
      WindowManager::Init();
      Open();
      start();
      return Level_Benign;
    }
    // Each accepted control goes to the wizard first and then to the manager's own handling.
    Level TakeAccepted() override {
      wizard->TAKEACCEPTED();
      return WindowManager::TakeAccepted();
    }
  } form(window);
  form.wizard = &wizard;
  form.CancelControl = finish;
  form.start = [&] {
    wizard.INIT(window, sheet, back, next, 1, g_wizard.refuse ? 1 : 0, true, g_wizard.skip_hidden,
                false, finish);
  };
  form.Run();
}

TEST(FORMWIZARDCLASS, PagesWithBackAndNextAndOffersFinishOnTheLastShownPage) {
  g_wizard = {};
  TestDriver ui;
  ui.Start(WizardForm);
  DriverWindow w = ui.WaitWindow("Wizard");
  // The sheet is control 1 because it is the first control made on the window.
  DriverControl sheet = w.ControlNumber(1);
  EXPECT_EQ(sheet.Get(Prop::Wizard), "1") << "the tab headers are off";
  EXPECT_EQ(sheet.Choice(), 1);
  EXPECT_TRUE(w.Control("< &Back").Disabled());
  EXPECT_TRUE(w.Control("&Finish").Hidden());
  EXPECT_EQ(w.Control("&Next >").Get(Prop::Default), "1");

  w.Control("&Next >").Press();
  EXPECT_EQ(sheet.Choice(), 2);
  EXPECT_FALSE(w.Control("< &Back").Disabled());
  EXPECT_TRUE(w.Control("&Finish").Hidden());

  // The third page is the last shown: Finish takes Next's place and becomes the default.
  w.Control("&Next >").Press();
  EXPECT_EQ(sheet.Choice(), 3);
  EXPECT_FALSE(w.Control("&Finish").Hidden());
  EXPECT_TRUE(w.Control("&Next >").Hidden());
  EXPECT_EQ(w.Control("&Finish").Get(Prop::Default), "1");
  // The default moves from Next to Finish, so the two are never both the default.
  EXPECT_NE(w.Control("&Next >").Get(Prop::Default), "1");

  w.Control("< &Back").Press();
  EXPECT_EQ(sheet.Choice(), 2);
  EXPECT_TRUE(w.Control("&Finish").Hidden());
  EXPECT_FALSE(w.Control("&Next >").Hidden());
  w.Close();
  ui.Finish();
}

TEST(FORMWIZARDCLASS, WithoutSkippingHiddenPagesNextGoesOnToThem) {
  g_wizard = {};
  g_wizard.skip_hidden = false;
  TestDriver ui;
  ui.Start(WizardForm);
  DriverWindow w = ui.WaitWindow("Wizard");
  // Three presses go from page 1 to page 4, although page 4 is hidden.
  for (int page = 2; page <= 4; ++page) w.Control("&Next >").Press();
  EXPECT_EQ(w.ControlNumber(1).Choice(), 4);
  // Page "Five" still follows, so page 4 is not the last and Finish stays hidden.
  EXPECT_TRUE(w.Control("&Finish").Hidden());
  w.Close();
  ui.Finish();
}

TEST(FORMWIZARDCLASS, APageThatFailsItsCheckKeepsTheUserOnItAndGreysNext) {
  g_wizard = {};
  g_wizard.refuse = 1;
  TestDriver ui;
  ui.Start(WizardForm);
  DriverWindow w = ui.WaitWindow("Wizard");
  w.Control("&Next >").Press();
  // VALIDATE answers 1, so Next leaves the sheet on page 1.
  EXPECT_EQ(w.ControlNumber(1).Choice(), 1);
  EXPECT_TRUE(w.Control("&Next >").Disabled());
  w.Close();
  ui.Finish();
}

}  // namespace
}  // namespace vx
