// File and relation managers over a small dictionary: categories, tasks, steps and notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../runtime/storage_fixture.h"
#include "framework/file_manager.h"
#include "framework/relation_manager.h"
#include "runtime/storage/file.h"
#include "runtime/storage/transaction.h"

namespace vx {
namespace {

using storage::FieldType;
using storage::KeyKind;
using storage::TableDef;
using test::ItemField;
using test::ItemKey;

// Records the file managers read and write are laid out by these structs, and each TableDef below
// gives every field's offset and size from them.
struct Cat {
  String<20> Category;
};
struct Task {
  std::int32_t Id;
  String<20> Category;
  String<20> Name;
};
struct Step {
  std::int32_t Id;
  std::int32_t Seq;
  String<20> Text;
};
struct Note {
  String<20> Ref;
  String<20> Note;
};

// Each record buffer is thread_local, and each TableDef's buffer lambda returns the calling
// thread's copy, so a thread that fills a record and inserts it never sees another thread's
// record.
Cat& CAT() {
  thread_local Cat r{};
  return r;
}
Task& TSK() {
  thread_local Task r{};
  return r;
}
Step& STP() {
  thread_local Step r{};
  return r;
}
Note& NOT() {
  thread_local Note r{};
  return r;
}

// The part of the stored name before "\\!" names the file on disk with ".TPS" added, so the
// categories, tasks and steps tables all live in dict.TPS, as the first test checks.
TableDef CatTable() {
  TableDef d;
  d.label = "CATS";
  d.stored_name = "dict\\!cats";
  d.record_size = sizeof(Cat);
  d.fields = {ItemField("Category", FieldType::String, offsetof(Cat, Category), 20)};
  d.keys = {ItemKey("KeyCategory", KeyKind::Unique, false, {{"Category", false}})};
  d.buffer = [] { return static_cast<void*>(&CAT()); };
  return d;
}
// Tasks are numbered by their primary key, so an insert fills Id itself (the first two AddTask
// calls give 1 and 2); the second key, Category then Name, is the one the categories table links
// through.
TableDef TaskTable() {
  TableDef d;
  d.label = "TASKS";
  d.stored_name = "dict\\!tasks";
  d.record_size = sizeof(Task);
  d.fields = {ItemField("Id", FieldType::Long, offsetof(Task, Id), 4),
              ItemField("Category", FieldType::String, offsetof(Task, Category), 20),
              ItemField("Name", FieldType::String, offsetof(Task, Name), 20)};
  d.keys = {
      ItemKey("KeyId", KeyKind::Primary, false, {{"Id", false}}),
      ItemKey("KeyCategory", KeyKind::Duplicates, false, {{"Category", false}, {"Name", false}})};
  d.keys[0].auto_number = true;
  d.keys[0].description = "By System ID";
  d.buffer = [] { return static_cast<void*>(&TSK()); };
  return d;
}
// The step key is Id then Seq with auto-numbering, so an insert numbers only Seq, counting within
// the rows that share the Id; its description "Sequence" is the text a duplicate-key message
// shows.
TableDef StepTable() {
  TableDef d;
  d.label = "STEPS";
  d.stored_name = "dict\\!steps";
  d.record_size = sizeof(Step);
  d.fields = {ItemField("Id", FieldType::Long, offsetof(Step, Id), 4),
              ItemField("Seq", FieldType::Long, offsetof(Step, Seq), 4),
              ItemField("Text", FieldType::String, offsetof(Step, Text), 20)};
  d.keys = {ItemKey("KeyId", KeyKind::Primary, false, {{"Id", false}, {"Seq", false}})};
  d.keys[0].auto_number = true;
  d.keys[0].description = "Sequence";
  d.buffer = [] { return static_cast<void*>(&STP()); };
  return d;
}
// Notes have a file of their own and a key that allows duplicates, and through Ref they point at a
// step's Text.
TableDef NoteTable() {
  TableDef d;
  d.label = "NOTES";
  d.stored_name = "notes.tps";
  d.record_size = sizeof(Note);
  d.fields = {ItemField("Ref", FieldType::String, offsetof(Note, Ref), 20),
              ItemField("Note", FieldType::String, offsetof(Note, Note), 20)};
  d.keys = {ItemKey("KeyRef", KeyKind::Duplicates, false, {{"Ref", false}})};
  d.buffer = [] { return static_cast<void*>(&NOT()); };
  return d;
}

// Keeps every problem the managers report and gives back `answer` to each; 1 stands for Yes when a
// delete asks for confirmation, and a test sets 0 to decline.
class RecordingSink : public FileErrorSink {
 public:
  int TakeFileProblem(const FileProblem& p) override {
    problems.push_back(p);
    return answer;
  }
  std::vector<FileProblem> problems;
  int answer = 1;
};

// A table whose Name must not be blank: its own field check.
class TaskManager : public FileManager {
 public:
  // Field 3 is Name, the third field of TaskTable, so ValidateRecord reports 3 when Name is blank.
  int ValidateField(int field) override {
    if (field == 3 && TSK().Name.blank()) return 1;
    return FileManager::ValidateField(field);
  }
  // Priming leaves "General" in place, as the priming test expects.
  void PrimeFields() override {
    TSK().Category = "General";
    FileManager::PrimeFields();
  }
};

class Managers : public test::ScratchDir {
 protected:
  // The relation tree is built from categories down: categories restrict tasks through Category,
  // tasks cascade into steps through Id, a task also knows its category as its parent, and a
  // step's Text is restricted by the notes whose Ref names it. Each AddRelationLink belongs to the
  // relation added just before it, so the order of these calls matters. Opening the categories
  // tree opens every table it reaches.
  void SetUp() override {
    ScratchDir::SetUp();
    cat_access.Init(cat_def, &sink);
    task_access.Init(task_def, &sink);
    step_access.Init(step_def, &sink);
    note_access.Init(note_def, &sink);
    cat_relate.Init(cat_access);
    task_relate.Init(task_access);
    step_relate.Init(step_access);
    note_relate.Init(note_access);
    cat_relate.AddRelation(task_relate, RelationMode::Restrict, RelationMode::Restrict,
                           task_def.keys[1]);
    cat_relate.AddRelationLink("Category", "Category");
    task_relate.AddRelation(step_relate, RelationMode::Cascade, RelationMode::Cascade,
                            step_def.keys[0]);
    task_relate.AddRelationLink("Id", "Id");
    task_relate.AddRelation(cat_relate);
    step_relate.AddRelation(note_relate, RelationMode::None, RelationMode::Restrict,
                            note_def.keys[0]);
    step_relate.AddRelationLink("Text", "Ref");
    ASSERT_EQ(cat_relate.Open(), 0);
  }
  // Closing through the relation manager closes every table the SetUp open reached.
  void TearDown() override {
    cat_relate.Close();
    ScratchDir::TearDown();
  }

