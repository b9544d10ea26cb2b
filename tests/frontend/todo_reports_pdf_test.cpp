// The two to-do reports run on a real TODO table, their pages written as PDF files by the Qt
// front end and read back with pdftotext: each holds its title and its rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "datadll/dictionary/categories_table.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/todo_tables.h"
#include "frontend/qt/page_output.h"
#include "frontend/qt/page_painter.h"
#include "program/reports/todo_reports.h"
#include "runtime/report/text_measure.h"
#include "support/command_run.h"
#include "support/scoped_environment.h"
#include "tests/frontend/pdf_paper.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class ToDoReportsPdfTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!QCoreApplication::instance()) {
      // Writing a PDF needs fonts, not a display.
      const char* was = std::getenv("QT_QPA_PLATFORM");
      const std::string previous = was ? was : "";
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      app_ = std::make_unique<QApplication>(argc_, argv_);
      if (was) {
        setenv("QT_QPA_PLATFORM", previous.c_str(), 1);
      } else {
        unsetenv("QT_QPA_PLATFORM");
      }
    }
    ASSERT_EQ(ACCESS_CATEGORIES->Open(), 0);
    for (const char* name : {"General", "Home"}) {
      CAT.Category = name;
      ASSERT_EQ(ACCESS_CATEGORIES->Insert(), 0);
    }
    ACCESS_CATEGORIES->Close();
    ASSERT_EQ(ACCESS_TODO->Open(), 0);
    struct Item {
      const char* text;
      int priority, done;
      const char* category;
      const char* notes;
      const char* resolution;
    };
    for (const Item& item : {Item{"Paint the fence", 3, 0, "Home", "White, two coats", ""},
                             Item{"Fix the tap", 3, 1, "Home", "Kitchen", "New washer fitted"},
                             Item{"Send invoices", 1, 0, "General", "", ""}}) {
      TDO = TODO_RECORD{};
      TDO.ToDo = item.text;
      TDO.Priority = static_cast<std::uint8_t>(item.priority);
      TDO.Done = static_cast<std::uint8_t>(item.done);
      TDO.Category = item.category;
      TDO.Notes = item.notes;
      TDO.Resolution = item.resolution;
      if (item.done) TDO.CompletionDate = TODAY();
      ASSERT_EQ(ACCESS_TODO->Open(), 0);
      ASSERT_EQ(ACCESS_TODO->Insert(), 0);
      ACCESS_TODO->Close();
    }
    ACCESS_TODO->Close();
  }
  void TearDown() override {
    WindowTest::TearDown();
    app_.reset();
  }

  // The text of the pages the report printed (answered: print straight, title as typed).
  std::string PrintedText(std::function<void()> report, std::string_view title) {
    return PrintedText(ui_, std::move(report), title);
  }
  std::string PrintedText(TestDriver& ui, std::function<void()> report, std::string_view title) {
    ui.AnswerMessage(BUTTON_NO);  // no preview: straight to the printer
    ui.Start(std::move(report));
    DriverWindow dialog = ui.WaitWindow("Set Report Title");
    dialog.Control("Report Title").Type(title);
    dialog.Control("OK").Press();
    ui.Finish();
    const std::vector<SeenRequest> prints = ui.Prints();
    EXPECT_EQ(prints.size(), 1u);
    if (prints.empty() || !prints[0].pages) return {};
    const std::string file = (root() / "report.pdf").string();
    const qt::PrintOutcome outcome = qt::WritePdf(*prints[0].pages, QString::fromStdString(file));
    EXPECT_EQ(outcome.first, report::PrintAnswer::Printed) << outcome.second;
    const test::CommandRun text = test::RunCommandLine("pdftotext -layout '" + file + "' -");
    EXPECT_EQ(text.status, 0) << "pdftotext (poppler-utils) is needed: scripts/install-deps.sh";
    return text.output;
  }

 private:
  int argc_ = 1;
  char name_[14] = "test_frontend";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Where each text stands in the page text (npos when missing).
std::size_t At(const std::string& text, const char* what) { return text.find(what); }

TEST_F(ToDoReportsPdfTest, ByPriorityListsEveryItemByPriorityThenDoneThenText) {
  const std::string text = PrintedText(PrintToDoByPriority, "");  // blank: the report's own
  for (const char* shown : {"To Do List - By Priority", "Priority", "Category", "To Do", "Done",
                            "Send invoices", "White, two coats", "Page 1"}) {
    EXPECT_NE(At(text, shown), std::string::npos) << shown << " in\n" << text;
  }
  EXPECT_LT(At(text, "Send invoices"), At(text, "Paint the fence"));
  EXPECT_LT(At(text, "Paint the fence"), At(text, "Fix the tap")) << "open before done";
}

