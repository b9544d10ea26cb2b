// The forms the program's lists open, each started from its list's registered name: OK with a
// required field left empty, or with a date its picture cannot read, names the field by the
// label the user sees, shows the field's page and puts the cursor in it, and stores nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program/common/main_procedures.h"
#include "program/shell/register_program_windows.h"
#include "runtime/window/dialogs.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class RequiredFieldsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    registered_ = RegisteredMainProcedures();
    RegisterProgramWindows();
  }
  void TearDown() override {
    for (const std::string& name : RegisteredMainProcedures()) {
      if (std::find(registered_.begin(), registered_.end(), name) == registered_.end())
        RegisterMainProcedure(name, {});
    }
    test::WindowTest::TearDown();
  }

  std::vector<std::string> registered_;
};

constexpr char kUnreadableDate[] = "\" cannot be read as a date. Type it ";

TEST_F(RequiredFieldsTest, OkNamesTheFieldByItsLabelAndPutsTheCursorInItOnItsPage) {
  using Prepare = std::function<void(DriverWindow&)>;
  const auto page = [](const char* name) {
    return [name](DriverWindow& form) { form.ControlNumber(1).Choose(name); };
  };
  const struct Case {
    const char* list;  // registered name
    const char* list_title;
    const char* form_title;
    Prepare prepare;      // what the user does before OK
    std::string message;  // the box's text, or its start for an unreadable date
    const char* field;    // the label of the field that gets the cursor
    long page;            // the page shown after the box
  } cases[] = {
      {"BrowseHolidays", "Holidays", "New Holiday",
       [](DriverWindow& form) { form.Control("Date").Type(""); }, "\"Date\" must be entered.",
       "Date", 1},
      {"BrowseHolidays", "Holidays", "New Holiday",
       [](DriverWindow& form) { form.Control("Date").Type("someday"); },
       "\"Date" + std::string(kUnreadableDate), "Date", 1},
      {"BrowseToDoList", "To Do Items", "New To Do Item", page("Resolution"),
       "\"To Do Item (Description)\" must be entered.", "To Do Item (Description)", 1},
      {"BrowseToDoList", "To Do Items", "New To Do Item",
       [](DriverWindow& form) {
         form.Control("To Do Item (Description)").Type("Call the garage");
         form.ControlNumber(1).Choose("Resolution");
         form.Control("Completion Date:").Type("someday");
         form.ControlNumber(1).Choose("General");
       },
       "\"Completion Date" + std::string(kUnreadableDate), "Completion Date:", 2},
      {"BrowseMessages",
       "E-mail Messages",
       "New E-mail Message",
       {},
       "\"To\" must be entered.",
       "*To:",
       1},
      {"BrowseMessages", "E-mail Messages", "New E-mail Message",
       [](DriverWindow& form) { form.Control("*To:").Type("bob@to.test"); },
       "\"Subject\" must be entered.", "*Subject:", 1},
      {"BrowseMessages", "E-mail Messages", "New E-mail Message",
       [](DriverWindow& form) {
         form.Control("Mail Type:").Choose("News");
         form.Control("*Newsgroup:").Type("");
       },
       "\"Newsgroup\" must be entered.", "*Newsgroup:", 1},
      {"BrowseHotKeys", "Hot Keys", "New Hot Key",
       [](DriverWindow& form) {
         form.Control("&Next").Press();
         form.Control("&Next").Press();
       },
       "\"Key\" must be entered.", "&Key:", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form_title) + ": " + c.message);
    const std::function<void()> list = MainProcedure(c.list);
    ASSERT_TRUE(static_cast<bool>(list)) << c.list;
    ui_.Start(list);
    DriverWindow w = ui_.WaitWindow(c.list_title);
    w.Control("New").Press();
    DriverWindow form = ui_.WaitWindow(c.form_title);
    if (c.prepare) c.prepare(form);
    form.Control("OK").Press();
    const SeenRequest box = ui_.WaitMessage(BUTTON_OK);
    EXPECT_EQ(box.caption, "Missing Information");
    EXPECT_EQ(box.text.substr(0, c.message.size()), c.message) << box.text;
    ASSERT_TRUE(form.Open()) << "nothing is stored";
    EXPECT_EQ(form.ControlNumber(1).Choice(), c.page);
    EXPECT_EQ(form.Get(Prop::Focus), std::to_string(form.Control(c.field).Number()));
    form.Control("Cancel").Press();
    ui_.WaitClosed(form);
    w.Close();
    ui_.Finish();
  }
}

}  // namespace
}  // namespace vx