  // PrimeRecord fills the defaults and draws the next number; the insert's number is read back
  // from the shared task buffer.
  int AddTask(const char* category, const char* name) {
    task_access.PrimeRecord();
    TSK().Category = category;
    TSK().Name = name;
    EXPECT_EQ(task_access.Insert(), 0);
    return TSK().Id;
  }
  // Seq 0 leaves the step's sequence number to the insert.
  void AddStep(std::int32_t task, const char* text) {
    step_access.PrimeRecord();
    STP().Id = task;
    STP().Seq = 0;
    STP().Text = text;
    ASSERT_EQ(step_access.Insert(), 0);
  }
  // Reads every step in key order, Id then Seq, as "Id/Seq Text"; it overwrites the step buffer,
  // and the loop ends at the first nonzero TryNext.
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    step_access.file().Set(step_def.keys[0]);
    while (step_access.TryNext() == 0)
      out.push_back(std::to_string(STP().Id) + "/" + std::to_string(STP().Seq) + " " +
                    STP().Text.str());
    return out;
  }

  RecordingSink sink;
  const TableDef cat_def = CatTable();
  const TableDef task_def = TaskTable();
  const TableDef step_def = StepTable();
  const TableDef note_def = NoteTable();
  FileManager cat_access, step_access, note_access;
  // A TaskManager rather than a plain FileManager, so its own Name check and Category default
  // apply to every task insert and priming.
  TaskManager task_access;
  RelationManager cat_relate, task_relate, step_relate, note_relate;
};

TEST_F(Managers, OpenCreatesMissingFilesAndCountsOpens) {
  // The relation manager opened every related table; all were created on the way.
  EXPECT_EQ(task_access.Opened(), 1);
  EXPECT_EQ(note_access.Opened(), 1);
  EXPECT_TRUE(std::filesystem::exists("dict.TPS"));
  EXPECT_TRUE(std::filesystem::exists("notes.tps"));
  // Opens nest: a second Open raises the count to 2, and a Close lowers it again while the file
  // stays open for the tree.
  ASSERT_EQ(task_access.Open(), 0);
  EXPECT_EQ(task_access.Opened(), 2);
  ASSERT_EQ(task_access.Close(), 0);
  EXPECT_TRUE(task_access.file().IsOpen());
  EXPECT_TRUE(sink.problems.empty());

  // With Create off, a missing file is not made: Open returns 2 and the sink gets one problem
  // naming the file's full path.
  FileManager no_create;
  TableDef missing = NoteTable();
  missing.stored_name = "absent.tps";
  no_create.Init(missing, &sink);
  no_create.Create = false;
  EXPECT_EQ(no_create.Open(), 2);
  ASSERT_EQ(sink.problems.size(), 1u);
  EXPECT_EQ(sink.problems[0].caption, "File Access Error");
  EXPECT_EQ(sink.problems[0].text, "File (" +
                                       (std::filesystem::current_path() / "absent.tps").string() +
                                       ") could not be opened.  Error: File Not Found (2).");
}

// The file is named as the user finds it on disk, not by the table's stored name.
TEST_F(Managers, AnInsertThatFailsNamesTheFile) {
  FileManager read_only;
  TableDef def = NoteTable();
  def.stored_name = "ro_notes\\!notes";
  read_only.Init(def, &sink);
  // Every write through this manager is refused with 5, so the report of the failed insert can be
  // checked.
  read_only.OpenMode = 0x40;  // read only: every write gives 5
  ASSERT_EQ(read_only.Open(), 0);
  read_only.PrimeRecord();
  EXPECT_EQ(read_only.Insert(), 5);
  ASSERT_EQ(sink.problems.size(), 1u);
  EXPECT_EQ(sink.problems[0].caption, "Record Insert Error");
  EXPECT_EQ(
      sink.problems[0].text,
      "An error was experienced during the update of record.  Error: Access Denied (5).  File: " +
          (std::filesystem::current_path() / "ro_notes.TPS").string());
  read_only.Close();
}

// Steps for 7 are numbered 1 to 4, the first step for 8 starts again at 1, and a later step for 7
// goes on at 5, not at 6.
TEST_F(Managers, InsertNumbersTheLastComponentWithinTheLeadingOnes) {
  EXPECT_EQ(AddTask("Work", "a"), 1);
  EXPECT_EQ(AddTask("Work", "b"), 2);
  for (const char* text : {"s1", "s2", "s3", "s4"}) AddStep(7, text);
  AddStep(8, "first");
  AddStep(7, "fifth");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"7/1 s1", "7/2 s2", "7/3 s3", "7/4 s4", "7/5 fifth",
                                               "8/1 first"}));

  // A number set by hand is kept; a clash with it is a duplicate, reported with the key's text.
  step_access.PrimeRecord();
  STP().Id = 9;
  STP().Seq = 20;
  ASSERT_EQ(step_access.Insert(), 0);
  EXPECT_EQ(STP().Seq, 20);
  // Only Text changes, so the buffer still holds Id 9 and Seq 20 and the second insert clashes
  // with the first.
  STP().Text = "again";
  EXPECT_EQ(step_access.Insert(), 40);
  ASSERT_EQ(sink.problems.size(), 1u);
  EXPECT_EQ(sink.problems[0].caption, "Duplicate Key Error");
  EXPECT_EQ(sink.problems[0].text,
            "Adding this record creates a duplicate entry for the key:Sequence");
  // Six numbered steps plus the one numbered by hand make 7.
  EXPECT_EQ(step_access.file().Records(), 7);

  // Inside a caller's transaction a refused insert spoils nothing the caller did before.
  storage::LOGOUT(1);
  AddStep(9, "in transaction");
  step_access.PrimeRecord();
  STP().Id = 9;
  STP().Seq = 20;
  // The step added just before in the transaction still holds 9/20's key neighbour, and this
  // insert repeats 9/20 itself, so it is refused with 40.
  EXPECT_EQ(step_access.TryInsert(), 40);
  ASSERT_EQ(storage::COMMIT(), 0);
  // 8 is the 7 from before plus the step added inside the transaction: the refused TryInsert
  // neither added a row nor undid the one before it.
  EXPECT_EQ(step_access.file().Records(), 8);
}

