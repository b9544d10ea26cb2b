// The users list and form and the form of one user's copy of a task, on real tables: the
// captions by request, the required fields, and deleting a user with the user's task rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/user_tables.h"
#include "framework/request_globals.h"
#include "framework/window_manager.h"
#include "program/admin/admin_windows.h"
#include "runtime/dates.h"
#include "runtime/locale_formats.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

using test::Shown;

class UserWindowsTest : public test::WindowTest {
 protected:
  // Fixes the locale formats for the whole fixture, so a time typed or shown as "18:30" reads the
  // same on every machine.
  ScopedLocaleFormats layouts_{LocaleFormats{}};  // times as %H:%M

  // The notes text (its prompt shares its words with its tab).
  static DriverControl NotesOf(const DriverWindow& form) {
    for (int n = 1;; ++n) {
      if (form.ControlNumber(n).Kind() == ControlType::Text) return form.ControlNumber(n);
    }
  }
  static void AddUser(std::string_view name) {
    ASSERT_EQ(ACCESS_USERS->Open(), 0);
    // Clears the shared record buffer so that fields left by an earlier row are not inserted with
    // the new name.
    U_ = USERS_RECORD{};
    U_.USER = name;
    ASSERT_EQ(ACCESS_USERS->Insert(), 0);
    ACCESS_USERS->Close();
  }
  static void AddUserTask(std::string_view user, std::int32_t id) {
    ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
    // Clears the buffer, then fills only the key (user and ID) and a fixed start date and 9:00
    // time; the other fields stay at their defaults.
    US = VXUSD_RECORD{};
    US.USER = user;
    US.ID = id;
    US.DATE = DATE(7, 1, 2026);
    US.TIME = MakeTime(9, 0);
    ASSERT_EQ(ACCESS_VXUSD->Insert(), 0);
    ACCESS_VXUSD->Close();
  }
  static std::vector<USERS_RECORD> Users() {
    std::vector<USERS_RECORD> out;
    EXPECT_EQ(ACCESS_USERS->Open(), 0);
    // Reads in the order of the user key, so the caller can index the rows: after the first test,
    // users[1] is bob, following amy.
    ACCESS_USERS->Set(U__KEYUSER);
    while (ACCESS_USERS->TryNext() == 0) out.push_back(U_);
    ACCESS_USERS->Close();
    return out;
  }
  static std::vector<std::string> UserTaskRows() {
    std::vector<std::string> out;
    EXPECT_EQ(ACCESS_VXUSD->Open(), 0);
    // Each row comes back as "user id", for example "amy 1", in the order of the ID key.
    ACCESS_VXUSD->Set(US_KEYID);
    while (ACCESS_VXUSD->TryNext() == 0) out.push_back(US.USER.str() + " " + std::to_string(US.ID));
    ACCESS_VXUSD->Close();
    return out;
  }
};

TEST_F(UserWindowsTest, UsersAreAddedChangedAndDeletedWithTheirTaskRows) {
  AddUser("zoe");
  AddUser("amy");
  AddUserTask("amy", 1);
  AddUserTask("zoe", 1);
  AddUserTask("zoe", 2);
  ui_.Start([] { BrowseUsers(); });
  DriverWindow w = ui_.WaitWindow("Users");
  // With the list opened by BrowseUsers, the Select button stays hidden.
  EXPECT_TRUE(w.Control("Select").Hidden()) << "only a picker selects";
  DriverControl list = w.ControlNumber(3);
  // zoe was added before amy, but the list shows the rows sorted by name.
  ASSERT_EQ(list.Rows(), 2u);
  EXPECT_EQ(list.Cell(1, 1), "amy");
  EXPECT_EQ(list.Cell(2, 1), "zoe");

  w.Control("New").Press();
  DriverWindow form = ui_.WaitWindow("Add Users");
  form.Control("OK").Press();  // no name: said, and the form stays
  // Waits for the box the empty form raises and answers it with OK.
  const SeenRequest missing = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(missing.caption, "Missing Information");
  EXPECT_EQ(missing.text, "\"User\" must be entered.");
  EXPECT_TRUE(form.Open());
  form.Control("User").Type("bob");
  EXPECT_EQ(form.Control("Password").Get(Prop::Password), "1");
  form.Control("Password").Type("pw1");
  form.Control("Confirm Password").Type("other");  // kept as typed: nothing compares them
  form.Control("Use Password").Tick();
  form.Control("Access to Information").Choose("All Users");
  form.Control("Source Path").Type("/home/bob");
  form.Control("Notes").Press();  // the tab
  NotesOf(form).Type("Night shift");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  // The new user takes row 2, between amy and zoe, so the list keeps its order after an insert.
  ASSERT_EQ(list.Rows(), 3u);
  EXPECT_EQ(list.Cell(2, 1), "bob");

  list.ChooseRow(2);
  w.Control("Edit").Press();
  form = ui_.WaitWindow("Change Users");
  EXPECT_EQ(form.Control("Source Path").Value(), "/home/bob");
  form.Control("Source Path").Type("/srv/bob");
  form.Control("OK").Press();
  ui_.WaitClosed(form);

  // Deleting zoe deletes zoe's rows of the tasks too.
  list.ChooseRow(3);
  // Row 3 is zoe once bob sits in row 2.
  w.Control("Delete").Press();
  form = ui_.WaitWindow("Delete Users");
  form.Control("OK").Press();
  ui_.WaitClosed(form);
  EXPECT_EQ(list.Rows(), 2u);
  w.Close();
  ui_.WaitClosed(w);
  // The UI thread is finished before the tables are read directly below.
  ui_.Finish();

  const std::vector<USERS_RECORD> users = Users();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].USER, "bob");
  EXPECT_EQ(users[1].PASSWORD, "pw1");
  EXPECT_EQ(users[1].CONFIRMPASSWORD, "other");
  EXPECT_EQ(users[1].USEPASSWORD, 1);
  EXPECT_EQ(users[1].SECURITY, "All Users");
  EXPECT_EQ(users[1].SOURCEPATH, "/srv/bob");
  EXPECT_EQ(users[1].NOTES, "Night shift");
  // Both of zoe's task rows are gone and amy's row is left.
  EXPECT_EQ(UserTaskRows(), std::vector<std::string>{"amy 1"});
}

