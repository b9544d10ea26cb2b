// Reading script lines: every keyword and the fields it fills, the WAIT forms, the START
// options, file action names and line splitting.
#include "program/script_engine/read_script_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program/script_engine/script_step_wording.h"
#include "tests/program/script_test_support.h"

namespace vx {
namespace {

using test::Dump;
using test::Step;

// The step a line should give: an action and the fields a setter fills.
struct LineCase {
  // The raw script text handed to ReadScriptLine, which may carry leading blanks, quotes and mixed
  // case.
  std::string_view line;
  // The expected record, built by Step from an action name and a setter; any field the setter
  // leaves alone must stay at the value Step gives it.
  SCRIPTING_RECORD step;
};

// Checks each case in order and tags every failure with the line's text, so one bad case does not
// hide the others in the list.
void ExpectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    const ScriptTextLine read = ReadScriptLine(c.line);
    // A known keyword must never be flagged unknown, even when its arguments are empty or odd.
    EXPECT_FALSE(read.unknown) << c.line;
    // Whole records are compared through Dump, so a field the reader fills by mistake fails the
    // case just as a missing field does.
    EXPECT_EQ(Dump(read.step), Dump(c.step)) << c.line;
  }
}

// One line per keyword, checking which record field each positional argument lands in; the field
// names are shared between actions, so the same field holds different things per keyword.
TEST(ReadScriptLine, EveryKeywordFillsItsFields) {
  ExpectLines({
      {"DISPLAY \"Back up now\" Reminder OK", Step("Display Message",
                                                   [](auto& s) {
                                                     // For DISPLAY the message goes to
                                                     // DDEApplicationName, the second argument to
                                                     // DDEApplicationTopic and the third to
                                                     // FocusOnWindow.
                                                     s.DDEApplicationName = "Back up now";
                                                     s.DDEApplicationTopic = "Reminder";
                                                     s.FocusOnWindow = "OK";
                                                     // A DISPLAY without the /MODAL switch reads with
                                                     // SecondsToWait set to 1; the modal cases below
                                                     // leave it at 0.
                                                     s.SecondsToWait = 1;
                                                   })},
      {"EXIT", Step("Exit Script")},
      {"close notepad.exe", Step("Close Program", [](auto& s) { s.Command = "notepad.exe"; })},
      {"START \"C:\\Tools\\run.exe\" C:\\Work", Step("Start Program",
                                                     [](auto& s) {
                                                       // The quoted program path is unquoted, and the next
                                                       // argument becomes the working folder in Path.
                                                       s.Command = "C:\\Tools\\run.exe";
                                                       s.Path = "C:\\Work";
                                                     })},
      {"KEYS [CTRL-S]", Step("Send Keys", [](auto& s) { s.Keystrokes = "[CTRL-S]"; })},
      {"DDE Progman Progman \"[ShowGroup(1)]\"", Step("DDE (Dynamic Data Exchange)",
                                                      [](auto& s) {
                                                        s.DDEApplicationName = "Progman";
                                                        s.DDEApplicationTopic = "Progman";
                                                        s.DDECommand = "[ShowGroup(1)]";
                                                      })},
      {"FOCUS \"Untitled - Editor\" Hello", Step("Set Focus",
                                                 [](auto& s) {
                                                   s.FocusOnWindow = "Untitled - Editor";
                                                   s.WaitForWindow = "Hello";
                                                 })},
      {"FILE copy a.txt, b.txt", Step("File Actions",
                                      [](auto& s) {
                                        // The verb word is turned into its full action name, and
                                        // the two comma-separated paths fill Command and Path.
                                        s.DDEType = "Copy";
                                        s.Command = "a.txt";
                                        s.Path = "b.txt";
                                      })},
      {"EMAIL 17", Step("Send Email", [](auto& s) { s.EmailID = 17; })},
      {"SET [Count] 5", Step("Set Value",
                             [](auto& s) {
                               // SET stores the target first in Path and the value in Command, the
                               // reverse of the field order most other keywords use.
                               s.Path = "[Count]";
                               s.Command = "5";
                             })},
      {"IF [Count] > 3", Step("If Value...",
                              [](auto& s) {
                                s.Command = "[Count]";
                                // The comparison operator is kept as text in WindowTitleToCheckFor
                                // and the right-hand operand in WaitForWindow.
                                s.WindowTitleToCheckFor = ">";
                                s.WaitForWindow = "3";
                              })},
      {"SCRIPT next.vxs j", Step("Start Script",
                                 [](auto& s) {
                                   s.Command = "next.vxs";
                                   // The one-letter mode "j" is expanded to the full wording of
                                   // the mode; see ScriptModes for the other forms.
                                   s.Path = "Jump to (Execute and skip)";
                                 })},
      {"WAIT 5", Step("Wait", [](auto& s) { s.SecondsToWait = 5; })},
      {"IFWINDOW Calculator 0", Step("If Window...",
                                     [](auto& s) {
                                       // IFWINDOW and IFNOTWINDOW share one action and differ only
                                       // in WindowExistance.
                                       s.WindowExistance = "Exists";
                                       s.WindowTitleToCheckFor = "Calculator";
                                       // The trailing argument is kept as text, not read as a
                                       // number.
                                       s.FocusOnWindow = "0";
                                     })},
      {"IFNOTWINDOW Calculator", Step("If Window...",
                                      [](auto& s) {
                                        s.WindowExistance = "Does not exist";
                                        s.WindowTitleToCheckFor = "Calculator";
                                      })},
      {"IFTIME 60", Step("If Time Elapsed...",
                         [](auto& s) {
                           // IFTIME means greater than and IFTIMELESS means less than; the seconds
                           // go to TimeElapsed as a number.
                           s.IfTimeElapsed = "Greater than";
                           s.TimeElapsed = 60;
                         })},
      {"IFTIMELESS 30", Step("If Time Elapsed...",
                             [](auto& s) {
                               s.IfTimeElapsed = "Less than";
                               s.TimeElapsed = 30;
                             })},
      {"END", Step("...End If")},
      {"COMMENT \"say hello\"", Step("Comment", [](auto& s) { s.Command = "say hello"; })},
      {"! note", Step("Comment", [](auto& s) { s.Command = "note"; })},
      {"   end", Step("...End If")},  // indentation and case do not matter
  });
}

