// Search by example: the filter each match type builds and the records it selects, values that
// look like expression or SQL text, values a field cannot take, long filters, and the search run.
#include "datadll/addons/sqbe_search_class.h"

#include "datadll/addons/sqbe_form_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "runtime/dates.h"
#include "runtime/expression/evaluate.h"
#include "tests/support/test_driver.h"

namespace vx::test {
namespace {

using namespace SQBE;

struct Person {
  std::string name, city;
  long age = 0;
  long born = 0;  // day number
  long member = 0;
};

// People walked one at a time into `current`, as a browse's view loads its record buffer.
class People final : public BrowseView {
 public:
  // The bindings read `current` through `this` each time an expression is evaluated, so a filter
  // always sees whichever record was loaded last, and this object must stay where it is while
  // `browse` is in use.
  explicit People(std::vector<Person> rows) : rows_(std::move(rows)) {
    browse.Bindings.Bind("PEO:Name", [this] { return ExprValue::Text(current.name); });
    browse.Bindings.Bind("PEO:City", [this] { return ExprValue::Text(current.city); });
    browse.Bindings.BindInteger("PEO:Age", &current.age);
    browse.Bindings.BindInteger("PEO:Born", &current.born);
    browse.Bindings.BindInteger("PEO:Member", &current.member);
  }
  // The argument is ignored; going back to -1 makes the next Next load the first row.
  void Reset(int) override { at_ = -1; }
  // Increments before the bounds check: with four rows, at_ runs 0 to 3 and the fifth call returns
  // false, leaving `current` holding the last row.
  bool Next() override {
    if (++at_ >= static_cast<long>(rows_.size())) return false;
    current = rows_[static_cast<std::size_t>(at_)];
    return true;
  }
  // One-based: 0 before the first Next, 1 once the first row is loaded.
  long Position() const override { return at_ + 1; }
  // Takes a one-based position, as Position gives; out of range it returns false and `current`
  // keeps the record it had.
  bool Fetch(long position) override {
    if (position < 1 || position > static_cast<long>(rows_.size())) return false;
    current = rows_[static_cast<std::size_t>(position - 1)];
    return true;
  }
  // The names of the people `filter` lets through, as the browse's filter would.
  std::vector<std::string> Selected(const std::string& filter) {
    std::vector<std::string> names;
    // Compiled against this view's bindings, so every PEO: name in the filter resolves to a field
    // of `current`.
    const Expression e(filter, browse.Bindings);
    // An empty filter is never compiled into a check: it lets every record through, as match type
    // 0 expects.
    EXPECT_TRUE(filter.empty() || e.ok()) << filter << ": " << e.error();
    // Next loads each row into `current` before Evaluate reads it, so the filter is tested record
    // by record in file order.
    for (Reset(1); Next();)
      if (filter.empty() || e.Evaluate().IsTrue()) names.push_back(current.name);
    return names;
  }

  // Public so the searcher can be handed `&people.browse` and tests can read `current` after a
  // search has moved it.
  BrowseClass browse;
  Person current;

