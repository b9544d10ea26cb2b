// The task list, started by the name the program registers it under and left at its own width,
// printed from its popup (Print All) and written as a PDF file by the Qt front end, measured with
// the fonts the PDF draws with, as the program measures: read back with poppler's pdftotext,
// every cell of the list is on the page whole and the page header names the list's font size
// and the order its rows are in, on letter and on A4 paper turned on its side.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/table_managers.h"
#include "frontend/qt/page_output.h"
#include "frontend/qt/page_painter.h"
#include "program/common/main_procedures.h"
#include "program/shell/register_program_windows.h"
#include "runtime/dates.h"
#include "runtime/report/text_measure.h"
#include "support/command_run.h"
#include "support/popup_menu.h"
#include "support/scoped_environment.h"
#include "tests/frontend/pdf_paper.h"
#include "tests/frontend/qt_test_support.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class TaskListPrintPdfTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registered_before_ = RegisteredMainProcedures();
    RegisterProgramWindows();
    report::SetTextMeasure(&measure_);
    BROWSESCHEDULETHREADQUEUE.Free();
    GLO_ACTIVEONLY = 0;
    FULLSCHEDULE = 0;

    const struct {
      const char* description;
      const char* category;
      const char* schedule;
      std::int32_t date, time, last_run;
    } tasks[] = {
        {"Birthday: Anna Dvořák", "Birthdays", "Yearly", DATE(3, 14, 2027), MakeTime(9, 0),
         DATE(3, 14, 2026)},
        {"Renew the insurance with the broker", "Household paperwork", "Once", DATE(12, 28, 2027),
         MakeTime(23, 45), 0},
        {"Pay the water and the electricity bills", "Household paperwork", "Monthly",
         DATE(11, 30, 2026), MakeTime(12, 5), DATE(10, 31, 2026)},
        {"Back up the photographs", "Computer", "Every", DATE(12, 1, 2026), MakeTime(22, 30),
         DATE(11, 17, 2026)},
    };
    ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
    for (const auto& t : tasks) {
      ACCESS_SCHEDULE->PrimeRecord();
      SCH.Description = t.description;
      SCH.Category = t.category;
      SCH.TaskType = "Message Only";
      SCH.ScheduleType = t.schedule;
      SCH.Every = 2;
      SCH.EveryType = "Weeks";
      SCH.Date = t.date;
      SCH.Time = t.time;
      SCH.LastRunDate = t.last_run;
      SCH.LastRunTime = t.last_run ? t.time : 0;
      SCH.Disabled = 0;
      ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
    }
    ACCESS_SCHEDULE->Close();
  }

  void TearDown() override {
    WindowTest::TearDown();
    report::SetTextMeasure(nullptr);
    BROWSESCHEDULETHREADQUEUE.Free();
    for (const std::string& name : RegisteredMainProcedures()) {
      if (std::find(registered_before_.begin(), registered_before_.end(), name) ==
          registered_before_.end())
        RegisterMainProcedure(name, {});
    }
  }

  // Print All on each test paper in turn.
  void PrintAllOnEachPaper(DriverControl& list) {
    for (const test::TestPaper& paper : test::kTestPapers) {
      const test::ScopedEnvironment chosen("PAPERSIZE", paper.setting);
      PrintAll(list);
    }
  }

  // Chooses Print All on the list's popup and presses Print in the previewer.
  void PrintAll(DriverControl& list) {
    ui_.AnswerPopup(0);
    list.RightClickCell(1, 5);
    const long print_all = test::PopupNumber(ui_.Requests().back().text, "Print All");
    ASSERT_NE(print_all, 0) << ui_.Requests().back().text;
    ui_.AnswerPopup(print_all);
    list.RightClickCell(1, 5);
    DriverWindow preview = ui_.WaitWindow("Print Preview");
    preview.Control("&Print").Press();
    ui_.WaitClosed(preview);
  }

  // The nth print's pages written as a PDF file; answers the file's name.
  std::string WritePdf(std::size_t nth, const std::string& name) {
    const std::vector<SeenRequest> prints = ui_.Prints();
    if (prints.size() <= nth || !prints[nth].pages) return {};
    const std::string file = (root() / (name + ".pdf")).string();
    const qt::PrintOutcome outcome = qt::WritePdf(*prints[nth].pages, QString::fromStdString(file));
    EXPECT_EQ(outcome.first, report::PrintAnswer::Printed) << outcome.second;
    return file;
  }

  static std::string PdfText(const std::string& file, const std::string& options) {
    const test::CommandRun text =
        test::RunCommandLine("pdftotext " + options + " '" + file + "' -");
    EXPECT_EQ(text.status, 0) << "pdftotext (poppler-utils) is needed: scripts/install-deps.sh";
    return text.output;
  }

  static std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }

  // Every word of every cell the list shows stands in the PDF, as often as the list shows it.
  static void ExpectEveryCellWhole(const DriverControl& list, const std::string& file) {
    const std::string layout = PdfText(file, "-layout");
    std::vector<std::string> words = Words(PdfText(file, ""));
    for (long row = 1; row <= static_cast<long>(list.Rows()); ++row) {
      for (int column = 1; column <= static_cast<int>(list.Columns()); ++column) {
        const std::string cell = list.Cell(row, column);
        SCOPED_TRACE(cell);
        for (const std::string& word : Words(cell)) {
          const auto found = std::find(words.begin(), words.end(), word);
          if (found == words.end()) {
            ADD_FAILURE() << "\"" << word << "\" is not on the page:\n" << layout;
          } else {
            words.erase(found);  // a word met twice in the list stands twice on the page
          }
        }
      }
    }
  }

  // The text after a label of the page header, to the next wide gap.
  static std::string HeaderValue(const std::string& layout, const std::string& label) {
    const std::size_t at = layout.find(label);
    if (at == std::string::npos) return "(no " + label + ")";
    const std::size_t start = layout.find_first_not_of(' ', at + label.size());
    const std::size_t end = std::min(layout.find("  ", start), layout.find('\n', start));
    return layout.substr(start, end - start);
  }

 private:
  std::vector<std::string> registered_before_;
  test::OffscreenApplication app_;
  const qt::QtTextMeasure measure_;  // as the program measures: the fonts the PDF draws with
};