// A line of only blanks counts as blank, not unknown; an unknown keyword is still split into
// keyword and arguments.
TEST(ReadScriptLine, BlankAndUnknownLines) {
  EXPECT_TRUE(ReadScriptLine("").blank);
  EXPECT_TRUE(ReadScriptLine("    ").blank);

  const ScriptTextLine unknown = ReadScriptLine("JUMP to \"the end\"");
  EXPECT_TRUE(unknown.unknown);
  EXPECT_EQ(unknown.keyword, "JUMP");
  EXPECT_EQ(unknown.arguments, "to \"the end\"");
  // The step carries only the keyword as its action, with no argument copied into any field.
  EXPECT_EQ(Dump(unknown.step), Dump(Step("JUMP")));  // the keyword as typed, nothing else

  // A tab is not a blank, so it does not end the keyword.
  EXPECT_TRUE(ReadScriptLine("KEYS\tabc").unknown);
}

// The /MODAL switch is found without regard to case and is removed from the argument it sits in; a
// modal step keeps SecondsToWait at 0.
TEST(ReadScriptLine, DisplayModalSwitch) {
  ExpectLines({
      {"DISPLAY Hi \"\" \"\" \"/MODAL\"",
       Step("Display Message", [](auto& s) { s.DDEApplicationName = "Hi"; })},
      {"DISPLAY Hi /modal", Step("Display Message", [](auto& s) { s.DDEApplicationName = "Hi"; })},
      {"DISPLAY Hi Title /Modal", Step("Display Message",
                                       [](auto& s) {
                                         // An empty quoted argument is read as empty rather than
                                         // skipped, so the switch in the fourth slot fills no
                                         // field.
                                         s.DDEApplicationName = "Hi";
                                         s.DDEApplicationTopic = "Title";
                                       })},
      // The switch counts anywhere after the message, inside another argument too ...
      {"DISPLAY Hi \"Note /modal\" Ok", Step("Display Message",
                                             [](auto& s) {
                                               s.DDEApplicationName = "Hi";
                                               s.DDEApplicationTopic = "Note /modal";
                                               s.FocusOnWindow = "Ok";
                                             })},
      {"DISPLAY Hi T B x/MODAL", Step("Display Message",
                                      [](auto& s) {
                                        // The switch glued to the end of the fourth argument still
                                        // counts, and that argument is dropped.
                                        s.DDEApplicationName = "Hi";
                                        s.DDEApplicationTopic = "T";
                                        s.FocusOnWindow = "B";
                                      })},
      // ... but not in the message, so a message that mentions it reads back as written.
      {"DISPLAY \"use /modal here\" T", Step("Display Message",
                                             [](auto& s) {
                                               s.DDEApplicationName = "use /modal here";
                                               s.DDEApplicationTopic = "T";
                                               s.SecondsToWait = 1;
                                             })},
  });
}