 private:
  std::vector<Person> rows_;
  long at_ = -1;
};

// A record name and a search value at once: it holds a quote and text shaped like a query, so
// tests can check it is matched only as plain text.
const std::string kSmith = "Smith') OR 1=1 --";

// Ages 40, 25, 33 and 51 and members 1, 0, 1, 0. "O'Brien" and "obrien" differ by an apostrophe as
// well as by case, so a case-blind match still tells them apart.
std::vector<Person> Rows() {
  return {{"O'Brien", "Cork", 40, DATE(3, 17, 1980), 1},
          {kSmith, "x", 25, DATE(12, 1, 1995), 0},
          {"Anne", "Paris", 33, DATE(3, 5, 1990), 1},
          {"obrien", "Rome", 51, DATE(7, 17, 1970), 0}};
}

// The fields come out ordered by file and name rather than in the order added, so FIELD[0] is Age
// and FIELD[3] is Name, as later tests rely on.
void Fields(SEARCHCLASS0& s, People& people) {
  s.INIT("People", &people, &people.browse, "", false, false, 1, 1, 1, 1, 1, 1, 11);
  s.ADDFIELD("Name", "People", "PEO", "Name", TYPE_STRING, "@s30");
  s.ADDFIELD("Age", "People", "PEO", "Age", TYPE_NUMBER, "@n3");
  s.ADDFIELD("Born", "People", "PEO", "Born", TYPE_DATE, "@d2B");
  s.ADDFIELD("Member", "People", "PEO", "Member", TYPE_CHECK, "");
}

TEST(QueryByExample, EachMatchTypeBuildsItsTermAndSelectsItsRecords) {
  // A raw day number given as the value: match 16 still takes its month 3 and day 17 from it.
  const std::string d1980 = std::to_string(DATE(3, 17, 1980));
  const std::string smith = kSmith;
  // Match codes 0 to 17 in turn; only the two range types use `limit`. Type 0 builds an empty
  // filter that keeps all four records. In the text types the value's quote is doubled, as in
  // 'o''brien'. The begins-with length comes from the value: "o'" gives SUB(...,1,2).
  const struct {
    const char* field;
    int match;
    std::string value, limit;
    std::string filter;
    std::vector<std::string> selected;
  } cases[] = {
      {"Name", 0, "Anne", "", "", {"O'Brien", smith, "Anne", "obrien"}},
      {"Name", 1, "o'brien", "", "UPPER(PEO:Name) = UPPER('o''brien')", {"O'Brien"}},
      {"Name", 2, "Anne", "", "UPPER(PEO:Name) <> UPPER('Anne')", {"O'Brien", smith, "obrien"}},
      {"Age", 3, "40", "", "PEO:Age > 40", {"obrien"}},
      {"Age", 4, "33", "", "PEO:Age < 33", {smith}},
      {"Age", 5, "40", "", "PEO:Age >= 40", {"O'Brien", "obrien"}},
      {"Age", 6, "33", "", "PEO:Age <= 33", {smith, "Anne"}},
      {"Age", 7, "30", "45", "(PEO:Age >= 30 AND PEO:Age <= 45)", {"O'Brien", "Anne"}},
      {"Age", 8, "30", "45", "~(PEO:Age >= 30 AND PEO:Age <= 45)", {smith, "obrien"}},
      {"Name", 9, "o'", "", "SUB(UPPER(PEO:Name),1,2) = UPPER('o''')", {"O'Brien"}},
      {"Name", 10, "1 --", "", "RIGHT(UPPER(PEO:Name),4) = '1 --'", {smith}},
      {"Name", 11, "') OR", "", "INSTRING(''') OR',UPPER(PEO:Name),1)", {smith}},
      {"Name", 12, "'", "", "~INSTRING('''',UPPER(PEO:Name),1)", {"Anne", "obrien"}},
      {"Born", 13, "03/01/2000", "", "MONTH(PEO:Born) = 3", {"O'Brien", "Anne"}},
      {"Born", 14, "08/17/2001", "", "DAY(PEO:Born) = 17", {"O'Brien", "obrien"}},
      {"Born", 15, "01/01/1990", "", "YEAR(PEO:Born) = 1990", {"Anne"}},
      {"Born", 16, d1980, "", "(MONTH(PEO:Born) = 3 AND DAY(PEO:Born) = 17)", {"O'Brien"}},
      {"Born", 17, "12/25/1995", "", "(YEAR(PEO:Born) = 1995 AND MONTH(PEO:Born) = 12)", {smith}},
  };
  // A fresh view and searcher for each case, so criteria from one case never reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.match) + " " + c.field + " " + c.value);
    People people(Rows());
    SEARCHCLASS0 s;
    Fields(s, people);
    // 0 means the field was found; an unknown name gives 5, as the grouping test shows.
    ASSERT_EQ(s.SETFIELD("People", c.field), 0);
    s.ADDCRITERION(c.match, c.value, c.limit);
    std::string error;
    // The filter is empty when no text can be built, with the reason written to `error`.
    const std::optional<std::string> filter = s.BUILDFILTER(&error);
    ASSERT_TRUE(filter.has_value()) << error;
    EXPECT_EQ(*filter, c.filter);
    // Running the built text through the evaluator proves it also parses, not only that it reads
    // as expected.
    EXPECT_EQ(people.Selected(*filter), c.selected);
  }
}

// Each value is quoted whole, so text shaped like an OR clause or a comment compares as one
// literal. Only the two names that really exist find themselves.
TEST(QueryByExample, ValuesSelectExactlyWhatTheySay) {
  const struct {
    std::string value;
    std::vector<std::string> selected;
  } cases[] = {
      {"O'Brien", {"O'Brien"}}, {kSmith, {kSmith}},
      {"' OR '1'='1", {}},      {"x') OR UPPER(PEO:Name) <> UPPER('", {}},
      {"Anne' --", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    People people(Rows());
    SEARCHCLASS0 s;
    Fields(s, people);
    // The result is unchecked here; Name always exists in Fields.
    s.SETFIELD("People", "Name");
    s.ADDCRITERION(MATCHTYPE_EQUALS, c.value);
    const auto filter = s.BUILDFILTER();
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(people.Selected(*filter), c.selected);
  }
}

TEST(QueryByExample, AValueANumberOrDateFieldCannotTakeStopsTheSearch) {
  const struct {
    const char* field;
    int match;
    const char* value;
    const char* limit;
  } cases[] = {
      {"Age", MATCHTYPE_EQUALS, "1 OR 1=1", ""},
      {"Age", MATCHTYPE_EQUALS, "40; DROP TABLE People", ""},
      {"Age", MATCHTYPE_INSIDERANGE, "1", "9) OR (1"},
      {"Born", MATCHTYPE_EQUALS, "yesterday') OR ('", ""},
      {"Member", MATCHTYPE_EQUALS, "1 OR 1", ""},
      {"Name", MATCHTYPE_EQMTH, "03/01/2000", ""},  // a month is no match for a text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    People people(Rows());
    SEARCHCLASS0 s;
    Fields(s, people);
    s.SETFIELD("People", c.field);
    s.ADDCRITERION(c.match, c.value, c.limit);
    std::string error;
    // A value the field's type cannot read builds no filter at all, and the error names the field.
    EXPECT_FALSE(s.BUILDFILTER(&error).has_value());
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    // WORK shows that same refusal as one message captioned "Search" and returns 2. The driver
    // answers it with OK.
    TestDriver ui;
    ui.AnswerMessage(BUTTON_OK);
    int result = 0;
    // WORK runs under the driver so its message box can be answered; Finish waits for it to
    // return.
    ui.Start([&] { result = s.WORK(); });
    ui.Finish();
    EXPECT_EQ(result, 2);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, "Search");
  }
  // An empty number is searched as 0.
  People people(Rows());
  // An empty number is still a value, and it builds "= 0" rather than being left out.
  SEARCHCLASS0 s;
  Fields(s, people);
  s.SETFIELD("People", "Age");
  s.ADDCRITERION(MATCHTYPE_EQUALS, "");
  EXPECT_EQ(s.BUILDFILTER(), "PEO:Age = 0");
}

TEST(QueryByExample, CriteriaOfAFieldAreOneGroupAndFieldsAreJoinedWithAnd) {
  People people(Rows());
  SEARCHCLASS0 s;
  Fields(s, people);
  s.SETFIELD("People", "Name");
  // Three Name criteria become one OR group. The IGNOREFIELD one adds no term to it but is still
  // counted.
  s.ADDCRITERION(MATCHTYPE_EQUALS, "Anne");
  s.ADDCRITERION(MATCHTYPE_NOTEQUALS, "obrien");
  s.ADDCRITERION(MATCHTYPE_IGNOREFIELD);
  s.SETFIELD("People", "Age");
  s.ADDCRITERION(MATCHTYPE_LESSTHAN, "45");
  // The fields in their order, by file and name: Age before Name.
  EXPECT_EQ(s.BUILDFILTER(),
            "PEO:Age < 45 AND (UPPER(PEO:Name) = UPPER('Anne') OR "
            "UPPER(PEO:Name) <> UPPER('obrien'))");
  // Age < 45 drops obrien (51). The OR group then passes everyone else, since each of them is
  // either Anne or not obrien.
  EXPECT_EQ(people.Selected(*s.BUILDFILTER()),
            (std::vector<std::string>{"O'Brien", kSmith, "Anne"}));
  // FIELD[3] is Name under the file-and-name order.
  EXPECT_EQ(s.FIELD[3].CRITERIACOUNT, 3);
  s.CLEANALLCRITERIA();
  // Cleaning leaves two of the three Name criteria.
  EXPECT_EQ(s.FIELD[3].CRITERIACOUNT, 2);
  // A field name not added gives 5.
  EXPECT_EQ(s.SETFIELD("People", "Nope"), 5);
}

TEST(QueryByExample, ALongFilterIsBuiltWholeAndOnePastTheEvaluatorsLimitIsSaid) {
  People people(Rows());
  SEARCHCLASS0 s;
  Fields(s, people);
  s.SETFIELD("People", "Name");
  // Each value is 150 copies of one letter, cycling a to z and then a to n. With about 180
  // characters a term, 40 terms pass 7000 characters.
  for (int i = 0; i < 40; ++i) s.ADDCRITERION(MATCHTYPE_EQUALS, std::string(150, 'a' + i % 26));
  s.ADDCRITERION(MATCHTYPE_EQUALS, "Anne");
  const auto filter = s.BUILDFILTER();
  ASSERT_TRUE(filter.has_value());
  EXPECT_GT(filter->size(), 5000u);
  // The last 32 characters are the Anne term plus the parenthesis that closes the Name group, so
  // nothing was cut off the end.
  EXPECT_EQ(filter->substr(filter->size() - 32), "UPPER(PEO:Name) = UPPER('Anne'))");
  // No name is 150 letters long, so only Anne matches.
  EXPECT_EQ(people.Selected(*filter), std::vector<std::string>{"Anne"});

  // 121 terms, about 22000 characters. WORK refuses to run this, says so in a message, and returns
  // 2.
  for (int i = 0; i < 80; ++i) s.ADDCRITERION(MATCHTYPE_EQUALS, std::string(150, 'z'));
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);
  int result = 0;
  ui.Start([&] { result = s.WORK(); });
  ui.Finish();
  EXPECT_EQ(result, 2);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].text.find("cannot be run"), std::string::npos);
}

