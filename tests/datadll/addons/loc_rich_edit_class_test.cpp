// The rich-text editor over a sample window: saving and loading files and fields, formatting
// from the toolbar, find, printing, and mail merge with values that RTF must escape.
#include "datadll/addons/loc_rich_edit_class.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/dates.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/rich_edit_input.h"
#include "runtime/window/rich_text_rtf.h"
#include "tests/datadll/addons/rich_edit_sample.h"
#include "tests/support/control_place.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_driver.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so the saved bytes compare exactly, with no newline
// translation, against RTF or plain text.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Declared here because the tests below call these helpers, which are defined further down the
// file.
DriverControl RichEditOf(DriverWindow& w);
DriverControl RulerOf(DriverWindow& w);
std::string ShownText(const DriverControl& editor);

// Runs `body` on the sample window's thread and closes the window after it.
void OnSample(TestDriver& ui, const std::function<void(LOCRICHEDITCLASS&)>& body,
              std::string_view text = {}) {
  // The lambda captures `body` and `text` by reference. That holds only because ui.Finish() below
  // waits for the window's thread before OnSample returns.
  ui.Start([&] {
    RunRichEditSample(
        [&](LOCRICHEDITCLASS& editor) {
          body(editor);
          // Clearing MODIFIED before the close is posted keeps the close from raising a save
          // prompt. Without it, any test that changed the document would need an extra answered
          // message box.
          editor.INFO_.MODIFIED = false;  // closing asks nothing
          CurrentWindow()->Post(EVENT_CloseWindow);
        },
        text);
  });
  // Blocks until the sample's thread has ended. Results that `body` wrote into the caller's
  // variables can only be read after this returns.
  ui.Finish();
}

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so concurrent test processes and
    // different tests never share a scratch folder.
    folder_ = fs::temp_directory_path() /
              ("vx-richedit-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers from an earlier run that died before TearDown, so each test starts with an
    // empty folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

RichDocument Letter() {
  // The text holds braces, a tab and a non-ASCII character, each of which RTF has to escape or
  // encode. A round trip therefore checks the writer's escaping as well as the formats.
  RichDocument doc = RichDocument::FromText("Dear friend,\n\tthank you {for} the 5 \u20ac.\nYours");
  // Bolds characters 0 to 4, "Dear". Paragraph 1 gets one tab stop at 720 and paragraph 2 is
  // right-aligned, so a round trip has character and paragraph formats to compare.
  doc.ApplyCharFormat(0, 4, [](RichCharFormat& f) { f.bold = true; });
  doc.Paragraphs()[1].tabs = {720};
  doc.Paragraphs()[2].alignment = RichAlign::Right;
  return doc;
}

TEST_F(RichEditTest, SavedNamesTakeTheirFormatByExtensionAndAnotherExtensionIsRefused) {
  // Each case names the path given to SAVEDOC and the file expected on disk. `rtf` says whether
  // the bytes must parse as RTF or equal the plain text.
  const struct {
    const char* given;
    const char* written;  // empty: refused
    bool rtf;
  } cases[] = {
      {"letter", "letter.rtf", true},
      {"letter.RTF", "letter.RTF", true},
      {"letter.txt", "letter.txt", false},
      {"letter.doc", "", false},
      {"my.folder/letter", "my.folder/letter.rtf", true},  // the dot of a folder is no extension
  };
  // The folder has to exist for the last case, where the dot lies in a folder name and the editor
  // still adds ".rtf".
  fs::create_directories(folder_ / "my.folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    TestDriver ui;
    // A refused name shows one message box. The answer is queued before the window starts so the
    // box does not block the test.
    if (!*c.written) ui.AnswerMessage(BUTTON_OK);
    bool saved = false;
    std::string name;
    OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
      editor.SetDocument(Letter());
      saved = editor.SAVEDOC((folder_ / c.given).string());
      name = editor.FILENAME;
    });
    if (!*c.written) {
      EXPECT_FALSE(saved);
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(ui.Messages()[0].caption, "Save Error");
      // The message must quote the refused extension, e.g. "\".doc\"".
      EXPECT_NE(ui.Messages()[0].text.find("\".doc\""), std::string::npos);
      // A refused save must not leave a file behind under the given name.
      EXPECT_FALSE(fs::exists(folder_ / c.given));
      continue;
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(name, (folder_ / c.written).string());
    const std::string bytes = ReadAll(folder_ / c.written);
    if (c.rtf) {
      ASSERT_TRUE(ReadRtf(bytes).has_value());
      // Compares against a fresh Letter(), so this checks formats as well as text, e.g. that
      // "Dear" stays bold and paragraph 2 stays right-aligned.
      EXPECT_EQ(*ReadRtf(bytes), Letter());
    } else {
      EXPECT_EQ(bytes, Letter().PlainText());
    }
    // The saved file must give no access to others, so the others bits of its permissions are all
    // clear.
    EXPECT_EQ(fs::status(folder_ / c.written).permissions() & fs::perms::others_all,
              fs::perms::none);
  }
}

TEST_F(RichEditTest, AnotherRtfReaderGivesTheSavedFilesText) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unrtf is not installed (scripts/install-deps.sh installs it)";
  // unrtf's text output gives a tab as blanks and a line break and \\u characters as "?", so
  // this letter keeps to ASCII without tabs: what it checks is that RTF's own characters,
  // formats, bullets and the tables stay out of the text.
  RichDocument letter =
      RichDocument::FromText("Dear friend,\nthank you {for} the \\5.\nYours -- me");
  // Characters 0 to 4 ("Dear") become bold and underlined, and 13 to 18 ("thank", after the
  // 13-character first line) get a colour and a font. These formats must not show up as text in
  // the other reader's output.
  letter.ApplyCharFormat(0, 4, [](RichCharFormat& f) { f.bold = f.underline = true; });
  letter.ApplyCharFormat(13, 18, [](RichCharFormat& f) {
    f.color = 0xFF;
    f.font = "Courier New";
  });
  letter.Paragraphs()[2].alignment = RichAlign::Right;
  TestDriver ui;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    // The bullet and the raised run are added only to the copy that is saved. `letter` keeps the
    // text the other reader's output is compared with.
    RichDocument doc = letter;
    doc.ApplyParagraph(0, 0, [](RichParagraph& p) { p.bullet = true; });
    doc.ApplyCharFormat(5, 11, [](RichCharFormat& f) { f.offset = 40; });
    editor.SetDocument(doc);
    ASSERT_TRUE(editor.SAVEDOC((folder_ / "letter.rtf").string()));
  });
  const std::string out = (folder_ / "unrtf.txt").string();
  // Paths are put in single quotes for the shell. unrtf's errors are discarded, and a nonzero exit
  // status fails the test.
  ASSERT_EQ(std::system(("unrtf --text '" + (folder_ / "letter.rtf").string() + "' > '" + out +
                         "' 2>/dev/null")
                            .c_str()),
            0);
  // unrtf heads its text with a comment block of its own ("###" lines) and ends every
  // paragraph with a line break.
  std::string text;
  std::istringstream lines(ReadAll(out));
  for (std::string line; std::getline(lines, line);) {
    // Skips unrtf's own "###" comment lines.
    if (line.rfind("###", 0) == 0) continue;
    text += line + "\n";
  }
  while (!text.empty() && (text.front() == '\n' || text.front() == '-')) text.erase(0, 1);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Only the text is compared. Formats, bullets and font or colour tables must leave nothing of
  // their own in unrtf's plain output.
  EXPECT_EQ(text, letter.PlainText());
}

