/*
 * Builds and sends a bug report by mail. The window takes the user's return address, a comment,
 * the support address and two choices: attach a database copy, and attach the event log. It also
 * shows the settings dump that will be sent. BugReportDump turns DumpTable, a fixed list of named
 * getters over program globals, and the names of the script variables into lines cut to kDumpLine.
 * On Send, the handler checks that mail is set up and that an address was given. It then builds
 * the body from the comment, the dump and FolderListing, and attaches a blanked database copy made
 * in a private temporary folder, the log, or both. After sending it removes the folder, logs the
 * result and sets the Mail script variables. Only a successful send stores the support address and
 * closes the window.
 */
#include "program/organiser/bug_report.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "datadll/dictionary/configuration_table.h"
#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/user_tables.h"
#include "framework/request_globals.h"
#include "framework/window_manager.h"
#include "platform/trimmed.h"
#include "program/common/config_store.h"
#include "program/common/write_log.h"
#include "program/organiser/send_email_message.h"
#include "program/organiser/send_mail_class.h"
#include "program/script_engine/script_variables.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/dates.h"
#include "runtime/fixed_string.h"
#include "runtime/pictures.h"
#include "runtime/storage/data_file_copy.h"
#include "runtime/storage/stored_name.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// The largest size, as CutUtf8 counts it, of each dump line.
constexpr std::size_t kDumpLine = 80;
// The largest size of the whole message body passed to SETMESSAGETEXT.
constexpr std::size_t kBodyText = 9999;
constexpr const char* kDatabase = "VX97.TPS";
constexpr const char* kEventLog = "VX98EVNT.LOG";
// This text stands in for each script variable's value in the dump.
constexpr const char* kVariableNotSent = "=(value not sent)";
// This line separates the user's comment from the dump and the folder listing in the body.
constexpr const char* kSeparator = "\r\n--------------Internal Information------------\r\n";

// Each Text overload captures its argument by reference. The dump therefore shows a global's value
// at the moment BugReportDump runs, not when the static table was built.
template <std::size_t N>
std::function<std::string()> Text(const String<N>& value) {
  return [&value] { return value.str(); };
}
template <std::size_t N>
std::function<std::string()> Text(const CString<N>& value) {
  return [&value] { return value.str(); };
}
std::function<std::string()> Text(const std::string& value) {
  return [&value] { return value; };
}
// Casting to long long prints any integral, bool or enum value as a decimal number.
template <typename T>
std::function<std::string()> Number(const T& value) {
  return [&value] { return std::to_string(static_cast<long long>(value)); };
}