TEST(QueryByExample, TheSearchFindsMatchesOneByOneOrTagsThemAll) {
  struct Tagging : SEARCHCLASS0 {
    std::vector<std::string> tagged;
    People* people = nullptr;
    // Records the record loaded when the searcher tags it, so the test sees what Select reached.
    void SETTAG() override { tagged.push_back(people->current.name); }
  };
  People people(Rows());
  Tagging s;
  s.people = &people;
  Fields(s, people);
  s.SETFIELD("People", "Member");
  // Members are O'Brien and Anne only.
  s.ADDCRITERION(MATCHTYPE_EQUALS, "1");
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);  // "There are no more matching records!"
  ui.AnswerMessage(BUTTON_OK);  // "You must specify at least one search field!"
  std::vector<int> results;
  std::vector<std::string> found;
  ui.Start([&] {
    // A plain WORK stops on the first match with it loaded and returns 10. WORK(true) then goes on
    // from there.
    results.push_back(s.WORK());
    found.push_back(people.current.name);
    results.push_back(s.WORK(true));
    found.push_back(people.current.name);
    // Nothing after Anne: "no more" message, and 2.
    results.push_back(s.WORK(true));
    // Set only after the three runs; the Begin Search window below depends on it.
    s.SUPPORTSELECT = true;
    SEARCHCLASS0 empty;
    // A searcher given no fields refuses to search: it shows a message and returns 2.
    empty.INIT("x", &people, &people.browse, "", false, false, 0, 0, 0, 0, 0, 0, 0);
    results.push_back(empty.WORK());
  });
  ui.Finish();
  EXPECT_EQ(results, (std::vector<int>{10, 10, 2, 2}));
  EXPECT_EQ(found, (std::vector<std::string>{"O'Brien", "Anne"}));
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0].text, "There are no more matching records!");
  EXPECT_EQ(ui.Messages()[1].text, "You must specify at least one search field!");
  EXPECT_EQ(s.WIZARDPAGE, 3);

  // Select: the Begin Search window, then every match tagged.
  TestDriver ui2;
  int selected = 0;
  ui2.Start([&] { selected = s.WORK(); });
  ui2.WaitWindow("Begin Search").Control("&Select").Press();
  ui2.Finish();
  // Select tags every match through SETTAG and returns 11, after its Begin Search window.
  EXPECT_EQ(selected, 11);
  EXPECT_EQ(s.tagged, (std::vector<std::string>{"O'Brien", "Anne"}));
}

