// A rich document printed from the editor's Print button on the user's paper, letter or A4:
// the pages the print hands over written as a PDF file by the Qt front end and read back with
// poppler's pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/qt/page_output.h"
#include "frontend/qt/page_painter.h"
#include "runtime/report/text_measure.h"
#include "support/command_run.h"
#include "support/scoped_environment.h"
#include "support/test_driver.h"
#include "tests/datadll/addons/rich_edit_sample.h"
#include "tests/frontend/pdf_paper.h"
#include "tests/frontend/qt_test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Sentences long enough to wrap, in paragraphs enough to fill more than one page, and a last
// line set to the right margin.
std::vector<std::string> Sentences() {
  std::vector<std::string> out;
  for (int n = 1; n <= 40; ++n)
    out.push_back("Paragraph " + std::to_string(n) +
                  " runs on past the width of one printed line, so that the page must wrap it "
                  "at a blank between two words and carry the rest down to the next line.");
  out.push_back("Signed at the right margin");
  return out;
}

RichDocument LongLetter() {
  std::string text;
  for (const std::string& s : Sentences()) text += (text.empty() ? "" : "\n") + s;
  RichDocument doc = RichDocument::FromText(text);
  doc.Paragraphs().back().alignment = RichAlign::Right;
  doc.ApplyCharFormat(0, 9, [](RichCharFormat& f) { f.bold = true; });
  return doc;
}

// Every run of blanks and line breaks as one blank.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\r';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return out;
}

class RichEditPrintPdfTest : public ::testing::Test {
 protected:
  void SetUp() override { report::SetTextMeasure(&measure_); }
  void TearDown() override { report::SetTextMeasure(nullptr); }

 private:
  test::OffscreenApplication app_;
  qt::QtTextMeasure measure_;
};

TEST_F(RichEditPrintPdfTest, TheDocumentPrintsWholeOnTheUsersPaper) {
  const fs::path file =
      fs::temp_directory_path() / ("vx-rich-print-" + std::to_string(::getpid()) + ".pdf");
  for (const test::TestPaper& paper : test::kTestPapers) {
    SCOPED_TRACE(paper.name);
    const test::ScopedEnvironment chosen("PAPERSIZE", paper.setting);
    TestDriver ui;
    ui.Start([] {
      test::RunRichEditSample(
          [](LOCRICHEDITCLASS& editor) { editor.SetDocument(LongLetter(), false); });
    });
    DriverWindow w = ui.WaitWindow("Rich Text Sample");
    w.Control("Print...").Press();
    w.Close();
    ui.Finish();
    ASSERT_EQ(ui.Prints().size(), 1u);
    const report::PageImageQueue& pages = *ui.Prints()[0].pages;
    ASSERT_GE(pages.size(), 2u) << "the document fills more than one page";

    // Every line within the margins of the paper's pages.
    for (const report::PageImage& page : pages.pages) {
      for (const report::PageItem& item : page.items) {
        EXPECT_GE(item.x, 1000) << item.text;
        EXPECT_LE(item.x + item.width, page.width - 1000) << item.text;
        EXPECT_LE(item.y, page.height - 1000) << item.text;
      }
    }

    ASSERT_EQ(qt::WritePdf(pages, QString::fromStdString(file.string())).first,
              report::PrintAnswer::Printed);
    test::ExpectPdfOnPaper(file.string(), paper, false);
    const test::CommandRun info = test::RunCommandLine("pdfinfo '" + file.string() + "'");
    const std::size_t count = info.output.find("Pages:");
    ASSERT_NE(count, std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + count + 6), static_cast<int>(pages.size()));
    const test::CommandRun text = test::RunCommandLine("pdftotext '" + file.string() + "' -");
    ASSERT_EQ(text.status, 0) << "pdftotext (poppler-utils) is needed: scripts/install-deps.sh";
    const std::string printed = OneLine(text.output);
    std::size_t from = 0;
    for (const std::string& sentence : Sentences()) {
      const std::size_t at = printed.find(sentence, from);
      EXPECT_NE(at, std::string::npos) << sentence << " in order, whole, in\n" << text.output;
      if (at != std::string::npos) from = at + sentence.size();
    }
  }
  fs::remove(file);
}

}  // namespace
}  // namespace vx