TEST_F(UserWindowsTest, TheListExtensionSortsTheUsersByTheirHeader) {
  for (const char* name : {"bob", "Amy", "zoe"}) AddUser(name);
  ui_.Start([] { BrowseUsers(); });
  DriverWindow w = ui_.WaitWindow("Users");
  DriverControl list = w.ControlNumber(3);
  EXPECT_EQ(list.Cell(1, 1), "Amy");
  // The first click sorts column 1 ascending, the same order as before.
  list.ClickHeader(1);
  list.ClickHeader(1);  // the second click reverses
  EXPECT_TRUE(list.HeaderUnderlined(1));
  EXPECT_EQ(list.Cell(1, 1), "zoe");
  // Reversed, the three rows end with Amy.
  EXPECT_EQ(list.Cell(3, 1), "Amy");
  w.Close();
  ui_.WaitClosed(w);
  ui_.Finish();
}

TEST_F(UserWindowsTest, TheUsersCopyOfATaskIsEditedByItsForm) {
  AddUserTask("kim", 7);
  ui_.Start([] {
    US = VXUSD_RECORD{};
    US.USER = "kim";
    US.ID = 7;
    ACCESS_VXUSD->Open();
    // Loads kim's row into US by the key fields set just above, since the update form edits the
    // buffer in place.
    ACCESS_VXUSD->Fetch(US_KEYID);
    WindowManager::RunUpdate(UpdateVXUSD, ChangeRecord);
    // Fetches again after the change form closes so the view form shows the stored row.
    ACCESS_VXUSD->Fetch(US_KEYID);
    WindowManager::RunUpdate(UpdateVXUSD, ViewRecord);
    ACCESS_VXUSD->Close();
  });
  DriverWindow form = ui_.WaitWindow("Edit User Schedule Details");
  EXPECT_EQ(form.Control("Start").Value(), Shown(DATE(7, 1, 2026)));
  // AddUserTask set no advance-warning date, so the field is blank rather than a zero date.
  EXPECT_EQ(form.Control("Advance warning").Value(), "") << "no date shows as none";
  EXPECT_EQ(form.Control("Last performed").Value(), "");
  // Clearing the start date makes OK fail with the box below.
  form.Control("Start").Type("");
  form.Control("OK").Press();                                                // the date is required
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text, "\"Start\" must be entered.");  // as its prompt reads
  EXPECT_TRUE(form.Open());
  form.Control("Start").Type(Shown(DATE(7, 9, 2026)));
  form.Control("Time").Type("18:30");
  form.Control("Disabled").Tick();
  form.Control("Skip Next Time").Tick();
  form.Control("OK").Press();
  ui_.WaitClosed(form);

  // Viewing: every field greyed, OK hidden.
  form = ui_.WaitWindow("View User Schedule Details");
  EXPECT_EQ(form.Control("Time").Value(), "18:30");
  EXPECT_TRUE(form.Control("Start").Disabled());
  EXPECT_TRUE(form.Control("OK").Hidden());
  form.Control("Close").Press();
  ui_.WaitClosed(form);
  ui_.Finish();

  // Still one row: the change wrote over kim 7 and added no row.
  EXPECT_EQ(UserTaskRows(), std::vector<std::string>{"kim 7"});
  // Reopens the table and fetches by key to read the values the form saved.
  ASSERT_EQ(ACCESS_VXUSD->Open(), 0);
  US.USER = "kim";
  US.ID = 7;
  ASSERT_EQ(ACCESS_VXUSD->Fetch(US_KEYID), 0);
  EXPECT_EQ(US.DATE, DATE(7, 9, 2026));
  EXPECT_EQ(US.TIME, MakeTime(18, 30));
  EXPECT_EQ(US.DISABLED, 1);
  EXPECT_EQ(US.SKIPNEXTTIME, 1);
  ACCESS_VXUSD->Close();
}

}  // namespace
}  // namespace vx
