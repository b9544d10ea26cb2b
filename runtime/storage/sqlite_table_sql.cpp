/*
 * Builds the SQL text for one table as a thread has it open, and turns SQLite results into the
 * runtime's codes. The FileOps methods compose quoted column expressions, the CREATE TABLE and
 * CREATE INDEX text, and one statement text per StatementKey kind. Statement looks first in the
 * thread's own cache, then in the connection's slot for this file and table, and only then
 * prepares the text from BuildSql. WalkSql gives the level queries that sqlite_walk.cpp runs from
 * the top level down.
 */
#include <algorithm>
#include <cctype>

#include "runtime/storage/data_file_check.h"
#include "runtime/storage/key_fields.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/sqlite_table_internal.h"

namespace vx::storage {

// Sets the thread's error from a SQLite result and returns the runtime code.
int Fail(int rc, const std::string& name, sqlite3* db) {
  // Any result not matched below stays kDriverError.
  int code = kDriverError;
  // Masking keeps the primary code of an extended result, so for example SQLITE_BUSY_SNAPSHOT is
  // handled as SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      code = kIsLocked;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      code = kAccessDenied;
      break;
    case SQLITE_CONSTRAINT:
      // Only unique and primary-key violations become kDuplicateKey; other constraint failures
      // such as NOT NULL stay kDriverError.
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        code = kDuplicateKey;
      break;
    default:
      break;
  }
  // The connection's message describes its most recent failure, so it is used only when that
  // failure's code equals rc; otherwise the generic text for rc is used.
  const std::string text = rc == kForeignDatabase            ? kForeignDatabaseText
                           : db && sqlite3_errcode(db) == rc ? sqlite3_errmsg(db)
                                                             : sqlite3_errstr(rc);
  SetError(code, name, rc, text);
  return code;
}

std::string FileOps::ColumnExpr(int field, bool case_sensitive) const {
  const FieldDef& f = def.fields[static_cast<std::size_t>(field)];
  std::string expr = Quote(f.name);
  // Only text columns take NOCASE, because numbers compare the same either way.
  if (IsText(f.type) && !case_sensitive) expr += " COLLATE NOCASE";
  return expr;
}

int FileOps::FieldIndex(const std::string& name) const { return storage::FieldIndex(def, name); }

std::vector<int> FileOps::Components(const KeyDef& key) const { return KeyComponents(def, key); }

const std::vector<int>& FileOps::KeyFields(int key_index) {
  // The File keeps these index lists, so the reference stays valid after the call; key_index must
  // name a key of the table.
  return file.KeyFieldIndexes()[static_cast<std::size_t>(key_index)];
}

std::string FileOps::OptionalCondition(const KeyDef& key) const {
  return OptionalKeyCondition(def, key);
}

std::string FileOps::CreateIndexSql(const KeyDef& key) const {
  // Every key kind except Duplicates gets a unique index, so a second record with the same key
  // fails with a constraint that Fail reports as kDuplicateKey.
  std::string sql = key.kind == KeyKind::Duplicates ? "CREATE INDEX " : "CREATE UNIQUE INDEX ";
  sql += IndexName(key) + " ON " + Quote(s.table) + " (";
  bool first = true;
  for (std::size_t i = 0; i < key.components.size(); ++i) {
    const int f = FieldIndex(key.components[i].field);
    if (!first) sql += ", ";
    first = false;
    sql += ColumnExpr(f, key.case_sensitive);
    if (key.components[i].descending) sql += " DESC";
  }
  sql += ")";
  const std::string cond = OptionalCondition(key);
  // An optional key gets a partial index. SQLite uses such an index only when the query repeats
  // its condition, so kGetByKey and WalkSql append the same condition.
  if (!cond.empty()) sql += " WHERE " + cond;
  return sql;
}

std::string FileOps::CreateTableSql() const {
  std::string sql = "CREATE TABLE " + Quote(s.table) + " (";
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    if (i) sql += ", ";
    sql += Quote(def.fields[i].name) + " " + ColumnType(def.fields[i]);
  }
  return sql + ")";
}

