// The import's "Au&to" over a header line as a spreadsheet writes it: headers spelt as people
// type them find their fields, and the window says how many columns it matched and which are
// left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datadll/dictionary/contact_tables.h"
#include "program/import_export/csv_import.h"
#include "runtime/window/dialogs.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class CsvImportHeadersTest : public test::WindowTest {
 protected:
  // Writes `text` after a UTF-8 byte-order mark, as a spreadsheet saves "CSV UTF-8", and opens
  // the contact import's window on it.
  DriverWindow OpenContacts(const std::string& text) {
    const fs::path file = root() / "people.csv";
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << text;
    ui_.AnswerFile(file.string());
    ui_.Start([] { ImportContacts(); });
    return ui_.WaitWindow("Assign fields for Import...");
  }

  // The line under the lists where "Au&to" says what it did.
  static std::string AutoSays(const DriverWindow& window) {
    for (int control = 1;; ++control) {
      const DriverControl c = window.ControlNumber(control);  // throws past the last control
      if (c.Kind() == ControlType::String && c.Value().starts_with("Auto ")) return c.Value();
    }
  }
};

// Each spelling finds its field by the field's prompt or name, whatever its case, blanks and
// punctuation; a header naming no field is left and named; the header line is stripped and the
// data lands in the fields matched.
TEST_F(CsvImportHeadersTest, HeadersAsPeopleTypeThemFindTheirFieldsAndTheRestAreNamed) {
  const struct {
    const char* header;
    long field;  // the row of the contact fields it fills; 0 for none
  } spellings[] = {
      {"Last Name", 2},      {"first_name", 3},           {"E-mail", 12}, {"  postal CODE ", 7},
      {"WORK/DAY PHONE", 8}, {"Home - Evening Phone", 9}, {"C_:Fax", 10}, {"web.site", 13},
      {"Birthday", 0},       {"Contact Category", 14},    {"", 0},
  };
  std::string header, line;
  for (const auto& s : spellings) {
    header += std::string(header.empty() ? "" : ",") + "\"" + s.header + "\"";
    line += std::string(line.empty() ? "" : ",") + "\"v" + std::to_string(&s - spellings) + "\"";
  }
  DriverWindow window = OpenContacts(header + "\r\n" + line + "\r\n");
  DriverControl targets = NthList(window, 2);
  for (const auto& s : spellings) {
    if (s.field == 0) continue;
    EXPECT_EQ(targets.Cell(s.field, 3), "Field_" + std::to_string(&s - spellings + 1)) << s.header;
  }
  EXPECT_EQ(targets.Cell(1, 2), "") << "Notes has no column";
  EXPECT_EQ(window.Control("Strip header record (field names)").Value(), "1");
  EXPECT_EQ(AutoSays(window),
            "Auto matched 9 of the 11 columns by their headers; left: Field_9 \"Birthday\", "
            "Field_11 \"\".");

  // Pressed again after a field was unassigned, it matches that one again and counts it alone.
  targets.ChooseRow(2);
  window.Control("Unassign").Press();
  window.Control("Auto").Press();
  EXPECT_EQ(targets.Cell(2, 3), "Field_1");
  EXPECT_EQ(AutoSays(window),
            "Auto matched 1 of the 11 columns by their headers; 9 of the 11 columns are assigned; "
            "left: Field_9 \"Birthday\", Field_11 \"\".");
  window.Control("Auto").Press();
  EXPECT_EQ(AutoSays(window),
            "Auto found no further header to match; 9 of the 11 columns are assigned; left: "
            "Field_9 \"Birthday\", Field_11 \"\".");

  window.Control("OK").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).caption, "Import Completed");
  ui_.Finish();
  ASSERT_EQ(ACCESS_CONTACT->Open(), 0);
  ACCESS_CONTACT->Set(C__KEYCLIENTID);
  ASSERT_EQ(ACCESS_CONTACT->TryNext(), 0);
  EXPECT_EQ(C_.LastName.str(), "v0");
  EXPECT_EQ(C_.FirstName.str(), "v1");
  EXPECT_EQ(C_.Email.str(), "v2");
  EXPECT_EQ(C_.Website.str(), "v7");
  EXPECT_EQ(C_.ContactCategory.str(), "v9");
  EXPECT_NE(ACCESS_CONTACT->TryNext(), 0) << "the header line is not a contact";
  ACCESS_CONTACT->Close();
}

// A first line that names no field leaves everything to the user and says so; one that names
// every column says that none is left.
TEST_F(CsvImportHeadersTest, AutoSaysWhenItMatchedNothingAndWhenItMatchedEverything) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"\"Smith\",\"Ann\"\r\n",
       "Auto found no header to match: choose a column and a field and press Assign for each "
       "column to import."},
      {"Email,Surname\r\n",
       "Auto matched 1 of the 2 columns by their headers; left: Field_2 \"Surname\"."},
      {"Email,LAST NAME\r\nann@example.org,Smith\r\n",
       "Auto matched 2 of the 2 columns by their headers; none is left."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DriverWindow window = OpenContacts(c.text);
    EXPECT_EQ(AutoSays(window), c.says);
    window.Control("Cancel").Press();
    ui_.Finish();
  }
}

}  // namespace
}  // namespace vx