TEST_F(RichEditTest, AFieldMustBeLongerThanTheRtfText) {
  const std::string rtf = WriteRtf(Letter());
  // Tries lengths one short of the RTF, equal to it, one over it and forty over it. Only the last
  // two fit, because a field must be strictly longer than the RTF text.
  for (const std::size_t length : {rtf.size() - 1, rtf.size(), rtf.size() + 1, rtf.size() + 40}) {
    SCOPED_TRACE(length);
    const bool fits = length > rtf.size();
    TestDriver ui;
    // A field that is too short shows one "Stream Error" box, which is answered in advance.
    if (!fits) ui.AnswerMessage(BUTTON_OK);
    // The field is filled with 'x' so the test does not depend on the field starting out zeroed.
    std::vector<char> field(length, 'x');
    bool saved = false;
    std::optional<RichDocument> loaded;
    OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
      editor.SetDocument(Letter());
      saved = editor.SAVEDOC(field.data(), field.size());
      if (saved) {
        // Clears the editor before loading, so the document checked below comes from the field and
        // is not left over from SetDocument.
        editor.NEWDOC();
        editor.LOADDOC(field.data(), field.size());
        loaded = editor.Document();
      }
    });
    EXPECT_EQ(saved, fits);
    if (!fits) {
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(ui.Messages()[0].caption, "Stream Error");
      continue;
    }
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, Letter());
  }
}

TEST_F(RichEditTest, AFileThatIsNotRtfLoadsAsItsText) {
  // This starts like RTF but has no closing brace, so the reader fails and the bytes load as plain
  // text.
  std::ofstream(folder_ / "broken.rtf") << "{\\rtf1 never closed";
  // The braces and backslash in a .txt file are kept as characters and not read as RTF.
  std::ofstream(folder_ / "notes.txt") << "a {b} \\c";
  TestDriver ui;
  std::string broken, notes;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.LOADDOC((folder_ / "broken.rtf").string());
    broken = editor.Document().PlainText();
    editor.LOADDOC((folder_ / "notes.txt").string());
    notes = editor.Document().PlainText();
  });
  // The broken RTF comes back unchanged as text, including its "{\rtf1" head.
  EXPECT_EQ(broken, "{\\rtf1 never closed");
  EXPECT_EQ(notes, "a {b} \\c");
}

// Opening a folder, a pipe or a device says what it is at once and keeps the document shown.
TEST_F(RichEditTest, OpeningAnythingButAFileSaysWhatItIsAndKeepsTheDocument) {
  // Makes a named pipe with the .rtf extension, so the check has to rest on the file's type and
  // not on its name.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.rtf").c_str(), 0600), 0);
  std::filesystem::create_directory(folder_ / "Letters");
  const std::string names[] = {(folder_ / "pipe.rtf").string(), (folder_ / "Letters").string(),
                               "/dev/zero"};
  TestDriver ui;
  // One OK answer for each of the three refusals: the pipe, the folder and the device.
  for (int i = 0; i < 3; ++i) ui.AnswerMessage(BUTTON_OK);
  std::vector<bool> loaded;
  std::string kept;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.SetDocument(Letter());
    // With nothing to save, a failed load cannot be mistaken for a save prompt, and the three
    // boxes are all load errors.
    editor.INFO_.MODIFIED = false;  // nothing to save first
    for (const std::string& name : names) loaded.push_back(editor.LOADDOC(name));
    kept = editor.Document().PlainText();
  });
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, false}));
  // All three loads fail, and the shown document is still the letter.
  EXPECT_EQ(kept, Letter().PlainText());
  ASSERT_EQ(ui.Messages().size(), 3u);
  // Each message names the path and the kind of file found; e.g. the pipe gives "...: is a pipe
  // (FIFO), not a file".
  EXPECT_EQ(ui.Messages()[0].text,
            "   Error reading file: " + names[0] + ": is a pipe (FIFO), not a file");
  EXPECT_EQ(ui.Messages()[1].text,
            "   Error reading file: " + names[1] + ": is a folder, not a file");
  EXPECT_EQ(ui.Messages()[2].text, "   Error reading file: /dev/zero: is a device, not a file");
}

TEST_F(RichEditTest, TheToolbarFormatsWhatTheUserSelected) {
  TestDriver ui;
  ui.Start([] { RunRichEditSample(); });
  DriverWindow w = ui.WaitWindow("Rich Text Sample");
  int rich = 0;
  // Control numbers start at 1. A number with no control throws, and that is caught and skipped.
  // The search stops at the first rich edit control or after 59.
  for (int n = 1; n < 60 && !rich; ++n) {
    try {
      if (w.ControlNumber(n).Kind() == ControlType::RichEdit) rich = n;
    } catch (const std::exception&) {
    }
  }
  ASSERT_NE(rich, 0);
  DriverControl text = w.ControlNumber(rich);
  const RichDocument typed = RichDocument::FromText("Hello world\nsecond line");
  // The user selects "Hello" and presses B, then puts the caret in "second" and centres it.
  text.Type(WriteRichEditInput({0, 5, WriteRtf(typed)}));
  w.Control("B").Press();
  std::optional<RichDocument> doc = ReadRtf(text.Get(Prop::Value));
  ASSERT_TRUE(doc.has_value());
  EXPECT_TRUE(doc->FormatAt(0).bold);
  // Position 7 is inside "world", which was not selected and stays plain.
  EXPECT_FALSE(doc->FormatAt(7).bold);
  // Caret at 14: "Hello world\n" is 12 characters, so 14 is inside "second" on paragraph 1.
  text.Type(WriteRichEditInput({14, 14, WriteRtf(*doc)}));
  w.Control("&Align:").Choose("Centre");
  // With no selection, the raise acts on the word at the caret. "second" covers positions 12 to
  // 18, so 13 gets offset 40 and 19, in "line", keeps 0.
  w.Control("x\u00b2").Press();  // the word at the caret goes up 2 points
  doc = ReadRtf(text.Get(Prop::Value));
  EXPECT_EQ(doc->Paragraphs()[1].alignment, RichAlign::Center);
  EXPECT_EQ(doc->FormatAt(13).offset, 40);
  EXPECT_EQ(doc->FormatAt(19).offset, 0) << "only the word at the caret";
  EXPECT_EQ(w.Control("Bullets").Disabled(), false);
  w.Control("Bullets").Press();
  doc = ReadRtf(text.Get(Prop::Value));
  EXPECT_TRUE(doc->Paragraphs()[1].bullet);
  // Bullets also indent paragraph 1 by 300.
  EXPECT_EQ(doc->Paragraphs()[1].offset, 300);
  // The toolbar changes left the document modified, so closing shows the "Save Document" box,
  // answered No here.
  ui.AnswerMessage(BUTTON_NO);  // closing asks to save the changed document
  w.Close();
  ui.Finish();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].caption, "Save Document");
}

