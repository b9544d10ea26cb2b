// How an entry's picture reads what the user typed, in words the user can check.
//
// A date or time entry stores what its picture reads from the typed text (DEFORMAT); a text the
// picture cannot read would be stored as no date or no time. These functions let a form tell
// such a text from an empty one, say in its tip in which order a date entry reads numbers, show
// the date it read in words once the field is left, and name the order when it refuses a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// False when `picture` is a date or time picture and the text, not blank, reads as no date or
// no time; true for every other text and picture.
bool PictureReads(std::string_view text, std::string_view picture);

// The way a date picture reads typed numbers, with an example in the picture itself:
// "day/month/year, as 14/03/2027, or year-month-day, as 2027-03-14". Empty for a picture that
// is no date.
std::string DateReadingHint(std::string_view picture);

// A date in words, so that a day and month read the wrong way round are seen at once:
// "Sunday 14 March 2027"; empty for no date.
std::string DateInWords(std::int32_t date);

// The tip of a date entry: the date read, in words, when there is one, then the hint.
std::string DateEntryTip(std::int32_t date, std::string_view picture);

// The message that refuses an entry its picture cannot read, naming the field by `label`.
std::string UnreadableEntryMessage(std::string_view label, std::string_view picture);

}  // namespace vx