// The settings of the dump in the order support reads them. The news password and the lock
// password are left out: the report travels as plain mail.
const std::vector<std::pair<const char*, std::function<std::string()>>>& DumpTable() {
  // The table is static and built on the first call. Each row is a name and a getter, and the dump
  // follows row order.
  static const std::vector<std::pair<const char*, std::function<std::string()>>> table = {
      {"ASCIIFileName", Text(ASCIIFILENAME)},
      {"BrowseThreadNo", Number(BROWSETHREADNO)},
      {"BurstSize", Number(BURSTSIZE)},
      {"CheckedClipboard", Number(CHECKEDCLIPBOARD)},
      {"CheckedHistory", Number(CHECKEDHISTORY)},
      {"DebugMode", Number(DEBUGMODE)},
      {"Email:Host", Text(EMAIL_HOST)},
      {"Email:Organization", Text(EMAIL_ORGANIZATION)},
      {"Email:Sender", Text(EMAIL_SENDER)},
      {"Email:SenderName", Text(EMAIL_SENDERNAME)},
      {"FrameHandle", Number(FRAMEHANDLE)},
      {"FullSchedule", Number(FULLSCHEDULE)},
      {"GlobalActiveOnly", Number(GLO_ACTIVEONLY)},
      {"GlobalAlarmFile", Text(GLO_ALARMFILE)},
      {"GlobalCategory", Text(GLO_CATEGORY)},
      {"GlobalCopyMode", Number(GLO_COPYMODE)},
      {"GlobalDateFormat", Text(GLO_DATEFORMAT)},
      {"GlobalDateFrom", Number(GLO_DATEFROM)},
      {"GlobalDateTo", Number(GLO_DATETO)},
      {"GlobalDateToUse", Text(GLO_DATETOUSE)},
      {"GlobalDescription", Text(GLO_DESCRIPTION)},
      {"GlobalExportName", Text(GLO_EXPORTNAME)},
      {"GlobalMessage", Text(GLO_MESSAGE)},
      {"GlobalReplyPath", Text(GLO_REPLYPATH)},
      {"GlobalScriptWizardMode", Number(GLO_SCRIPTWIZARDMODE)},
      {"GlobalVXFilename", Text(GLO_VXFILENAME)},
      {"GlobalSyncScheduleFilename", Text(GLO_SYNCSCHEDULEFILENAME)},
      {"GlobalSyncScriptingFilename", Text(GLO_SYNCSCRIPTINGFILENAME)},
      {"GlobalSyncTodoFilename", Text(GLO_SYNCTODOFILENAME)},
      {"GlobalUseLog", Number(GLO_USELOG)},
      {"GlobalDelay", Number(GLOBALDELAY)},
      {"GlobalFilter", Text(GLOBALFILTER)},
      {"GlobalOrder", Text(GLOBALORDER)},
      {"GlobalRequest", [] { return std::to_string(GLOBALREQUEST); }},
      {"GlobalResponse", [] { return std::to_string(GLOBALRESPONSE); }},
      {"HideToolbar", Number(HIDETOOLBAR)},
      {"HistoryExpires", Number(HISTORYEXPIRES)},
      {"ININame", Text(ININAME)},
      {"lpDirectory", Text(LPDIRECTORY)},
      {"lpFile", Text(LPFILE)},
      {"lpOperation", Text(LPOPERATION)},
      {"lpParameters", Text(LPPARAMETERS)},
      {"MailProgressText", Text(MAILPROGRESSTEXT)},
      {"MaxAlarmTime", Number(MAXALARMTIME)},
      {"MaxClipboardEntries", Number(MAXCLIPBOARDENTRIES)},
      {"MaximizeOnRun", Number(MAXIMIZEONRUN)},
      {"MinimizeOnCloseRequest", Number(MINIMIZEONCLOSEREQUEST)},
      {"MonitorClipboard", Number(MONITORCLIPBOARD)},
      {"MultiUser", Number(MULTIUSER)},
      {"News:Host", Text(NEWS_HOST)},
      {"News:Organization", Text(NEWS_ORGANIZATION)},
      {"News:Sender", Text(NEWS_SENDER)},
      {"News:SenderName", Text(NEWS_SENDERNAME)},
      {"News:User", Text(NEWS_USER)},
      {"NoTray", Number(NOTRAY)},
      {"nShowCmd", Number(NSHOWCMD)},
      {"NTService", Number(NTSERVICE)},
      {"OriginalPath", Text(ORIGINALPATH)},
      {"ParentHandle", Number(PARENTHANDLE)},
      {"ProductName", Text(PRODUCTNAME)},
      {"RemoveUncompleted", Number(REMOVEUNCOMPLETED)},
      {"RepeatAlarmInterval", Number(REPEATALARMINTERVAL)},
      {"ReportIncludeFutureOccurances", Number(REPORTINCLUDEFUTUREOCCURANCES)},
      {"ReportPredict", Number(REPORTPREDICT)},
      {"SavePath", Text(SAVEPATH)},
      {"SaveScripts", Number(SAVESCRIPTS)},
      {"ScheduleWorkfileName", Text(GLO_SCHEDULEWORKFILENAME)},
      {"SnoozeInterval", Number(SNOOZEINTERVAL)},
      {"StartUpActive", Number(STARTUPACTIVE)},
      {"StartupClipboardSaver", Number(STARTUPCLIPBOARDSAVER)},
      {"StartupContacts", Number(STARTUPCONTACTS)},
      {"StartUpMinimized", Number(STARTUPMINIMIZED)},
      {"StartUpSchedule", Number(STARTUPSCHEDULE)},
      {"StartUpTodo", Number(STARTUPTODO)},
      {"TempScriptingActive", Number(TEMPSCRIPTINGACTIVE)},
      {"ThreadCount", Number(THREADCOUNT)},
      {"TempCategorySelect", Text(TMP_CATEGORYSELECT)},
      {"TempCategorySelected", Text(TMP_CATEGORYSELECTED)},
      {"TempDateFrom", Number(TMP_DATEFROM)},
      {"TempDateSelect", Text(TMP_DATESELECT)},
      {"TempDateTo", Number(TMP_DATETO)},
      {"TempOrderSelect", Text(TMP_ORDERSELECT)},
      {"TranslateFilenames", Number(TRANSLATEFILENAMES)},
      {"UseExternalMessage", Number(USEEXTERNALMESSAGE)},
      {"UseModalMessage", Number(USEMODALMESSAGE)},
      {"UserID", Text(USERID)},
      {"UserName", Text(USERNAME)},
      {"UseWinMessage", Number(USEWINMESSAGE)},
      {"VCRRequest", [] { return std::to_string(VCRREQUEST); }},
      {"VersionNumber", Text(VERSIONNUMBER)},
      {"WizardThreadCount", Number(WIZARDTHREADCOUNT)},
      {"WizardThreadNo", Number(WIZARDTHREADNO)},
  };
  return table;
}