TEST_F(Managers, PrimingFillsDefaultsAndAPlaceholderIsWrittenOverOrWithdrawn) {
  AddTask("Work", "a");
  task_access.PrimeRecord();
  EXPECT_EQ(TSK().Category.str(), "General");
  EXPECT_EQ(TSK().Id, 2);  // drawn, not yet reserved

  // Reserving writes a placeholder record under the drawn number, which is why the count is 2 with
  // only one real task.
  ASSERT_EQ(task_access.PrimeAutoInc(), 0);
  const std::int32_t reserved = TSK().Id;
  EXPECT_EQ(reserved, 2);
  EXPECT_EQ(task_access.file().Records(), 2);
  // While the form is open, another insert takes the next number.
  {
    // AddTask uses the same task buffer, so the open form is copied aside and put back afterwards.
    const Task form = TSK();
    EXPECT_EQ(AddTask("Work", "other"), 3);
    TSK() = form;
  }
  TSK().Name = "filled in";
  ASSERT_EQ(task_access.Insert(), 0);
  // The insert wrote over the placeholder rather than adding to it, so there are 3 records, not 4.
  EXPECT_EQ(task_access.file().Records(), 3);
  TSK().Id = reserved;
  ASSERT_EQ(task_access.Fetch(task_def.keys[0]), 0);
  EXPECT_EQ(TSK().Name.str(), "filled in");

  // A cancelled form withdraws its placeholder, and through the relation manager its steps.
  task_access.PrimeRecord();
  ASSERT_EQ(task_access.PrimeAutoInc(), 0);
  const std::int32_t cancelled = TSK().Id;
  // The placeholder's number is 4, after 1, 2 and 3, and a step is hung on it to show the cascade.
  AddStep(cancelled, "orphan?");
  ASSERT_EQ(task_access.CancelAutoInc(&task_relate), 0);
  TSK().Id = cancelled;
  // 35 is the code a fetch gives when the placeholder is gone.
  EXPECT_EQ(task_access.TryFetch(task_def.keys[0]), 35);
  EXPECT_TRUE(Steps().empty());
}