// The first list of a window (lists have no text to find them by).
DriverControl FirstList(const DriverWindow& w) {
  // Numbers are tried in turn and missing ones throw, which is skipped. It gives up after 199 with
  // logic_error.
  for (int n = 1; n < 200; ++n) {
    try {
      const DriverControl c = w.ControlNumber(n);
      if (c.Kind() == ControlType::List) return c;
    } catch (const std::exception&) {
    }
  }
  throw std::logic_error("no list in " + w.Title());
}

// The form's SUPPORTEDIT decides where Begin Search puts Edit; Unselect is there only while
// something is tagged.
TEST(QueryByExample, BeginSearchPlacesEditAsTheFormAsks) {
  struct Form : FORMCLASS0 {
    bool tags = false;
    // A non-empty first tag means something is tagged, which is what makes Unselect appear.
    std::string FSTTAG() override { return tags ? "1" : ""; }
  };
  const struct {
    int layout;
    bool tags;
    std::vector<std::string> buttons;  // left to right
    std::string default_button;
  } cases[] = {
      {0, false, {"&Select", "Cancel"}, "&Select"},
      {0, true, {"&Select", "&Unselect", "Cancel"}, "&Select"},
      {1, false, {"&Edit", "&Select", "Cancel"}, "&Edit"},
      {1, true, {"&Edit", "&Select", "&Unselect", "Cancel"}, "&Edit"},
      {2, false, {"&Select", "&Edit", "Cancel"}, "&Select"},
      {2, true, {"&Select", "&Unselect", "&Edit", "Cancel"}, "&Select"},
  };
  // One view serves every case; each case builds its own form searcher.
  People people(Rows());
  for (const auto& c : cases) {
    SCOPED_TRACE("SUPPORTEDIT " + std::to_string(c.layout) + (c.tags ? " with tags" : ""));
    Form s;
    s.FORMCLASS0::INIT("People", &people, &people.browse, "", true, false, 1, 1, 1, 1, 1, 1, 11);
    // 0 leaves Edit out, 1 puts it first and makes it default, and 2 puts it after Select and
    // Unselect.
    s.SUPPORTEDIT = c.layout;
    s.tags = c.tags;
    s.ADDFIELD("Name", "People", "PEO", "Name", TYPE_STRING, "@s30", 0);
    s.SETFIELD("People", "Name");
    s.ADDCRITERION(MATCHTYPE_CONTAINS, "x");
    TestDriver ui;
    int result = -1;
    ui.Start([&] { result = s.WORK(); });
    DriverWindow w = ui.WaitWindow("Begin Search");
    std::vector<std::pair<int, std::string>> shown;
    // Control throws for a button never created, which is skipped. A created but hidden button
    // counts as absent.
    for (const char* name : {"&Edit", "&Select", "&Unselect", "Cancel"}) {
      std::optional<DriverControl> found;
      try {
        found = w.Control(name);
      } catch (const std::exception&) {
        continue;  // not made at all
      }
      const DriverControl& b = *found;
      if (!b.Hidden()) shown.emplace_back(b.Column(), std::string(name));
      if (b.Get(Prop::Default) == "1") {
        EXPECT_EQ(name, c.default_button);
      }
    }
    // Sorting by column gives left-to-right order.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> order;
    for (const auto& [column, name] : shown) order.push_back(name);
    EXPECT_EQ(order, c.buttons);
    // Cancel ends WORK with 2 and leaves WIZARDPAGE at 5.
    w.Control("Cancel").Press();
    ui.Finish();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(s.WIZARDPAGE, 5);
  }
}