TEST_F(RichEditTest, AnEditPastTheSizeLimitIsTakenBack) {
  TestDriver ui;
  // Limits the editor to 10 characters before the user types anything.
  ui.Start([] { RunRichEditSample([](LOCRICHEDITCLASS& editor) { editor.LIMITSIZE(10); }); });
  DriverWindow w = ui.WaitWindow("Rich Text Sample");
  DriverControl text = RichEditOf(w);
  text.Type(WriteRichEditInput({5, 5, WriteRtf(RichDocument::FromText("Hello"))}));
  // "Hello world" has 11 characters. The edit is taken back and the control returns to the last
  // text that fit, "Hello".
  text.Type(WriteRichEditInput({11, 11, WriteRtf(RichDocument::FromText("Hello world"))}));
  EXPECT_EQ(ShownText(text), "Hello") << "eleven characters do not fit in ten";
  // "Hello you!" has exactly 10 characters, which the limit allows.
  text.Type(WriteRichEditInput({7, 7, WriteRtf(RichDocument::FromText("Hello you!"))}));
  EXPECT_EQ(ShownText(text), "Hello you!");
  // The caret at 7 lies in "you" (positions 6 to 9), so only that word becomes bold. Position 2,
  // in "Hello", stays plain.
  w.Control("B").Press();  // the word at the caret
  const std::optional<RichDocument> doc = ReadRtf(text.Get(Prop::Value));
  EXPECT_TRUE(doc->FormatAt(7).bold);
  EXPECT_FALSE(doc->FormatAt(2).bold);
  ui.AnswerMessage(BUTTON_NO);
  w.Close();
  ui.Finish();
}

TEST_F(RichEditTest, TabStopsToggleOnTheRulerAndFindWrapsOnlyWhenAsked) {
  TestDriver ui;
  // The third search misses; the answer No leaves the selection where it was. The fourth misses
  // again; Yes wraps to the start.
  ui.AnswerMessage(BUTTON_NO);   // "not found. Continue from start of file?"
  ui.AnswerMessage(BUTTON_YES);  // the same, asked again
  std::vector<int> tabs_once, tabs_twice;
  bool refused_33rd = false;
  long first = -1, missed = -1, wrapped = -1;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.SetDocument(RichDocument::FromText("one two one"));
    // Stops snap down to a step of 150 twips: 1000 / 150 = 6 steps, so the stop is set at 900. A
    // second toggle at 1000 hits the same 900 and clears it.
    editor.TOGGLETABSTOP(1000);
    tabs_once = editor.Document().Paragraphs()[0].tabs;
    editor.TOGGLETABSTOP(1000);
    tabs_twice = editor.Document().Paragraphs()[0].tabs;
    // Sets 32 distinct stops at 300, 600, ..., 9600, all on the 150 grid.
    for (int i = 1; i <= 32; ++i) editor.TOGGLETABSTOP(i * 300);
    // 10200 would be a 33rd stop. It is refused, so the count stays at 32.
    editor.TOGGLETABSTOP(10200);
    refused_33rd = editor.Document().Paragraphs()[0].tabs.size() == 32;
    editor.Select(0, 0);
    // Hits are at 0 and 8 in "one two one". The third search finds none after 8, so the selection
    // stays at 8 until the wrapped search returns to 0.
    if (editor.FINDNEXT("one", true, true)) first = editor.SelStart();
    editor.FINDNEXT("one", true, true);
    if (!editor.FINDNEXT("one", true, true)) missed = editor.SelStart();
    if (editor.FINDNEXT("one", true, true)) wrapped = editor.SelStart();
  });
  EXPECT_EQ(tabs_once, std::vector<int>{900});
  EXPECT_TRUE(tabs_twice.empty());
  EXPECT_TRUE(refused_33rd);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(missed, 8) << "the selection stays on the last hit";
  EXPECT_EQ(wrapped, 0);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0].caption, "Search");
  EXPECT_NE(ui.Messages()[0].text.find("\"one\" not found."), std::string::npos);
}

// The ruler shows the stops of the caret's paragraph; a click sets a stop (snapped down to
// 150 twips) in every selected paragraph, and a click on a stop clears it.
TEST_F(RichEditTest, TheRulerShowsTheCaretParagraphsStopsAndAClickTogglesOne) {
  TestDriver ui;
  ui.AnswerMessage(BUTTON_NO);  // closing: the changed document is not saved
  ui.Start([] { RunRichEditSample(); });
  DriverWindow w = ui.WaitWindow("Rich Text Sample");
  DriverControl text = RichEditOf(w);
  DriverControl ruler = RulerOf(w);
  RichDocument doc = RichDocument::FromText("one\ttab\ntwo\nthree");
  doc.Paragraphs()[0].tabs = {720, 2880};
  doc.Paragraphs()[2].tabs = {300};
  // Caret at 1 in paragraph 0, whose stops the ruler lists separated by "|".
  text.Type(WriteRichEditInput({1, 1, WriteRtf(doc)}));
  EXPECT_EQ(ruler.Value(), "720|2880");
  // "one\ttab\n" is 8 characters and "two\n" is 4, so 14 lies in "three", paragraph 2, with its
  // one stop at 300.
  text.Type(WriteRichEditInput({14, 14, WriteRtf(doc)}));
  EXPECT_EQ(ruler.Value(), "300");
  // Position 9 is in "two", a paragraph without stops, so the ruler is empty.
  text.Type(WriteRichEditInput({9, 9, WriteRtf(doc)}));
  EXPECT_EQ(ruler.Value(), "");

  // From the middle of "two" to "three": both paragraphs take the second paragraph's stops
  // with the new one.
  text.Type(WriteRichEditInput({9, 14, WriteRtf(doc)}));
  // 1510 / 150 = 10 steps, so the stop goes at 1500. It replaces the stops of the caret's
  // paragraph in both selected paragraphs.
  ruler.ClickRuler(1510);
  EXPECT_EQ(ruler.Value(), "1500");
  std::optional<RichDocument> now = ReadRtf(text.Get(Prop::Value));
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->Paragraphs()[1].tabs, (std::vector<int>{1500}));
  EXPECT_EQ(now->Paragraphs()[2].tabs, (std::vector<int>{1500}));
  // Paragraph 0 lay outside the selection and keeps its own stops.
  EXPECT_EQ(now->Paragraphs()[0].tabs, (std::vector<int>{720, 2880}));
  // 1640 / 150 also gives 10 steps, i.e. 1500. The click hits the existing stop and clears it.
  ruler.ClickRuler(1640);  // the same 150-twip step
  EXPECT_EQ(ruler.Value(), "");
  // 100 snaps down to 0, where no stop is set, so the ruler stays empty.
  ruler.ClickRuler(100);  // before the first step: no stop at 0
  EXPECT_EQ(ruler.Value(), "");
  w.Close();
  ui.Finish();
}

