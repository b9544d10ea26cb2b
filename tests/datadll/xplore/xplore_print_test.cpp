// Printing a list from its popup: Print All with the totals of the columns that have them (the
// stored values summed, not the text their picture shows), Print Page with the rows in view
// only, texts too wide for the page wrapped whole and only the columns that cannot be narrowed
// enough left out from the right, the list's font size and the order of its rows in the page
// header, and the preview hook a browse must supply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/pictures.h"
#include "runtime/report/page_image.h"
#include "runtime/text_functions.h"
#include "support/scoped_environment.h"
#include "tests/datadll/xplore/people_browse.h"

namespace vx::test {
namespace {

constexpr long kPrintAll = 1;
constexpr long kPrintPage = 2;

// The people's cities as an amount column (field 3 of the browse's rows), totalled.
constexpr const char* kAmounts = "80L(2)M|~Name~@s20@60R(2)|~Amount~@n-13.2@#3#";

void TotalTheCities(XPLORECLASS& xplore) {
  for (XPGQ& column : xplore.FQ) {
    if (column.QNOS == 3) column.TOTALOK = true;
  }
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class XplorePrintTest : public XploreTest {
 protected:
  // Chooses a print item on the list's popup and answers the texts of every page printed.
  static std::vector<std::string> Print(TestDriver& ui, long item,
                                        const std::function<void(DriverControl&)>& before = {}) {
    ui.Start(BrowsePeople);
    DriverWindow w = ui.WaitWindow("People");
    DriverControl list = w.ControlNumber(1);
    if (before) before(list);
    ui.AnswerPopup(item);
    list.RightClickCell(1, 1);
    w.Close();
    ui.Finish();
    std::vector<std::string> texts;
    for (const SeenRequest& print : ui.Prints()) {
      for (const report::PageImage& page : print.pages->pages) {
        for (const std::string& text : page.Texts()) texts.push_back(text);
      }
    }
    return texts;
  }
};

TEST_F(XplorePrintTest, PrintAllTotalsTheStoredValuesNotTheTextTheListShows) {
  const struct {
    std::vector<std::string> stored;
    const char* total;
  } cases[] = {
      // Read back from "1,234.00" each would add up as 1.
      {{"1234", "2000", "5"}, "3,239.00"},
      {{"1234.5", "0.25", "-10"}, "1,224.75"},
      {{"12", "", "abc"}, "12.00"},  // what is not a number adds nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    g_setup.format = kAmounts;
    g_setup.configure = [](XPLORECLASS& xplore) {
      TotalTheCities(xplore);
      xplore.ALLPREVIEW = 0;  // straight to the printer
    };
    for (std::size_t i = 0; i < g_people.size(); ++i) g_people[i].city = c.stored[i];
    TestDriver ui;
    const std::vector<std::string> texts = Print(ui, kPrintAll);
    ASSERT_EQ(ui.Prints().size(), 1u);
    EXPECT_EQ(ui.Prints()[0].pages->title, "People");
    for (const char* shown : {"People", "Name", "Amount", "walter", "Anna", "Bert", "Total"})
      EXPECT_TRUE(Holds(texts, shown)) << shown;
    EXPECT_TRUE(Holds(texts, c.total)) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Holds(texts, CLIP(LEFT(FORMAT(c.stored[0], "@n-13.2")))));
  }
}

TEST_F(XplorePrintTest, PrintPageHoldsOnlyTheRowsInViewAndNoTotals) {
  g_setup.format = kAmounts;
  g_setup.configure = TotalTheCities;
  g_people.clear();
  for (int i = 1; i <= 8; ++i) g_people.push_back({i, "Person " + std::to_string(i), 0, "100"});
  const std::vector<std::string> texts =
      Print(ui_, kPrintPage, [](DriverControl& list) { list.ShowRows(3, 4); });
  // Without its preview flag the page prints at once.
  ASSERT_EQ(ui_.Prints().size(), 1u);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Holds(texts, "Person " + std::to_string(i)), i >= 3 && i <= 6) << i;
  }
  EXPECT_TRUE(Holds(texts, "4 Records"));
  EXPECT_FALSE(Holds(texts, "Total"));
  EXPECT_FALSE(Holds(texts, "400.00"));
}

TEST_F(XplorePrintTest, ColumnsThatCannotBeNarrowedEnoughAreLeftOutFromTheRight) {
  // Sixteen columns of a name a hundred letters long: even wrapped, twelve fit a letter page on
  // its side, thirteen the wider A4.
  std::string format;
  for (int i = 1; i <= 16; ++i) format += "80L(2)M|~C" + std::to_string(i) + "~@s100@#1#";
  g_setup.format = format;
  g_setup.configure = [](XPLORECLASS& xplore) { xplore.ALLPREVIEW = 0; };
  g_people[0].name = std::string(100, 'n');
  for (const auto& [paper, fit] : {std::pair{"letter", 12}, std::pair{"a4", 13}}) {
    SCOPED_TRACE(paper);
    const ScopedEnvironment chosen("PAPERSIZE", paper);
    TestDriver ui;
    const std::vector<std::string> texts = Print(ui, kPrintAll);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(Holds(texts, "C" + std::to_string(i)), i <= fit) << i;
  }
}

