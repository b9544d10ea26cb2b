// How a printout's columns share the page: the largest size at which all fit on one line with
// the rest of the width shared out, else the smallest size with only the widest narrowed to
// wrap, and the rightmost left out only when the narrowed ones would be too narrow.
#include "datadll/xplore/xplore_print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Columns whose widest text is `per_point` units wide per point of font size.
PrintColumns LayOut(const std::vector<long>& per_point, long page = 9800) {
  return LayOutPrintColumns(
      per_point.size(), [&](std::size_t column, int size) { return per_point[column] * size; },
      page, 6, 14);
}

std::vector<long> Widths(const PrintColumns& laid) {
  std::vector<long> widths;
  for (const PrintedColumn& c : laid.columns) widths.push_back(c.width);
  return widths;
}

TEST(XplorePrintLayoutTest, ColumnsShareThePageAtTheLargestSizeTheyFitOrWrapTheWidest) {
  const struct {
    const char* what;
    std::vector<long> per_point;
    int size;
    std::vector<long> widths;
    std::vector<bool> narrowed;
  } cases[] = {
      // 14 points: 140 + 280 and two gaps leave 9180, 4590 each.
      {"all fit at the largest size", {10, 20}, 14, {4730, 4870}, {false, false}},
      // 700 a point: 9800 and a gap are too wide at 14; 9100 at 13 fits and takes the 600 left.
      {"a smaller size", {700}, 13, {9700}, {false}},
      // At 6 points 300, 6000, 9000: the narrow one keeps its 300, the others share 9200.
      {"only the widest wrap", {50, 1000, 1500}, 6, {300, 4600, 4600}, {false, true, true}},
      // The second is narrower than the equal share the third leaves: it keeps its width.
      {"a column under the share keeps it",
       {50, 400, 3000},
       6,
       {300, 2400, 6800},
       {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PrintColumns laid = LayOut(c.per_point);
    EXPECT_EQ(laid.size, c.size);
    EXPECT_EQ(Widths(laid), c.widths);
    ASSERT_EQ(laid.columns.size(), c.narrowed.size());
    long x = 0;
    for (std::size_t i = 0; i < laid.columns.size(); ++i) {
      EXPECT_EQ(laid.columns[i].column, i);
      EXPECT_EQ(laid.columns[i].x, x);
      EXPECT_EQ(laid.columns[i].narrowed, c.narrowed[i]) << i;
      x += laid.columns[i].width + kPrintColumnGap;
    }
    EXPECT_EQ(laid.width, x);
    EXPECT_LE(laid.width, 9800);
  }
}

TEST(XplorePrintLayoutTest, OnlyColumnsThatCannotBeNarrowedEnoughAreLeftOutFromTheRight) {
  // Sixteen wide columns: narrowed to kLeastWrapWidth and a gap each, twelve fit.
  const PrintColumns many = LayOut(std::vector<long>(16, 1000));
  EXPECT_EQ(many.size, 6);
  ASSERT_EQ(many.columns.size(), 12u);
  for (const PrintedColumn& c : many.columns) {
    EXPECT_GE(c.width, kLeastWrapWidth);
    EXPECT_TRUE(c.narrowed);
  }
  EXPECT_LE(many.width, 9800);
  // One column wider than the page takes the whole of it and wraps.
  const PrintColumns one = LayOut({100000});
  ASSERT_EQ(one.columns.size(), 1u);
  EXPECT_EQ(one.columns[0].width, 9700);
  EXPECT_TRUE(one.columns[0].narrowed);
  // On a page narrower than the least wrap width the leftmost column still prints.
  EXPECT_EQ(LayOut({1000, 1000}, 500).columns.size(), 1u);
  EXPECT_TRUE(LayOut({}).columns.empty());
}

}  // namespace
}  // namespace vx