// Flat buttons: every registered button, never a list, and the merge window's buttons too.
TEST_F(RichEditTest, FlatButtonsAreTheRegisteredButtonsAndTheMergeWindows) {
  TestDriver ui;
  ui.Start([] {
    RunRichEditSample([](LOCRICHEDITCLASS& editor) {
      editor.FLATBUTTONS(true);
      // MAILMERGE opens its window from inside the sample's start-up, so the merge window is
      // waited on and closed before the sample window.
      editor.MAILMERGE();
    });
  });
  DriverWindow merge = ui.WaitWindow("Mail Merge");
  EXPECT_EQ(merge.Control("View").Get(Prop::Flat), "1");
  merge.Close();
  DriverWindow w = ui.WaitWindow("Rich Text Sample");
  EXPECT_EQ(w.Control("B").Get(Prop::Flat), "1");
  EXPECT_EQ(w.Control("Page Setup...").Get(Prop::Flat), "1");
  // The font list is not a button and gets no flat property at all, so its value is empty and not
  // "0".
  EXPECT_EQ(w.Control("&Font:").Get(Prop::Flat), "") << "a list is no button";
  w.Close();
  ui.Finish();
}

// A read-only editor has no ruler: there is nothing to set stops in.
TEST_F(RichEditTest, AReadOnlyEditorHasNoRuler) {
  TestDriver ui;
  ui.Start([] {
    Window window("Read Only");
    std::string unused;
    const int box = window.Text(unused);
    // Made read-only before INIT, so the editor is built without a ruler.
    window[box].ReadOnly();
    window.Open();
    LOCRICHEDITCLASS editor;
    editor.INIT(window, box, true, "text");
    // Runs the window's event loop until the test closes the window.
    while (window.Accept()) {
    }
  });
  DriverWindow w = ui.WaitWindow("Read Only");
  // FirstOfKind throws std::logic_error when no control of the kind exists, which here proves the
  // ruler is absent.
  EXPECT_THROW(RulerOf(w), std::logic_error);
  EXPECT_NO_THROW(RichEditOf(w));
  w.Close();
  ui.Finish();
}

TEST_F(RichEditTest, PrintingHandsTheDocumentsLinesToThePageEngine) {
  TestDriver ui;
  bool printed = false, empty_printed = true;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.SetDocument(Letter());
    printed = editor.PRINTDOC(false);
    editor.SetDocument(RichDocument{});
    // An empty document prints nothing and returns false, so only the letter's job is recorded.
    empty_printed = editor.PRINTDOC(false);
  });
  EXPECT_TRUE(printed);
  EXPECT_FALSE(empty_printed);
  ASSERT_EQ(ui.Prints().size(), 1u);
  std::string all;
  // Joins the texts of the first page and checks for single words, since the page engine may split
  // lines into separate items.
  for (const std::string& t : ui.Prints()[0].pages->pages.at(0).Texts()) all += t + " ";
  for (const char* word : {"Dear", "friend,", "thank", "{for}", "Yours"})
    EXPECT_NE(all.find(word), std::string::npos) << word << " in " << all;
}

// Paste keeps the formats of formatted text on the clipboard; plain text takes the format of
// what it follows, and RTF our reader cannot take pastes as the plain text beside it.
TEST_F(RichEditTest, PasteKeepsTheFormatsOfFormattedClipboardText) {
  RichDocument piece = RichDocument::FromText("red\nnext");
  piece.ApplyCharFormat(0, 3, [](RichCharFormat& f) {
    f.color = 0x0000FF;
    f.italic = true;
  });
  piece.Paragraphs()[0].alignment = RichAlign::Center;
  const struct {
    const char* name;
    std::string rtf;
    const char* text;
    bool italic;
    RichAlign first_alignment;
  } cases[] = {
      {"formatted", WriteRtf(piece), "Hred\nnextello", true, RichAlign::Center},
      {"plain", "", "Hred\nnextello", false, RichAlign::Left},
      {"not RTF", "no RTF here", "Hred\nnextello", false, RichAlign::Left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDriver ui;
    RichDocument after;
    bool can_paste = false;
    OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
      // The clipboard is set inside the sample's thread, before READINFO reads it into INFO_.
      ClipboardChanged("red\nnext", c.rtf);
      editor.SetDocument(RichDocument::FromText("Hello"), false);
      editor.Select(1, 1);
      editor.READINFO();
      can_paste = editor.INFO_.CANPASTE;
      editor.PASTE();
      after = editor.Document();
      // Empties the clipboard so later cases and tests do not see this case's content.
      ClipboardChanged("");
    });
    EXPECT_TRUE(can_paste);
    EXPECT_EQ(after.PlainText(), c.text);
    EXPECT_EQ(after.FormatAt(1).italic, c.italic);
    EXPECT_EQ(after.FormatAt(1).color, c.italic ? 0x0000FF : 0);
    // Position 9 is the first "e" of "ello", the editor's text after the paste, which stays plain.
    EXPECT_FALSE(after.FormatAt(9).italic) << "the editor's own text stays as it was";
    // The pasted "red" paragraph break ends paragraph 0, so that paragraph takes the pasted
    // paragraph's alignment.
    EXPECT_EQ(after.Paragraphs()[0].alignment, c.first_alignment);
  }
}

