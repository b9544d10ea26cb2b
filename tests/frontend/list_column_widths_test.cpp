// Widths of pictures and dialog units are measured once per font and kept: whatever order the
// questions come in, each font answers with its own measurement, as a fresh one would.
#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/qt/list_column_widths.h"
#include "runtime/dates.h"
#include "runtime/pictures.h"
#include "tests/frontend/qt_test_support.h"

namespace vx {
namespace {

using qt::DialogCharWidth;
using qt::PictureWidth;

int Advance(const QFontMetrics& metrics, const std::string& text) {
  return metrics.horizontalAdvance(QString::fromStdString(text));
}

// The answers measured afresh, text by text.
double Letters(const QFontMetrics& metrics) {
  return std::ceil(metrics.horizontalAdvance(
                       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                   52.0);
}

int WidestDate(const QFontMetrics& metrics, const std::string& picture) {
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 22; day <= 28; ++day)
      widest = std::max(widest, Advance(metrics, FORMAT(DATE(month, day, 2028), picture)));
  }
  return widest;
}

// A number picture's text with every digit an 8, the widest digit.
int WidestNumber(const QFontMetrics& metrics, const std::string& picture) {
  std::string eights = FORMAT(std::string_view("1"), picture);
  std::replace_if(
      eights.begin(), eights.end(), [](char c) { return c >= '0' && c <= '9'; }, '8');
  while (!eights.empty() && eights.back() == ' ') eights.pop_back();
  return Advance(metrics, eights);
}

class ListColumnWidthsTest : public test::QtApplicationTest {};

TEST_F(ListColumnWidthsTest, EachFontAnswersWithItsOwnWidthsInAnyOrder) {
  QFont base;
  QFont large = base;
  large.setPointSizeF(base.pointSizeF() * 2);
  QFont bold = base;
  bold.setBold(true);
  const std::vector<QFontMetrics> fonts = {QFontMetrics(base), QFontMetrics(large),
                                           QFontMetrics(bold)};
  ASSERT_NE(Letters(fonts[0]), Letters(fonts[1]));

  // Round after round, fonts in turn and in reverse: a width kept for the wrong font shows.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      const QFontMetrics& m = fonts[round % 2 ? fonts.size() - 1 - i : i];
      SCOPED_TRACE("round " + std::to_string(round) + ", font " + std::to_string(i));
      EXPECT_EQ(DialogCharWidth(m), Letters(m));
      EXPECT_EQ(PictureWidth("@d3", m, 40), WidestDate(m, "@d3"));
      EXPECT_EQ(PictureWidth("@D17", m, 40), WidestDate(m, "@D17"));
      EXPECT_EQ(PictureWidth("@s20", m, 40), std::lround(20 * Letters(m)));
      EXPECT_EQ(PictureWidth("@s80", m, 40), std::lround(40 * Letters(m)));  // at most 40
      EXPECT_EQ(PictureWidth("@n-9.2", m, 40), WidestNumber(m, "@n-9.2"));
    }
  }
}

TEST_F(ListColumnWidthsTest, MorePicturesThanAreKeptStillMeasureRight) {
  const QFontMetrics metrics{QFont()};
  // Number pictures of every width, twice over: the first ones have been let go by the end.
  for (int pass = 0; pass < 2; ++pass) {
    for (int digits = 1; digits <= 100; ++digits) {
      SCOPED_TRACE(digits);
      const std::string picture = "@n" + std::to_string(digits);
      EXPECT_EQ(PictureWidth(picture, metrics, 40), WidestNumber(metrics, picture));
    }
  }
}

}  // namespace
}  // namespace vx