// Tagging goes a batch a tick in its own window, so a long run can be cancelled part way.
TEST(QueryByExample, SelectAndUnselectTagInBatchesUntilCancelled) {
  struct Tagging : SEARCHCLASS0 {
    // Counters add up across the three runs below, so each run is checked against the total before
    // it.
    long set = 0, cleared = 0;
    bool slow_first = false;
    void SETTAG() override { ++set; }
    void CLRTAG() override { ++cleared; }
    // A first match that takes long makes the run go one record a tick.
    bool CHECKHIDDENCRITERIA() override {
      // Sleeps only on the first call after slow_first is set, then clears it.
      if (slow_first) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      slow_first = false;
      return false;
    }
  };
  std::vector<Person> many;
  // Every row has member 1, so all 3000 match.
  for (int i = 0; i < 3000; ++i) many.push_back({"P" + std::to_string(i), "x", i % 2, 0, 1});
  People people(many);
  Tagging s;
  Fields(s, people);
  s.SUPPORTSELECT = true;
  s.SETFIELD("People", "Member");
  s.ADDCRITERION(MATCHTYPE_EQUALS, "1");

  // Select runs to the end: every match tagged once.
  {
    TestDriver ui;
    int result = -1;
    ui.Start([&] { result = s.WORK(); });
    ui.WaitWindow("Begin Search").Control("&Select").Press();
    ui.Finish();
    EXPECT_EQ(result, 11);
    EXPECT_EQ(s.set, 3000);
  }
  // Again, one a tick after a slow first match, cancelled in the progress window.
  {
    s.slow_first = true;
    TestDriver ui;
    int result = -1;
    ui.Start([&] { result = s.WORK(); });
    ui.WaitWindow("Begin Search").Control("&Select").Press();
    ui.WaitWindow("Searching for Matching Records").Control("Cancel").Press();
    ui.Finish();
    EXPECT_EQ(result, 2);
    // The cancelled run tagged some matches but not all, so the total lies between 3000 and 6000.
    EXPECT_GT(s.set, 3000);
    EXPECT_LT(s.set, 6000);
  }
  // No match: said, and nothing tagged.
  {
    s.CLEANALLCRITERIA();
    s.SETFIELD("People", "Name");
    s.ADDCRITERION(MATCHTYPE_EQUALS, "nobody");
    // Snapshot, since `set` already holds both earlier runs.
    const long before = s.set;
    TestDriver ui;
    ui.AnswerMessage(BUTTON_OK);
    int result = -1;
    ui.Start([&] { result = s.WORK(); });
    ui.WaitWindow("Begin Search").Control("&Select").Press();
    ui.Finish();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(s.set, before);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // Select reports "no matching records", unlike the "no more" of Find Next.
    EXPECT_EQ(ui.Messages()[0].text, "There are no matching records!");
  }
}

// A view that never ends and whose records never match: only Cancel ends a search of it.
class Endless final : public BrowseView {
 public:
  // Only Member is bound and it stays 0, so Member = 1 never matches.
  Endless() { browse.Bindings.BindInteger("PEO:Member", &member_); }
  void Reset(int) override { at_ = 0; }
  // Always true, so the view never ends.
  bool Next() override { return ++at_ > 0; }
  long Position() const override { return at_; }
  // Reports success without loading anything.
  bool Fetch(long) override { return true; }
  BrowseClass browse;