// Returns an owned copy of the text that CutUtf8 cuts to size.
std::string Cut(std::string_view text, std::size_t size) {
  return std::string(CutUtf8(text, size));
}

// The data folder's entries: name, date (mm-dd-yy) and time (hh:mm) of each, CR LF after each.
std::string FolderListing() {
  // Each line is the entry's name, its date and its time, separated by spaces and ending in CR LF.
  std::string out;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::current_path(ec), ec)) {
    struct stat info {};
    // An entry that stat cannot read is left out of the listing.
    if (::stat(entry.path().c_str(), &info) != 0) continue;
    const std::time_t t = info.st_mtime;
    std::tm local{};
    localtime_r(&t, &local);
    // tm_mon counts from 0 and tm_year from 1900, which is why 1 and 1900 are added before DATE.
    const std::int64_t date = DATE(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    const std::int64_t time = MakeTime(local.tm_hour, local.tm_min, local.tm_sec);
    out += entry.path().filename().string() + " " + FORMAT(date, "@D1-") + " " +
           FORMAT(time, "@T1") + "\r\n";
  }
  return out;
}

class DumpList final : public ListSource {
 public:
  // Only a reference to the vector is kept. It must outlive this object, and rows shown later
  // reflect any reassignment of the vector.
  explicit DumpList(const std::vector<std::string>& lines) : lines_(lines) {}
  std::size_t Records() const override { return lines_.size(); }
  std::vector<std::string> Fields(std::size_t row) const override { return {lines_[row]}; }

 private:
  const std::vector<std::string>& lines_;
};

// A copy of the database for support, with every stored secret emptied: the users' passwords,
// the messages' news passwords, the system lock password, and the log-in (user name and
// password, 128 characters each) that an FTP step keeps in its DDE topic; a file action's
// DDE command is emptied too, as a transfer step made ready to start keeps its password there.
// The path of the copy, or empty when it could not be made.
std::filesystem::path DatabaseCopy(const std::filesystem::path& folder) {
  // The copy keeps the database's own file name inside the given folder.
  const std::filesystem::path copy = folder / kDatabase;
  // Each entry names a table and the fields to empty in the copy. The last two entries also give a
  // field and a value, which limit the blanking to rows that match.
  const std::vector<storage::BlankedFields> blanked = {
      {&USERS_TABLE(), {"PASSWORD", "CONFIRMPASSWORD"}},
      {&MESSAGES_TABLE(), {"NEWS_PASSWORD"}},
      {&CONFIGURATION_TABLE(), {"DATAVALUE"}, "DATATYPE", "SysPwd"},
      {&SCRIPTING_TABLE(), {"DDEApplicationTopic", "DDECommand"}, "Action", "File Actions"},
  };
  // Any failure gives an empty path. BugReport reports that as MAIL_NOMAILFILE and sends nothing.
  if (!storage::CopyDataFileBlanking(USERS_TABLE(), copy, blanked)) return {};
  return copy;
}

}  // namespace

std::string SupportAddress() {
  // An unset address gives the empty default, so the "Sent to" entry starts blank.
  const std::string address = GetConfigValue("SupportAddress", "");
  return std::string(ClipView(address));
}