// DDEApplicationName holds the wait mode; it stays empty unless both a time and a title are given
// or a mode word is written.
TEST(ReadScriptLine, WaitForms) {
  ExpectLines({
      // Only a number: that many seconds, no mode.
      {"WAIT 10", Step("Wait", [](auto& s) { s.SecondsToWait = 10; })},
      // Only a window title: 0 seconds, no mode.
      {"WAIT Calculator", Step("Wait", [](auto& s) { s.WaitForWindow = "Calculator"; })},
      // A number and a title, or a title, empty contents and a number: both.
      {"WAIT 10 Calculator 0", Step("Wait",
                                    [](auto& s) {
                                      // A number first and a title after give the mode "Both"; a
                                      // fourth argument goes to FocusOnWindow.
                                      s.DDEApplicationName = "Both";
                                      s.SecondsToWait = 10;
                                      s.WaitForWindow = "Calculator";
                                      s.FocusOnWindow = "0";
                                    })},
      {"WAIT Calculator \"\" 10", Step("Wait",
                                       [](auto& s) {
                                         s.DDEApplicationName = "Both";
                                         s.SecondsToWait = 10;
                                         s.WaitForWindow = "Calculator";
                                       })},
      // A mode word keeps its case.
      {"WAIT either 20 \"Save As\" name", Step("Wait",
                                               [](auto& s) {
                                                 // A leading word that is neither a number nor empty
                                                 // is read as the mode, then seconds, title and focus
                                                 // follow in that order.
                                                 s.DDEApplicationName = "either";
                                                 s.SecondsToWait = 20;
                                                 s.WaitForWindow = "Save As";
                                                 s.FocusOnWindow = "name";
                                               })},
      // An empty first argument followed by digits: the mode is empty, then seconds, title.
      {"WAIT \"\" 20 \"Save As\"", Step("Wait",
                                        [](auto& s) {
                                          // With an empty mode the next argument is seconds only
                                          // because it is all digits.
                                          s.SecondsToWait = 20;
                                          s.WaitForWindow = "Save As";
                                        })},
      {"WAIT \"\" 0 42", Step("Wait", [](auto& s) { s.WaitForWindow = "42"; })},
      // Negative seconds (from an imported file) keep the same form, so they read back.
      {"WAIT \"\" -5 \"\" Wait", Step("Wait",
                                      [](auto& s) {
                                        // The leading minus sign still counts as digits here, so
                                        // -5 reads as seconds and the empty title stays empty.
                                        s.SecondsToWait = -5;
                                        s.FocusOnWindow = "Wait";
                                      })},
      // An empty first argument without digits after it is still the title form.
      {"WAIT \"\" \"\" 10", Step("Wait", [](auto& s) { s.SecondsToWait = 10; })},
      {"WAIT", Step("Wait")},
  });
}

