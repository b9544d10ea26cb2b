// UTF-8 told from other text, and Windows-1252 read as UTF-8: the checks that decide whether an
// imported file is asked about, and the code page's own letters and holes.
#include "runtime/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(TextEncodingTest, WellFormedUtf8IsToldFromEverythingElse) {
  struct Case {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain, \"ASCII\"\r\n", true},
      {"Grüße € 𝄞", true},
      {std::string(kUtf8ByteOrderMark) + "Name", true},
      {"M\xFCller", false},             // Latin-1 ü
      {"\x80 5", false},                // a continuation byte alone
      {"\xC3", false},                  // cut off at the end
      {"\xE2\x82", false},              // cut off at the end
      {"\xC0\xAF", false},              // overlong "/"
      {"\xE0\x80\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // a five-byte form
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(TextEncodingTest, Windows1252ReadsAsItsLettersAndItsHolesAsReplacementCharacters) {
  EXPECT_EQ(Cp1252ToUtf8("M\xFCller, Zo\xEB \x80 5 \x93q\x94 \x96 \x85"),
            "Müller, Zoë € 5 “q” – …");
  EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Cp1252ToUtf8("plain\r\n"), "plain\r\n");
  EXPECT_TRUE(IsUtf8(Cp1252ToUtf8(std::string("\x80\x9F\xA0\xFF"))));
}

}  // namespace
}  // namespace vx