// Priming for an insert fills the defaults but leaves the number to the insert, which draws
// the same numbers a primed record gets, inside a transaction as an import runs or outside one;
// a number set by hand is kept.
TEST_F(Managers, PrimingForAnInsertLeavesTheNumberToTheInsert) {
  AddTask("Work", "a");
  // A plain priming draws a number without using it, so the inserts below are given 2 and then 3
  // again.
  task_access.PrimeRecord();  // draws 2, left unused
  storage::LOGOUT(1);
  for (const std::int32_t expected : {2, 3}) {
    task_access.PrimeRecordForInsert();
    EXPECT_EQ(TSK().Category.str(), "General");
    EXPECT_EQ(TSK().Id, 0) << "not drawn by priming";
    TSK().Name = "imported";
    ASSERT_EQ(task_access.Insert(), 0);
    EXPECT_EQ(TSK().Id, expected);
  }
  task_access.PrimeRecordForInsert();
  // A number set by hand is kept, and the next drawn number follows it: 11 after the commit and 12
  // for the plain priming.
  TSK().Id = 10;
  TSK().Name = "numbered by hand";
  ASSERT_EQ(task_access.Insert(), 0);
  EXPECT_EQ(TSK().Id, 10);
  ASSERT_EQ(storage::COMMIT(), 0);
  task_access.PrimeRecordForInsert();
  TSK().Name = "after";
  ASSERT_EQ(task_access.Insert(), 0);
  EXPECT_EQ(TSK().Id, 11);
  task_access.PrimeRecord();
  EXPECT_EQ(TSK().Id, 12) << "a plain priming draws again";
}