TEST_F(XplorePrintTest, TextsWiderThanThePageWrapWholeAndTheNarrowColumnsKeepTheirWidth) {
  // Two columns far wider than the page together: each wraps onto further lines of its row,
  // at blanks, and a word longer than its column is split between letters, none lost.
  g_setup.format = "80L(2)M|~Name~@s255@50L(2)M|~Born~@d6@60L(2)M~City~@s255@";
  g_setup.configure = [](XPLORECLASS& xplore) { xplore.ALLPREVIEW = 0; };
  std::string name;
  for (int i = 1; i <= 30; ++i)
    name += (i > 1 ? " " : "") + std::string("word") + std::to_string(i);
  const std::string city = std::string(120, 'c') + " Ålesund";
  g_people[0].name = name;
  g_people[0].city = city;
  ui_.Start(BrowsePeople);
  DriverWindow w = ui_.WaitWindow("People");
  ui_.AnswerPopup(kPrintAll);
  w.ControlNumber(1).RightClickCell(1, 1);
  w.Close();
  ui_.Finish();
  ASSERT_EQ(ui_.Prints().size(), 1u);
  const report::PageImage& page = ui_.Prints()[0].pages->pages.at(0);
  // The lines of each column's cells, read down the column.
  const auto column_lines = [&](const std::string& header) {
    long x = -1, y = 0;
    for (const report::PageItem& item : page.items) {
      if (item.text == header) x = item.x, y = item.y;
    }
    std::vector<const report::PageItem*> lines;
    for (const report::PageItem& item : page.items) {
      if (item.kind == report::PageItem::Kind::Text && item.x == x && item.y > y)
        lines.push_back(&item);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto* a, const auto* b) { return a->y < b->y; });
    return lines;
  };
  // Row 1's lines: those above the next row's.
  const auto cell_lines = [&](const std::string& header, const std::string& next_row) {
    std::vector<std::string> lines;
    for (const report::PageItem* line : column_lines(header)) {
      if (line->text == next_row) break;
      lines.push_back(line->text);
    }
    return lines;
  };
  const std::vector<std::string> names = cell_lines("Name", "Anna");
  EXPECT_GE(names.size(), 2u);  // wrapped
  std::string joined;
  for (const std::string& line : names) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, name);
  const std::vector<std::string> cities = cell_lines("City", "Bergen");
  EXPECT_EQ(cities.size(), 2u);
  std::string city_joined;
  for (const std::string& line : cities) city_joined += line;
  EXPECT_EQ(city_joined, city);
  // The date column keeps its width: its cells stand whole on one line each.
  for (const Person& p : g_people)
    EXPECT_TRUE(Holds(page.Texts(), CLIP(LEFT(FORMAT(p.born, "@d6"))))) << p.born;
}

TEST_F(XplorePrintTest, ACellOnTwoLinesPrintsBothAndItsRowsBorderRunsTheirDepth) {
  g_setup.format = "80L(2)M|~Name~@s20@60L(2)M~City~@s40@#3#";
  g_setup.configure = [](XPLORECLASS& xplore) { xplore.ALLPREVIEW = 0; };
  g_people[1].city = "Bergen\nNorway";
  const std::vector<std::string> texts = Print(ui_, kPrintAll);
  EXPECT_TRUE(Holds(texts, "Bergen"));
  EXPECT_TRUE(Holds(texts, "Norway"));
  ASSERT_EQ(ui_.Prints().size(), 1u);
  std::vector<long> borders;  // the depth of the Name column's line on each row
  for (const report::PageItem& item : ui_.Prints()[0].pages->pages.at(0).items) {
    if (item.kind == report::PageItem::Kind::Line && item.width == 0)
      borders.push_back(item.height);
  }
  ASSERT_EQ(borders.size(), 3u);
  EXPECT_EQ(borders[1], 2 * borders[0]);
  EXPECT_EQ(borders[2], borders[0]);
}

// The text printed right of a label of the page header.
std::string HeaderValue(const report::PageImage& page, const std::string& label) {
  const std::vector<std::string> texts = page.Texts();
  const auto at = std::find(texts.begin(), texts.end(), label);
  return at == texts.end() || at + 1 == texts.end() ? "(no " + label + ")" : *(at + 1);
}

TEST_F(XplorePrintTest, ThePageHeaderNamesTheListsFontSizeAndTheOrderOfItsRows) {
  const struct {
    const char* what;
    long font_size;     // set on the list; 0 none
    int header_clicks;  // on the Name column's header
    const char* size;
    const char* order;
  } cases[] = {
      {"the list's own size and its browse's order", 0, 0, "10", "ID"},
      {"the size set on the list", 12, 0, "12", "ID"},
      {"the column of a header sort", 0, 1, "10", "Name"},
      {"and its direction", 0, 2, "10", "Name (descending)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_setup.ini = (folder_ / (std::string(c.what) + ".INI")).string();  // no layout kept before
    g_setup.configure = [&c](XPLORECLASS& xplore) {
      xplore.ALLPREVIEW = 0;
      if (c.font_size) xplore.ListBox()->Set(Prop::FontSize, c.font_size);
    };
    TestDriver ui;
    const std::vector<std::string> texts = Print(ui, kPrintAll, [&c](DriverControl& list) {
      for (int i = 0; i < c.header_clicks; ++i) list.ClickHeader(1);
    });
    ASSERT_EQ(ui.Prints().size(), 1u);
    const report::PageImage& page = ui.Prints()[0].pages->pages.at(0);
    EXPECT_EQ(HeaderValue(page, "Size:"), c.size);
    EXPECT_EQ(HeaderValue(page, "Order:"), c.order);
  }
}

TEST_F(XplorePrintTest, WithoutAPreviewerOfTheBrowsesOwnNothingPrints) {
  ui_.AnswerMessage(BUTTON_OK);
  Print(ui_, kPrintAll);
  EXPECT_TRUE(ui_.Prints().empty());
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0].caption, "Xplore.MyPreview Base Method");
}

}  // namespace
}  // namespace vx::test
