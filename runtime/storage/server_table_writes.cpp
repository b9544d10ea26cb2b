// The server backend's writes: a record added, changed or removed under its keys' uniqueness,
// the table emptied, its records counted, a stream begun and flushed, and a key's next number.
#include "runtime/storage/server_table.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "runtime/storage/error_result.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/server_table_class.h"
#include "runtime/storage/sql_text.h"
#include "runtime/storage/walk_state.h"

namespace vx::storage::server_backend {

// Checks each key that refuses duplicates, in key order, for another row (any vx_pos but
// except_id) holding the buffer's values; returns the first such key's index, or -1 when none is
// found, including when every query fails.
int ServerTable::FindDuplicateKey(TableState& s, std::int64_t except_id) {
  ServerConnection& conn = Conn();
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    if (def_.keys[k].kind == KeyKind::Duplicates) continue;
    std::vector<std::string> params;
    for (int f : comps_[k]) params.push_back(Value(f, Buffer(), def_.keys[k].case_sensitive));
    params.push_back(std::to_string(except_id));
    ServerResult r =
        conn.Run("SELECT 1 FROM " + s.table + " WHERE " + KeyWhere(static_cast<int>(k), 1) +
                     " AND vx_pos <> $" + std::to_string(params.size()) + " LIMIT 1",
                 params, s.name);
    if (r.ok() && r.rows() > 0) return static_cast<int>(k);
  }
  return -1;
}

// BeforeWrite may refuse the write, the lock wait is set before the statement runs, and a
// duplicate-key failure records in s.duplicate_key which key refused it.
int ServerTable::Write(TableState& s, const std::string& sql,
                       const std::vector<std::string>& params, std::int64_t except_id,
                       ServerResult* out, bool guarded) {
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeWrite(s.streaming, s.name); code != kNoError) return code;
  conn.LockWait(file_.LockWaitMs());
  *out = conn.Run(sql, params, s.name, guarded);
  // Bumped before the result is checked, so a failed write moves the generation too.
  s.generation->fetch_add(1, std::memory_order_acq_rel);
  if (out->ok()) return Ok();
  const int code = ERRORCODE();
  if (code == kDuplicateKey) {
    // Saved because FindDuplicateKey's own queries may replace the error state; SetError puts the
    // first failure back.
    const int saved_driver = FILEERRORCODE();
    const std::string saved_text = FILEERROR();
    // In a transaction an unguarded write leaves the key as -1 and runs no further query.
    s.duplicate_key = conn.in_transaction() && !guarded ? -1 : FindDuplicateKey(s, except_id);
    SetError(code, s.name, saved_driver, saved_text);
  }
  return code;
}

int ServerTable::Add() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  // Cleared before the access checks, so a key from an earlier failure is never reported for this
  // call.
  s.duplicate_key = -1;
  if (s.read_only) return Code(kAccessDenied, s.name);
  std::string cols, marks;
  std::vector<std::string> params;
  for (std::size_t i = 0; i < def_.fields.size(); ++i) {
    cols += (i ? ", " : "") + Quote(def_.fields[i].name);
    marks += (i ? ", $" : "$") + std::to_string(i + 1);
    params.push_back(Value(static_cast<int>(i), Buffer(), true));
  }
  // A unique key that refuses the record writes nothing and leaves a transaction going.
  ServerResult r;
  const int code = Write(s,
                         "INSERT INTO " + s.table + " (" + cols + ") VALUES (" + marks +
                             ") ON CONFLICT DO NOTHING RETURNING vx_pos",
                         params, 0, &r, false);
  if (code != kNoError) return code;
  // ON CONFLICT DO NOTHING returns no row instead of failing, so an empty result is the duplicate
  // case.
  if (r.rows() == 0) {
    SetError(kDuplicateKey, s.name, 0, "a unique key holds these values already");
    s.duplicate_key = FindDuplicateKey(s, 0);
    return Code(kDuplicateKey, s.name);
  }
  // The new row's vx_pos, from RETURNING, becomes the current record.
  s.current = std::strtoll(r.value(0, 0), nullptr, 10);
  return code;
}