// a is 1 and b is 2; changing a's number to 50 cascades into its steps, which then sort after b's
// step.
TEST_F(Managers, DeletingATaskCascadesIntoItsStepsAndChangingItsNumberMovesThem) {
  const std::int32_t a = AddTask("Work", "a");
  const std::int32_t b = AddTask("Work", "b");
  AddStep(a, "a1");
  AddStep(a, "a2");
  AddStep(b, "b1");

  TSK().Id = a;
  ASSERT_EQ(task_access.Fetch(task_def.keys[0]), 0);
  TSK().Id = 50;
  // Steps() fills only the step buffer, so the task buffer still holds task 50 for the deletes
  // below.
  ASSERT_EQ(task_relate.Update(), 0);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"2/1 b1", "50/1 a1", "50/2 a2"}));

  sink.answer = 0;  // the user declines
  // Delete() with no argument asks the sink first; a 0 answer stops it with kCancelled and nothing
  // is deleted.
  EXPECT_EQ(task_relate.Delete(), RelationManager::kCancelled);
  EXPECT_EQ(sink.problems.back().caption, "Confirm Delete");
  // The question is asked with Yes and No (the program's error sink): it names Yes.
  EXPECT_EQ(sink.problems.back().text,
            "You've selected to delete the highlighted record.  Press Yes to confirm deletion of "
            "this record.");
  sink.answer = 1;
  // The confirmed delete removes task 50 and, through the cascade, both of its steps, leaving only
  // b.
  ASSERT_EQ(task_relate.Delete(), 0);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"2/1 b1"}));
  EXPECT_EQ(task_access.file().Records(), 1);
}

// A window that reads only its own table opens the related ones when it first reaches them: the
// counts hold from the start, a cascade still reaches the children, a table used on the way is
// closed with the tree, and a table this thread opened on its own stays open after it.
TEST_F(Managers, RelatedTablesOpenOnFirstUse) {
  // The body runs on a new thread, so it starts with its own record buffers and opens the tables
  // on that thread.
  const std::int32_t a = AddTask("Work", "a");
  AddStep(a, "a1");
  std::thread([&] {
    // File::For finds the table's file without opening it.
    const auto open_here = [](const TableDef& def) {
      return storage::File::For(def).IsOpen();  // looks without opening
    };
    ASSERT_EQ(note_access.Open(), 0);
    ASSERT_EQ(task_relate.OpenRelatedOnFirstUse(), 0);
    EXPECT_TRUE(open_here(task_def));
    EXPECT_FALSE(open_here(step_def));
    EXPECT_FALSE(open_here(cat_def));
    // After OpenRelatedOnFirstUse only the task table is open here, yet the step count is already
    // 1 and the note count 2: the tree's open is counted before any file is reached.
    EXPECT_EQ(step_access.Opened(), 1);
    EXPECT_EQ(note_access.Opened(), 2);

    TSK().Id = a;
    ASSERT_EQ(task_access.Fetch(task_def.keys[0]), 0);
    // The cascade opens the steps table on first use without raising its count, and it never
    // reaches the categories table, which is a parent and not a child.
    ASSERT_EQ(task_relate.Delete(false), 0);  // reaches the steps, and through them the notes
    EXPECT_TRUE(open_here(step_def));
    EXPECT_EQ(step_access.Opened(), 1);
    EXPECT_FALSE(open_here(cat_def));

    // Closing the tree brings every count it took to 0 and closes the step file it opened on the
    // way, while the note table keeps the open this thread made itself.
    ASSERT_EQ(task_relate.Close(), 0);
    for (const FileManager* m :
         {static_cast<FileManager*>(&task_access), &step_access, &cat_access})
      EXPECT_EQ(m->Opened(), 0) << m->def().label;
    EXPECT_FALSE(open_here(step_def));
    EXPECT_EQ(note_access.Opened(), 1);
    EXPECT_TRUE(open_here(note_def));
    EXPECT_EQ(note_access.Close(), 0);
    EXPECT_FALSE(open_here(note_def));
    // The categories count is already 0, so one more Close gives kNotOpen.
    EXPECT_EQ(cat_access.Close(), storage::kNotOpen);
  }).join();
  // Back on the main thread the task deleted inside the thread is gone.
  EXPECT_EQ(task_access.file().Records(), 0);
  EXPECT_TRUE(sink.problems.empty());
}