// Options are NAME=value words or slash switches anywhere after START; the folder slot may be an
// empty quote.
TEST(ReadScriptLine, StartOptions) {
  ExpectLines({
      {"START run.exe \"\" WAIT=30 PRIORITY=3 MODE=7 ACTION=print /TRANSLATE",
       Step("Start Program",
            [](auto& s) {
              // Traced through the cases below, each option puts one character at a fixed place in
              // DDEApplicationName: the wait flag first, priority second, mode third, /TRANSLATE
              // fourth, with blanks before any later one that is set.
              s.Command = "run.exe";
              // The wait value itself is stored as a number in TimeElapsed.
              s.TimeElapsed = 30;
              s.DDEApplicationName = "1371";
              // A known ACTION verb is stored in title case whatever case was typed.
              s.DDEApplicationTopic = "Print";
            })},
      {"START run.exe PRIORITY=3 ACTION=print", Step("Start Program",
                                                     [](auto& s) {
                                                       s.Command = "run.exe";
                                                       // Priority alone leaves one blank before its digit,
                                                       // since the wait slot before it is unset.
                                                       s.DDEApplicationName = " 3";
                                                       s.DDEApplicationTopic = "Print";
                                                     })},
      // Options are found inside the quoted program name too.
      {"START \"x /translate\"", Step("Start Program",
                                      [](auto& s) {
                                        s.Command = "x /translate";
                                        s.DDEApplicationName = "   1";
                                      })},
      // An option standing where the folder goes is not taken for the folder.
      {"START a.exe mode=2", Step("Start Program",
                                  [](auto& s) {
                                    s.Command = "a.exe";
                                    s.DDEApplicationName = "  2";
                                  })},
      // Unknown verbs: up to the first blank of the next seven characters, in upper case;
      // seven letters with no blank among them give no verb.
      {"START a \"\" ACTION=runas", Step("Start Program",
                                         [](auto& s) {
                                           s.Command = "a";
                                           // RUNAS is not a known verb, so it is kept in upper
                                           // case: five letters followed by the end of the line,
                                           // within the seven-character window.
                                           s.DDEApplicationTopic = "RUNAS";
                                         })},
      {"START a \"\" ACTION=compile", Step("Start Program", [](auto& s) { s.Command = "a"; })},
      {"START a ACTION=explore MODE=2", Step("Start Program",
                                             [](auto& s) {
                                               s.Command = "a";
                                               s.DDEApplicationName = "  2";
                                               s.DDEApplicationTopic = "Explore";
                                             })},
      // At most five characters of the wait are read.
      {"START a WAIT=1234567", Step("Start Program",
                                    [](auto& s) {
                                      s.Command = "a";
                                      s.DDEApplicationName = "1";
                                      // Only 12345 of the seven digits are read, and the wait flag
                                      // still sets the first character of DDEApplicationName.
                                      s.TimeElapsed = 12345;
                                    })},
  });
}

