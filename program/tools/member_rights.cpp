#include "program/tools/member_rights.h"

#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/user_tables.h"
#include "runtime/storage/server_store.h"
#include "runtime/text_functions.h"

namespace vx {
namespace {

// The columns of a task that each person keeps a state of their own of (VXUSD's but its key),
// quoted as trigger arguments: a write that changes only these leaves the task's author.
std::string RunStateColumns() {
  std::string out;
  for (const storage::FieldDef& task : SCHEDULE_TABLE().fields) {
    for (const storage::FieldDef& user : VXUSD_TABLE().fields) {
      if (user.name == "USER" || user.name == "ID" || UPPER(task.name) != user.name) continue;
      out += "'" + task.name + "', ";
    }
  }
  return out;
}

// Read by everyone; written under `rule` alone (for the commands `commands`).
std::string Policies(const std::string& table, const std::string& commands,
                     const std::string& rule) {
  std::string sql = "ALTER TABLE " + table +
                    " ENABLE ROW LEVEL SECURITY;"
                    "DROP POLICY IF EXISTS vx_read ON " +
                    table + ";CREATE POLICY vx_read ON " + table + " FOR SELECT USING (true);";
  for (const char* command : {"INSERT", "UPDATE", "DELETE"}) {
    const std::string name = std::string("vx_") + command;
    sql += "DROP POLICY IF EXISTS " + name + " ON " + table + ";";
    if (commands.find(command) == std::string::npos) continue;
    sql += "CREATE POLICY " + name + " ON " + table + " FOR " + command;
    if (std::string(command) != "INSERT") sql += " USING (" + rule + ")";
    if (std::string(command) != "DELETE") sql += " WITH CHECK (" + rule + ")";
    sql += ";";
  }
  return sql;
}

std::string StoredBySql(const std::string& table, const std::string& ignored) {
  return "ALTER TABLE " + table + " ADD COLUMN IF NOT EXISTS " + kStoredByColumn +
         " text NOT NULL DEFAULT current_user;DROP TRIGGER IF EXISTS vx_stored_by ON " + table +
         ";CREATE TRIGGER vx_stored_by BEFORE INSERT OR UPDATE ON " + table +
         " FOR EACH ROW EXECUTE FUNCTION vx_stored_by(" + ignored + "'" + kStoredByColumn + "');";
}

}  // namespace

std::string QuotedServerTable(const storage::TableDef& def) {
  return "\"" + storage::ServerTableName(def.StoredName()) + "\"";
}

std::string MemberRightsSql() {
  const std::string tasks = QuotedServerTable(SCHEDULE_TABLE());
  const std::string steps = QuotedServerTable(SCRIPTING_TABLE());
  const std::string users = QuotedServerTable(USERS_TABLE());
  const std::string states = QuotedServerTable(VXUSD_TABLE());
  const std::string own = "upper(rtrim(\"USER\")) = upper(current_user)";
  // The trigger's arguments name the columns whose change keeps the author as it was. Its
  // search path is the catalog's alone, so that nothing a member makes is called in it.
  std::string sql =
      "CREATE OR REPLACE FUNCTION vx_stored_by() RETURNS trigger LANGUAGE plpgsql SET "
      "search_path = pg_catalog AS $f$ BEGIN IF TG_OP = 'INSERT' OR to_jsonb(NEW) - TG_ARGV "
      "IS DISTINCT FROM to_jsonb(OLD) - TG_ARGV THEN NEW.vx_stored_by := current_user; ELSE "
      "NEW.vx_stored_by := OLD.vx_stored_by; END IF; RETURN NEW; END $f$;";
  sql += StoredBySql(tasks, RunStateColumns()) + StoredBySql(steps, "");
  // A claim names its person between the task's number and the moment.
  sql += Policies("vx_claims", "INSERT",
                  "substring(name from '^run -?[0-9]+ (.*) -?[0-9]+ -?[0-9]+$') = "
                  "upper(current_user)");
  sql += Policies(users, "INSERT UPDATE DELETE", own);
  const std::string author = "EXISTS (SELECT 1 FROM " + tasks + " t WHERE t.\"ID\" = " + states +
                             ".\"ID\" AND t." + kStoredByColumn + " = current_user)";
  sql += Policies(states, "INSERT DELETE", own + " OR " + author);
  sql += "CREATE POLICY vx_UPDATE ON " + states + " FOR UPDATE USING (" + own + ") WITH CHECK (" +
         own + ");";
  return sql;
}

}  // namespace vx
