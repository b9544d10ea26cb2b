/*
 * Turns a date or time picture into checks and user-facing text: PictureReads parses the picture
 * and deformats the typed text, DateReadingHint names the picture's field order and formats a
 * fixed example date with it, and DateEntryTip and UnreadableEntryMessage wrap that hint in a tip
 * or a refusal. No state is shared between calls, and each call parses the picture afresh.
 */
#include "runtime/entry_reading.h"

#include <optional>

#include "runtime/calendar_names.h"
#include "runtime/dates.h"
#include "runtime/picture.h"
#include "runtime/text_functions.h"

namespace vx {
namespace {

std::string_view FieldName(char field) {
  // Any field other than 'd' or 'm' is named year.
  return field == 'd' ? "day" : field == 'm' ? "month" : "year";
}

// The day every hint shows: its day cannot be taken for a month.
constexpr int kExampleMonth = 3, kExampleDay = 14, kExampleYear = 2027;

}  // namespace

bool PictureReads(std::string_view text, std::string_view picture) {
  // Blank text counts as read, so an empty entry is never refused; a picture that does not parse,
  // or is neither date nor time, also passes.
  if (CLIP(text).empty()) return true;
  const std::optional<Picture> p = ParsePicture(picture);
  if (!p) return true;
  if (p->kind == PictureKind::Date) return DeformatDateText(text, *p) != 0;
  if (p->kind == PictureKind::Time) return DeformatTimeText(text, *p) != 0;
  return true;
}

std::string DateReadingHint(std::string_view picture) {
  const std::optional<Picture> p = ParsePicture(picture);
  if (!p || p->kind != PictureKind::Date) return "";
  // An order of "dmy" gives the names "day/month/year".
  const std::string order = DateFieldOrder(*p);
  std::string names;
  for (const char field : order) {
    if (!names.empty()) names += '/';
    names += FieldName(field);
  }
  Picture shown = *p;
  shown.blank_zero = false;
  shown.zero_pad = true;  // "03/14/2027": two places for the month, as typed
  const std::string example =
      CLIP(LEFT(FormatDateValue(DATE(kExampleMonth, kExampleDay, kExampleYear), shown)));
  std::string hint = names + ", as " + example;
  // The year-month-day form is offered only when the picture does not already read in that order
  // and has a day field.
  if (order != "ymd" && order.find('d') != std::string::npos)
    hint += ", or year-month-day, as 2027-03-14";
  return hint;
}

std::string DateInWords(std::int32_t date) {
  const YearMonthDay ymd = SplitDate(date);
  // No date gives an empty string, which DateEntryTip takes as nothing to show before the hint.
  if (date <= 0 || ymd.year == 0) return "";
  return std::string(WeekdayName(WeekDay(date))) + " " + std::to_string(ymd.day) + " " +
         std::string(MonthName(ymd.month)) + " " + std::to_string(ymd.year);
}

std::string DateEntryTip(std::int32_t date, std::string_view picture) {
  const std::string hint = DateReadingHint(picture);
  if (hint.empty()) return "";
  const std::string words = DateInWords(date);
  return (words.empty() ? std::string() : "Read as " + words + ". ") + "Type the date " + hint +
         ".";
}

std::string UnreadableEntryMessage(std::string_view label, std::string_view picture) {
  const std::string name = "\"" + CLIP(label) + "\"";
  const std::optional<Picture> p = ParsePicture(picture);
  if (p && p->kind == PictureKind::Date)
    return name + " cannot be read as a date. Type it " + DateReadingHint(picture) + ".";
  if (p && p->kind == PictureKind::Time)
    return name + " cannot be read as a time. Type hours and minutes, as 9:30, 21:30 or 9:30PM.";
  return name + " cannot be read.";
}

}  // namespace vx