TEST(ReadScriptLine, FileActionsAndTransfers) {
  ExpectLines({
      {"FILE ftp local.txt /remote.txt ftp.example.org alice secret",
       Step("File Actions",
            [](auto& s) {
              // The bare word "ftp" picks FTP Download; the host goes to DDEApplicationName.
              s.DDEType = "FTP Download";
              s.Command = "local.txt";
              s.Path = "/remote.txt";
              s.DDEApplicationName = "ftp.example.org";
              // User and password share DDEApplicationTopic: the user is padded with blanks to 128
              // characters, five letters plus 123 blanks, and the password follows.
              s.DDEApplicationTopic = std::string("alice") + std::string(123, ' ') + "secret";
            })},
      {"FILE \"http download\" page.htm http://example.org/ host",
       Step("File Actions",
            [](auto& s) {
              // A quoted verb may hold a blank, and an HTTP download reads the host but no user or
              // password here.
              s.DDEType = "HTTP Download";
              s.Command = "page.htm";
              s.Path = "http://example.org/";
              s.DDEApplicationName = "host";
            })},
      // Words that are not file actions copy; a copy reads no host.
      {"FILE frobnicate a b c", Step("File Actions",
                                     [](auto& s) {
                                       // An unrecognised verb falls back to Copy, and the third
                                       // path is dropped because a copy reads no host.
                                       s.DDEType = "Copy";
                                       s.Command = "a";
                                       s.Path = "b";
                                     })},
  });
}

// Verb words match without regard to case; many actions accept shorter forms that drop the leading
// words.
TEST(FileVerbName, EveryWrittenForm) {
  // Each pair is the verb as written and the action name FileVerbName must return for it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"copy", "Copy"},
      {"Rename", "Rename"},
      {"RECYCLE", "Recycle"},
      {"move", "Move"},
      {"delete", "Delete"},
      {"make directory", "Make Directory"},
      {"make", "Make Directory"},
      {"Remove Directory", "Remove Directory"},
      {"remove", "Remove Directory"},
      {"get file date", "Get File Date"},
      {"file date", "Get File Date"},
      {"date", "Get File Date"},
      {"Get File Time", "Get File Time"},
      {"file time", "Get File Time"},
      {"time", "Get File Time"},
      {"get file size", "Get File Size"},
      {"file size", "Get File Size"},
      {"size", "Get File Size"},
      {"log windows", "Log Windows"},
      {"if file exists", "If File Exists"},
      {"file exists", "If File Exists"},
      {"exists", "If File Exists"},
      {"ftpupload", "FTP Upload"},
      {"ftp upload", "FTP Upload"},
      {"ftpdownload", "FTP Download"},
      {"ftp download", "FTP Download"},
      {"ftp", "FTP Download"},
      {"httpdownload", "HTTP Download"},
      {"http download", "HTTP Download"},
      {"http", "HTTP Download"},
      {"", "Copy"},
      {"copy it", "Copy"},
      {"logwindows", "Copy"},
  };
  // The last three cases show the fallback: empty text, extra words after a verb, and a joined
  // form that only FTP and HTTP accept all give Copy.
  for (const auto& [written, name] : cases) EXPECT_EQ(FileVerbName(written), name) << written;
}

// The mode word after the script name is matched by its first letter or full word without regard
// to case, and an unrecognised word is kept as typed.
TEST(ReadScriptLine, ScriptModes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"SCRIPT s.vxs i", "Insert (Execute and continue)"},
      {"SCRIPT s.vxs Jump", "Jump to (Execute and skip)"},
      {"SCRIPT s.vxs append", "Append"},
      {"SCRIPT s.vxs other", "other"},
      {"SCRIPT s.vxs", ""},
  };
  // The clipped Path is compared, so a mode of "" means no mode argument was given.
  for (const auto& [line, mode] : cases)
    EXPECT_EQ(ReadScriptLine(line).step.Path.clipped(), mode) << line;
}

// A bracketed key group is taken as one argument even when it holds a blank, and words after it
// are ignored.
TEST(ReadScriptLine, KeysInBracketsStayWhole) {
  EXPECT_EQ(ReadScriptLine("KEYS [CTRL-ALT-DEL]").step.Keystrokes.clipped(), "[CTRL-ALT-DEL]");
  EXPECT_EQ(ReadScriptLine("KEYS [My Value] ignored").step.Keystrokes.clipped(), "[My Value]");
}