// Rewrites every field of the current record, whose vx_pos is the last parameter: two fields give
// SET a = $1, b = $2 WHERE vx_pos = $3.
int ServerTable::Put() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  s.duplicate_key = -1;
  if (s.read_only) return Code(kAccessDenied, s.name);
  if (s.current == 0) return Code(kNoRecord, s.name);
  std::string sql = "UPDATE " + s.table + " SET ";
  std::vector<std::string> params;
  for (std::size_t i = 0; i < def_.fields.size(); ++i) {
    sql += (i ? ", " : "") + Quote(def_.fields[i].name) + " = $" + std::to_string(i + 1);
    params.push_back(Value(static_cast<int>(i), Buffer(), true));
  }
  params.push_back(std::to_string(s.current));
  sql += " WHERE vx_pos = $" + std::to_string(params.size());
  // Guarded whenever a key is unique, so a duplicate failure inside a transaction can still be
  // traced to its key; s.current keeps the record's own row from counting as a duplicate.
  const bool unique = std::any_of(def_.keys.begin(), def_.keys.end(),
                                  [](const KeyDef& k) { return k.kind != KeyKind::Duplicates; });
  ServerResult r;
  const int code = Write(s, sql, params, s.current, &r, unique);
  if (code != kNoError) return code;
  if (r.NoRowChanged()) return Code(kRecordNotFound, s.name);
  return code;
}

int ServerTable::Delete() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  if (s.read_only) return Code(kAccessDenied, s.name);
  if (s.current == 0) return Code(kNoRecord, s.name);
  ServerResult r;
  const int code = Write(s, "DELETE FROM " + s.table + " WHERE vx_pos = $1",
                         {std::to_string(s.current)}, 0, &r, false);
  if (code != kNoError) return code;
  s.current = 0;  // the walk's anchor keeps its place, so NEXT reads the record after it
  // kRecordNotFound when no row had that vx_pos; s.current is cleared either way.
  return r.NoRowChanged() ? Code(kRecordNotFound, s.name) : code;
}

int ServerTable::Empty() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  if (s.read_only) return Code(kAccessDenied, s.name);
  // Cleared before the delete runs, so it stays 0 even if the delete fails.
  s.current = 0;
  ServerResult r;
  return Write(s, "DELETE FROM " + s.table, {}, 0, &r, false);
}

// Any failure returns 0, the same as an empty table, so only the error state tells them apart.
std::int64_t ServerTable::Records() {
  TableState& s = state_.get();
  if (!s.open) {
    Code(kNotOpen, Name());
    return 0;
  }
  ServerConnection& conn = Conn();
  if (conn.BeforeUse(s.name) != kNoError) return 0;
  ServerResult r = conn.Run("SELECT count(*) FROM " + s.table, {}, s.name);
  if (!r.ok()) return 0;
  Ok();
  return std::strtoll(r.value(0, 0), nullptr, 10);
}

int ServerTable::Stream() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  // Only the first call registers with the connection, so repeated calls count once.
  if (!s.streaming) Conn().AddStreamer();
  s.streaming = true;
  return Ok();
}

int ServerTable::Flush() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  if (!s.streaming) return Ok();
  // Cleared before RemoveStreamer, so the stream ends here even when removal fails.
  s.streaming = false;
  const int code = Conn().RemoveStreamer(s.name);
  return code == kNoError ? Ok() : code;
}

// Sets the key's last, non-text field to one more than its highest value among rows matching the
// buffer's other key fields: for a key (region, seq) with rows holding seq 4 and 7 in that region,
// seq becomes 8; with no matching row it becomes 1.
int ServerTable::AutoNumber(int key) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  const std::vector<int>& comps = comps_[static_cast<std::size_t>(key)];
  if (comps.empty() || comps.back() < 0 || IsText(Field(comps.back()).type))
    return Code(kDriverError, s.name);
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(s.name); code != kNoError) return code;
  // In a transaction the number is the caller's until it ends, as a file's writer lock makes
  // it: other programs numbering the table wait for that end, then number past the record.
  if (conn.in_transaction()) {
    conn.LockWait(file_.LockWaitMs());
    // The lock id is std::hash of raw_table; pg_advisory_xact_lock holds it until the transaction
    // ends, and outside a transaction no lock is taken.
    const std::int64_t lock = static_cast<std::int64_t>(std::hash<std::string>{}(s.raw_table));
    if (!conn.Run("SELECT pg_advisory_xact_lock($1)", {std::to_string(lock)}, s.name).ok())
      return ERRORCODE();
  }
  std::string sql = "SELECT max(" + Quote(Field(comps.back()).name) + ") FROM " + s.table;
  std::vector<std::string> params;
  for (std::size_t i = 0; i + 1 < comps.size(); ++i) {
    sql += (i ? " AND " : " WHERE ") + Expr(comps[i], Key(key).case_sensitive) + " = $" +
           std::to_string(i + 1);
    params.push_back(Value(comps[i], Buffer(), Key(key).case_sensitive));
  }
  ServerResult r = conn.Run(sql, params, s.name);
  if (!r.ok()) return ERRORCODE();
  const std::int64_t next = r.null(0, 0) ? 1 : std::strtoll(r.value(0, 0), nullptr, 10) + 1;
  SetFieldInteger(Field(comps.back()), Buffer(), next);
  return Ok();
}

}  // namespace vx::storage::server_backend
