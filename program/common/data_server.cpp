/*
 * Decides where a data folder's tables live and puts that server's store in place. DataServerOf
 * tries the connection file first and then the SERVER entry of PATHS.INI, parsed with libpq's
 * connection-string parser; each answers either settings or a problem. UseProgramTables installs
 * the store for the current folder and remembers its settings for ProgramTablesServer, and
 * UseDataServer shows its problem in a box. ServerLoginRole asks the installed connection for
 * current_user.
 */
#include "program/common/data_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "runtime/ini_file.h"
#include "runtime/storage/pq_library.h"
#include "runtime/storage/server_store.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"

namespace vx {

namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be checked count as missing instead of
  // throwing.
  return std::filesystem::exists(path, ec);
}

std::string Read(const std::filesystem::path& file, const char* section, const char* key) {
  return CLIP(GETINI(section, key, "", file.string()));
}

DataServerChoice FromConnectionFile(const std::filesystem::path& file) {
  DataServerChoice out;
  struct stat st {};
  // lstat does not follow a symbolic link, so a link fails S_ISREG and is refused. The file must
  // also belong to the real user and have no group or other bits: mode 0640 fails and 0600 passes.
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    out.problem = "The connection file " + file.string() +
                  " may hold a password, so it must be your own file and readable by you alone "
                  "(chmod 600 " +
                  file.string() + ").";
    return out;
  }
  storage::ServerSettings s;
  // An entry that is missing reads as an empty string.
  s.host = Read(file, "Server", "Host");
  s.port = Read(file, "Server", "Port");
  s.dbname = Read(file, "Server", "Database");
  s.user = Read(file, "Server", "User");
  s.password = Read(file, "Server", "Password");
  out.settings = s;
  return out;
}

DataServerChoice FromPathsIni(const std::filesystem::path& paths, const std::string& text) {
  DataServerChoice out;
  std::string missing;
  // libpq is loaded at run time; when it cannot be, missing says why.
  const storage::PqLibrary* pq = storage::LoadPqLibrary(&missing);
  if (!pq) {
    out.problem = "The SERVER entry of " + paths.string() + " cannot be read: " + missing;
    return out;
  }
  char* error = nullptr;
  PQconninfoOption* options = pq->conninfo_parse(text.c_str(), &error);
  if (!options) {
    // The parser's own error is quoted, and "out of memory" is used when it gave none. The error
    // is freed after it is copied.
    out.problem = "The SERVER entry of " + paths.string() +
                  " cannot be read: " + (error ? CLIP(error) : std::string("out of memory"));
    pq->freemem(error);
    return out;
  }
  storage::ServerSettings s;
  bool password = false;
  // The option array ends at a null keyword, and options that were not given have a null value.
  // host and hostaddr both fill host, so the later one in the array wins. A password is only
  // noted, never copied.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string key = o->keyword;
    if (key == "host" || key == "hostaddr") s.host = o->val;
    if (key == "port") s.port = o->val;
    if (key == "dbname") s.dbname = o->val;
    if (key == "user") s.user = o->val;
    if (key == "password") password = true;
  }
  pq->conninfo_free(options);
  if (password) {
    out.problem = "The SERVER entry of " + paths.string() +
                  " holds a password, which others may read there: take it out and put it in "
                  "your ~/.pgpass or in " +
                  kServerFile + " (readable by you alone).";
    return out;
  }
  out.settings = s;
  return out;
}

std::optional<storage::ServerSettings>& ChosenServer() {
  static std::optional<storage::ServerSettings> server;
  return server;
}

}  // namespace

DataServerChoice DataServerOf(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kServerFile;
  if (Exists(file)) return FromConnectionFile(file);
  const std::filesystem::path paths = folder / "PATHS.INI";
  // Without PATHS.INI, or with an empty SERVER entry, the default choice means the folder's own
  // files.
  if (!Exists(paths)) return {};
  const std::string text = Read(paths, "PATH", "SERVER");
  return text.empty() ? DataServerChoice{} : FromPathsIni(paths, text);
}

bool NamesDataServer(const std::filesystem::path& folder) {
  const DataServerChoice choice = DataServerOf(folder);
  // This is true even for a choice that cannot be used, since it still carries a problem.
  return choice.settings.has_value() || !choice.problem.empty();
}

std::string UseProgramTables() {
  const DataServerChoice choice = DataServerOf(std::filesystem::current_path());
  // Cleared first, so a choice that fails leaves ProgramTablesServer answering nullptr.
  ChosenServer().reset();
  if (choice.problem.empty() && choice.settings) {
    storage::InstallTableStore(storage::MakeServerStore(*choice.settings));
    ChosenServer() = choice.settings;
  }
  return choice.problem;
}

const storage::ServerSettings* ProgramTablesServer() {
  // Both an installed store and remembered settings are needed.
  return storage::InstalledTableStore() && ChosenServer() ? &*ChosenServer() : nullptr;
}

std::string ServerLoginRole() {
  storage::ServerConnection* conn = storage::InstalledServerConnection();
  if (!conn) return "";
  const storage::ServerResult role = conn->Run("SELECT current_user", {}, "vx_tables");
  // Answers an empty string when the query fails or returns other than exactly one row.
  return role.ok() && role.rows() == 1 ? role.value(0, 0) : "";
}

bool UseDataServer() {
  const std::string problem = UseProgramTables();
  if (problem.empty()) return true;
  MESSAGE(problem, "Database Server", MessageIcon::Exclamation);
  return false;
}

}  // namespace vx
