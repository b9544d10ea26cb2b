/*
 * Checks Trimmed against a table in which each case gives the text, the characters that count as
 * blanks, and the expected result, with blanks inside the text kept.
 */
#include "platform/trimmed.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vx {
namespace {

TEST(Trimmed, ShedsTheNamedBlanksAtBothEndsAndNothingInside) {
  struct Case {
    std::string_view text, blanks, trimmed;
  };
  // A tab stays when only a space is named, and the UTF-8 bytes of the accented letter are kept.
  const Case cases[] = {
      {"", " ", ""},           {"   ", " ", ""},
      {" a b ", " ", "a b"},   {"a", " ", "a"},
      {"\ta\t", " ", "\ta\t"},  // spaces alone by default
      {" \ta \t", " \t", "a"}, {"message\n", " \n", "message"},
      {"\n\n", " \n", ""},     {"  caf\xc3\xa9  ", " ", "caf\xc3\xa9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Trimmed(c.text, c.blanks), c.trimmed) << "[" << c.text << "]";
}

}  // namespace
}  // namespace vx
