/*
 * Counts the records of each of the program's tables held on the server, opening each one read
 * only the way the program would, so that a table that cannot be opened is named in the report.
 * MaintainProgramTables chooses between this and the data folder's own maintenance, depending on
 * whether server settings were given.
 */
#include "program/tools/server_maintenance.h"

#include "datadll/dictionary/dictionary_tables.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"

namespace vx {

MaintenanceReport MaintainServerTables(const storage::ServerSettings& server,
                                       const MaintenanceProgress& progress) {
  MaintenanceReport report;
  report.server = storage::DescribeServer(server);
  report.files.push_back(report.server);
  std::vector<const storage::TableDef*> defs;
  for (const storage::TableDef* def : DictionaryTables()) {
    if (def->driver == storage::Driver::TopSpeed) defs.push_back(def);
  }
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const storage::TableDef& def = *defs[i];
    if (progress) progress(i, defs.size(), "Counting " + def.label);
    storage::File file(def);
    const int opened = file.Open(0x40);              // read only, others not kept out
    if (opened == storage::kFileNotFound) continue;  // made at the program's first use of it
    if (opened != 0) {
      // A driver error whose file-level code says the server is unreachable is reported once and
      // stops the loop, so later tables are neither counted nor reported.
      const bool unreachable =
          opened == storage::kDriverError && FILEERRORCODE() == storage::kServerUnreachable;
      const std::string why = FILEERROR().empty() ? ERROR() : FILEERROR();
      if (unreachable) {
        report.problems.push_back("the database server (" + report.server + ") " + why);
        break;
      }
      report.problems.push_back(def.label + ": " + ERROR() + " (" + why + ")");
      continue;
    }
    const std::int64_t records = file.Records();
    // A failed count is recorded as a problem, but the table is still listed with whatever count
    // Records answered.
    if (ERRORCODE() != 0) report.problems.push_back(def.label + ": " + FILEERROR());
    report.tables.push_back({def.StoredName(), def.label, records});
    file.Close();
  }
  // This line is also reached after the break, so the progress always ends at the full count.
  if (progress) progress(defs.size(), defs.size(), "Done");
  return report;
}

MaintenanceReport MaintainProgramTables(const std::filesystem::path& data,
                                        const storage::ServerSettings* server,
                                        const MaintenanceProgress& progress) {
  if (server) return MaintainServerTables(*server, progress);
  return MaintainDataFiles(data, progress);
}

}  // namespace vx