// Copy in one editor and Paste in another: the selection arrives with its character formats
// and the settings of the paragraphs whose breaks it holds, and the plain text goes beside it.
TEST_F(RichEditTest, CopyBetweenTwoEditorsKeepsTheFormats) {
  RichDocument source = RichDocument::FromText("Title line\nred words here\nlast");
  // Characters 0 to 5 ("Title") become bold. 11 to 14, "red" after the 11-character first line,
  // get colour, font and size.
  source.ApplyCharFormat(0, 5, [](RichCharFormat& f) { f.bold = true; });
  source.ApplyCharFormat(11, 14, [](RichCharFormat& f) {
    f.color = 0x0000FF;
    f.font = "Courier New";
    f.size = 320;
  });
  source.Paragraphs()[0].alignment = RichAlign::Center;
  source.Paragraphs()[1].start_indent = 720;
  // Clears the clipboard so the checks below see only what Copy wrote.
  ClipboardChanged("");
  TestDriver ui;
  ui.Start([&] {
    // The second editor runs on a thread of its own, started from the first editor's thread.
    START([] { RunRichEditSample({}, {}, "Second Editor"); });
    RunRichEditSample([&](LOCRICHEDITCLASS& editor) {
      editor.SetDocument(source, false);
      // Selects from 2 to 14: "tle line", the break and "red".
      editor.Select(2, 14);  // "tle line\nred"
    });
  });
  DriverWindow first = ui.WaitWindow("Rich Text Sample");
  DriverWindow second = ui.WaitWindow("Second Editor");
  first.Control("Copy").Press();
  // Copy writes the plain text and an RTF form. Both carry the same characters.
  EXPECT_EQ(ui.LastClipboardWrite(), "tle line\nred");
  const std::optional<RichDocument> offered = ReadRtf(ui.LastClipboardRtfWrite());
  ASSERT_TRUE(offered.has_value()) << "formatted text goes beside the plain text";
  EXPECT_EQ(offered->PlainText(), "tle line\nred");

  DriverControl target = RichEditOf(second);
  // The caret sits between "[" and "]", so the paste lands inside the brackets.
  target.Type(WriteRichEditInput({1, 1, WriteRtf(RichDocument::FromText("[]"))}));
  second.Control("Paste").Press();
  const std::optional<RichDocument> pasted = ReadRtf(target.Get(Prop::Value));
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(pasted->PlainText(), "[tle line\nred]");
  // Position 1 is the "t" of "tle", bold from the source's "Title". Position 5, in "line", is not.
  EXPECT_TRUE(pasted->FormatAt(1).bold) << "bold \"tle\"";
  EXPECT_FALSE(pasted->FormatAt(5).bold);
  // Position 10 is the "r" of "red", after "[tle line\n" (10 characters).
  const RichCharFormat red = pasted->FormatAt(10);
  EXPECT_EQ(red.color, 0x0000FF);
  EXPECT_EQ(red.font, "Courier New");
  EXPECT_EQ(red.size, 320);
  // Position 13 is the editor's own "]", which keeps its plain format.
  EXPECT_EQ(pasted->FormatAt(13).color, 0) << "the editor's own \"]\" keeps its format";
  ASSERT_EQ(pasted->Paragraphs().size(), 2u);
  EXPECT_EQ(pasted->Paragraphs()[0].alignment, RichAlign::Center)
      << "the paragraph the copied break ended keeps its settings";
  // The second first: the first's thread runs the program, whose end closes the other down.
  ui.AnswerMessage(BUTTON_NO);  // the pasted document is not saved
  second.Close();
  first.Close();
  ui.Finish();
  // Leaves the clipboard empty for later tests.
  ClipboardChanged("");
}

// An editor in a free area that grows with its window: the registered toolbar controls, with a
// picture or with text alone, keep their place and size; the editor keeps its place and takes
// up the window's growth; the ruler over it keeps its place and height and stays as wide.
TEST_F(RichEditTest, FixButtonsKeepsTheToolbarAndStretchesTheEditorBelowItsRuler) {
  TestDriver ui;
  ui.Start([] { RunFreeRichEditSample(); });
  DriverWindow w = ui.WaitWindow("Free Editor");
  const DriverControl editor = RichEditOf(w), ruler = RulerOf(w);
  // Places are {x, y, width, height}.
  EXPECT_EQ(PlaceOf(ruler), (std::array<long, 4>{2, 20, 296, 14}))
      << "the ruler stands where the placeholder was";
  // The editor starts at y 34, directly under the ruler (20 + 14).
  EXPECT_EQ(PlaceOf(editor), (std::array<long, 4>{2, 34, 296, 164})) << "the editor below it";
  // Grows the area to 600 by 300. Widths stay 4 less than the area's (596) and the editor's height
  // stays 36 less (264), so all the growth goes to the editor.
  w.ControlNumber(1).SizeArea(600, 300);
  // The first toolbar controls keep both place and size after the growth.
  EXPECT_EQ(PlaceOf(w.ControlNumber(2)), (std::array<long, 4>{2, 2, 16, 14}));
  EXPECT_EQ(PlaceOf(w.ControlNumber(3)), (std::array<long, 4>{20, 2, 16, 14}));
  EXPECT_EQ(PlaceOf(w.Control("Find...")), (std::array<long, 4>{40, 2, 50, 14}))
      << "a button without a picture stays as well";
  EXPECT_EQ(PlaceOf(ruler), (std::array<long, 4>{2, 20, 596, 14})) << "the ruler keeps its height";
  EXPECT_EQ(PlaceOf(editor), (std::array<long, 4>{2, 34, 596, 264}));
  // Shrinking to 250 by 150 follows the same rule: 246 wide and 114 high for the editor.
  w.ControlNumber(1).SizeArea(250, 150);  // smaller than at the start
  EXPECT_EQ(PlaceOf(ruler), (std::array<long, 4>{2, 20, 246, 14}));
  EXPECT_EQ(PlaceOf(editor), (std::array<long, 4>{2, 34, 246, 114}));
  w.Close();
  ui.Finish();
}

