/*
 * Works out once, after the settings load, whether a multi-user notice is due, and shows it later.
 * NoteTeamDatabaseMode asks the server through OnTeamDatabase and keeps the text.
 * ShowTeamDatabaseNotice consumes that text, so it appears at most once for each note.
 */
#include "program/shell/team_database_notice.h"

#include <cstdio>
#include <optional>
#include <string>

#include "datadll/dictionary/globals.h"
#include "runtime/storage/server_connection.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"
#include "runtime/window/dialogs.h"

namespace vx {
namespace {

// Shared by the two calls: set by the note, emptied by the show.
std::optional<std::string>& KeptNotice() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

bool OnTeamDatabase() {
  storage::ServerConnection* conn = storage::InstalledServerConnection();
  if (!conn) return false;
  // A superuser is a member of every role, the tables' owner among them: an administrator's
  // own VX is not a member's.
  const storage::ServerResult owner = conn->Run(
      "SELECT NOT pg_has_role(current_user, relowner, 'MEMBER') FROM pg_class WHERE relname = "
      "'vx_tables' AND relnamespace = 'public'::regnamespace",
      {}, "vx_tables");
  // The server answers a boolean as the text "t" or "f"; with no such table there are no rows, so
  // the answer is false.
  return owner.ok() && owner.rows() == 1 && owner.value(0, 0)[0] == 't';
}

void NoteTeamDatabaseMode() {
  KeptNotice().reset();
  // Reset first, so a note with multi-user mode on clears any notice kept before.
  if (MULTIUSER != 0 || !OnTeamDatabase()) return;
  const storage::TableStore* store = storage::InstalledTableStore();
  KeptNotice() =
      "The tasks are kept on " + (store ? store->Place() : std::string("a database server")) +
      ", set up for a team, but multi-user mode is off: the members share one state of every "
      "task, and a member's own task may run on another member's computer, as that member."
      "\n\nThe administrator of the server turns it on for every member by running the set-up "
      "again (vx-dbase --set-up-server ROLE, see \"A team on one database server\" in the "
      "README); then start Varnodex again.";
}

void ShowTeamDatabaseNotice() {
  if (!KeptNotice()) return;
  // Copied before reset, so a second call finds nothing to show.
  const std::string text = *KeptNotice();
  KeptNotice().reset();
  std::fprintf(stderr, "VX: a team's database with multi-user mode off\n");
  ShowMessageAside({"Multi-User Mode Off", text, MessageIcon::Exclamation, BUTTON_OK, BUTTON_OK});
}

}  // namespace vx