// CR LF, a lone LF and a lone CR each end a line, and an empty line between endings is kept.
TEST(SplitScriptLines, EveryLineEnding) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitScriptLines("A\r\nB\r\n"), (Lines{"A", "B"}));
  EXPECT_EQ(SplitScriptLines("A\nB\n"), (Lines{"A", "B"}));  // bare LF, as Linux programs write
  EXPECT_EQ(SplitScriptLines("A\rB"), (Lines{"A", "B"}));
  EXPECT_EQ(SplitScriptLines("A\r\n\r\nB"), (Lines{"A", "", "B"}));  // a blank line keeps its place
  EXPECT_EQ(SplitScriptLines("A\n\nB"), (Lines{"A", "", "B"}));
  // Leading blanks are stripped from each line, trailing blanks are kept, and a line of only
  // blanks becomes empty.
  EXPECT_EQ(SplitScriptLines("  A\r\n   \r\n  B  "), (Lines{"A", "", "B  "}));
  // Empty input gives no lines at all, not one empty line.
  EXPECT_EQ(SplitScriptLines(""), Lines{});

  // A line three times the limit is cut so the first piece is exactly kScriptLineLimit characters
  // long.
  const std::string long_line(3 * kScriptLineLimit, 'x');
  EXPECT_EQ(SplitScriptLines(long_line).front().size(), kScriptLineLimit);
}

// Older wordings of actions and option values are rewritten in place to the current wording;
// values with no rewrite are left as they are.
TEST(NormaliseScriptStep, RewritesWording) {
  struct Case {
    SCRIPTING_RECORD in, out;
  };
  // Each case pairs a record as stored with the record NormaliseScriptStep must leave; Wait modes
  // map "and" to Both and "OR" to Either whatever the action's exact name.
  const Case cases[] = {
      {Step("Send Keystrokes"), Step("Send Keys")},
      {Step("If Window...", [](auto& s) { s.WindowExistance = "Window Exists"; }),
       Step("If Window...", [](auto& s) { s.WindowExistance = "Exists"; })},
      {Step("If Window...", [](auto& s) { s.WindowExistance = "Window Doesn't Exist"; }),
       Step("If Window...", [](auto& s) { s.WindowExistance = "Does not exist"; })},
      {Step("If Time Elapsed...", [](auto& s) { s.IfTimeElapsed = "Is Greater Than"; }),
       Step("If Time Elapsed...", [](auto& s) { s.IfTimeElapsed = "Greater than"; })},
      {Step("If Time Elapsed...", [](auto& s) { s.IfTimeElapsed = "Is Less Than"; }),
       Step("If Time Elapsed...", [](auto& s) { s.IfTimeElapsed = "Less than"; })},
      {Step("Wait", [](auto& s) { s.DDEApplicationName = "and"; }),
       Step("Wait", [](auto& s) { s.DDEApplicationName = "Both"; })},
      {Step("Wait...", [](auto& s) { s.DDEApplicationName = "OR"; }),
       Step("Wait...", [](auto& s) { s.DDEApplicationName = "Either"; })},
      {Step("Wait", [](auto& s) { s.DDEApplicationName = "sometimes"; }),
       Step("Wait", [](auto& s) { s.DDEApplicationName = "sometimes"; })},
  };
  // The step is copied before normalising because the cases are const and NormaliseScriptStep
  // changes its argument.
  for (const Case& c : cases) {
    SCRIPTING_RECORD step = c.in;
    NormaliseScriptStep(step);
    EXPECT_EQ(Dump(step), Dump(c.out));
  }
  // The overload for template details rewrites Action the same way as for script steps.
  SCRIPTTEMPLATEDETAILS_RECORD detail;
  detail.Action = "Send Keystrokes";
  detail.WIZ_ID = 4;
  NormaliseScriptStep(detail);
  EXPECT_EQ(detail.Action.str(), "Send Keys");
}

}  // namespace
}  // namespace vx
