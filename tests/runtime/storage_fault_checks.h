// What the fault tests look at after a fault: SQLite's own integrity check of a data file and
// the ids the engine finds in a table opened afresh.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/storage/file.h"
#include "storage_fixture.h"

namespace vx::test {

// "ok" when SQLite finds the file sound, else the first problem it names.
inline std::string IntegrityCheck(const char* path) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return result;
}

// The ids stored in the file, opened afresh, in the order of its first key.
inline std::vector<std::int32_t> StoredIds(const storage::TableDef& def) {
  storage::File file(def);
  std::vector<std::int32_t> ids;
  EXPECT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Set(def.keys[0]), 0);
  while (file.Next() == 0) ids.push_back(ItemBuffer().Id);
  file.Close();
  return ids;
}

}  // namespace vx::test