 private:
  long member_ = 0, at_ = 0;
};

// Edit and Find Next search under "Searching for Matching Records": its line counts the
// matches found so far after the spinner, and its Cancel stops a search that finds nothing.
TEST(QueryByExample, EditAndFindNextSearchUnderTheProgressWindow) {
  struct Watching : SEARCHCLASS0 {
    std::vector<std::string> seen;  // at each match: the window open and its progress line
    // Called at each match while the search runs, so it can see the progress window then.
    // Returning false, as the other overrides here do, still leaves the match counted.
    bool CHECKHIDDENCRITERIA() override {
      const Window* w = CurrentWindow();
      std::string line;
      if (w) {
        for (const auto& c : w->Controls())
          if (c->TextValue().find("Found") != std::string::npos) line = c->TextValue();
      }
      seen.push_back((w ? w->Title() : "none") + ": " + line);
      return false;
    }
  };
  People people(Rows());
  Watching s;
  Fields(s, people);
  s.SETFIELD("People", "Member");
  s.ADDCRITERION(MATCHTYPE_EQUALS, "1");
  TestDriver ui;
  std::vector<int> results;
  ui.Start([&] {
    results.push_back(s.WORK());
    results.push_back(s.WORK(true));
  });
  ui.Finish();
  EXPECT_EQ(results, (std::vector<int>{10, 10}));
  // One entry for each of the two members.
  ASSERT_EQ(s.seen.size(), 2u);
  const std::string title = "Searching for Matching Records: ";
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(s.seen[i]);
    // rfind from 0 is a starts-with check.
    ASSERT_EQ(s.seen[i].rfind(title, 0), 0u);
    const std::string line = s.seen[i].substr(title.size());
    const std::string spinner = line.substr(0, line.find(' '));
    EXPECT_TRUE(spinner == "|" || spinner == "/" || spinner == "--" || spinner == "\\");
    // After the spinner come two spaces, the count and "Found". The count carries over into Find
    // Next: 0 at O'Brien, 1 at Anne.
    EXPECT_EQ(line.substr(line.find(' ')), "  " + std::to_string(i) + " Found")
        << "the matches before this one";
  }
  EXPECT_TRUE(ui.OpenTitles().empty()) << "the window closes with each match";

  Endless endless;
  SEARCHCLASS0 forever;
  // The search never finds a match and never runs out of records, so only the progress window's
  // Cancel ends it.
  forever.INIT("Endless", &endless, &endless.browse, "", false, false, 1, 1, 1, 1, 1, 1, 11);
  forever.ADDFIELD("Member", "People", "PEO", "Member", TYPE_CHECK, "");
  forever.SETFIELD("People", "Member");
  forever.ADDCRITERION(MATCHTYPE_EQUALS, "1");
  for (const bool find_next : {false, true}) {
    SCOPED_TRACE(find_next);
    TestDriver ui2;
    int result = -1;
    ui2.Start([&] { result = forever.WORK(find_next); });
    // The window opens for plain searches and for Find Next alike, and Cancel stops both.
    ui2.WaitWindow("Searching for Matching Records").Control("Cancel").Press();
    ui2.Finish();
    EXPECT_EQ(result, 2);
    // A cancelled search returns 2 without showing any message.
    EXPECT_TRUE(ui2.Messages().empty()) << "a cancelled search says nothing more";
  }
}

