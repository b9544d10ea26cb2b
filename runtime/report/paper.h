// Which paper the reports print on: the one the user and the system name, else US letter.
//
// The program keeps no paper setting of its own, so the paper comes from where the desktop keeps
// it, first found wins:
//   1. $PAPERSIZE, a paper's name ("a4", "letter"), the user's choice for this session;
//   2. the user's papersize file ($XDG_CONFIG_HOME/papersize, else ~/.config/papersize);
//   3. the page size of the locale LC_PAPER resolves to ($LC_ALL, else $LC_PAPER, else $LANG),
//      when that is a real locale installed here (the C and POSIX locales name no country, so
//      they say nothing about paper);
//   4. the system's papersize file ($PAPERCONF, else /etc/papersize);
//   5. US letter.
// A papersize file names the paper on its first line that is not blank or a "#" comment. A name
// that is not a known paper is passed over like a missing one. Every source is read again at
// each call (a report run asks once), so a changed setting counts from the next report.
//
//   report::PaperSize paper = report::SystemPaper();        // A4 in Germany, letter in the US
//   layout.PutOnPaper(paper);                                // runtime/report/report_layout.h
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::report {

// A paper upright, in report units (thousandths of an inch).
struct PaperSize {
  std::string name;  // "A4", "Letter"...; for a size no paper is known by, its size in mm
  long width = 8500;
  long height = 11000;
  bool operator==(const PaperSize&) const = default;
};

PaperSize LetterPaper();
// The paper known by `name` ("A4", "a4", "Letter", "legal"...), without regard to case.
std::optional<PaperSize> PaperNamed(std::string_view name);
// The paper of a size in whole millimetres, as a locale gives it: the known paper within a
// millimetre of it, else a paper of exactly that size.
PaperSize PaperOfMillimetres(int width, int height);

// What each source says, as read: a name as written (empty: none), the locale's page size when
// the locale is a real one and installed.
struct PaperSources {
  std::string environment;          // $PAPERSIZE
  std::string user_file;            // the user's papersize file
  std::optional<PaperSize> locale;  // LC_PAPER's page size
  std::string system_file;          // the system's papersize file
};

// The paper the sources choose, in the order above.
PaperSize ChoosePaper(const PaperSources& sources);
// Reads every source from the environment, the locales and the files.
PaperSources ReadPaperSources();
// The paper this user's reports print on: ChoosePaper(ReadPaperSources()).
PaperSize SystemPaper();

}  // namespace vx::report
