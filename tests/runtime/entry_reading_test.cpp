// How a date or time entry reads what the user typed: the reading rule for each order of the
// date pictures, the entry's tip and the message that refuses a text it cannot read.
#include "runtime/entry_reading.h"

#include <string>

#include "runtime/pictures.h"
#include "runtime/window/window.h"
#include "tests/runtime/picture_fixture.h"

namespace vx {
namespace {

using EntryReading = PictureTest;

// Typed texts across the date formats a user can choose: month first (@D2, @D3), day first
// (@D6, @D8), year first (@D10) and the locale's short date (month first here). A year typed
// first is read year-month-day in every one; a day that cannot be a month is never taken for one.
TEST_F(EntryReading, TypedDatesAcrossTheDateFormats) {
  const std::int32_t march14 = DATE(3, 14, 2027);
  const std::int32_t may3 = DATE(5, 3, 1985), march5 = DATE(3, 5, 1985);
  struct Case {
    const char* typed;
    std::int32_t d2, d3, d6, d8, d10, d17;  // 0: refused
  };
  const Case cases[] = {
      {"2027-03-14", march14, march14, march14, march14, march14, march14},
      {"2027/3/14", march14, march14, march14, march14, march14, march14},
      {"14/03/2027", 0, 0, march14, march14, 0, 0},
      {"03/14/2027", march14, march14, 0, 0, 0, march14},
      {"05/03/1985", may3, may3, march5, march5, 0, may3},
      {"14 March 2027", march14, march14, march14, march14, march14, march14},
      {"MAR 14,2027", march14, march14, march14, march14, march14, march14},
      {"14.03.2027", 0, 0, march14, march14, 0, 0},
      {"31/02/2027", 0, 0, 0, 0, 0, 0},
      {"tomorrow", 0, 0, 0, 0, 0, 0},
      {"2027-03", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::pair<const char*, std::int32_t> pictures[] = {{"@D2b", c.d2},   {"@D3b", c.d3},
                                                             {"@D6b", c.d6},   {"@D8b", c.d8},
                                                             {"@D10b", c.d10}, {"@D17b", c.d17}};
    for (const auto& [picture, expected] : pictures) {
      SCOPED_TRACE(picture);
      EXPECT_EQ(DEFORMAT(c.typed, picture), std::to_string(expected));
      EXPECT_EQ(PictureReads(c.typed, picture), expected != 0);
    }
  }
  // Blank is no date, not an unreadable one; texts and numbers are always read.
  EXPECT_TRUE(PictureReads("   ", "@D6b"));
  EXPECT_TRUE(PictureReads("14/03/2027", "@s20"));
  EXPECT_TRUE(PictureReads("9:30", "@T7b"));
  EXPECT_FALSE(PictureReads("14/03/2027", "@T7b")) << "a date typed where the time is";
  EXPECT_FALSE(PictureReads("25:00", "@T1"));
}

TEST_F(EntryReading, TheTipNamesTheOrderAndTheDateReadInWords) {
  EXPECT_EQ(DateReadingHint("@D6b"),
            "day/month/year, as 14/03/2027, or year-month-day, as 2027-03-14");
  EXPECT_EQ(DateReadingHint("@D2"),
            "month/day/year, as 03/14/2027, or year-month-day, as 2027-03-14");
  EXPECT_EQ(DateReadingHint("@D3"),
            "month/day/year, as MAR 14,2027, or year-month-day, as 2027-03-14");
  EXPECT_EQ(DateReadingHint("@D10"), "year/month/day, as 2027/03/14");
  EXPECT_EQ(DateReadingHint("@T7"), "");
  EXPECT_EQ(DateInWords(DATE(3, 14, 2027)), "Sunday 14 March 2027");
  EXPECT_EQ(DateInWords(0), "");
  EXPECT_EQ(DateEntryTip(DATE(5, 3, 1985), "@D2b"),
            "Read as Friday 3 May 1985. Type the date month/day/year, as 03/14/2027, or "
            "year-month-day, as 2027-03-14.");
  EXPECT_EQ(DateEntryTip(0, "@D6b"),
            "Type the date day/month/year, as 14/03/2027, or year-month-day, as 2027-03-14.");
  EXPECT_EQ(UnreadableEntryMessage("Start", "@D3b"),
            "\"Start\" cannot be read as a date. Type it month/day/year, as MAR 14,2027, or "
            "year-month-day, as 2027-03-14.");
  EXPECT_EQ(UnreadableEntryMessage("Time", "@T7b"),
            "\"Time\" cannot be read as a time. Type hours and minutes, as 9:30, 21:30 or 9:30PM.");
}

// An entry keeps a text its picture cannot read, so the user sees what was typed: the variable
// holds no date, the entry says it is unreadable, and a value the program stores shows again.
TEST_F(EntryReading, AnEntryKeepsATextItCannotReadUntilAValueIsStored) {
  std::int32_t date = DATE(1, 2, 2027);
  Window window("Form");
  Control& entry = window.Entry(date, "@D6b");
  window.Display();
  EXPECT_EQ(entry.Get(Prop::Value), " 2/01/2027");
  EXPECT_NE(entry.Get(Prop::Tip).find("Read as Saturday 2 January 2027."), std::string::npos);

  entry.Value("03/14/2027");  // typed month first where the day comes first
  entry.Update();
  window.Display();
  EXPECT_EQ(date, 0);
  EXPECT_TRUE(entry.Unreadable());
  EXPECT_EQ(entry.Get(Prop::Value), "03/14/2027") << "never erased";
  EXPECT_EQ(entry.Get(Prop::Tip).find("Read as"), std::string::npos);

  date = DATE(3, 14, 2027);  // the program stores a date (the date picker's, say)
  window.Display();
  EXPECT_FALSE(entry.Unreadable());
  EXPECT_EQ(entry.Get(Prop::Value), "14/03/2027");

  // The form's own tip stays in front of the reading.
  entry.Tip("When it starts");
  EXPECT_EQ(entry.Get(Prop::Tip).rfind("When it starts\nRead as Sunday 14 March 2027.", 0), 0u);
}

}  // namespace
}  // namespace vx