std::string FileOps::SelectColumns() const {
  // rowid comes first: ReadRow takes column 0 as the id and field i from column i + 1.
  std::string cols = "SELECT rowid";
  for (const FieldDef& f : def.fields) cols += ", " + Quote(f.name);
  return cols + " FROM " + Quote(s.table);
}

sqlite3_stmt* FileOps::Statement(const StatementKey& k) {
  if (auto it = s.statements.find(k); it != s.statements.end()) return it->second;
  // A walk's filter number is this thread's own: the slot names the filter's fields instead.
  Connection::StatementSlot slot{{k.kind, k.key, k.level, k.backward}, {}};
  if (k.filter >= 0) slot.equal_fields = s.filters[static_cast<std::size_t>(k.filter)];
  // The connection may already hold a statement for this slot. The SQL is built and prepared only
  // when it has none, and a new statement is stored there as well.
  sqlite3_stmt* stmt = s.conn->SlotStatement(file.id(), s.table, slot);
  if (!stmt) {
    stmt = s.conn->Prepare(BuildSql(k));
    if (stmt) s.conn->KeepSlotStatement(file.id(), s.table, slot, stmt);
  }
  // A failed prepare is not cached, so the next call tries again; the caller reads the error from
  // the connection.
  if (stmt) s.statements.emplace(k, stmt);
  return stmt;
}

std::string FileOps::BuildSql(const StatementKey& k) const {
  switch (k.kind) {
    case kInsert: {
      std::string cols, marks;
      // Columns go in field order with one placeholder each, so parameter i + 1 binds field i.
      for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (i) {
          cols += ", ";
          marks += ", ";
        }
        cols += Quote(def.fields[i].name);
        marks += "?";
      }
      return "INSERT INTO " + Quote(s.table) + " (" + cols + ") VALUES (" + marks + ")";
    }
    case kUpdate: {
      std::string sql = "UPDATE " + Quote(s.table) + " SET ";
      for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += Quote(def.fields[i].name) + " = ?";
      }
      // The id is the last parameter, numbered one past the field count.
      return sql + " WHERE rowid = ?";
    }
    case kDeleteById:
      return "DELETE FROM " + Quote(s.table) + " WHERE rowid = ?";
    case kCount:
      return "SELECT count(*) FROM " + Quote(s.table);
    case kGetById:
      return SelectColumns() + " WHERE rowid = ?";
    case kGetByKey: {
      const KeyDef& key = def.keys[static_cast<std::size_t>(k.key)];
      std::string sql = SelectColumns() + " WHERE ";
      bool first = true;
      for (int f : Components(key)) {
        if (!first) sql += " AND ";
        first = false;
        sql += ColumnExpr(f, key.case_sensitive) + " = ?";
      }
      const std::string cond = OptionalCondition(key);
      if (!cond.empty()) sql += " AND " + cond;
      // For a key with duplicates, the record with the lowest id is the one found.
      return sql + " ORDER BY rowid LIMIT 1";
    }
    case kMaxLast: {
      const KeyDef& key = def.keys[static_cast<std::size_t>(k.key)];
      const std::vector<int> comps = Components(key);
      // Gives the greatest last component among the records whose other components equal the bound
      // values. For example, a key (a, b, c) gives max(c) with WHERE a = ? AND b = ?, and a
      // one-component key has no WHERE clause.
      std::string sql = "SELECT max(" +
                        Quote(def.fields[static_cast<std::size_t>(comps.back())].name) + ") FROM " +
                        Quote(s.table);
      for (std::size_t i = 0; i + 1 < comps.size(); ++i) {
        sql += i == 0 ? " WHERE " : " AND ";
        sql += ColumnExpr(comps[i], key.case_sensitive) + " = ?";
      }
      return sql;
    }
    case kWalk:
      return WalkSql(k);
    default:
      return {};
  }
}

