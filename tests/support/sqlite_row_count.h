// Counts the rows SQLite steps to, in all and in the statements over one table, on every
// connection the process opens while a SqliteRowCount lives (SQLite's own trace of each row:
// whatever the engine reads through, walks, fetches or read-ahead batches, each row stepped to
// counts once).
// Connections opened before it are not counted: make it before the tables to be watched open.
// One at a time.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>

#include "tests/support/row_tally.h"

namespace vx::test {

class SqliteRowCount : public RowTally<SqliteRowCount> {
 public:
  // `table`: the SQLite table's name as the statements spell it ("UserScheduleDetails").
  explicit SqliteRowCount(std::string table) {
    Table() = std::move(table);
    Clear();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(Watch));
  }
  ~SqliteRowCount() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(Watch)); }
  SqliteRowCount(const SqliteRowCount&) = delete;
  SqliteRowCount& operator=(const SqliteRowCount&) = delete;

 private:
  static std::string& Table() {
    static std::string table;
    return table;
  }
  static int CountRow(unsigned, void*, void* stmt, void*) {
    ++AllRows();
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql && std::strstr(sql, Table().c_str())) ++Rows();
    return 0;
  }
  static int Watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_ROW, CountRow, nullptr);
    return SQLITE_OK;
  }
};

}  // namespace vx::test