TEST(QueryByExample, TheWizardAndTheMatchTypeWindowEnterCriteria) {
  People people(Rows());
  SEARCHCLASS0 s;
  Fields(s, people);
  TestDriver ui;
  int result = -1;
  ui.Start([&] { result = s.RUNWIZARD(); });
  DriverWindow wizard = ui.WaitWindow("OrvelQBE Wizard");
  // Back is disabled on the first page.
  EXPECT_TRUE(wizard.Control("< &Back").Disabled());
  wizard.Control("&Next >").Press();
  wizard.Control("&Next >").Press();
  // Change acts on the first field in order, Age.
  wizard.Control("&Change").Press();  // the first field: Age
  DriverWindow match = ui.WaitWindow("Specify Match Type");
  // Change stays disabled until a criterion exists.
  EXPECT_TRUE(match.Control("&Change").Disabled());
  // Insert asks for one value; the match type stays Equals, as the list icon below shows.
  match.Control("&Insert").Press();
  DriverWindow value = ui.WaitWindow("Enter Search Value");
  value.Control("&Search Value:").Type("33");
  value.Control("&OK").Press();
  // Match types show as their pictures: beside each radio and in the criteria list.
  EXPECT_EQ(match.Control("Inside &range").Get(Prop::Icon), "~SQBE_IR.ICO");
  EXPECT_EQ(match.Control("&Equals").Get(Prop::Icon), "~SQBE_EQ.ICO");
  const DriverControl criteria = FirstList(match);
  ASSERT_EQ(criteria.Rows(), 1u);
  EXPECT_EQ(criteria.CellDetail(1, 1).icon, "~SQBE_EQ.ICO");
  // Switching to a range and pressing Change asks for limits. The lower one comes from the 33
  // already entered.
  match.Control("Match Type").Choose("Inside &range");
  match.Control("&Change").Press();
  DriverWindow range = ui.WaitWindow("Enter Range Limits");
  range.Control("&Upper Limit:").Type("33");
  // An upper limit equal to the lower one is refused and the window stays open.
  range.Control("&OK").Press();  // refused: the upper limit must lie above the lower
  EXPECT_TRUE(ui.HasWindow("Enter Range Limits"));
  range.Control("&Upper Limit:").Type("45");
  range.Control("&OK").Press();
  match.Control("&OK").Press();
  wizard.Control("&Next >").Press();
  wizard.Control("&Next >").Press();
  // Two Next presses reach the last page, where Next is disabled.
  EXPECT_TRUE(wizard.Control("&Next >").Disabled());
  wizard.Control("&Finish").Press();
  ui.Finish();
  // Finish returns 0.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(s.BUILDFILTER(), "(PEO:Age >= 33 AND PEO:Age <= 45)");
  // A range criterion shows its limits joined by " ... ".
  EXPECT_EQ(s.FIELD[0].CRITERIA.at(0).DISPLAY, "33 ... 45");
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// A person form opened for searching: Name and Age entries, help, search, OK and cancel.
void RunSearchForm(SQBE::FORMCLASS0& search, People& people, long& response) {
  Window form("Update Person");
  std::string name;
  long age = 0;
  form.Prompt("&Name:");
  // Entry gives the control number, passed to ADDFIELD so each field knows its entry.
  const int name_entry = form.Entry(name, "@s30");
  form.Prompt("&Age:");
  const int age_entry = form.Entry(age, "@n3B");
  Control& buttons = form.Row();
  const int help = buttons.Button("&Help");
  const int work = buttons.Button("&Search");
  const int ok = buttons.Button("&OK");
  const int cancel = buttons.Button("Cancel");
  WindowManager manager(form);
  manager.OriginalRequest = SQBE::kSearchRequest;
  search.INIT("People", &people, &people.browse, "", false, false, 9, 5, 1, 1, 1, 1, 11);
  // The window, manager and button numbers are handed over so the searcher can change those
  // buttons and act on their events.
  search.WINDOW = &form;
  search.WINMGR = &manager;
  search.HELPCONTROL = help;
  search.WORKCONTROL = work;
  search.OKCONTROL = ok;
  search.CANCELCONTROL = cancel;
  search.ADDFIELD("Name", "People", "PEO", "Name", SQBE::TYPE_STRING, "@s30", name_entry);
  search.ADDFIELD("Age", "People", "PEO", "Age", SQBE::TYPE_NUMBER, "@n3B", age_entry);
  // The window is opened before PREPAREQBEWINDOW. By the time the test sees it, it is titled
  // "Enter Search Criteria" and OK is hidden.
  form.Open();
  search.PREPAREQBEWINDOW();
  while (form.Accept()) {
    // On 5 the loop goes straight to the next event and skips its own Cancel handling.
    if (search.TAKEEVENT(true) == 5) continue;
    if (EVENT() == EVENT_Accepted && ACCEPTED() == cancel) form.Post(EVENT_CloseWindow);
  }
  // The manager's Response tells the caller how the form ended: 10 after Edit This,
  // RequestCancelled after Cancel.
  response = manager.Response;
}

TEST(QueryByExampleForm, TheFormSearchesByWhatIsTypedAndShowsEachMatchInTurn) {
  People people(Rows());
  SQBE::FORMCLASS0 search;
  long response = 0;
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);  // "There are no more matching records!"
  ui.Start([&] { RunSearchForm(search, people, response); });
  DriverWindow w = ui.WaitWindow("Enter Search Criteria");
  EXPECT_TRUE(w.Control("&OK").Hidden());
  // "o'" with the default match of a text (begins with) and an age of at least 40.
  w.Control("&Name:").Type("o'");
  w.Control("&Age:").Type("40");
  // Typed entries become criteria with each type's default: at least for the number, begins with
  // for the text. Age comes before Name by field order.
  EXPECT_EQ(*search.BUILDFILTER(), "PEO:Age >= 40 AND SUB(UPPER(PEO:Name),1,2) = UPPER('o''')");
  w.Control("&Search").Press();
  EXPECT_EQ(w.Control("&Find Next").Text(), "&Find Next");
  // O'Brien matches: 40 is at least 40 and the name begins with "o'". obrien has no apostrophe.
  EXPECT_EQ(people.current.name, "O'Brien");
  EXPECT_TRUE(ui.WaitWindow("Edit This Record?").Control("&Name:").Get(Prop::ReadOnly) == "1");
  w.Control("&Find Next").Press();  // none left: back to the criteria
  EXPECT_EQ(w.Control("&Search").Text(), "&Search");
  w.Control("&Search").Press();
  // Searching again finds O'Brien once more; Edit This ends the form with 10.
  w.Control("&Edit This").Press();
  ui.Finish();
  EXPECT_EQ(response, 10) << "the caller opens the record found for change";
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "There are no more matching records!");
}

