// Working state of a table in the data folder's SQLite files on one thread and the SQL the
// engine builds for it (sqlite_table.cpp, sqlite_walk.cpp, sqlite_table_sql.cpp); shared by the
// files of the SQLite backend only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "runtime/storage/error_result.h"
#include "runtime/storage/file.h"
#include "runtime/storage/key_fields.h"
#include "runtime/storage/sql_text.h"
#include "runtime/storage/sqlite_session.h"
#include "runtime/storage/walk_state.h"

namespace vx::storage {

// Statement slots of a thread's open table, so that a walk never rebuilds SQL text.
struct StatementKey {
  int kind;
  int key;
  int level;
  int backward;
  int filter;
  bool operator<(const StatementKey& o) const {
    return std::tie(kind, key, level, backward, filter) <
           std::tie(o.kind, o.key, o.level, o.backward, o.filter);
  }
};

// Walk query levels besides 0..n: a search by one row-value comparison, and none.
constexpr int kRowValueLevel = -2;
constexpr int kNoLevel = -3;

enum StatementKind : int {
  kWalk,
  kGetByKey,
  kGetById,
  kInsert,
  kUpdate,
  kDeleteById,
  kCount,
  kMaxLast
};

inline bool IsTextDriver(Driver driver) {
  return driver == Driver::Basic || driver == Driver::Ascii;
}

struct FileThreadState : WalkState {
  FileThreadState() = default;
  FileThreadState(FileThreadState&&) = default;
  FileThreadState& operator=(FileThreadState&&) = default;
  // A thread that ends with a table still open closes it, and a close ends a stream batch.
  ~FileThreadState() {
    if (cursor && conn) conn->DropCursor(cursor);
    if (open && streaming && conn) {
      conn->RemoveStreamer();
      conn->FlushStream();
    }
  }

  bool open = false;
  bool read_only = false;
  bool streaming = false;
  std::string name;   // stored name as resolved
  std::string path;   // file on disk
  std::string table;  // SQLite table
  std::shared_ptr<Connection> conn;
  std::map<StatementKey, sqlite3_stmt*> statements;

  // The walk's query left open between reads (see Connection::KeepCursor): the level it runs,
  // the last level of its read, whether it searches by row value, its direction, and the
  // connection's cursor epoch and the file's change count when it was opened. `batched`:
  // another statement ended it during this walk, which then reads batches.
  sqlite3_stmt* cursor = nullptr;
  int cursor_level = -1;
  int cursor_bottom = -1;
  bool cursor_row_value = false;
  int cursor_dir = 0;
  std::uint64_t cursor_epoch = 0;
  std::uint64_t cursor_generation = 0;
  bool batched = false;
};

class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementReset() {
    if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// Ends the walk's open query, if it has one.
inline void CloseCursor(FileThreadState& s) {
  if (!s.cursor) return;
  if (s.conn) s.conn->DropCursor(s.cursor);
  s.cursor = nullptr;
}

// Set the thread's error and return the runtime code of a SQLite result (see error_result.h
// for success and the engine's own codes).
int Fail(int rc, const std::string& name, sqlite3* db);

// Reads the next record of the walk in direction `dir` (+1 NEXT, -1 PREVIOUS) into the buffer.
int Step(const File& file, FileThreadState& s, const TableDef& def, int dir);

// The SQL of one table as one thread has it open, and the statements prepared from it.
struct FileOps {
  const File& file;
  FileThreadState& s;
  const TableDef& def;

  std::string ColumnExpr(int field, bool case_sensitive) const;  // with COLLATE NOCASE where due
  int FieldIndex(const std::string& name) const;
  std::vector<int> Components(const KeyDef& key) const;  // field indexes of a key
  const std::vector<int>& KeyFields(int key_index);      // the same, kept per table
  // The condition an optional key puts on its records (empty for other keys).
  std::string OptionalCondition(const KeyDef& key) const;
  std::string IndexName(const KeyDef& key) const { return Quote(s.table + "!" + key.name); }
  std::string CreateIndexSql(const KeyDef& key) const;
  std::string CreateTableSql() const;
  std::string SelectColumns() const;

  sqlite3_stmt* Statement(const StatementKey& k);  // prepared once per thread and table
  std::string BuildSql(const StatementKey& k) const;
  // Whether walks of a key can seek with one row-value comparison: SQLite searches an index
  // with one only when every component is an ascending number and no other condition applies.
  // It seeks to the first key at or beyond the values and steps over the rest, so the search
  // is always one of "at or beyond": beyond a record's key is at or beyond its next value.
  bool RowValueWalk(int key_index);
  // A walk query. Level -1: from the start (or end); level L of a key with n components:
  // records whose first L components equal the anchor's and whose next one lies beyond it
  // (L = n: all components equal and the record id beyond). Running the levels from n down
  // to 0 yields the records after the anchor in key order, each level an index search.
  // kRowValueLevel: records whose key is at or beyond the bound values (see RowValueWalk).
  std::string WalkSql(const StatementKey& k) const;

  void ReadRow(sqlite3_stmt* stmt, char* record, std::int64_t* id) const;
  int Use();  // joins the thread's transaction before a statement runs
};

}  // namespace vx::storage