TEST_F(TaskListPrintPdfTest, PrintAllAtTheListsOwnWidthHoldsEveryCellWholeWithSizeAndOrder) {
  const auto browse_schedule = MainProcedure("BrowseSchedule");
  ASSERT_TRUE(browse_schedule) << "BrowseSchedule is not registered";
  ui_.Start(browse_schedule);
  DriverWindow w = ui_.WaitWindow("Scheduled Tasks");
  const std::string width = w.Get(Prop::Width);
  w.ControlNumber(1).Choose("All by Date");
  DriverControl list = NthList(w, 1);
  ASSERT_EQ(list.Rows(), 4u);
  PrintAllOnEachPaper(list);
  // A click on the Description header orders the rows by it.
  int description = 0;
  for (int column = 1; column <= static_cast<int>(list.Columns()); ++column) {
    if (list.Header(column) == "Description") description = column;
  }
  ASSERT_NE(description, 0);
  list.ClickHeader(description);
  // The column narrowed on the screen: the page lays out its cells all the same.
  list.ResizeColumn(description, 20);
  PrintAllOnEachPaper(list);
  EXPECT_EQ(w.Get(Prop::Width), width);  // the window kept its own width throughout
  const std::size_t papers = std::size(test::kTestPapers);
  ASSERT_EQ(ui_.Prints().size(), 2 * papers);

  for (std::size_t p = 0; p < papers; ++p) {
    const test::TestPaper& paper = test::kTestPapers[p];
    SCOPED_TRACE(paper.name);
    const std::string by_date = WritePdf(p, std::string("by_date_") + paper.setting);
    test::ExpectPdfOnPaper(by_date, paper, true);
    ExpectEveryCellWhole(list, by_date);
    const std::string layout = PdfText(by_date, "-layout");
    for (const char* whole :
         {"MAR 14,2027", "Birthday: Anna Dvořák", "DEC 28,2027", "11:45PM", "Household paperwork",
          "Renew the insurance with the broker", "Page 1"}) {
      EXPECT_NE(layout.find(whole), std::string::npos) << whole << " in\n" << layout;
    }
    EXPECT_EQ(HeaderValue(layout, "Size:"), "10") << layout;
    EXPECT_EQ(HeaderValue(layout, "Order:"), "Date") << layout;

    const std::string by_description =
        WritePdf(papers + p, std::string("by_description_") + paper.setting);
    test::ExpectPdfOnPaper(by_description, paper, true);
    ExpectEveryCellWhole(list, by_description);
    EXPECT_EQ(HeaderValue(PdfText(by_description, "-layout"), "Order:"), "Description");
  }
  w.Close();
  ui_.Finish();
}

}  // namespace
}  // namespace vx