bool FileOps::RowValueWalk(int key_index) {
  // With no key the walk runs in id order. A filter adds conditions, so neither case can use a
  // single row-value search.
  if (key_index < 0 || s.filter >= 0) return false;
  const KeyDef& key = def.keys[static_cast<std::size_t>(key_index)];
  if (key.optional) return false;
  const std::vector<int>& fields = KeyFields(key_index);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int f = fields[i];
    // A descending component, a field that is not found, or a text field rules the search out.
    if (key.components[i].descending || f < 0 ||
        IsText(def.fields[static_cast<std::size_t>(f)].type))
      return false;
  }
  return true;
}

std::string FileOps::WalkSql(const StatementKey& k) const {
  const bool back = k.backward != 0;
  std::vector<std::string> where;
  std::string order;
  if (k.key < 0) {
    // In id order, level -1 has no bound; any level from 0 up bounds the id beyond the anchor.
    if (k.level >= 0) where.push_back(back ? "rowid < ?" : "rowid > ?");
    order = back ? "rowid DESC" : "rowid";
  } else if (k.level == kRowValueLevel) {
    // One comparison of the components against bound values: a single index search where the
    // key allows it (see RowValueWalk).
    const KeyDef& key = def.keys[static_cast<std::size_t>(k.key)];
    std::string cols, marks;
    for (int f : Components(key)) {
      cols += (cols.empty() ? "" : ", ") + ColumnExpr(f, key.case_sensitive);
      marks += marks.empty() ? "?" : ", ?";
      order += ColumnExpr(f, key.case_sensitive) + (back ? " DESC, " : ", ");
    }
    where.push_back("(" + cols + ") " + (back ? "<=" : ">=") + " (" + marks + ")");
    order += back ? "rowid DESC" : "rowid";
  } else {
    const KeyDef& key = def.keys[static_cast<std::size_t>(k.key)];
    const std::vector<int> comps = Components(key);
    const int n = static_cast<int>(comps.size());
    for (int i = 0; i < n; ++i) {
      const std::string col = ColumnExpr(comps[static_cast<std::size_t>(i)], key.case_sensitive);
      // A component runs upward in this walk when it is ascending and walked forward, or
      // descending and walked backward. Such a component takes ">" and no DESC.
      const bool ascending = key.components[static_cast<std::size_t>(i)].descending == back;
      // For a key (a, b) walked forward: level 0 gives a > ?, level 1 gives a = ? AND b > ?, and
      // level 2 gives a = ? AND b = ? AND rowid > ?.
      if (i < k.level) {
        where.push_back(col + " = ?");
      } else if (i == k.level) {
        where.push_back(col + (ascending ? " > ?" : " < ?"));
      }
      // The ORDER BY lists every component, not only those up to the level, and rowid breaks ties,
      // so records with equal keys come in id order.
      order += col + (ascending ? "" : " DESC") + ", ";
    }
    if (k.level == n) where.push_back(back ? "rowid < ?" : "rowid > ?");
    order += back ? "rowid DESC" : "rowid";
    const std::string cond = OptionalCondition(key);
    if (!cond.empty()) where.push_back(cond);
  }
  if (k.filter >= 0) {
    // Filter equalities follow the key's case sensitivity; a walk in id order compares exactly.
    const bool case_sensitive =
        k.key < 0 || def.keys[static_cast<std::size_t>(k.key)].case_sensitive;
    for (int f : s.filters[static_cast<std::size_t>(k.filter)])
      where.push_back(ColumnExpr(f, case_sensitive) + " = ?");
  }
  std::string sql = SelectColumns();
  for (std::size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
  // LIMIT is always the last parameter; BindWalk binds -1 to it for no limit, which SQLite reads
  // as unlimited.
  return sql + " ORDER BY " + order + " LIMIT ?";
}

void FileOps::ReadRow(sqlite3_stmt* stmt, char* record, std::int64_t* id) const {
  *id = sqlite3_column_int64(stmt, 0);
  for (std::size_t i = 0; i < def.fields.size(); ++i)
    ReadField(stmt, static_cast<int>(i) + 1, def.fields[i], record);
}

int FileOps::Use() {
  // Errors are passed through Fail so that the thread's error is set before the code returns.
  const int rc = s.conn->BeforeUse();
  return rc == SQLITE_OK ? kNoError : Fail(rc, s.name, s.conn->db());
}

}  // namespace vx::storage
