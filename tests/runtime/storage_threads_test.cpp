// Per-thread buffers and file state, transactions, streams and the text drivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/storage/file.h"
#include "runtime/storage/transaction.h"
#include "storage_backend.h"
#include "storage_fixture.h"

namespace vx::test {

using namespace vx::storage;  // the storage engine's own names, unqualified
namespace {

class StorageThreads : public StorageBackendTest {};
class StorageTextFiles : public ScratchDir {};

// File::For hands back one File per table definition, shared by every thread, while the record
// buffer, the open state and the walk position belong to the calling thread; the workers below use
// that same File.
TEST_P(StorageThreads, EachThreadHasItsOwnBufferOpenStateAndWalk) {
  const TableDef def = MakeItemTable("threads\\!items");
  File& file = File::For(def);
  ASSERT_EQ(&file, &File::For(def));
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  LOGOUT(1);
  // The 300 adds run inside the transaction opened just above, so ids 1 to 300 are stored together
  // by the COMMIT.
  for (int i = 1; i <= 300; ++i) {
    SetItem(i, ("n" + std::to_string(i)).c_str());
    ASSERT_EQ(file.Add(), 0);
  }
  ASSERT_EQ(COMMIT(), 0);
  // This thread holds an edit in its buffer and a walk in the middle of the file.
  ASSERT_EQ(file.Set(def.keys[0]), 0);
  // Ten NEXTs along the ascending id key leave this thread's buffer on id 10, which the checks
  // after the join expect to find unchanged.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(file.Next(), 0);
  ItemBuffer().Name = "unsaved";

  std::vector<std::thread> threads;
  // Each worker counts its faults in its own slot, so the threads never write the same element,
  // and a single comparison with four zeros reports them all.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // A new thread starts with a clear buffer and the file closed.
      if (ItemBuffer().Id != 0 || file.IsOpen()) ++failures[t];
      // The open state is per thread, so each worker opens the shared File itself, and closes it
      // again before it ends.
      if (file.Open() != 0) ++failures[t];
      for (int i = 0; i < 50; ++i) {
        // Ids are 1000 + t*100 + i, so thread 0 writes 1000 to 1049 and thread 3 writes 1300 to
        // 1349, with no clash between threads or with ids 1 to 300.
        SetItem(1000 + t * 100 + i, "thread");
        if (file.Add() != 0) ++failures[t];
        if (ItemBuffer().Id != 1000 + t * 100 + i) ++failures[t];
      }
      int seen = 0;
      file.Set(def.keys[0]);
      while (file.Next() == 0) ++seen;
      // Only a lower bound: 300 committed records plus this thread's own 50 are always visible,
      // but how many of the other workers' adds are seen depends on timing.
      if (seen < 350) ++failures[t];
      file.Close();
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));

  EXPECT_EQ(ItemBuffer().Name.str(), "unsaved");
  EXPECT_EQ(ItemBuffer().Id, 10);
  ASSERT_EQ(file.Next(), 0);  // the walk goes on where this thread left it
  EXPECT_EQ(ItemBuffer().Id, 11);
  // 300 committed records plus 4 threads times 50 adds gives 500.
  EXPECT_EQ(file.Records(), 500);
  ASSERT_EQ(file.Close(), 0);
}

