#include "program/tools/server_set_up.h"

#include <memory>

#include "datadll/dictionary/configuration_table.h"
#include "datadll/dictionary/dictionary_tables.h"
#include "datadll/dictionary/user_tables.h"
#include "program/tools/member_rights.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/server_store.h"

namespace vx {

namespace {

std::string Why() { return FILEERROR().empty() ? ERROR() : FILEERROR(); }

// Hands every table of the catalog, the catalog and the claims to the one who runs this, and
// grants the members' role the records alone. One request: one transaction.
std::string OwnAndGrantSql(const std::string& members) {
  std::string role = "'";
  for (char c : members) role += c == '\'' ? std::string("''") : std::string(1, c);
  role += "'";
  return "DO $$ DECLARE r text := " + role +
         "; t text; s text; BEGIN "
         "REVOKE CREATE ON SCHEMA public FROM PUBLIC; "
         "EXECUTE format('REVOKE CREATE ON SCHEMA public FROM %I', r); "
         "FOR t IN SELECT name FROM vx_tables LOOP "
         "EXECUTE format('ALTER TABLE %I OWNER TO %I', t, current_user); "
         "EXECUTE format('REVOKE ALL ON TABLE %I FROM %I', t, r); "
         "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE %I TO %I', t, r); "
         "s := pg_get_serial_sequence(quote_ident(t), 'vx_pos'); "
         "IF s IS NOT NULL THEN EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO %I', s, r); "
         "END IF; END LOOP; "
         "EXECUTE format('ALTER TABLE vx_claims OWNER TO %I', current_user); "
         "EXECUTE format('REVOKE ALL ON TABLE vx_claims FROM %I', r); "
         "EXECUTE format('GRANT SELECT, INSERT ON TABLE vx_claims TO %I', r); "
         "EXECUTE format('ALTER TABLE vx_tables OWNER TO %I', current_user); "
         "EXECUTE format('REVOKE ALL ON TABLE vx_tables FROM %I', r); "
         "EXECUTE format('GRANT SELECT ON TABLE vx_tables TO %I', r); END $$";
}

// Stores "MultiUser" = 1 in the settings table the whole team reads: every member's VX then
// keeps its own state of each task and runs that member's occurrences alone. Set again at every
// set-up, since a copy of a data folder's tables to the server brings the folder's settings.
int MarkMultiUser(storage::TableBackend& settings) {
  CF = CONFIGURATION_RECORD{};
  CF.DataType = "MultiUser";
  const int found = settings.Get(0);
  if (found == 0 && CF.DataValue.clipped() == "1") return 0;
  if (found != 0 && found != storage::kRecordNotFound) return found;
  CF.DataType = "MultiUser";
  CF.DataValue = "1";
  return found == 0 ? settings.Put() : settings.Add();
}

}  // namespace

SetUpReport SetUpServerTables(const storage::ServerSettings& admin, const std::string& members) {
  SetUpReport report;
  const std::string server = storage::DescribeServer(admin);
  if (const std::string why = storage::ReachServer(admin); !why.empty()) {
    report.problems.push_back("the database server (" + server + ") cannot be reached: " + why);
    return report;
  }
  storage::ServerConnection conn(admin, 0);
  const storage::ServerResult role = conn.Run(
      "SELECT pg_has_role($1, (SELECT datdba FROM pg_database WHERE datname = "
      "current_database()), 'MEMBER'), current_user, current_database() FROM pg_roles WHERE "
      "rolname = $1",
      {members}, "pg_roles");
  if (!role.ok()) {
    report.problems.push_back(Why());
    return report;
  }
  if (role.rows() == 0) {
    report.problems.push_back("there is no role " + members + " on the database server (" + server +
                              "): make it first (CREATE ROLE " + members + ")");
    return report;
  }
  if (role.value(0, 0)[0] == 't') {
    report.problems.push_back(
        std::string("the database ") + role.value(0, 2) + " belongs to " + members +
        " (or a role it is granted), so every member could drop its tables: give it to the "
        "administrator first (ALTER DATABASE \"" +
        role.value(0, 2) + "\" OWNER TO \"" + role.value(0, 1) + "\")");
    return report;
  }

  const std::shared_ptr<storage::TableStore> store = storage::MakeServerStore(admin);
  for (const storage::TableDef* def : DictionaryTables()) {
    if (def->driver != storage::Driver::TopSpeed) continue;
    storage::File file(*def);
    storage::TableBackend& table = store->TableFor(file);
    int code = table.Open(storage::kReadWriteDenyNone);
    if (code == storage::kFileNotFound && table.Create() == 0) {
      report.made.push_back(def->label);
      code = table.Open(storage::kReadWriteDenyNone);
    }
    if (code == storage::kBadKey && table.Build() == 0)
      code = table.Open(storage::kReadWriteDenyNone);
    if (code != 0) {
      report.problems.push_back(def->label + ": " + Why());
      if (FILEERRORCODE() == storage::kServerUnreachable) return report;
      continue;
    }
    if (def == &CONFIGURATION_TABLE() && MarkMultiUser(table) != 0)
      report.problems.push_back(def->label + ": multi-user mode could not be stored: " + Why());
    table.Close();
    ++report.tables;
  }
  if (conn.RunCommand(OwnAndGrantSql(members).c_str(), "vx_tables") != 0) {
    report.problems.push_back("the tables could not be given to you and granted to " + members +
                              ": " + Why());
    return report;
  }
  if (conn.RunCommand(MemberRightsSql().c_str(), "vx_tables") != 0) {
    report.problems.push_back("the members could not be kept to their own records: " + Why());
    return report;
  }
  // The users' own state of the tasks tells of its changes, so that a member's open task lists
  // read their rows again only when somebody else changed some. The task records need no such
  // word: the lists read them afresh at every refresh.
  const storage::TableDef& users = VXUSD_TABLE();
  if (conn.RunCommand(storage::ChangeNoticeSql(users).c_str(), users.label) != 0)
    report.problems.push_back(users.label + ": its trigger could not be made: " + Why());
  return report;
}

}  // namespace vx
