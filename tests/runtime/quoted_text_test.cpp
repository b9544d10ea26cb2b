#include "runtime/expression/quoted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/expression/evaluate.h"
#include "runtime/fixed_string.h"

namespace vx {
namespace {

// Texts a user may type or a record may hold that would change a filter if they were pasted in
// unquoted: each must come back from the evaluator as itself, and compare equal only to itself.
const std::vector<std::string> kHostileTexts = {
    "",
    "'",
    "''",
    "O'Brien",
    "' OR 1=1 OR '",
    "x') OR ('1'='1",
    "'; SCH:Disabled = 1",
    "a\\'b",
    "line\nbreak\r\n",
    "UPPER('x')",
    "caf\xc3\xa9 \xe2\x82\xac",
    std::string("nul\0byte", 8),
    "ends with a quote'",
};

TEST(QuotedText, EveryHostileTextIsReadBackAsItself) {
  for (const std::string& text : kHostileTexts) {
    const ExpressionResult read = EvaluateExpression(QuotedText(text));
    ASSERT_TRUE(read.ok) << "[" << text << "]: " << read.error;
    EXPECT_EQ(read.text(), text) << QuotedText(text);
  }
}

TEST(QuotedText, AFilterOnAQuotedTextMatchesThatTextAlone) {
  String<64> field;
  ExpressionBindings bindings;
  bindings.BindText("F", &field);
  for (const std::string& wanted : kHostileTexts) {
    if (wanted.find('\0') != std::string::npos) continue;  // a field holds no NUL
    const Expression filter("F = " + QuotedText(wanted), bindings);
    ASSERT_TRUE(filter.ok()) << "[" << wanted << "]: " << filter.error();
    for (const std::string& held : kHostileTexts) {
      if (held.find('\0') != std::string::npos) continue;
      field = held;
      // Fields compare without their trailing blanks, as the evaluator compares texts.
      const bool same = std::string(field.clipped()) == std::string(String<64>(wanted).clipped());
      EXPECT_EQ(filter.Evaluate().IsTrue(), same) << "[" << wanted << "] against [" << held << "]";
    }
  }
}

TEST(QuotedText, DoublesEveryQuoteAndNothingElse) {
  EXPECT_EQ(QuotedText(""), "''");
  EXPECT_EQ(QuotedText("It's"), "'It''s'");
  EXPECT_EQ(QuotedText("''"), "''''''");
  EXPECT_EQ(QuotedText("a\"b\\c"), "'a\"b\\c'");
}

}  // namespace
}  // namespace vx
