// The organiser's lists (Contacts, To Do, Clipboard Manager, E-mail Messages), started by the
// names the program registers them under, print from their popup: Print All shows the
// previewer and its Print hands the pages to the printer, Print Page prints the rows in view at
// once. The pages are written as PDF files by the Qt front end (as with no printer) and read
// back with poppler's pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datadll/dictionary/clipboard_tables.h"
#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/todo_tables.h"
#include "frontend/qt/page_output.h"
#include "program/common/main_procedures.h"
#include "program/organiser/capture_clipboard.h"
#include "program/shell/register_program_windows.h"
#include "support/command_run.h"
#include "support/popup_menu.h"
#include "tests/frontend/qt_test_support.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class OrganiserListPrintsPdfTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registered_before_ = RegisteredMainProcedures();
    RegisterProgramWindows();

    ASSERT_EQ(ACCESS_CONTACT->Open(), 0);
    ACCESS_CONTACT->PrimeRecord();
    C_.LastName = "Adams";
    C_.FirstName = "Zoe";
    C_.Email = "zoe@example.org";
    ASSERT_EQ(ACCESS_CONTACT->Insert(), 0);
    ACCESS_CONTACT->Close();

    ASSERT_EQ(ACCESS_TODO->Open(), 0);
    TDO = TODO_RECORD{};
    TDO.ToDo = "Paint the fence";
    TDO.Priority = 3;
    TDO.Category = "Home";
    ASSERT_EQ(ACCESS_TODO->Insert(), 0);
    ACCESS_TODO->Close();

    ASSERT_EQ(ACCESS_CLIPBOARD->Open(), 0);
    CLI = CLIPBOARD_RECORD{};
    CLI.ClipContents = "Remember the milk";
    CLI.ClipHashKey = ClipboardHashKey("Remember the milk");
    CLI.Category = "General";
    CLI.ClipDate = 80000;
    ASSERT_EQ(ACCESS_CLIPBOARD->Insert(), 0);
    ACCESS_CLIPBOARD->Close();

    ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
    M_ = MESSAGES_RECORD{};
    M_.EmailID = 1;
    M_.MailType = "Email";
    M_.EmailTo = "bob@example.org";
    M_.Subject = "Quarterly figures";
    ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
    ACCESS_MESSAGES->Close();
  }

  void TearDown() override {
    WindowTest::TearDown();
    for (const std::string& name : RegisteredMainProcedures()) {
      if (std::find(registered_before_.begin(), registered_before_.end(), name) ==
          registered_before_.end())
        RegisterMainProcedure(name, {});
    }
  }

  // The text of the one print's pages, written as a PDF file and read back.
  std::string PdfText(const SeenRequest& print, const std::string& name) {
    if (!print.pages) return "(no pages)";
    const std::string file = (root() / (name + ".pdf")).string();
    const qt::PrintOutcome outcome = qt::WritePdf(*print.pages, QString::fromStdString(file));
    if (outcome.first != report::PrintAnswer::Printed)
      return "(not written: " + outcome.second + ")";
    const test::CommandRun text = test::RunCommandLine("pdftotext -layout '" + file + "' -");
    EXPECT_EQ(text.status, 0) << "pdftotext (poppler-utils) is needed: scripts/install-deps.sh";
    return text.output;
  }

 private:
  std::vector<std::string> registered_before_;
  test::OffscreenApplication app_;
};

TEST_F(OrganiserListPrintsPdfTest, PrintAllPreviewsAndPrintsAndPrintPagePrintsTheRowsInView) {
  const struct {
    const char* procedure;  // the name the program registers the list under
    const char* title;
    const char* row;  // a text of the list's one row
  } cases[] = {
      {"BrowseContacts", "Contacts", "Adams"},
      {"BrowseToDoList", "To Do Items", "Paint the fence"},
      {"BrowseClipboard", "Clipboard Manager", "Remember the milk"},
      {"BrowseMessages", "E-mail Messages", "Quarterly figures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto list_procedure = MainProcedure(c.procedure);
    ASSERT_TRUE(list_procedure) << c.procedure << " is not registered";
    TestDriver ui;
    ui.Start(list_procedure);
    DriverWindow w = ui.WaitWindow(c.title);
    DriverControl list = NthList(w, 1);
    ASSERT_EQ(list.Rows(), 1u);
    list.ChooseRow(1);
    list.ShowRows(1, 1);
    const auto choose = [&](const char* item) {
      ui.AnswerPopup(0);
      list.RightClickCell(1, 2);
      const long number = test::PopupNumber(ui.Requests().back().text, item);
      ASSERT_NE(number, 0) << ui.Requests().back().text;
      ui.AnswerPopup(number);
      list.RightClickCell(1, 2);
    };

    choose("Print All");
    DriverWindow preview = ui.WaitWindow("Print Preview");
    preview.Control("&Print").Press();
    ui.WaitClosed(preview);
    choose("Print Page");  // no preview: straight to the printer
    EXPECT_FALSE(ui.HasWindow("Print Preview"));
    w.Close();
    ui.Finish();
    for (const SeenRequest& message : ui.Messages()) ADD_FAILURE() << message.text;

    const std::vector<SeenRequest> prints = ui.Prints();
    ASSERT_EQ(prints.size(), 2u);
    const std::string all = PdfText(prints[0], "all");
    EXPECT_NE(all.find(c.title), std::string::npos) << all;
    EXPECT_NE(all.find(c.row), std::string::npos) << all;
    const std::string page = PdfText(prints[1], "page");
    EXPECT_NE(page.find(c.row), std::string::npos) << page;
    EXPECT_NE(page.find("1 Records"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace vx
