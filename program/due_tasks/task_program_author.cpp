/*
 * Decides whether a task's program and script may run here by querying the installed PostgreSQL
 * server. The first query asks whether both tables carry the stored-by column and whether this
 * log-in is a member of the task table's owner role. The second asks for an author of the task or
 * its steps who is neither this log-in nor an administrator. Without a server connection the
 * tables are local, and nothing is refused.
 */
#include "program/due_tasks/task_program_author.h"

#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "program/tools/member_rights.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/server_connection.h"
#include "runtime/storage/server_store.h"

namespace vx {
namespace {

// Prefers the driver's text; falls back to the runtime's when the driver has none.
std::string Why() { return FILEERROR().empty() ? ERROR() : FILEERROR(); }

}  // namespace

std::string TaskProgramRefusal(std::int32_t id) {
  storage::ServerConnection* conn = storage::InstalledServerConnection();
  if (!conn) return "";
  const std::string tasks = QuotedServerTable(SCHEDULE_TABLE());
  const std::string steps = QuotedServerTable(SCRIPTING_TABLE());
  const std::string column = kStoredByColumn;
  // Whether both tables record who stored their rows, and whether this log-in owns them.
  const storage::ServerResult kind = conn->Run(
      "SELECT (SELECT count(*) FROM pg_attribute WHERE attrelid IN (to_regclass($1), "
      "to_regclass($2)) AND attname = '" +
          column +
          "' AND NOT attisdropped), pg_has_role(current_user, (SELECT relowner FROM pg_class "
          "WHERE oid = to_regclass($1)), 'MEMBER')",
      {tasks, steps}, SCHEDULE_TABLE().label);
  if (!kind.ok() || kind.rows() != 1) return "who stored it could not be read: " + Why();
  // The count covers matching columns in both tables, so only "2" means each table has one. With
  // fewer, a log-in in the owner role runs the task, and any other log-in is refused.
  if (std::string(kind.value(0, 0)) != "2") {
    if (kind.value(0, 1)[0] == 't') return "";
    return "the database server does not record who stored it (its administrator runs "
           "vx-dbase --set-up-server again)";
  }
  // The first author of the task or a step who is neither this log-in nor an administrator.
  const storage::ServerResult who = conn->Run(
      "SELECT w.who FROM (SELECT " + column + " AS who FROM " + tasks +
          " WHERE \"ID\" = $1 UNION SELECT " + column + " FROM " + steps +
          " WHERE \"ID\" = $1) w WHERE w.who <> current_user AND NOT EXISTS (SELECT 1 FROM "
          "pg_roles r WHERE r.rolname = w.who AND (r.rolsuper OR pg_has_role(r.oid, (SELECT "
          "relowner FROM pg_class WHERE oid = to_regclass($2)), 'MEMBER'))) ORDER BY 1 LIMIT 1",
      {std::to_string(id), tasks}, SCHEDULE_TABLE().label);
  if (!who.ok()) return "who stored it could not be read: " + Why();
  // No row means every author is this log-in or an administrator, or the id has no rows in either
  // table.
  if (who.rows() == 0) return "";
  // ORDER BY 1 LIMIT 1 names the alphabetically first refused author, so repeated refusals log the
  // same name.
  return std::string("stored by ") + who.value(0, 0);
}

}  // namespace vx