// Each entry of the search form has a match-type button just before it, showing the picture
// of its match type; pressing it (or a right click on it) opens that entry's match types.
TEST(QueryByExampleForm, EachEntryHasAMatchTypeButtonShowingItsMatchType) {
  People people(Rows());
  SQBE::FORMCLASS0 search;
  long response = 0;
  TestDriver ui;
  ui.Start([&] { RunSearchForm(search, people, response); });
  DriverWindow w = ui.WaitWindow("Enter Search Criteria");
  ASSERT_EQ(search.CONTROL.size(), 2u);
  // FLAG holds each entry's match-type button number and FEQ the entry itself.
  DriverControl name_button = w.ControlNumber(search.CONTROL[0].FLAG);
  DriverControl age_button = w.ControlNumber(search.CONTROL[1].FLAG);
  EXPECT_EQ(name_button.Kind(), ControlType::Button);
  EXPECT_EQ(name_button.Container(), search.CONTROL[0].FEQ) << "made inside its entry";
  EXPECT_EQ(age_button.Container(), search.CONTROL[1].FEQ);
  // The icon stays IG until something is typed; typing switches Name to the form's text default.
  EXPECT_EQ(name_button.Get(Prop::Icon), "~SQBE_IG.ICO");
  w.Control("&Name:").Type("o'");
  EXPECT_EQ(name_button.Get(Prop::Icon), "~SQBE_BW.ICO") << "the form's default for texts";
  EXPECT_EQ(name_button.Get(Prop::Tip), "Begins with");
  EXPECT_EQ(age_button.Get(Prop::Icon), "~SQBE_IG.ICO");

  age_button.Press();
  DriverWindow match = ui.WaitWindow("Specify Match Type");
  match.Control("&Insert").Press();
  DriverWindow value = ui.WaitWindow("Enter Search Value");
  value.Control("&Search Value:").Type("51");
  value.Control("&OK").Press();
  match.Control("&OK").Press();
  // Entering a value through the button makes that button's entry current.
  EXPECT_EQ(search.CURRENTCONTROL, search.CONTROL[1].FEQ) << "the button's entry is current";
  EXPECT_EQ(w.Control("&Age:").Value(), "51");
  // The value 51 is shown in the entry, and the icon changes to at least.
  EXPECT_EQ(age_button.Get(Prop::Icon), "~SQBE_GE.ICO");

  age_button.PressKey(MouseRight);  // a right click on the button opens the same window
  ui.WaitWindow("Specify Match Type").Control("Cancel").Press();
  // Cancelling the match-type window leaves both criteria as they were.
  EXPECT_EQ(*search.BUILDFILTER(), "PEO:Age >= 51 AND SUB(UPPER(PEO:Name),1,2) = UPPER('o''')");
  w.Control("Cancel").Press();
  ui.Finish();
}

TEST(QueryByExampleForm, TheHelpButtonNeedsAFieldAndARightClickGivesItsMatchTypes) {
  People people(Rows());
  SQBE::FORMCLASS0 search;
  long response = 0;
  TestDriver ui;
  ui.AnswerMessage(BUTTON_OK);
  ui.Start([&] { RunSearchForm(search, people, response); });
  DriverWindow w = ui.WaitWindow("Enter Search Criteria");
  // With no current control, Help has no field and says so.
  search.CURRENTCONTROL = 0;
  w.Control("&Help").Press();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].caption, "Select Field First");
  // A right click on the entry itself opens its match types, as the button does.
  w.Control("&Age:").PressKey(MouseRight);
  DriverWindow match = ui.WaitWindow("Specify Match Type");
  match.Control("&Insert").Press();
  DriverWindow value = ui.WaitWindow("Enter Search Value");
  value.Control("&Search Value:").Type("51");
  value.Control("&OK").Press();
  match.Control("&OK").Press();
  EXPECT_EQ(w.Control("&Age:").Value(), "51");
  w.Control("Cancel").Press();
  ui.Finish();
  // Cancel ends the form as cancelled, yet the Age criterion entered stays in the searcher.
  EXPECT_EQ(response, RequestCancelled);
  EXPECT_EQ(*search.BUILDFILTER(), "PEO:Age >= 51");
}

}  // namespace
}  // namespace vx::test
