// A long run's pages taken from the page engine as they are finished and kept in the spool:
// the pages read back are the pages a run that kept them all would have made.
#include "runtime/report/page_spool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fixed_string.h"
#include "runtime/report/report_writer.h"

namespace vx::report {
namespace {

// Eight rows a page between a header and a numbered footer, with a group that prints a footer
// and starts a new page when its key changes, so that taking pages midway meets page numbers,
// group breaks and the closing band.
ReportLayout Layout(String<20>& name, int& group) {
  ReportLayout layout;
  layout.title = "Spooled";
  layout.paper_height = 2200;
  layout.top = layout.bottom = 250;
  layout.page_header.Text("Heading", 0, 0);
  layout.page_footer.Text("Page", 0, 0).PageNumber("<<<#", 400, 0, 300);
  layout.detail.String(name, "@s20", 0, 0, 2000);
  GroupBreak by_tens;
  by_tens.key = [&group] { return std::to_string(group); };
  by_tens.header.Text("Group\twith\\odd\ntexts", 0, 0);
  by_tens.footer.Text("End of group", 0, 0);
  by_tens.new_page = true;
  layout.groups.push_back(by_tens);
  layout.closing.Text(" ", 0, 0);
  return layout;
}

// The pages of 53 rows; with `take_every`, taken from the writer every that many rows into a
// spool and read back from it.
PageImageQueue PagesOf53Rows(int take_every) {
  String<20> name;
  int group = 0;
  const ReportLayout layout = Layout(name, group);
  ReportWriter writer(layout);
  PageSpool spool(layout.title);
  for (int i = 1; i <= 53; ++i) {
    name = "Row " + std::to_string(i);
    group = i / 10;
    writer.PrintDetail();
    if (take_every && i % take_every == 0) {
      for (const PageImage& page : writer.TakeFinished()) spool.Add(page);
    }
  }
  PageImageQueue rest = writer.End();
  if (!take_every) return rest;
  EXPECT_GT(spool.size(), 0u) << "pages were taken midway";
  for (const PageImage& page : rest.pages) spool.Add(page);
  return spool.Queue();
}

TEST(PageSpool, PagesTakenMidwayReadBackAsTheRunThatKeptThemAll) {
  const PageImageQueue kept = PagesOf53Rows(0);
  ASSERT_GT(kept.size(), 6u);
  for (int every : {1, 7, 25}) {
    SCOPED_TRACE(every);
    const PageImageQueue spooled = PagesOf53Rows(every);
    EXPECT_EQ(spooled.title, "Spooled");
    ASSERT_EQ(spooled.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(spooled.pages[i], kept.pages[i]) << i;
  }
}

TEST(PageSpool, ReadsAnyPageBackInAnyOrderWhilePagesAreAdded) {
  PageSpool spool;
  EXPECT_TRUE(spool.empty());
  std::vector<PageImage> pages;
  for (int i = 0; i < 5; ++i) {
    PageImage page;
    page.width = 8500 + i;
    for (int j = 0; j <= i; ++j) {
      PageItem item;
      item.text = "Page " + std::to_string(i) + " item " + std::to_string(j);
      item.y = 100 * j;
      page.items.push_back(item);
    }
    pages.push_back(page);
    spool.Add(page);
    EXPECT_EQ(spool.Page(0), pages[0]);  // reading does not disturb the next page's writing
  }
  ASSERT_EQ(spool.size(), 5u);
  for (std::size_t i : {4u, 0u, 2u, 3u, 1u}) EXPECT_EQ(spool.Page(i), pages[i]) << i;
  EXPECT_THROW(spool.Page(5), std::out_of_range);
}

}  // namespace
}  // namespace vx::report