TEST_F(Managers, RestrictRefusesWhileTasksUseTheCategory) {
  CAT().Category = "Work";
  ASSERT_EQ(cat_access.Insert(), 0);
  CAT().Category = "Idle";
  ASSERT_EQ(cat_access.Insert(), 0);
  // The lowercase "work" still links this task to "Work".
  AddTask("work", "uses it");  // categories match without regard to case

  CAT().Category = "Work";
  ASSERT_EQ(cat_access.Fetch(cat_def.keys[0]), 0);
  // Delete(false) skips the confirmation question; the Restrict relation to tasks refuses it.
  EXPECT_EQ(cat_relate.Delete(false), RelationManager::kRestricted);
  ASSERT_FALSE(sink.problems.empty());
  EXPECT_EQ(sink.problems.back().caption, "Referential Integrity Delete Error");
  EXPECT_EQ(sink.problems.back().text,
            "This record is referenced from the file TASKS. This record cannot be deleted while "
            "these references exist.");

  CAT().Category = "Renamed";
  // A refused rename also puts the linking field in the buffer back to its stored value, so a
  // later save does not write "Renamed".
  EXPECT_EQ(cat_relate.Update(), RelationManager::kRestricted);
  EXPECT_EQ(sink.problems.back().caption, "Referential Integrity Update Error");
  EXPECT_EQ(CAT().Category.str(), "Work");  // the linking field is back to its stored value
  EXPECT_EQ(cat_access.file().Records(), 2);

  // No task uses "Idle", so Restrict lets its delete through.
  CAT().Category = "Idle";
  ASSERT_EQ(cat_access.Fetch(cat_def.keys[0]), 0);
  EXPECT_EQ(cat_relate.Delete(false), 0);
  EXPECT_EQ(cat_access.file().Records(), 1);
}

TEST_F(Managers, ACascadeThatFailsHalfWayLeavesEverythingAsItWas) {
  const std::int32_t a = AddTask("Work", "a");
  AddStep(a, "one");
  AddStep(a, "two");
  AddStep(a, "three");
  // Steps link to notes by Text, and that relation restricts deletes, so a note whose Ref is
  // "three" blocks deleting the third step.
  NOT().Ref = "three";  // the third step is referenced and may not be deleted
  NOT().Note = "keep";
  ASSERT_EQ(note_access.Insert(), 0);

  TSK().Id = a;
  ASSERT_EQ(task_access.Fetch(task_def.keys[0]), 0);
  // The cascade reaches the first two steps before the third is refused; all three and the task
  // itself are still there afterwards, so the whole delete was undone.
  EXPECT_EQ(task_relate.Delete(false), RelationManager::kRestricted);
  EXPECT_EQ(sink.problems.back().text,
            "This record is referenced from the file NOTES. This record cannot be deleted while "
            "these references exist.");
  EXPECT_EQ(Steps(), (std::vector<std::string>{"1/1 one", "1/2 two", "1/3 three"}));
  TSK().Id = a;
  EXPECT_EQ(task_access.TryFetch(task_def.keys[0]), 0);

  // Without the reference the same delete goes through.
  NOT().Ref = "three";
  ASSERT_EQ(note_access.Fetch(note_def.keys[0]), 0);
  ASSERT_EQ(note_access.Delete(), 0);
  TSK().Id = a;
  ASSERT_EQ(task_access.Fetch(task_def.keys[0]), 0);
  EXPECT_EQ(task_relate.Delete(false), 0);
  EXPECT_TRUE(Steps().empty());
}

// Four threads insert 25 tasks each through the one task manager, so numbers drawn by priming
// collide; 100 distinct numbers with 100 as the highest mean no number was shared or skipped.
TEST_F(Managers, ThreadsInsertingAtOnceNeverShareANumber) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // Each thread counts its failures in its own element, so no two threads write the same slot.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        task_access.PrimeRecord();  // draws a number another thread may take first
        TSK().Name = "t" + std::to_string(t);
        if (task_access.Insert() != 0) ++failures[static_cast<std::size_t>(t)];
      }
      task_access.Close();
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
  std::set<std::int32_t> ids;
  task_access.Set(task_def.keys[0]);
  while (task_access.TryNext() == 0) ids.insert(TSK().Id);
  EXPECT_EQ(ids.size(), 100u);
  EXPECT_EQ(*ids.rbegin(), 100);
  EXPECT_TRUE(sink.problems.empty());
}

// A primed task has a blank Name, so validation stops at field 3 and reports that number; once the
// name is filled the record passes.
TEST_F(Managers, ValidateRecordNamesTheFirstFieldThatFails) {
  task_access.PrimeRecord();
  int failed = 0;
  EXPECT_NE(task_access.ValidateRecord(&failed), 0);
  EXPECT_EQ(failed, 3);
  TSK().Name = "named";
  EXPECT_EQ(task_access.ValidateRecord(&failed), 0);
}

}  // namespace
}  // namespace vx