// The token a thread reads stands while only its own connection writes the file, alone or in a
// transaction, and moves once another connection (here another thread's) committed to it, to
// any of its tables. Where that cannot be told it is 0.
TEST_P(StorageThreads, TheOthersChangeTokenMovesOnlyForOtherConnectionsCommits) {
  const TableDef def = MakeItemTable("token\\!items");
  const TableDef beside_def = MakeItemTable("token\\!beside");
  File file(def), beside(beside_def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(beside.Create(), 0);
  EXPECT_EQ(file.OthersChangeToken(), 0u);  // not open on this thread
  ASSERT_EQ(file.Open(), 0);
  const std::uint64_t first = file.OthersChangeToken();
  if (OnServer()) {
    EXPECT_EQ(first, 0u);
    ASSERT_EQ(file.Close(), 0);
    return;
  }
  // Off the server the token is nonzero. The add alone and the add inside a transaction are this
  // connection's own writes, so the token read after the COMMIT must still equal first.
  EXPECT_NE(first, 0u);
  SetItem(1, "alone");
  ASSERT_EQ(file.Add(), 0);
  LOGOUT(1);
  SetItem(2, "in a transaction");
  ASSERT_EQ(file.Add(), 0);
  ASSERT_EQ(COMMIT(), 0);
  EXPECT_EQ(file.OthersChangeToken(), first);

  // The beside table shares the stem before the backslash, so it is another table of the same
  // file; a commit to it from another thread's connection must move this thread's token.
  std::thread([&] {
    ASSERT_EQ(beside.Open(), 0);
    SetItem(7, "another thread");
    ASSERT_EQ(beside.Add(), 0);
    beside.Close();
  }).join();
  const std::uint64_t moved = file.OthersChangeToken();
  EXPECT_NE(moved, first);
  EXPECT_EQ(file.OthersChangeToken(), moved);  // nothing since
  ASSERT_EQ(file.Close(), 0);
}

TEST_P(StorageThreads, RollbackUndoesEveryWriteOfTheTransactionAcrossFiles) {
  const TableDef a = MakeItemTable("one\\!items");
  const TableDef b = MakeItemTable("two.tps");
  File fa(a), fb(b);
  ASSERT_EQ(fa.Create(), 0);
  ASSERT_EQ(fb.Create(), 0);
  ASSERT_EQ(fa.Open(), 0);
  ASSERT_EQ(fb.Open(), 0);
  SetItem(1, "kept");
  // Record 1 is added before the transaction, so the rollback must keep it.
  ASSERT_EQ(fa.Add(), 0);

  LOGOUT(1);
  SetItem(2, "gone");
  ASSERT_EQ(fa.Add(), 0);
  ASSERT_EQ(fb.Add(), 0);
  // SetItem with id 1 sets the key that the GET on keys[0] looks up, so the record deleted next is
  // record 1.
  SetItem(1, "");
  ASSERT_EQ(fa.Get(a.keys[0]), 0);
  ASSERT_EQ(fa.Delete(), 0);
  EXPECT_EQ(fa.Records(), 1);  // the transaction sees its own changes
  ROLLBACK();
  // Inside the transaction fa held record 2 and not record 1; after the rollback the count is
  // again 1, but it is record 1, which the GET below confirms.
  EXPECT_EQ(fa.Records(), 1);
  EXPECT_EQ(fb.Records(), 0);
  SetItem(1, "");
  EXPECT_EQ(fa.Get(a.keys[0]), 0);

  LOGOUT(1);
  LOGOUT(1);  // nested: only the outer COMMIT commits
  SetItem(3, "three");
  ASSERT_EQ(fb.Add(), 0);
  // The inner COMMIT returns 0 yet only closes the nested level, so the thread is still in the
  // transaction until the second COMMIT.
  EXPECT_EQ(COMMIT(), 0);
  EXPECT_TRUE(InLogout());
  EXPECT_EQ(COMMIT(), 0);
  EXPECT_FALSE(InLogout());
  EXPECT_EQ(fb.Records(), 1);
}

TEST_P(StorageThreads, StreamBatchesUntilFlush) {
  const TableDef def = MakeItemTable("stream\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  // After Stream, adds are batched and other threads do not see them until FLUSH.
  ASSERT_EQ(file.Stream(), 0);
  for (int i = 0; i < 100; ++i) {
    SetItem(i, "s");
    ASSERT_EQ(file.Add(), 0);
  }
  // Another thread does not see the batch before FLUSH.
  std::int64_t seen = -1;
  std::thread([&] {
    // The other thread uses the same File object but its own open state, so it needs its own Open
    // and Close.
    File& same = file;
    same.Open();
    seen = same.Records();
    same.Close();
  }).join();
  EXPECT_EQ(seen, 0);
  ASSERT_EQ(file.Flush(), 0);
  std::thread([&] {
    file.Open();
    seen = file.Records();
    file.Close();
  }).join();
  EXPECT_EQ(seen, 100);

  // A thread that ends in the middle of a stream keeps what it wrote, as a close would.
  std::thread([&] {
    file.Open();
    file.Stream();
    for (int i = 0; i < 10; ++i) {
      SetItem(500 + i, "late");
      file.Add();
    }
  }).join();
  // The ten adds of the thread that ended without FLUSH or Close are kept, so this thread counts
  // 100 + 10 = 110.
  EXPECT_EQ(file.Records(), 110);
}

TEST_P(StorageThreads, AutoNumberIsOneMoreThanTheHighestSharingTheLeadingComponents) {
  const TableDef def = MakeItemTable("auto\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  const KeyDef& flag_id = def.keys[3];  // Flag + Id
  struct Step {
    std::uint8_t flag;
    std::int32_t expected;
  };
  // The number restarts for each leading Flag value: flag 1 gets 1, then 2; flag 2 starts again at
  // 1; flag 1 goes on to 3; flag 2 goes on to 2.
  for (const Step& step : {Step{1, 1}, Step{1, 2}, Step{2, 1}, Step{1, 3}, Step{2, 2}}) {
    SetItem(0, "x", step.flag);
    ASSERT_EQ(file.AutoNumber(flag_id), 0);
    EXPECT_EQ(ItemBuffer().Id, step.expected);
    ASSERT_EQ(file.Add(), 0);
  }
  SetItem(40, "gap", 1);
  ASSERT_EQ(file.Add(), 0);
  SetItem(0, "x", 1);
  ASSERT_EQ(file.AutoNumber(flag_id), 0);
  // The highest stored id with flag 1 is 40, so the next number is 41, not 4.
  EXPECT_EQ(ItemBuffer().Id, 41);
  // A one-component key counts over the whole table.
  ASSERT_EQ(file.AutoNumber(def.keys[0]), 0);
  // Across all flags the highest stored id is still 40; the 41 in the buffer was never added, so
  // the result is again 41.
  EXPECT_EQ(ItemBuffer().Id, 41);
}

TEST_P(StorageThreads, SavedStateBringsBackTheWalkAndTheBuffer) {
  const TableDef def = MakeItemTable("state\\!items");
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  for (int i = 1; i <= 5; ++i) {
    SetItem(i, "r");
    ASSERT_EQ(file.Add(), 0);
  }
  ASSERT_EQ(file.Set(def.keys[0]), 0);
  ASSERT_EQ(file.Next(), 0);
  ASSERT_EQ(file.Next(), 0);
  const std::int64_t position = file.Position();
  // Two NEXTs left the walk on id 2. The saved state holds that walk and the buffer, and the GET
  // and PUT of record 5 below move both away.
  const FileState saved = file.GetState();
  SetItem(5, "");
  ASSERT_EQ(file.Get(def.keys[0]), 0);
  ItemBuffer().Name = "changed";
  ASSERT_EQ(file.Put(), 0);
  file.RestoreState(saved);
  EXPECT_EQ(ItemBuffer().Id, 2);
  EXPECT_EQ(file.Position(), position);
  ASSERT_EQ(file.Next(), 0);
  EXPECT_EQ(ItemBuffer().Id, 3);
  // GetPosition reads the record at the remembered position again, which is id 2.
  ASSERT_EQ(file.GetPosition(position), 0);
  EXPECT_EQ(ItemBuffer().Id, 2);

  // RESET walks on from a remembered record, which the next read returns in either direction.
  for (bool backward : {false, true}) {
    ItemBuffer().Name = "kept";
    ASSERT_EQ(file.Reset(&def.keys[4], position), 0);  // descending ids
    EXPECT_EQ(ItemBuffer().Name.str(), "kept");
    // On the descending key the walk goes 2 then 1 forward and 2 then 3 backward. In both
    // directions the first read returns the remembered record, and the buffer is not touched by
    // RESET itself.
    ASSERT_EQ(backward ? file.Previous() : file.Next(), 0);
    EXPECT_EQ(ItemBuffer().Id, 2);
    ASSERT_EQ(backward ? file.Previous() : file.Next(), 0);
    EXPECT_EQ(ItemBuffer().Id, backward ? 3 : 1);
  }
}

// A comma-delimited table of two text fields and a number.
struct Line {
  vx::String<20> Type;
  vx::String<40> Text;
  std::int32_t Count;
};

// The buffer is thread_local, so each thread fills and reads its own Line, as the threads test
// does with the item buffer.
Line& LineBuffer() {
  thread_local Line line{};
  return line;
}

TableDef MakeLineTable(const char* name, Driver driver) {
  TableDef def;
  def.label = "LINES";
  def.driver = driver;
  def.stored_name = name;
  def.record_size = sizeof(Line);
  // The field widths match the String sizes and the 4-byte count, and the offsets come from Line,
  // so the definition describes LineBuffer's memory byte for byte.
  def.fields = {ItemField("Type", FieldType::String, offsetof(Line, Type), 20),
                ItemField("Text", FieldType::String, offsetof(Line, Text), 40),
                ItemField("Count", FieldType::Long, offsetof(Line, Count), 4)};
  def.buffer = [] { return static_cast<void*>(&LineBuffer()); };
  return def;
}

// Binary mode keeps carriage returns, so the checks see the exact bytes written.
std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(StorageTextFiles, BasicFilesQuoteWhatNeedsItAndReadBothLineEnds) {
  const TableDef def = MakeLineTable("Export.txt", Driver::Basic);
  File file(def);
  // Open fails while the file does not exist yet; Create then makes it.
  EXPECT_EQ(file.Open(), 2);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  const std::vector<std::pair<std::string, std::string>> rows = {{"KEYS", "plain"},
                                                                 {"DISPLAY", "a, b"},
                                                                 {"SAY", "he said \"hi\""},
                                                                 {"EMPTY", ""},
                                                                 {"LEAD", "  blank"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LineBuffer().Type = rows[i].first;
    LineBuffer().Text = rows[i].second;
    LineBuffer().Count = static_cast<std::int32_t>(i) - 1;
    ASSERT_EQ(file.Add(), 0);
  }
  // A field is quoted only when it holds a comma, a quote or leading blanks, and inner quotes are
  // doubled. An empty text stays empty, and counts are never quoted.
  EXPECT_EQ(ReadAll("Export.txt"),
            "KEYS,plain,-1\nDISPLAY,\"a, b\",0\nSAY,\"he said \"\"hi\"\"\",1\nEMPTY,,2\nLEAD,\"  "
            "blank\",3\n");
  EXPECT_EQ(file.Records(), 5);
  ASSERT_EQ(file.Set(), 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(file.Next(), 0);
    EXPECT_EQ(LineBuffer().Type.str(), rows[i].first);
    EXPECT_EQ(LineBuffer().Text.str(), rows[i].second);
    EXPECT_EQ(LineBuffer().Count, static_cast<std::int32_t>(i) - 1);
  }
  // Past the last line, NEXT returns a nonzero code and the buffer is left as it was.
  EXPECT_EQ(file.Next(), 33);
  ASSERT_EQ(file.Close(), 0);

  {
    std::ofstream out("dos.txt", std::ios::binary);
    // A quoted field may span a CRLF, which is kept inside the text, while the CRLF outside the
    // quotes ends the line.
    out << "A,\"x\r\ny\",7\r\nB,z,8\r\n";
  }
  const TableDef dos = MakeLineTable("dos.txt", Driver::Basic);
  File in(dos);
  ASSERT_EQ(in.Open(), 0);
  ASSERT_EQ(in.Next(), 0);
  EXPECT_EQ(LineBuffer().Text.str(), "x\r\ny");
  EXPECT_EQ(LineBuffer().Count, 7);
  ASSERT_EQ(in.Next(), 0);
  EXPECT_EQ(LineBuffer().Type.str(), "B");
  EXPECT_EQ(LineBuffer().Count, 8);
  EXPECT_EQ(in.Next(), 33);
}

TEST_F(StorageTextFiles, AsciiFilesAppendFixedColumnLines) {
  const TableDef def = MakeLineTable("VX98Evnt.LOG", Driver::Ascii);
  File file(def);
  ASSERT_EQ(file.Create(), 0);
  ASSERT_EQ(file.Open(), 0);
  LineBuffer().Type = "12/10/2026";
  LineBuffer().Text = "Started";
  LineBuffer().Count = 42;
  ASSERT_EQ(file.Add(), 0);
  ASSERT_EQ(file.Close(), 0);
  // The reopen and second ADD append a line after the first one rather than replacing it.
  ASSERT_EQ(file.Open(), 0);
  LineBuffer().Type = "next";
  LineBuffer().Text = "";
  LineBuffer().Count = 0;
  ASSERT_EQ(file.Add(), 0);
  // Each line is 71 columns and a newline: Type padded to 20 columns, Text to 40, and Count
  // right-aligned in 11. For example 'next' plus 56 spaces fills the first 60 columns, then ten
  // spaces and a 0.
  EXPECT_EQ(ReadAll("VX98Evnt.LOG"), std::string("12/10/2026          Started") +
                                         std::string(33, ' ') + "         42\nnext" +
                                         std::string(56, ' ') + "          0\n");
  ASSERT_EQ(file.Set(), 0);
  // Reading the line back trims the padding, giving 'Started' and 42.
  ASSERT_EQ(file.Next(), 0);
  EXPECT_EQ(LineBuffer().Text.str(), "Started");
  EXPECT_EQ(LineBuffer().Count, 42);
}

// Each TEST_P of StorageThreads runs once for every storage backend; the text-file tests need only
// a scratch directory.
VX_ON_EVERY_STORAGE_BACKEND(StorageThreads);

}  // namespace
}  // namespace vx::test