// The page setup's margins place the printed text and stay for later prints; Cancel, a value
// that is no margin and margins that leave no room change nothing.
TEST_F(RichEditTest, PageSetupMarginsPlaceThePrintedTextAndPersist) {
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);  // "The margins leave no room for the text."
  ui.Start([] {
    RunRichEditSample([](LOCRICHEDITCLASS& editor) {
      editor.SetDocument(RichDocument::FromText("Margins\nmatter"), false);
    });
  });
  DriverWindow w = ui.WaitWindow("Rich Text Sample");
  // Presses Print and returns the smallest x and y among the items on the first page. These are
  // where the text starts, in the same units as the margins times 1000.
  auto printed_left_top = [&] {
    w.Control("Print...").Press();
    const auto& page = ui.Prints().back().pages->pages.at(0);
    long left = 1L << 30, top = 1L << 30;
    for (const report::PageItem& item : page.items) {
      left = std::min(left, item.x);
      top = std::min(top, item.y);
    }
    return std::pair(left, top);
  };
  const auto [left_before, top_before] = printed_left_top();
  // The default left margin of 1.00 prints at 1000.
  EXPECT_EQ(left_before, 1000);

  w.Control("Page Setup...").Press();
  DriverWindow setup = ui.WaitWindow("Page Setup");
  EXPECT_EQ(setup.Control("&Left:").Value(), "1.00");
  setup.Control("&Left:").Type("2.25");
  // "abc" is not a margin, so OK is refused and the window stays open.
  setup.Control("&Top:").Type("abc");
  setup.Control("&OK").Press();  // refused: not a margin
  EXPECT_TRUE(ui.HasWindow("Page Setup"));
  setup.Control("&Top:").Type("7");
  // Top 7 plus bottom 4 leave no room for text on the page. This gives the one message box
  // answered above.
  setup.Control("&Bottom:").Type("4");
  setup.Control("&OK").Press();  // refused: no room left
  EXPECT_TRUE(ui.HasWindow("Page Setup"));
  setup.Control("&Bottom:").Type("1");
  setup.Control("&Top:").Type("1.5");
  setup.Control("&OK").Press();
  EXPECT_FALSE(ui.HasWindow("Page Setup"));
  const auto [left_after, top_after] = printed_left_top();
  EXPECT_EQ(left_after, 2250);
  // Top goes from 1 to 1.5, so the text moves down by 0.5 × 1000 = 500.
  EXPECT_EQ(top_after - top_before, 500);

  // Cancel keeps what was set, and the window shows it.
  w.Control("Page Setup...").Press();
  DriverWindow again = ui.WaitWindow("Page Setup");
  EXPECT_EQ(again.Control("&Left:").Value(), "2.25");
  again.Control("&Left:").Type("3");
  // Cancel drops the typed 3, and printing still starts at 2250.
  again.Control("Cancel").Press();
  EXPECT_EQ(printed_left_top().first, 2250);
  w.Close();
  ui.Finish();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].caption, "Page Setup");
}

// The margins must leave an inch of text each way on the user's paper: A4 is narrower and taller
// than letter. A text strtod reads as no number ("nan") is no margin.
TEST_F(RichEditTest, PageSetupLeavesRoomOnTheUsersPaper) {
  struct Case {
    const char* paper;  // $PAPERSIZE
    const char* left;
    const char* right;
    const char* top;
    const char* bottom;
    bool kept;
  } const cases[] = {
      {"letter", "3.7", "3.7", "1", "1", true},  {"a4", "3.7", "3.7", "1", "1", false},
      {"a4", "3.6", "3.6", "1", "1", true},      {"a4", "1", "1", "5.3", "5.3", true},
      {"letter", "1", "1", "5.3", "5.3", false}, {"a4", "nan", "1", "1", "1", false},
      {"letter", "1", "1", "inf", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + c.left + " " + c.right + " " + c.top + " " +
                 c.bottom);
    // Sets $PAPERSIZE for this case only. The previous value comes back when `chosen` goes out of
    // scope.
    const ScopedEnvironment chosen("PAPERSIZE", c.paper);
    TestDriver ui;
    // Queued for the refused cases. Kept cases show no box, and the unused answer is harmless.
    ui.AnswerMessage(BUTTON_OK);  // "The margins leave no room for the text."
    bool kept = false;
    RichPageMargins margins;
    ui.Start([&] {
      RunRichEditSample([&](LOCRICHEDITCLASS& editor) {
        // PAGESETUP blocks in this thread until the dialog closes, so `kept` and `margins` hold
        // the dialog's result.
        kept = editor.PAGESETUP();
        margins = editor.MARGINS;
        editor.INFO_.MODIFIED = false;
        CurrentWindow()->Post(EVENT_CloseWindow);
      });
    });
    DriverWindow setup = ui.WaitWindow("Page Setup");
    setup.Control("&Left:").Type(c.left);
    setup.Control("&Right:").Type(c.right);
    setup.Control("&Top:").Type(c.top);
    setup.Control("&Bottom:").Type(c.bottom);
    setup.Control("&OK").Press();
    if (!c.kept) {
      EXPECT_TRUE(ui.HasWindow("Page Setup"));
      // Cancel is the only way out after a refusal, and it returns false and leaves the margins
      // unchanged.
      setup.Control("Cancel").Press();
    }
    ui.Finish();
    EXPECT_EQ(kept, c.kept);
    const RichPageMargins unchanged;
    EXPECT_EQ(margins.left,
              c.kept ? std::lround(std::strtod(c.left, nullptr) * 1000) : unchanged.left);
    EXPECT_EQ(margins.top,
              c.kept ? std::lround(std::strtod(c.top, nullptr) * 1000) : unchanged.top);
  }
}

// --- mail merge ------------------------------------------------------------------------------

struct Customer {
  std::string name, city;
};

// The lambdas capture `this`, so a Customers must stay where it was built. A copy or move would
// keep calling back into the original object.
struct Customers {
  std::vector<Customer> rows;
  Customer current;
  RichMailFile file;
  Customers() {
    file.name = "Customers";
    file.labels = {"CUS:Name", "CUS:City"};
    // Each field reads `current`, which is set by `fetch`, so a value is right only after its
    // record is fetched.
    file.fields.Bind("CUS:Name", [this] { return ExprValue::Text(current.name); });
    file.fields.Bind("CUS:City", [this] { return ExprValue::Text(current.city); });
    file.records = [this] { return static_cast<long>(rows.size()); };
    // Records are numbered from 1. A number outside 1..rows.size() fetches nothing and returns
    // false, leaving `current` as it was.
    file.fetch = [this](long n) {
      if (n < 1 || n > static_cast<long>(rows.size())) return false;
      current = rows[static_cast<std::size_t>(n - 1)];
      return true;
    };
  }
};

