// vx-msg: shows a task message that the scheduler handed over in a MSGLINK record.
//
//   vx-msg ID=<n>
//
// Run in the data folder (the scheduler starts it there), whose tables it reads where the
// scheduler keeps them (the team's database server when the folder names one). Reads the MSGLINK
// record with that id
// and shows it in the program's own message window (title, text, Snooze, To Do, Close) until
// that window is closed; the record is left as it is. The window repeats the alarm and snoozes
// by the scheduler's settings, read from the same store; once both are read it holds no
// connection to a database server while the window is open. Without a display it runs headless.
// Exit status: 0 shown, 1 bad command line, 2 no such message (or the table cannot be read).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/vx_files.h"
#include "frontend/qt/run_with_qt.h"
#include "program/admin/load_settings.h"
#include "program/common/data_server.h"
#include "program/due_tasks/show_task_message.h"
#include "program/shell/install_program_services.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"

namespace {

// The id of "ID=<digits>" (the key in any case); -1 when no argument gives one.
long MessageId(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() < 4 || (arg[0] != 'I' && arg[0] != 'i') || (arg[1] != 'D' && arg[1] != 'd') ||
        arg[2] != '=') {
      continue;
    }
    const std::string digits(arg.substr(3));
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const long id = MessageId(argc, argv);
  if (id < 0) {
    std::fprintf(stderr, "usage: vx-msg ID=<message number>\n");
    return 1;
  }
  if (const std::string problem = vx::UseProgramTables(); !problem.empty()) {
    std::fprintf(stderr, "vx-msg: %s\n", problem.c_str());
    return 2;
  }
  int status = 2;
  const int run = vx::qt::RunWithQt(argc, argv, [id, &status] {
    vx::VX_Files_Load();
    vx::storage::File& file = vx::storage::File::For(vx::MSGLINK_TABLE());
    bool found = false;
    std::string why;  // not there, or the table could not be read: which, in its own words
    const auto note_failure = [&why] {
      if (vx::ERRORCODE() != vx::storage::kRecordNotFound)
        why = " (" + (vx::FILEERROR().empty() ? vx::ERROR() : vx::FILEERROR()) + ")";
    };
    if (file.Open(vx::storage::kReadWriteDenyNone) == 0) {
      vx::ML = vx::MSGLINK_RECORD{};
      vx::ML.ID = static_cast<std::int32_t>(id);
      found = file.Get(vx::ML_K_ID) == 0;
      if (!found) note_failure();
      file.Close();
    } else {
      note_failure();
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool headless = (!x || !*x) && (!wayland || !*wayland);
    if (found) {
      vx::ININAME = vx::kProgramIniName;
      vx::LoadMessageWindowSettings();
      // A window may stay open for hours, its text read: it holds no connection of the server's
      // meanwhile. A store made afresh on the same server connects at its first use (Snooze's),
      // and the one it replaces closes this thread's connection as it goes.
      if (const vx::storage::ServerSettings* server = vx::ProgramTablesServer())
        vx::storage::InstallTableStore(vx::storage::MakeServerStore(*server));
      static const vx::InstalledProgramServices
          services;  // Snooze adds its task as the program does
      // Without a display there is no one to close the window: the message counts as shown.
      // The scheduler sounded the first alarm before handing the message over; the window
      // repeats it by the settings.
      if (!headless)
        vx::ShowMessageNormal({vx::ML.Title.str(), vx::ML.Message.str(), vx::ML.AlarmFile.str()});
      status = 0;
    } else {
      std::fprintf(stderr, "vx-msg: no message %ld%s\n", id, why.c_str());
    }
    vx::VX_Files_Unload();
  });
  vx::storage::InstallTableStore(nullptr);
  return status != 0 ? status : run;
}