std::vector<std::string> BugReportDump() {
  std::vector<std::string> lines;
  // Each row becomes "Name=value", for example "DebugMode=1", cut to kDumpLine. The script
  // variables follow as "Name=(value not sent)" lines.
  for (const auto& [name, value] : DumpTable())
    lines.push_back(Cut(std::string(name) + "=" + value(), kDumpLine));
  // A script variable may hold anything a script read or was given, a password among them:
  // support sees which variables there are, not what they hold.
  for (const VARQ_RECORD& v : VARQ)
    lines.push_back(Cut(std::string(v.NAME.clipped()) + kVariableNotSent, kDumpLine));
  return lines;
}

void BugReport() {
  std::string comment;
  std::vector<std::string> dump;
  // dump is declared first because dump_rows refers to it. The list therefore shows whatever dump
  // holds when it is displayed.
  DumpList dump_rows(dump);
  // The checkboxes store 0 or 1 in these bytes.
  std::uint8_t full_database = 0;
  std::uint8_t log_file = 0;
  std::int32_t clock = CLOCK();
  std::string support = SupportAddress();

  Window window("Bug Reporting");
  window.Prompt("Before proceeding, make sure that your return email address is correct:");
  window.Entry(EMAIL_SENDER, "@s255");
  window.Prompt("Enter your bug report or comments here:");
  window.Text(comment);
  window.Prompt("This information will be sent:");
  // The list starts empty. The first refresh fills it.
  Control& list = window.List("108L(1)|@s80@").From(&dump_rows);
  list.SetText("Configuration");
  window.Prompt("Sent to:");
  // The entry's id is kept so that an empty address can send the focus back to it.
  const int sent_to = window.Entry(support, "@s255");
  window.String(
      "The report goes to this address alone: type the address of whoever you ask for help.");
  Control& group = window.Group("Include with the report");
  const int database = group.Check("Include Full Database", full_database);
  group.Check("Include Log File", log_file);
  const int send = window.Button("&Send").Default();
  const int reset = window.Button("&Reset");
  const int close = window.Button("Cl&ose");
  Control& clock_field = window.String(clock, "@T6");
  window.Timer(100);

  // Only the clock and the list are shown again: text being typed elsewhere stays as it is.
  const auto refresh = [&] {
    // The clock is refreshed on every tick.
    clock = CLOCK();
    clock_field.Display();
    // The dump is built only while empty, that is, on first open or after Reset. The settings
    // shown therefore stay fixed until the user presses Reset.
    if (dump.empty()) {
      dump = BugReportDump();
      list.Display();
    }
  };

  WindowManager manager(window);
  const WindowProcedureScope scope("BugReport", manager);
  scope.KeepPlaceWhenMoved();
  manager.CancelControl = close;
  manager.On(EVENT_OpenWindow, refresh);
  manager.On(EVENT_Timer, refresh);
  manager.OnAccepted(reset, [&] {
    // Clearing the dump makes the next timer tick rebuild it from the current values.
    dump.clear();
    list.Display();
  });
  manager.OnAccepted(database, [&] {
    // Update reads the checkbox into full_database. Unticking it needs no confirmation.
    window.Update();
    if (full_database == 0) return;
    if (MESSAGE(
            "The database holds your tasks, scripts, contacts and messages as they are. The "
            "passwords it "
            "keeps (the users', the system lock's, the news servers' and the FTP log-ins of script "
            "steps) are emptied in the copy that is sent.\n\nInclude the database?",
            "Include Full Database", MessageIcon::Question, BUTTON_YES | BUTTON_NO,
            BUTTON_NO) != BUTTON_YES) {
      // If the user declines, the tick is undone on screen as well.
      full_database = 0;
      window.Display();
    }
  });
  manager.OnAccepted(close, [&] { manager.PostClose(); });
  manager.OnAccepted(send, [&] {
    // Update copies the typed return address, comment, support address and checkbox states into
    // their variables before any of them is read.
    window.Update();
    // The report and what was typed stay on screen while the settings are made in Options.
    if (const std::string not_set_up = MailNotSetUpText("The bug report", "Send");
        !not_set_up.empty()) {
      // The handler returns without closing, so the user can set up mail and press Send again.
      MESSAGE(not_set_up, "Email Not Set Up", MessageIcon::Exclamation);
      return;
    }
    // Only spaces and tabs are trimmed. An address made of blanks therefore counts as empty.
    support = Trimmed(support, " \t");
    if (support.empty()) {
      MESSAGE(
          "The bug report was not sent: \"Sent to\" is empty.\n\nType the address it is to go "
          "to, then press Send again.",
          "Bug Reporting", MessageIcon::Exclamation);
      window.Select(sent_to);
      return;
    }
    // The dump is filled here if Send is pressed before the first refresh.
    if (dump.empty()) dump = BugReportDump();
    SENDMAILCLASS mail;
    FillMailSender(mail, PRODUCTNAME.clipped(), true);
    mail.SETSUBJECT("Varnodex:  Support for " + std::string(EMAIL_SENDERNAME.clipped()));
    mail.ADDTO(support, M_.EmailToName.clipped());
    // The body is the clipped comment, the separator, each clipped dump line ending in CR LF, and
    // then the folder listing, all cut to kBodyText.
    std::string body = std::string(ClipView(comment)) + kSeparator;
    for (const std::string& line : dump) body += std::string(ClipView(line)) + "\r\n";
    body += FolderListing();
    mail.SETMESSAGETEXT(CutUtf8(body, kBodyText), 6);

    std::error_code ec;
    // A new folder of this user's alone (mkdtemp: 0700, never a name planted in the shared
    // temporary folder) holds the copy until it is sent.
    std::string scratch_name =
        (std::filesystem::temp_directory_path(ec) / "vx-report-XXXXXX").string();
    // mkdtemp replaces the X characters of scratch_name in place, so on success it holds the
    // created folder. On failure the path stays empty.
    const std::filesystem::path scratch =
        ::mkdtemp(scratch_name.data()) != nullptr ? scratch_name : "";
    std::int32_t result = 0;
    std::string error;
    if (full_database != 0) {
      // Without a scratch folder no copy is attempted, and the empty path is treated as a failed
      // copy.
      const std::filesystem::path copy = scratch.empty() ? scratch : DatabaseCopy(scratch);
      if (copy.empty()) {
        // A non-zero result here stops the send, so no mail goes out without the database the user
        // asked for.
        result = MAIL_NOMAILFILE;
        error = "The database could not be copied.";
      } else {
        mail.ADDATTACHMENT(copy.string(), 8);
      }
    }
    if (log_file != 0) {
      // The log exists only once logging has been on; its name on disk may differ in case.
      const std::string log = storage::ResolveOnDisk(kEventLog);
      // When the log is missing, the report still goes out, with a note added to the end of the
      // body.
      if (std::filesystem::exists(log, ec)) {
        mail.ADDATTACHMENT(log, 8);
      } else {
        mail.SETMESSAGETEXT(CutUtf8(body + "(no event log)\r\n", kBodyText), 6);
      }
    }
    // The mail is sent only if the database step did not fail. Its error text then replaces any
    // earlier one.
    if (result == 0) {
      MAILPROGRESSTEXT = "Sending Email...";
      result = mail.SEND();
      MAILPROGRESSTEXT = "";
      error = mail.ERRORTEXT(result);
    }
    // The scratch folder and the copy in it are removed after the send, whether or not it
    // succeeded.
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    mail.KILL();
    // On failure the error is logged, the script variables are set to Error and the error text,
    // and the window stays open so the user can try again.
    if (result != 0) {
      WriteLog("Error:  " + error, "Mail Error");
      WriteLog("Could not send the bug report to " + support, "Mail Error");
      SetScriptVariable("Error", "Mail");
      SetScriptVariable(error, "MailError");
      MESSAGE("The bug report was not sent.\n\n" + error, "Bug Reporting",
              MessageIcon::Exclamation);
      return;
    }
    WriteLog("Bug report sent to " + support, "Mail");
    // The address is saved so that SupportAddress offers it next time.
    SetConfigValue("SupportAddress", support);
    SetScriptVariable("Sent", "Mail");
    SetScriptVariable("None", "MailError");
    manager.PostClose();
  });
  manager.Run();
}

}  // namespace vx
