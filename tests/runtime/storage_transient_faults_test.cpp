// Transient storage faults: one read, open, write or sync under the engine fails, and the ones
// after it succeed again. Each operation that meets the fault reports it, and the same operation
// asked again succeeds with nothing lost, nothing torn and nothing made anew: an open of a file
// that is there never reports it missing, damaged or of another structure (which the program
// answers by creating, rebuilding or upgrading it); a walk goes on from the record it stood on;
// a transaction whose commit failed is kept in none of its files and stored in full when done
// again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "faulty_vfs.h"
#include "runtime/storage/file.h"
#include "runtime/storage/sqlite_session.h"
#include "runtime/storage/transaction.h"
#include "storage_fault_checks.h"
#include "storage_fixture.h"

namespace vx::test {

using namespace vx::storage;  // the storage engine's own names, unqualified
namespace {

class StorageTransientFaults : public ScratchDir {};

constexpr int kRecords = 120;

std::string FaultName(Fault fault) {
  switch (fault) {
    case Fault::Write:
      return "write";
    case Fault::DiskFull:
      return "disk full";
    case Fault::Sync:
      return "sync";
    case Fault::Read:
      return "read";
    case Fault::Open:
      return "open";
    default:
      return "other";
  }
}

// Makes the table and stores records 1 to kRecords in it, their notes long enough to spread
// them over many pages, then closes it and lets go of the engine's connections, so that the
// next open reads the file afresh through the file layer.
std::vector<std::int32_t> MakeFilledFile(const TableDef& def) {
  std::vector<std::int32_t> ids;
  File file(def);
  EXPECT_EQ(file.Create(), 0);
  EXPECT_EQ(file.Open(), 0);
  EXPECT_EQ(LOGOUT(1), 0);
  for (std::int32_t id = 1; id <= kRecords; ++id) {
    SetItem(id, "filled");
    ItemBuffer().Notes = std::string(90, static_cast<char>('a' + id % 26)).c_str();
    EXPECT_EQ(file.Add(), 0) << FILEERROR();
    ids.push_back(id);
  }
  EXPECT_EQ(COMMIT(), 0) << FILEERROR();
  file.Close();
  CloseKeptConnections();
  return ids;
}

// What the engine reported for a fault of `fault`: the driver's code, or for an open the code
// it stands for. Never one the program answers by making, rebuilding or upgrading the file.
void ExpectReported(int code, Fault fault, const std::string& label) {
  // A file that is there but would not open is reported as a refusal of the system.
  if (fault == Fault::Open && code == kAccessDenied) return;
  EXPECT_EQ(code, kDriverError) << label << ": " << ERROR();
  EXPECT_EQ(FILEERRORCODE() & 0xff, FaultyVfs::CodeOf(fault) & 0xff)
      << label << ": " << FILEERROR();
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An open that meets a failing open or read of any file of the database, from the first such
// call on in turn until an open meets none: reported, the same open then succeeds, and the file
// holds every record, the same file on the disk.
TEST_F(StorageTransientFaults, AnOpenThatFailsOnceIsReportedAndTheFileIsNeverMadeAnew) {
  int round = 0;
  for (const Fault fault : {Fault::Open, Fault::Read}) {
    bool clean_open = false;
    int reported = 0;
    for (int nth = 1; nth <= 60 && !clean_open; ++nth) {
      const std::string stem = "open" + std::to_string(++round);
      const TableDef def = MakeItemTable(stem + "\\!items");
      const std::string label = FaultName(fault) + " fault at call " + std::to_string(nth);
      FaultyVfs vfs;
      const std::vector<std::int32_t> ids = MakeFilledFile(def);
      const ino_t inode = InodeOf(stem + ".TPS");
      {
        File file(def);
        vfs.ArmOnce(fault, nth);
        const int code = file.Open();
        clean_open = vfs.failures() == 0;
        vfs.Clear();  // the fault, had the open not met it, is not for what follows
        if (clean_open) {
          EXPECT_EQ(code, 0) << label;
        } else if (code != 0) {
          ++reported;
          ExpectReported(code, fault, label);
          EXPECT_FALSE(file.IsOpen()) << label;
          EXPECT_EQ(file.Open(), 0) << label << ": " << FILEERROR();
        }
        SetItem(kRecords / 2, "");
        EXPECT_EQ(file.Get(def.keys[0]), 0) << label << ": " << FILEERROR();
        file.Close();
      }
      EXPECT_EQ(InodeOf(stem + ".TPS"), inode) << label;
      EXPECT_EQ(StoredIds(def), ids) << label;
      EXPECT_EQ(IntegrityCheck((stem + ".TPS").c_str()), "ok") << label;
    }
    EXPECT_TRUE(clean_open) << FaultName(fault);
    EXPECT_GE(reported, 1) << FaultName(fault) << ": no open reported its fault";
  }
}

// A walk whose read fails once, from the first read on in turn until a walk meets none: the
// NEXT that met the fault reports it, and the NEXTs after it go on from the record the walk
// stood on, so that the walk gives every record once, in order.
TEST_F(StorageTransientFaults, AWalkThatFailsToReadOnceGoesOnFromWhereItStood) {
  struct Walk {
    const char* what;
    int key;  // index into the table's keys
  };
  const Walk walks[] = {{"by id", 0}, {"by id, downwards", 4}, {"by name", 1}};
  int round = 0;
  for (const Walk& walk : walks) {
    bool clean_walk = false;
    int reported = 0;
    for (int nth = 1; nth <= 200 && !clean_walk; ++nth) {
      const std::string stem = "walk" + std::to_string(++round);
      const TableDef def = MakeItemTable(stem + "\\!items");
      const std::string label = std::string(walk.what) + ", read fault at " + std::to_string(nth);
      FaultyVfs vfs;
      std::vector<std::int32_t> ids = MakeFilledFile(def);
      if (walk.key == 4) ids = std::vector<std::int32_t>(ids.rbegin(), ids.rend());
      std::vector<std::int32_t> seen;
      int errors = 0;
      {
        File file(def);
        ASSERT_EQ(file.Open(), 0) << label;
        ASSERT_EQ(file.Set(def.keys[static_cast<std::size_t>(walk.key)]), 0) << label;
        vfs.ArmOnce(Fault::Read, nth);
        for (int step = 0; step < 2 * kRecords; ++step) {
          const int code = file.Next();
          if (code == kNoRecord) break;
          if (code == 0) {
            seen.push_back(ItemBuffer().Id);
            continue;
          }
          ++errors;
          ExpectReported(code, Fault::Read, label);
        }
        file.Close();
      }
      clean_walk = vfs.failures() == 0;
      vfs.Clear();
      reported += errors;
      EXPECT_EQ(errors, vfs.failures()) << label;
      if (walk.key == 1) {
        // Every name is the same: the walk is in id order within it.
        EXPECT_EQ(seen, StoredIds(def)) << label;
      } else {
        EXPECT_EQ(seen, ids) << label;
      }
    }
    EXPECT_TRUE(clean_walk) << walk.what;
    EXPECT_GE(reported, 1) << walk.what << ": no walk met its fault";
  }
}

// A GET or an ADD whose read of the file fails once, from the first read on in turn until one
// meets none: reported, and the same call asked again succeeds; an ADD asked again stores its
// record once.
TEST_F(StorageTransientFaults, AReadThatFailsOnceFailsOneCallAndTheSameCallThenSucceeds) {
  struct Call {
    const char* what;
    bool add;
  };
  int round = 0;
  for (const Call& call : {Call{"get", false}, Call{"add", true}}) {
    bool clean_call = false;
    int reported = 0;
    for (int nth = 1; nth <= 60 && !clean_call; ++nth) {
      const std::string stem = "call" + std::to_string(++round);
      const TableDef def = MakeItemTable(stem + "\\!items");
      const std::string label = std::string(call.what) + ", read fault at " + std::to_string(nth);
      FaultyVfs vfs;
      std::vector<std::int32_t> ids = MakeFilledFile(def);
      {
        File file(def);
        ASSERT_EQ(file.Open(), 0) << label;
        const auto ask = [&] {
          SetItem(call.add ? 500 : kRecords / 3, "asked");
          return call.add ? file.Add() : file.Get(def.keys[0]);
        };
        vfs.ArmOnce(Fault::Read, nth);
        const int code = ask();
        clean_call = vfs.failures() == 0;
        vfs.Clear();
        if (code != 0) {
          ++reported;
          ExpectReported(code, Fault::Read, label);
          EXPECT_EQ(ask(), 0) << label << ": " << FILEERROR();
        }
        if (!call.add) {
          EXPECT_EQ(ItemBuffer().Name.str(), "filled") << label;
        }
        file.Close();
      }
      if (call.add) ids.push_back(500);
      EXPECT_EQ(StoredIds(def), ids) << label;
      EXPECT_EQ(IntegrityCheck((stem + ".TPS").c_str()), "ok") << label;
    }
    EXPECT_TRUE(clean_call) << call.what;
    EXPECT_GE(reported, 1) << call.what << ": no call met its fault";
  }
}

// Adds records 1001 to 1003, renames record 2 and deletes record 3 in each file.
void ChangeEach(const std::vector<File*>& files) {
  for (File* file : files) {
    for (std::int32_t id = 1001; id <= 1003; ++id) {
      SetItem(id, "added");
      ASSERT_EQ(file->Add(), 0) << file->Name() << " record " << id;
    }
    SetItem(2, "");
    ASSERT_EQ(file->Get(file->def().keys[0]), 0) << file->Name();
    ItemBuffer().Name = "renamed";
    ASSERT_EQ(file->Put(), 0) << file->Name();
    SetItem(3, "");
    ASSERT_EQ(file->Get(file->def().keys[0]), 0) << file->Name();
    ASSERT_EQ(file->Delete(), 0) << file->Name();
  }
}

// The records of a file as "id name", in id order.
std::vector<std::string> Records(const TableDef& def) {
  File file(def);
  std::vector<std::string> records;
  EXPECT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Set(def.keys[0]), 0);
  while (file.Next() == 0)
    records.push_back(std::to_string(ItemBuffer().Id) + " " + ItemBuffer().Name.str());
  file.Close();
  return records;
}

// A transaction over one file or two whose commit meets one failing write or sync, from the
// first on in turn until a commit meets none: the commit is reported and kept in none of the
// files, or stored in all of them, and the transaction done again is stored in full.
TEST_F(StorageTransientFaults, ACommitThatFailsOnceIsKeptInNoFileAndStoredWhenDoneAgain) {
  struct Case {
    Fault fault;
    int files;
  };
  const Case cases[] = {{Fault::Write, 1}, {Fault::Sync, 1}, {Fault::DiskFull, 1},
                        {Fault::Write, 2}, {Fault::Sync, 2}, {Fault::DiskFull, 2}};
  int round = 0;
  for (const Case& c : cases) {
    bool clean_commit = false;
    int failed_commits = 0;
    for (int nth = 1; nth <= 80 && !clean_commit; ++nth) {
      ++round;
      std::vector<TableDef> defs;
      for (int i = 0; i < c.files; ++i)
        defs.push_back(
            MakeItemTable("commit" + std::to_string(round) + "_" + std::to_string(i) + "\\!items"));
      const std::string label = FaultName(c.fault) + " fault at " + std::to_string(nth) + ", " +
                                std::to_string(c.files) + " file(s)";
      std::vector<std::string> before;
      {
        FaultyVfs vfs;
        for (const TableDef& def : defs) MakeFilledFile(def);
        before = Records(defs[0]);
        std::vector<std::unique_ptr<File>> owned;
        std::vector<File*> files;
        for (const TableDef& def : defs) {
          owned.push_back(std::make_unique<File>(def));
          ASSERT_EQ(owned.back()->Open(), 0) << label;
          files.push_back(owned.back().get());
        }
        vfs.ArmOnce(c.fault, nth);
        ASSERT_EQ(LOGOUT(1), 0);
        ASSERT_NO_FATAL_FAILURE(ChangeEach(files)) << label;
        const int committed = COMMIT();
        clean_commit = committed == 0 && vfs.failures() == 0;
        if (committed != 0) {
          ++failed_commits;
          EXPECT_FALSE(InLogout()) << label;
          EXPECT_EQ(committed & 0xff, FaultyVfs::CodeOf(c.fault) & 0xff) << label;
          // The thread's last error tells the caller why.
          EXPECT_EQ(ERRORCODE(), kDriverError) << label;
          EXPECT_EQ(FILEERRORCODE(), committed) << label;
          EXPECT_EQ(FILEERROR(), sqlite3_errstr(committed)) << label;
          for (const TableDef& def : defs) EXPECT_EQ(Records(def), before) << label;
          // The same transaction again, on a disk that is well.
          ASSERT_EQ(LOGOUT(1), 0);
          ASSERT_NO_FATAL_FAILURE(ChangeEach(files)) << label;
          EXPECT_EQ(COMMIT(), 0) << label << ": " << FILEERROR();
        }
        for (File* file : files) file->Close();
      }
      for (const TableDef& def : defs) {
        const std::string path = def.stored_name.substr(0, def.stored_name.find('\\')) + ".TPS";
        std::vector<std::string> after = Records(def);
        ASSERT_GE(after.size(), 3u) << label;
        EXPECT_EQ(after[1], "2 renamed") << label << " " << path;
        EXPECT_EQ(after[2], "4 filled") << label << " " << path;
        EXPECT_EQ(after.size(), before.size() + 2) << label << " " << path;
        EXPECT_EQ(after.back(), "1003 added") << label << " " << path;
        EXPECT_EQ(IntegrityCheck(path.c_str()), "ok") << label << " " << path;
        EXPECT_FALSE(std::filesystem::exists(path + "-intent")) << label << " " << path;
      }
    }
    EXPECT_TRUE(clean_commit) << FaultName(c.fault);
    EXPECT_GE(failed_commits, c.files) << FaultName(c.fault) << ": commits that met the fault";
  }
}

}  // namespace
}  // namespace vx::test