TEST_F(RichEditTest, MergedValuesFillEveryFieldAndLeaveTheRtfValid) {
  Customers customers;
  // The first name holds braces, a backslash, RTF control words and non-ASCII characters. They
  // must come out as the literal text and keep the written RTF readable.
  customers.rows = {{"O'Brien {x} \\par \\b \u00e9\u20ac", "K\u00f6ln"},
                    {"Smith <<CUS:City>>", "Paris"}};
  // Labels match regardless of case. "<<CUS:Nope>>" names no field and becomes "Missing-field".
  const std::string letter = "Dear <<cus:name>> of <<CUS:CITY>>, <<CUS:Nope>> <<Cus:City>>";
  const struct {
    int move;
    long record;
    const char* text;
  } steps[] = {
      {1, 1, "Dear O'Brien {x} \\par \\b \u00e9\u20ac of K\u00f6ln, Missing-field K\u00f6ln"},
      // A value holding a field's marks is text of the record, never merged again.
      {3, 2, "Dear Smith <<CUS:City>> of Paris, Missing-field Paris"},
      {3, 2, "Dear Smith <<CUS:City>> of Paris, Missing-field Paris"},  // next at the last
      {2, 1, "Dear O'Brien {x} \\par \\b \u00e9\u20ac of K\u00f6ln, Missing-field K\u00f6ln"},
      {2, 1, "Dear O'Brien {x} \\par \\b \u00e9\u20ac of K\u00f6ln, Missing-field K\u00f6ln"},
      {4, 2, "Dear Smith <<CUS:City>> of Paris, Missing-field Paris"},
  };
  TestDriver ui;
  std::vector<std::pair<long, std::string>> seen;
  std::vector<int> results;
  std::string after;
  bool modified_after = true, bold_kept = false;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.INITMAILFILE(customers.file);
    RichDocument doc = RichDocument::FromText(letter);
    doc.ApplyCharFormat(0, 4, [](RichCharFormat& f) { f.bold = true; });
    editor.SetDocument(doc, false);
    editor.INFO_.MODIFIED = false;
    // The view must be on before MAILLOCATE fills the fields.
    ASSERT_TRUE(editor.MAILSCREEN(true));
    for (const auto& step : steps) {
      results.push_back(editor.MAILLOCATE(step.move));
      // Each merged document is written to RTF and read back, so a value that breaks the RTF shows
      // up as "invalid RTF".
      const std::string rtf = WriteRtf(editor.Document());
      const std::optional<RichDocument> read = ReadRtf(rtf);
      seen.emplace_back(editor.MailRecord(), read ? read->PlainText() : "invalid RTF");
      // The bold on "Dear" must survive each merge, because the fields are replaced without
      // touching the template's formats.
      bold_kept = editor.Document().FormatAt(0).bold;
    }
    // Turning the view off restores the template, with the "<<...>>" fields, and leaves MODIFIED
    // false as set above.
    editor.MAILSCREEN(false);
    after = editor.Document().PlainText();
    modified_after = editor.INFO_.MODIFIED;
  });
  ASSERT_EQ(seen.size(), std::size(steps));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i], 1);
    EXPECT_EQ(seen[i].first, steps[i].record);
    EXPECT_EQ(seen[i].second, steps[i].text);
  }
  EXPECT_TRUE(bold_kept);
  EXPECT_EQ(after, letter) << "the view off gives the template back";
  EXPECT_FALSE(modified_after);
}

TEST_F(RichEditTest, AnUnclosedFieldStopsThatRecordsMerge) {
  Customers customers;
  customers.rows = {{"Ann", "Rome"}};
  TestDriver ui;
  int result = -1;
  std::string text;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.INITMAILFILE(customers.file);
    // "<<CUS:City and <<CUS:Name>>" is read from the first "<<" to the first ">>" as one unknown
    // label, which merges as "Missing-field".
    editor.SetDocument(RichDocument::FromText("Hi <<CUS:Name>>, <<CUS:City and <<CUS:Name>>"));
    editor.MAILSCREEN(true);
    // Move 1 is "first record".
    result = editor.MAILLOCATE(0 + 1);
    text = editor.Document().PlainText();
    editor.MAILSCREEN(false);
  });
  EXPECT_EQ(result, 1) << "\"<<CUS:City and <<CUS:Name>>\" reads as one label";
  EXPECT_EQ(text, "Hi Ann, Missing-field");
  TestDriver ui2;
  OnSample(ui2, [&](LOCRICHEDITCLASS& editor) {
    editor.INITMAILFILE(customers.file);
    // "<<CUS:City" has no closing ">>". The merge returns 0, and the text from the unclosed field
    // onward stays as written.
    editor.SetDocument(RichDocument::FromText("Hi <<CUS:Name>>, from <<CUS:City"));
    editor.MAILSCREEN(true);
    result = editor.MAILLOCATE(1);
    text = editor.Document().PlainText();
    editor.MAILSCREEN(false);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, "Hi Ann, from <<CUS:City");
}

TEST_F(RichEditTest, TheMergeFilterAndOrderChooseTheRecordsAndBadOnesAreSaid) {
  Customers customers;
  customers.rows = {{"Ann", "Rome"}, {"Bob", "Paris"}, {"Cy", "Paris"}};
  const struct {
    const char* filter;
    const char* order;
    std::vector<std::string> names;
    const char* error;  // caption of the box, empty for none
  } cases[] = {
      {"", "", {"Ann", "Bob", "Cy"}, ""},
      {"CUS:City = 'Paris'", "", {"Bob", "Cy"}, ""},
      {"", "-CUS:Name", {"Cy", "Bob", "Ann"}, ""},
      {"UPPER(CUS:City) <> 'ROME'", "+cus:city, -CUS:Name", {"Cy", "Bob"}, ""},
      {"CUS:City = ", "", {"Ann", "Bob", "Cy"}, "Filter Error"},
      {"", "CUS:Nope", {"Ann", "Bob", "Cy"}, "Order Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.order);
    TestDriver ui;
    if (*c.error) ui.AnswerMessage(BUTTON_OK);
    std::vector<std::string> names;
    OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
      editor.INITMAILFILE(customers.file);
      editor.SetDocument(RichDocument::FromText("<<CUS:Name>>"));
      editor.MAILFILTER(c.filter, c.order);
      ASSERT_TRUE(editor.MAILSCREEN(true));
      for (long n = 1; n <= editor.MailCount(); ++n) {
        // Move 1 goes to the first record, then move 3 steps to the next, visiting the records in
        // filter and order sequence.
        editor.MAILLOCATE(n == 1 ? 1 : 3);
        names.push_back(editor.Document().PlainText());
      }
      editor.MAILSCREEN(false);
    });
    EXPECT_EQ(names, c.names);
    if (*c.error) {
      ASSERT_EQ(ui.Messages().size(), 1u);
      EXPECT_EQ(ui.Messages()[0].caption, c.error);
    } else {
      EXPECT_TRUE(ui.Messages().empty());
    }
  }
}

