/*
 * Reads every setting from the settings store into the program's globals and then settles who the
 * current user is. Each entry of a fixed list pairs a key with an optional default, a choice of
 * whether the program's INI file is passed as a fallback, and an Apply callback that turns the
 * read text into its global. LoadSettings walks the whole list in order, reading DEBUGMODE
 * straight from the INI file at one fixed point in the walk. It then reads MultiUser, fills
 * USERID, USERNAME and GLO_USER, and calls EnsureCurrentUser last. LoadNamedSettings walks the
 * same list but applies only the keys it is given.
 */
#include "program/admin/load_settings.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "datadll/dictionary/globals.h"
#include "program/admin/ensure_current_user.h"
#include "program/admin/get_network_user_id.h"
#include "program/admin/load_email_defaults.h"
#include "program/admin/program_arguments.h"
#include "program/common/config_store.h"
#include "program/common/data_server.h"
#include "program/common/read_only_database.h"
#include "runtime/ini_file.h"

namespace vx {

namespace {

// A stored text as a number: its leading whole number, 0 when it has none (empty text too).
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

using Apply = std::function<void(const std::string&)>;

// The long from Number is narrowed to eight bits, so out-of-range text wraps: "300" stores 44, and
// "-1" stores 255.
Apply Byte(std::uint8_t& global) {
  return [&global](const std::string& v) { global = static_cast<std::uint8_t>(Number(v)); };
}
Apply Long(std::int32_t& global) {
  return [&global](const std::string& v) { global = static_cast<std::int32_t>(Number(v)); };
}
// Text keys copy the read string into the fixed-size global as it is, with no conversion to a
// number.
template <std::size_t N>
Apply Text(String<N>& global) {
  return [&global](const std::string& v) { global = v; };
}
// Keys stored as 1 minus the global, so that a missing key means "on".
Apply Inverted(std::uint8_t& global) {
  // A stored "1" gives 0, while "0" or empty text gives 1; "2" gives 1 - 2 = -1, which wraps to
  // 255.
  return [&global](const std::string& v) { global = static_cast<std::uint8_t>(1 - Number(v)); };
}

// With Program, Read passes ININAME to GetConfigValue as a third argument; with None, only the
// store is consulted.
enum class Ini { None, Program };

struct Key {
  const char* key;
  // An empty optional passes no default at all, which differs from the empty-text default that
  // some keys carry.
  std::optional<const char*> default_value;
  Ini ini;
  // Called once with the text Read returns; it writes that value into its global through the
  // captured reference.
  Apply apply;
};

// The default is a string literal, so the string_view built over it never outlives its text.
std::string Read(const Key& k) {
  const std::optional<std::string_view> def =
      k.default_value ? std::optional<std::string_view>(*k.default_value) : std::nullopt;
  if (k.ini == Ini::Program) return GetConfigValue(k.key, def, ININAME.clipped());
  return GetConfigValue(k.key, def);
}

// The keys in the order they are read; the adjustments follow each read.
std::vector<Key> Keys() {
  constexpr std::nullopt_t none = std::nullopt;
  // The list is rebuilt on each call; each entry captures a reference to its global, so applying a
  // key always writes the live global.
  return {
      {"SysLock", "0", Ini::None, Byte(SYSLOCK)},
      {"SysPwd", none, Ini::None, Text(SYSPWD)},
      {"LogExitCodes", "0", Ini::None, Byte(GLO_LOGEXITCODES)},
      {"SkipIfDaysPassed", none, Ini::Program, Long(SKIPIFDAYSPASSED)},
      {"HistoryExpires", none, Ini::Program, Long(HISTORYEXPIRES)},
      {"RemoveUncompleted", none, Ini::Program, Byte(REMOVEUNCOMPLETED)},
      {"StartUpSchedule", none, Ini::Program, Inverted(STARTUPSCHEDULE)},
      {"StartUpToDo", none, Ini::Program, Byte(STARTUPTODO)},
      {"StartUpClipboardSaver", none, Ini::Program, Byte(STARTUPCLIPBOARDSAVER)},
      {"StartUpContacts", none, Ini::Program, Byte(STARTUPCONTACTS)},
      {"StartUpActive", none, Ini::Program,
       [](const std::string& v) {
         // The stored value is inverted first, so the two checks that follow can only force the
         // scheduler off. For example, a stored "0" gives 1, and a "/I" switch on the command line
         // then makes it 0.
         STARTUPACTIVE = static_cast<std::uint8_t>(1 - Number(v));
         if (HasCommandSwitch("/I")) STARTUPACTIVE = 0;    // started with the scheduler inactive
         if (ScheduleCannotBeStored()) STARTUPACTIVE = 0;  // no next run could be stored
       }},
      {"NewProc16", none, Ini::Program, Byte(NEWPROC16)},
      {"ActiveOnly", none, Ini::Program, Byte(GLO_ACTIVEONLY)},
      {"MinimizeOnCloseRequest", none, Ini::Program, Byte(MINIMIZEONCLOSEREQUEST)},
      {"StartUpMinimized", none, Ini::Program, Byte(STARTUPMINIMIZED)},
      {"FullSchedule", none, Ini::Program, Byte(FULLSCHEDULE)},
      {"HideToolbar", none, Ini::Program, Byte(HIDETOOLBAR)},
      {"NoTray", none, Ini::Program, Byte(NOTRAY)},
      {"RIFO", none, Ini::Program, Byte(REPORTINCLUDEFUTUREOCCURANCES)},
      {"MonitorClipboard", "", Ini::Program, Byte(MONITORCLIPBOARD)},
      {"UseVXMsg", "1", Ini::Program, Byte(USEEXTERNALMESSAGE)},
      {"UseModalMessage", "", Ini::Program, Byte(USEMODALMESSAGE)},
      {"RepeatAlarmInterval", none, Ini::Program, Long(REPEATALARMINTERVAL)},
      {"SnoozeInterval", none, Ini::Program, Long(SNOOZEINTERVAL)},
      {"MaxAlarmTime", none, Ini::Program, Long(MAXALARMTIME)},
      {"LogEvents", "", Ini::Program, Byte(GLO_USELOG)},
      {"ExclHidden", "", Ini::Program, Byte(GLO_EXCLUDEHIDDENWINDOWS)},
      {"SaveScripts", none, Ini::Program, Byte(SAVESCRIPTS)},
      {"TranslateFilenames", none, Ini::Program, Byte(TRANSLATEFILENAMES)},
      {"MaximizeOnRun", none, Ini::Program, Byte(MAXIMIZEONRUN)},
      {"ScriptingDelay", none, Ini::Program,
       [](const std::string& v) {
         // Empty or missing text parses as 0 and is raised to the floor of 10; "25" is kept as 25.
         GLOBALDELAY = static_cast<std::int32_t>(Number(v));
         if (GLOBALDELAY < 10) GLOBALDELAY = 10;
       }},
      {"BurstSize", none, Ini::Program,
       [](const std::string& v) {
         // The zero test runs after narrowing, so "256" wraps to 0 and then becomes 7.
         BURSTSIZE = static_cast<std::uint8_t>(Number(v));
         if (BURSTSIZE == 0) BURSTSIZE = 7;
       }},
      {"DateFormat", "d3", Ini::None, Text(GLO_DATEFORMAT)},
      {"UseWinMessage", none, Ini::Program, Byte(USEWINMESSAGE)},
      {"Sender", none, Ini::Program, Text(EMAIL_SENDER)},
      {"SenderName", none, Ini::Program, Text(EMAIL_SENDERNAME)},
      {"Host", none, Ini::Program, Text(EMAIL_HOST)},
      {"Org", none, Ini::Program, Text(EMAIL_ORGANIZATION)},
      {"NSender", none, Ini::Program, Text(NEWS_SENDER)},
      {"NSenderName", none, Ini::Program, Text(NEWS_SENDERNAME)},
      {"NHost", none, Ini::Program, Text(NEWS_HOST)},
      {"NOrg", none, Ini::Program, Text(NEWS_ORGANIZATION)},
      {"CM:Mode", "Normal", Ini::None, Text(GLO_AUTOCLIPBOARDMODE)},
      {"CM:OnTop", "1", Ini::None, Byte(GLO_CMONTOP)},
      {"CM:UseEx", "0", Ini::None, Byte(GLO_USEEXTERNALCLIPBOARDMANAGER)},
      {"MaxLogSize", "0", Ini::None, Long(GLO_MAXLOGSIZE)},
      // The Options window stores how many clipboard entries to keep; read it back, keeping the
      // initial 50 while nothing is stored.
      {"MaxClipboardEntries", none, Ini::Program,
       [](const std::string& v) {
         // Only empty text keeps 50; a stored "0" gives 0 entries.
         MAXCLIPBOARDENTRIES = v.empty() ? 50 : static_cast<std::int32_t>(Number(v));
       }},
  };
}

// Key 31 of the list, between "MaximizeOnRun" and "ScriptingDelay": read from the INI file
// itself, not through the store.
constexpr const char* kDebugBefore = "ScriptingDelay";

}  // namespace

// Names are matched exactly, letter case included. Keys are applied in the list's order, not the
// caller's, and names the list lacks are ignored. A name given twice is still read only once.
void LoadNamedSettings(std::initializer_list<std::string_view> keys) {
  for (const Key& k : Keys()) {
    if (std::find(keys.begin(), keys.end(), k.key) != keys.end()) k.apply(Read(k));
  }
}

void LoadMessageWindowSettings() {
  LoadNamedSettings({"RepeatAlarmInterval", "MaxAlarmTime", "SnoozeInterval"});
}

void LoadSettings() {
  for (const Key& k : Keys()) {
    // DEBUGMODE is set just before ScriptingDelay is read, from section "Debug", key "Debug", with
    // an empty default, so any text without a leading number gives 0.
    if (std::string_view(k.key) == kDebugBefore) {
      DEBUGMODE =
          static_cast<std::uint8_t>(Number(GETINI("Debug", "Debug", "", ININAME.clipped())));
    }
    k.apply(Read(k));
  }
  // This runs after the whole list, so it sees the mail settings already read from the store.
  LoadEmailDefaults();
  // MultiUser is read with no default, so a missing key parses as 0, which means single-user.
  MULTIUSER = static_cast<std::uint8_t>(
      Number(GetConfigValue("MultiUser", std::nullopt, ININAME.clipped())));

  if (MULTIUSER != 0) {
    GetNetworkUserID();
    // USERNAME copies USERID only after GetNetworkUserID has run.
    USERNAME = USERID.view();
  } else {
    // In single-user mode USERID comes from the store and USERNAME is cleared.
    USERID = GetConfigValue("UserID", std::nullopt, ININAME.clipped());
    USERNAME = "";
  }
  // Later sources win: the network user name, then "User=" on the command line, then, in
  // multi-user mode, the server's log-in role. So "User=alpha" is overridden by a non-empty role.
  if (const auto name = NetworkUserName()) GLO_USER = *name;
  const std::string user = CommandParameter("User");
  if (!user.empty()) GLO_USER = user;
  // On a team's database server each person is their log-in: the server lets a member write
  // only the user record, task states and claims of that name.
  if (MULTIUSER != 0) {
    if (const std::string role = ServerLoginRole(); !role.empty()) GLO_USER = role;
  }
  // This comes last so that it works with the final GLO_USER.
  EnsureCurrentUser();
}

}  // namespace vx