TEST_F(ToDoReportsPdfTest, ByCategoryListsThePickedCategoryUnderItsTitle) {
  std::string text;
  {
    ui_.AnswerMessage(BUTTON_NO);
    ui_.Start(PrintToDoByCategory);
    DriverWindow picker = ui_.WaitWindow("Select a Category");
    DriverControl list = picker.ControlNumber(1);
    for (int n = 1; list.Kind() != ControlType::List; ++n) list = picker.ControlNumber(n);
    list.ChooseRow(2);  // "Home"
    picker.Control("Select").Press();
    DriverWindow dialog = ui_.WaitWindow("Set Report Title");
    EXPECT_EQ(dialog.Control("Report Title").Value(), "To Do List - Home");
    dialog.Control("Report Title").Type("");  // blanked: the category's own title
    dialog.Control("OK").Press();
    ui_.Finish();
    const std::vector<SeenRequest> prints = ui_.Prints();
    ASSERT_EQ(prints.size(), 1u);
    const std::string file = (root() / "category.pdf").string();
    ASSERT_EQ(qt::WritePdf(*prints[0].pages, QString::fromStdString(file)).first,
              report::PrintAnswer::Printed);
    text = test::RunCommandLine("pdftotext -layout '" + file + "' -").output;
  }
  for (const char* shown : {"To Do List - Home", "Paint the fence", "Fix the tap",
                            "White, two coats", "Kitchen", "New washer fitted"}) {
    EXPECT_NE(At(text, shown), std::string::npos) << shown << " in\n" << text;
  }
  EXPECT_EQ(At(text, "Send invoices"), std::string::npos) << "another category's item";
}

TEST_F(ToDoReportsPdfTest, CancelInSetReportTitlePrintsNothing) {
  ui_.AnswerMessage(BUTTON_NO);
  ui_.Start(PrintToDoByPriority);
  DriverWindow dialog = ui_.WaitWindow("Set Report Title");
  dialog.Control("Cancel").Press();
  ui_.Finish();
  EXPECT_TRUE(ui_.Prints().empty());
}

// A word of a PDF page as pdftotext -bbox reads it back, in points from the top left corner.
struct PdfWord {
  std::string text;
  double x_min, y_min, x_max, y_max;
};

std::vector<PdfWord> PdfWords(const std::string& file) {
  const std::string html = test::RunCommandLine("pdftotext -bbox '" + file + "' -").output;
  // Each word is <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>.
  auto number = [&](std::size_t from, const char* name) {
    const std::size_t at = html.find(std::string(name) + "=\"", from);
    return at == std::string::npos ? -1.0 : std::atof(html.c_str() + at + std::strlen(name) + 2);
  };
  std::vector<PdfWord> words;
  for (std::size_t at = html.find("<word "); at != std::string::npos;
       at = html.find("<word ", at + 1)) {
    const std::size_t open = html.find('>', at);
    const std::size_t close = html.find("</word>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    words.push_back({html.substr(open + 1, close - open - 1), number(at, "xMin"),
                     number(at, "yMin"), number(at, "xMax"), number(at, "yMax")});
  }
  return words;
}

// An item whose every column is longer than its column is wide (the widest letters, a word
// longer than a line of notes, a long title): read back from the PDF, every word stands inside
// the page's margins and no two words of a line overlap, on letter and on A4 paper.
TEST_F(ToDoReportsPdfTest, LongRowsKeepToTheirColumnsAndThePage) {
  const qt::QtTextMeasure measure;  // as the program measures: the fonts the PDF draws with
  report::SetTextMeasure(&measure);
  struct Restore {
    ~Restore() { report::SetTextMeasure(nullptr); }
  } restore;
  ASSERT_EQ(ACCESS_TODO->Open(), 0);
  TDO = TODO_RECORD{};
  TDO.ToDo = std::string(80, 'W');
  TDO.Priority = 99;
  TDO.Category = std::string(20, 'M');
  TDO.Notes = std::string(300, 'N') + " and then some more words to wrap";
  TDO.Done = 1;
  TDO.CompletionDate = TODAY();
  ASSERT_EQ(ACCESS_TODO->Insert(), 0);
  ACCESS_TODO->Close();

  for (const test::TestPaper& paper : test::kTestPapers) {
    SCOPED_TRACE(paper.name);
    const test::ScopedEnvironment chosen("PAPERSIZE", paper.setting);
    TestDriver ui;
    const std::string text = PrintedText(ui, PrintToDoByPriority, std::string(80, 'T'));
    const std::string file = (root() / "report.pdf").string();
    test::ExpectPdfOnPaper(file, paper, false);
    const std::vector<PdfWord> words = PdfWords(file);
    ASSERT_FALSE(words.empty());
    bool long_row = false;
    for (const PdfWord& w : words) {
      long_row = long_row || w.text.starts_with("WWWW");
      // Half-inch margins: 36 points from each edge of the paper.
      EXPECT_GE(w.x_min, 35.5) << w.text;
      EXPECT_LE(w.x_max, paper.width - 35.5) << w.text;
      EXPECT_GE(w.y_min, 35.5) << w.text;
      EXPECT_LE(w.y_max, paper.height - 35.5) << w.text;
    }
    EXPECT_TRUE(long_row) << text;
    for (std::size_t i = 0; i < words.size(); ++i) {
      for (std::size_t j = i + 1; j < words.size(); ++j) {
        const PdfWord& a = words[i];
        const PdfWord& b = words[j];
        const bool same_line = a.y_min < b.y_max - 1 && b.y_min < a.y_max - 1;
        const bool overlap = a.x_min < b.x_max - 0.5 && b.x_min < a.x_max - 0.5;
        EXPECT_FALSE(same_line && overlap) << a.text << " over " << b.text;
      }
    }
  }
}

}  // namespace
}  // namespace vx