// Each record on the user's paper (legal here: neither the default nor a common system's).
TEST_F(RichEditTest, MergingToThePrinterPrintsEveryRecordInOneJob) {
  // Legal paper is 8.5 by 14 inches, which gives the 8500 by 14000 page checked below.
  const ScopedEnvironment legal("PAPERSIZE", "legal");
  Customers customers;
  customers.rows = {{"Ann", "Rome"}, {"Bob", "Paris"}};
  TestDriver ui;
  bool printed = false, no_source = true;
  OnSample(ui, [&](LOCRICHEDITCLASS& editor) {
    editor.SetDocument(RichDocument::FromText("To <<CUS:Name>>"));
    // Turned on before any mail file is registered, the view is refused and returns false.
    no_source = editor.MAILSCREEN(true);  // nothing registered: the view stays off
    editor.INITMAILFILE(customers.file);
    // Prints every record as one job, with one page per record.
    printed = editor.MAILPRINTER();
  });
  EXPECT_FALSE(no_source);
  EXPECT_TRUE(printed);
  ASSERT_EQ(ui.Prints().size(), 1u);
  const auto& pages = ui.Prints()[0].pages->pages;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Texts(), (std::vector<std::string>{"To", "Ann"}));
  EXPECT_EQ(pages[1].Texts(), (std::vector<std::string>{"To", "Bob"}));
  for (const report::PageImage& page : pages) {
    EXPECT_EQ(page.width, 8500);
    EXPECT_EQ(page.height, 14000);
  }
}

// The first control of a kind in a window; throws when there is none.
DriverControl FirstOfKind(DriverWindow& w, ControlType kind) {
  // Tries control numbers 1 to 79 and skips numbers whose lookup throws.
  for (int n = 1; n < 80; ++n) {
    try {
      if (w.ControlNumber(n).Kind() == kind) return w.ControlNumber(n);
    } catch (const std::exception&) {
    }
  }
  throw std::logic_error("no control of kind " + std::to_string(static_cast<int>(kind)));
}

// The sample window's rich edit control, and its ruler.
DriverControl RichEditOf(DriverWindow& w) { return FirstOfKind(w, ControlType::RichEdit); }
DriverControl RulerOf(DriverWindow& w) { return FirstOfKind(w, ControlType::Ruler); }

std::string ShownText(const DriverControl& editor) {
  const std::optional<RichDocument> doc = ReadRtf(editor.Get(Prop::Value));
  // A value that does not parse as RTF gives "invalid RTF", so a comparison fails with a readable
  // message.
  return doc ? doc->PlainText() : "invalid RTF";
}

TEST_F(RichEditTest, TheMergeWindowInsertsFieldsAndStepsThroughTheRecords) {
  Customers customers;
  customers.rows = {{"Ann", "Rome"}, {"Bob", "Paris"}};
  TestDriver ui;
  ui.Start([&] {
    RunRichEditSample([&](LOCRICHEDITCLASS& editor) {
      editor.INITMAILFILE(customers.file);
      editor.SetDocument(RichDocument::FromText("Dear <<CUS:Name>> in "), false);
      // "Dear " is 5 characters and "<<CUS:Name>>" 12, with " in " after them, so 21 is the end of
      // the text.
      editor.Select(21, 21);
      editor.MAILMERGE();
      editor.INFO_.MODIFIED = false;
      CurrentWindow()->Post(EVENT_CloseWindow);
    });
  });
  DriverWindow sample = ui.WaitWindow("Rich Text Sample");
  DriverControl text = RichEditOf(sample);
  DriverWindow merge = ui.WaitWindow("Mail Merge");
  // Stepping is disabled until the merge view is on.
  EXPECT_TRUE(merge.Control(">").Disabled()) << "no merge view yet";
  merge.Control("Insert").Press();
  DriverWindow picker = ui.WaitWindow("Insert Mail Field");
  EXPECT_EQ(picker.Control("&Fields:").Rows(), 2u);
  // Rows count from 1. Row 2 is "CUS:City", which is inserted as "<<CUS:City>>" at the caret.
  picker.Control("&Fields:").ActivateRow(2);
  EXPECT_EQ(ShownText(text), "Dear <<CUS:Name>> in <<CUS:City>>");
  merge.Control("View").Press();
  EXPECT_EQ(ShownText(text), "Dear Ann in Rome");
  // Insert is disabled while the view is on, since the shown text is merged values and not the
  // template.
  EXPECT_TRUE(merge.Control("Insert").Disabled());
  EXPECT_TRUE(merge.Control("<").Disabled()) << "at the first record";
  merge.Control(">").Press();
  EXPECT_EQ(ShownText(text), "Dear Bob in Paris");
  EXPECT_TRUE(merge.Control(">|").Disabled()) << "at the last record";
  merge.Close();
  ui.Finish();
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(RichEditTest, TheDateAndTimeListPutsTheChosenTextInPlaceOfTheSelection) {
  // The expected choices read this time as 14:05.
  FixedClock clock(DATE(3, 7, 2026), 14 * 360000 + 5 * 6000 + 1);
  ScopedClock use(clock);
  const std::vector<std::string> choices = LOCRICHEDITCLASS::DateTimeChoices();
  // Choices 2 to 5 are date forms and 8 and 9 time forms for the fixed clock.
  ASSERT_EQ(choices.size(), 12u);
  EXPECT_EQ(choices[2], "03/07/26");
  EXPECT_EQ(choices[3], "03/07/2026");
  EXPECT_EQ(choices[4], "March 07, 2026");
  EXPECT_EQ(choices[5], "07 March 2026");
  EXPECT_EQ(choices[8], "14:05");
  EXPECT_EQ(choices[9], "02:05PM");
  TestDriver ui;
  std::string text;
  ui.Start([&] {
    RunRichEditSample([&](LOCRICHEDITCLASS& editor) {
      editor.SetDocument(RichDocument::FromText("Date: XX."), false);
      // Selects 6 to 8, "XX", which the chosen text replaces.
      editor.Select(6, 8);
      editor.INSERTDATETIME();
      text = editor.Document().PlainText();
      editor.INFO_.MODIFIED = false;
      CurrentWindow()->Post(EVENT_CloseWindow);
    });
  });
  // Rows count from 1, so row 4 is choices[3], "03/07/2026".
  ui.WaitWindow("Insert Date and Time").ControlNumber(1).ActivateRow(4);
  ui.Finish();
  EXPECT_EQ(text, "Date: 03/07/2026.");
}

TEST(RichEditClass, AnEditorNotBuiltOrKilledIgnoresEveryCall) {
  // Built without INIT, so every call below finds no window.
  LOCRICHEDITCLASS editor;
  editor.UPDATEWINDOW();
  editor.TAKEACCEPTED();
  editor.TOGGLEFONTSTYLE(700);
  // SAVEDOC returns false and MAILLOCATE 0, while KILL returns true and the document stays empty.
  EXPECT_FALSE(editor.SAVEDOC(std::string("x.rtf")));
  EXPECT_EQ(editor.MAILLOCATE(1), 0);
  EXPECT_TRUE(editor.KILL(true));
  EXPECT_TRUE(editor.Document().Empty());
}

}  // namespace
}  // namespace vx::test
