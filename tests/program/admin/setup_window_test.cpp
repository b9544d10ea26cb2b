// The Options window driven as a user would: every tab's settings changed, OK writes every key
// and a reload reads them back; Cancel throws edits away; the system lock and its password;
// the date format; the test mail through a real SMTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "datadll/dictionary/configuration_table.h"
#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "program/admin/admin_windows.h"
#include "program/admin/load_settings.h"
#include "program/admin/program_arguments.h"
#include "program/admin/save_settings.h"
#include "program/common/config_store.h"
#include "program/common/password_validation.h"
#include "program/common/program_registry.h"
#include "program/common/write_log.h"
#include "program/organiser/bug_report.h"
#include "support/local_mail_servers.h"
#include "tests/program/window_fixture.h"

namespace vx {
namespace {

class SetupWindowTest : public test::WindowTest {
 protected:
  // The test's own empty registry and ini name, with no program arguments, are in place before
  // LoadSettings, so the globals start from the test's store alone.
  void SetUp() override {
    WindowTest::SetUp();
    ProgramRegistry().INIT(1);  // the test's own (empty) registry: no mail defaults
    ININAME = "vx98.INI";
    SetProgramArguments({});
    SystemUnlocked = 0;
    LoadSettings();
  }
  // Puts back the lock, password, log flag, arguments and registry, which the tests change.
  void TearDown() override {
    SYSLOCK = 0;
    SYSPWD = "";
    SystemUnlocked = 0;
    GLO_USELOG = 0;
    SetProgramArguments({});
    ProgramRegistry().KILL();
    WindowTest::TearDown();
  }

  // Runs Setup on the driver's UI thread and waits for the Options window.
  DriverWindow Open() {
    ui_.Start([] { vx::Setup(); });
    return ui_.WaitWindow("Options");
  }
  // Waits for the window to close, then ends the driver's run.
  void Finish(const DriverWindow& w) {
    ui_.WaitClosed(w);
    ui_.Finish();
  }

  // Every stored setting, key and value.
  static std::map<std::string, std::string> Store() {
    std::map<std::string, std::string> out;
    EXPECT_EQ(ACCESS_CONFIGURATION->Open(), 0);
    ACCESS_CONFIGURATION->Set(CF_KEYDATATYPE);
    while (ACCESS_CONFIGURATION->TryNext() == 0) out[CF.DataType.str()] = CF.DataValue.str();
    ACCESS_CONFIGURATION->Close();
    return out;
  }
};

// The check boxes of every tab with their globals and keys (inverted: stored as 1 minus the
// global; greyed: shown but not to be changed, its value written as loaded).
struct CheckCase {
  // The byte the window's check box edits, which LoadSettings fills.
  std::uint8_t* global;
  const char* key;
  bool inverted;
  bool greyed = false;
};
// Grouped by tab, so each box is ticked after its tab has been shown. Two are inverted:
// STARTUPSCHEDULE and STARTUPACTIVE. Two are greyed: NEWPROC16 and GLO_CMONTOP.
std::vector<CheckCase> Checks() {
  return {
      {&STARTUPSCHEDULE, "StartUpSchedule", true},
      {&FULLSCHEDULE, "FullSchedule", false},
      {&GLO_ACTIVEONLY, "ActiveOnly", false},
      {&STARTUPTODO, "StartUpToDo", false},
      {&STARTUPCONTACTS, "StartUpContacts", false},
      {&STARTUPCLIPBOARDSAVER, "StartUpClipboardSaver", false},
      {&STARTUPMINIMIZED, "StartUpMinimized", false},
      {&NOTRAY, "NoTray", false},
      {&MAXIMIZEONRUN, "MaximizeOnRun", false},
      {&MINIMIZEONCLOSEREQUEST, "MinimizeOnCloseRequest", false},
      {&USEEXTERNALMESSAGE, "UseVXMsg", false},
      {&USEMODALMESSAGE, "UseModalMessage", false},
      {&REMOVEUNCOMPLETED, "RemoveUncompleted", false},
      {&GLO_USELOG, "LogEvents", false},
      {&GLO_LOGEXITCODES, "LogExitCodes", false},
      {&SAVESCRIPTS, "SaveScripts", false},
      {&TRANSLATEFILENAMES, "TranslateFilenames", false},
      {&GLO_EXCLUDEHIDDENWINDOWS, "ExclHidden", false},
      {&NEWPROC16, "NewProc16", false, true},
      {&MONITORCLIPBOARD, "MonitorClipboard", false},
      {&GLO_USEEXTERNALCLIPBOARDMANAGER, "CM:UseEx", false},
      {&GLO_CMONTOP, "CM:OnTop", false, true},
      {&STARTUPACTIVE, "StartUpActive", true},
  };
}

// Anything not named here falls to "Scripting": SAVESCRIPTS, TRANSLATEFILENAMES,
// GLO_EXCLUDEHIDDENWINDOWS and NEWPROC16.
const char* TabOf(const std::uint8_t* global) {
  if (global == &STARTUPSCHEDULE || global == &FULLSCHEDULE || global == &GLO_ACTIVEONLY ||
      global == &STARTUPTODO || global == &STARTUPCONTACTS || global == &STARTUPCLIPBOARDSAVER ||
      global == &STARTUPMINIMIZED)
    return "Start Up";
  if (global == &NOTRAY || global == &MAXIMIZEONRUN || global == &MINIMIZEONCLOSEREQUEST)
    return "General";
  if (global == &USEEXTERNALMESSAGE || global == &USEMODALMESSAGE) return "Messages";
  if (global == &REMOVEUNCOMPLETED || global == &GLO_USELOG || global == &GLO_LOGEXITCODES)
    return "History";
  if (global == &MONITORCLIPBOARD || global == &GLO_USEEXTERNALCLIPBOARDMANAGER ||
      global == &GLO_CMONTOP)
    return "Clipboard";
  // No tab press is needed for this box.
  if (global == &STARTUPACTIVE) return nullptr;  // below the sheet
  return "Scripting";
}

TEST_F(SetupWindowTest, EveryTabsSettingsAreWrittenByOkAndReadBackByTheNextLoad) {
  // Opened values, each flipped on screen below.
  std::map<const std::uint8_t*, int> opened;
  // The values as loaded, before any box is flipped.
  for (const CheckCase& c : Checks()) opened[c.global] = *c.global;

  DriverWindow w = Open();
  EXPECT_TRUE(w.Control("Password to lock/unlock system:").Disabled()) << "only while locked";
  EXPECT_EQ(w.Control("Display date in format:").Value(), "OCT 31,1959");
  // The loaded values shown on screen; the Scripting floors test shows where 25 and 7 come from.
  EXPECT_EQ(std::stol(w.Control("Send Interval (1/100ths of a second):").Value()), 10);
  EXPECT_EQ(std::stol(w.Control("Maximum number of characters per send group:").Value()), 7);

  for (const CheckCase& c : Checks()) {
    if (const char* tab = TabOf(c.global)) w.Control(tab).Press();
    // Ticks a box that opened at 0 and clears one that opened at 1. Greyed boxes are skipped,
    // since the driver refuses to change them.
    if (!c.greyed) w.ControlOf(*c.global).Tick(opened[c.global] == 0);
  }
  w.Control("General").Press();
  w.Control("Display date in format:").Choose("31/10/1959");
  w.ControlOf(SKIPIFDAYSPASSED).Type("3");
  w.Control("Messages").Press();
  w.ControlOf(REPEATALARMINTERVAL).Type("30");
  w.ControlOf(MAXALARMTIME).Type("4");
  w.ControlOf(SNOOZEINTERVAL).Type("9");
  w.Control("History").Press();
  w.ControlOf(HISTORYEXPIRES).Type("-1");
  w.Control("Scripting").Press();
  w.Control("Send Interval (1/100ths of a second):").Type("40");
  w.Control("Maximum number of characters per send group:").Type("12");
  w.Control("Clipboard").Press();
  w.ControlOf(MAXCLIPBOARDENTRIES).Type("75");
  w.Control("Email").Press();
  EXPECT_EQ(w.Control("The mail server's log-in goes in ~/.netrc, readable by you alone (chmod "
                      "600 ~/.netrc): machine mail.example.com login ann password secret")
                .Kind(),
            ControlType::String)
      << "the tab says where the log-in goes";
  w.ControlOf(EMAIL_SENDERNAME).Type("Ann Lee");
  w.ControlOf(EMAIL_SENDER).Type("ann@sender.test");
  w.ControlOf(EMAIL_HOST).Type("mail.sender.test");
  w.ControlOf(NEWS_SENDER).Type("ann@news.test");
  w.ControlOf(NEWS_HOST).Type("news.sender.test");
  w.Control("Security").Press();
  w.Control("System Locked").Tick();
  EXPECT_FALSE(w.Control("Password to lock/unlock system:").Disabled());
  w.Control("Password to lock/unlock system:").Type("Open Sesame");
  w.Control("Confirm password:").Type("Open Sesame");
  w.Control("OK").Press();
  // The information notice comes only because the date format changed.
  const SeenRequest notice = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(notice.caption, "Information") << "the date format changed";
  Finish(w);

  std::map<std::string, std::string> expected = {
      {"SysLock", "1"},
      {"SysPwd", "Open Sesame"},
      {"SkipIfDaysPassed", "3"},
      {"HistoryExpires", "-1"},
      {"RepeatAlarmInterval", "30"},
      {"MaxAlarmTime", "4"},
      {"SnoozeInterval", "9"},
      {"ScriptingDelay", "40"},
      {"BurstSize", "12"},
      {"MaxClipboardEntries", "75"},
      {"Sender", "ann@sender.test"},
      {"SenderName", "Ann Lee"},
      {"Host", "mail.sender.test"},
      {"NSender", "ann@news.test"},
      {"NHost", "news.sender.test"},
      {"DateFormat", "d6"},
      {"HideToolbar", "0"},
      {"RIFO", "0"},
      {"MultiUser", "0"},
      {"CM:Mode", "Normal"},
      {"MaxLogSize", "0"},
  };
  for (const CheckCase& c : Checks()) {
    // A greyed box keeps its loaded value; any other holds the flipped one. For example, if
    // STARTUPSCHEDULE opened at 0, it is now 1, and being inverted it is stored as "0".
    const int now = c.greyed ? opened[c.global] : opened[c.global] == 0 ? 1 : 0;
    expected[c.key] = std::to_string(c.inverted ? 1 - now : now);
  }
  // Both keys are expected to hold the same value, the one shown in the UseVXMsg box.
  expected["UseExternalMessage"] = expected["UseVXMsg"];
  const std::map<std::string, std::string> stored = Store();
  for (std::string_view key : SavedSettingKeys()) {
    // Every key the save knows is written, including keys without an expected value here.
    EXPECT_TRUE(stored.count(std::string(key))) << "written: " << key;
  }
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(stored.count(key) ? stored.at(key) : "<none>", value) << key;
  }

  // The next start reads every one of them back.
  for (const CheckCase& c : Checks()) *c.global = 99;
  SYSPWD = "";
  EMAIL_HOST = "";
  LoadSettings();
  for (const CheckCase& c : Checks()) {
    // The same value as stored, but without the inversion, since the global holds what the box
    // showed.
    EXPECT_EQ(*c.global, c.greyed ? opened[c.global] : opened[c.global] == 0 ? 1 : 0) << c.key;
  }
  EXPECT_EQ(SYSLOCK, 1);
  EXPECT_EQ(SYSPWD, "Open Sesame");
  EXPECT_EQ(SKIPIFDAYSPASSED, 3);
  EXPECT_EQ(HISTORYEXPIRES, -1);
  EXPECT_EQ(REPEATALARMINTERVAL, 30);
  EXPECT_EQ(MAXALARMTIME, 4);
  EXPECT_EQ(SNOOZEINTERVAL, 9);
  EXPECT_EQ(GLOBALDELAY, 40);
  EXPECT_EQ(BURSTSIZE, 12);
  EXPECT_EQ(MAXCLIPBOARDENTRIES, 75);
  EXPECT_EQ(EMAIL_HOST, "mail.sender.test");
  EXPECT_EQ(NEWS_HOST, "news.sender.test");
  EXPECT_EQ(GLO_DATEFORMAT, "d6");
}

// Two options that can change nothing here are greyed, their tips say why, and the value stored
// (by a data folder shared with another installation) is shown and written back unchanged:
// Linux has no 16-bit programs, and no external clipboard manager comes with the program.
TEST_F(SetupWindowTest, OptionsThatChangeNothingHereAreGreyedWithWhyAndKeepTheirValues) {
  struct Case {
    std::uint8_t* global;
    const char* key;
    const char* tab;
    const char* text;
    const char* tip;
  };
  for (const Case& c :
       {Case{&NEWPROC16, "NewProc16", "Scripting", "Start each 16-bit application in a new process",
             "Linux starts every program in a process of its own and has no 16-bit programs, so "
             "this setting changes nothing here."},
        Case{&GLO_CMONTOP, "CM:OnTop", "Clipboard", "Stay on top (external Clipboard manager only)",
             "No external clipboard manager comes with the program, so there is no window for "
             "this setting to keep on top: it changes nothing here."}}) {
    SCOPED_TRACE(c.key);
    // Stored as "1" and loaded, so the greyed box shows a value the window did not set.
    SetConfigValue(c.key, "1");
    LoadSettings();
    DriverWindow w = Open();
    w.Control(c.tab).Press();
    DriverControl option = w.ControlOf(*c.global);
    EXPECT_EQ(option.Text(), c.text);
    EXPECT_TRUE(option.Disabled());
    EXPECT_EQ(option.Get(Prop::Tip), c.tip);
    EXPECT_EQ(option.Value(), "1");
    // The driver refuses to change a greyed control and throws instead.
    EXPECT_THROW(option.Tick(false), std::logic_error);
    w.Control("OK").Press();
    Finish(w);
    // OK writes the value back as it was loaded.
    EXPECT_EQ(Store()[c.key], "1");
  }
}

TEST_F(SetupWindowTest, CancelAndTheCloseBoxThrowEveryEditAway) {
  // The host is stored first, so an edit that leaked through would be visible.
  SetConfigValue("Host", "kept.host.test");
  LoadSettings();
  const std::map<std::string, std::string> before = Store();
  // Two windows one after the other; after each the settings are as stored.
  std::vector<std::string> after_each;
  // Two Setup calls on one thread. After each, the two flags and the clipped host are joined, so
  // "00kept.host.test" means both flags are 0 and the host is the stored one.
  ui_.Start([&] {
    for (int i = 0; i < 2; ++i) {
      vx::Setup();
      after_each.push_back(std::to_string(STARTUPTODO) + std::to_string(GLO_USELOG) +
                           std::string(EMAIL_HOST.clipped()));
    }
  });
  // The first window ends with Cancel, the second with the close box.
  for (const bool close_box : {false, true}) {
    DriverWindow w = ui_.WaitWindow("Options");
    w.ControlOf(STARTUPTODO).Tick();
    w.Control("History").Press();
    w.ControlOf(GLO_USELOG).Tick();
    w.Control("Email").Press();
    w.ControlOf(EMAIL_HOST).Type("typed.host.test");
    // The box shows the tick, yet the global after the window must still be 0.
    EXPECT_EQ(w.ControlOf(STARTUPTODO).Value(), "1");
    if (close_box) {
      w.Close();
    } else {
      w.Control("Cancel").Press();
    }
    ui_.WaitClosed(w);
  }
  ui_.Finish();
  EXPECT_EQ(after_each, (std::vector<std::string>{"00kept.host.test", "00kept.host.test"}));
  EXPECT_EQ(Store(), before);
}

TEST_F(SetupWindowTest, AlarmAndScriptingFloorsAndTheDateFormatChoice) {
  std::vector<std::string> seen;  // after each window: interval, delay, burst size, date picture
  // The seen strings give interval, delay, burst size and date picture after each window.
  ui_.Start([&] {
    for (int i = 0; i < 3; ++i) {
      // Before the third window, a picture the list lacks is stored and loaded.
      if (i == 2) {
        // A stored picture the list no longer offers.
        SetConfigValue("DateFormat", "d16");
        LoadSettings();
      }
      vx::Setup();
      seen.push_back(std::to_string(REPEATALARMINTERVAL) + " " + std::to_string(GLOBALDELAY) + " " +
                     std::to_string(BURSTSIZE) + " " + std::string(GLO_DATEFORMAT.clipped()));
    }
  });
  DriverWindow w = ui_.WaitWindow("Options");
  w.Control("Messages").Press();
  w.ControlOf(REPEATALARMINTERVAL).Type("3");
  w.Control("Scripting").Press();
  w.Control("Send Interval (1/100ths of a second):").Type("10");
  w.Control("Maximum number of characters per send group:").Type("0");
  w.Control("General").Press();
  w.Control("Display date in format:").Choose("System Long Date");
  w.Control("OK").Press();
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).text,
            "Date format changes will not affect currently open windows.  You can close and "
            "re-open windows, or "
            "exit and restart Varnodex to view information using the new date format.");
  ui_.WaitClosed(w);
  // A repeat interval of 3 is stored as 5, while 0 in the second window stays 0.
  EXPECT_EQ(GetConfigValue("RepeatAlarmInterval"), "5");
  EXPECT_EQ(GetConfigValue("ScriptingDelay"), "10") << "the store keeps what was typed";
  EXPECT_EQ(GetConfigValue("BurstSize"), "0");
  // "System Long Date" is stored as d18.
  EXPECT_EQ(GetConfigValue("DateFormat"), "d18");

  // Reopened: the choice shows; an unchanged choice and a repeat interval of 0 say nothing.
  w = ui_.WaitWindow("Options");
  EXPECT_EQ(w.Control("Display date in format:").Value(), "System Long Date");
  w.Control("Messages").Press();
  w.ControlOf(REPEATALARMINTERVAL).Type("0");
  w.Control("OK").Press();
  ui_.WaitClosed(w);

  w = ui_.WaitWindow("Options");
  // An unlisted stored picture shows as this entry. Cancel leaves the global at the loaded d16.
  EXPECT_EQ(w.Control("Display date in format:").Value(), "1959/10");
  w.Control("Cancel").Press();
  ui_.WaitClosed(w);
  ui_.Finish();
  // The date format changed only at the first OK, so only that one told of it.
  EXPECT_EQ(ui_.Messages().size(), 1u) << "only the first OK told of the date format";
  // The running program waits at least 25 hundredths between sends and sends at least 7 (the
  // second window showed 25 and stored it).
  EXPECT_EQ(seen, (std::vector<std::string>{"5 25 7 d18", "0 25 7 d18", "0 25 7 d16"}));
}

TEST_F(SetupWindowTest, TheLockNeedsAPasswordThatMatchesItsConfirmation) {
  // Three starts of the window one after the other, as from Main's menu.
  ui_.Start([] {
    // Three calls: one to set the lock, one refused at the prompt, one let in.
    for (int i = 0; i < 3; ++i) vx::Setup();
  });
  DriverWindow w = ui_.WaitWindow("Options");
  w.Control("Security").Press();
  w.Control("System Locked").Tick();
  EXPECT_FALSE(w.Control("Password to lock/unlock system:").Disabled());
  // An empty password would let anybody in with an empty answer: refused.
  w.Control("OK").Press();
  SeenRequest box = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, "Enter a password to lock the system.");
  EXPECT_TRUE(w.Open());
  EXPECT_EQ(GetConfigValue("SysLock"), "0") << "nothing written";

  w.Control("Password to lock/unlock system:").Type("one");
  // "one" and "One" do not match here: the confirmation is compared with case.
  w.Control("Confirm password:").Type("One");
  w.Control("OK").Press();
  box = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.text, "The system lock passwords do not match.");
  EXPECT_TRUE(w.Open());
  EXPECT_EQ(GetConfigValue("SysLock"), "0");

  w.Control("Confirm password:").Type("one");
  w.Control("OK").Press();
  ui_.WaitClosed(w);
  EXPECT_EQ(GetConfigValue("SysLock"), "1");
  EXPECT_EQ(GetConfigValue("SysPwd"), "one");

  // Now the window asks first; a wrong answer keeps it shut.
  DriverWindow prompt = ui_.WaitWindow("Password Required");
  prompt.Control("Enter the system password:").Type("two");
  prompt.Control("OK").Press();
  // A wrong answer shows Access Denied and closes the prompt without opening Options.
  EXPECT_EQ(ui_.WaitMessage(BUTTON_OK).caption, "Access Denied");
  ui_.WaitClosed(prompt);

  // The right one (in other letters) opens it; unlocking keeps the old password in the store.
  prompt = ui_.WaitWindow("Password Required");
  EXPECT_FALSE(ui_.HasWindow("Options"));
  // At the prompt, "ONE" is accepted for the stored "one".
  prompt.Control("Enter the system password:").Type("ONE");
  prompt.Control("OK").Press();
  w = ui_.WaitWindow("Options");
  w.Control("Security").Press();
  w.Control("System Locked").Tick(false);
  // Clearing the lock greys the confirm field, and SysPwd keeps its old value.
  EXPECT_TRUE(w.Control("Confirm password:").Disabled());
  w.Control("OK").Press();
  ui_.WaitClosed(w);
  ui_.Finish();
  EXPECT_EQ(GetConfigValue("SysLock"), "0");
  EXPECT_EQ(GetConfigValue("SysPwd"), "one");
}

TEST_F(SetupWindowTest, ThePasswordNeverReachesTheEventLogOrTheSettingsDump) {
  DriverWindow w = Open();
  w.Control("History").Press();
  // Logging is turned on, so the save has an event log it could write to.
  w.ControlOf(GLO_USELOG).Tick();
  w.Control("Security").Press();
  w.Control("System Locked").Tick();
  w.Control("Password to lock/unlock system:").Type("Zebra-Crossing-77");
  w.Control("Confirm password:").Type("Zebra-Crossing-77");
  w.Control("OK").Press();
  Finish(w);
  ASSERT_EQ(SYSPWD, "Zebra-Crossing-77");
  // A known line written after the save, so the scan below can prove a log file was read.
  WriteLog("Settings saved", "Options");  // a log that exists and was written after the save
  // The log is closed so that what was written is on disk before the files are read.
  CloseEventLog();

  bool found_log = false;
  // Every regular file in the working directory is read to find the known line, but only .LOG and
  // .log files are checked for the password.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("Settings saved") != std::string::npos) found_log = true;
    if (entry.path().extension() == ".LOG" || entry.path().extension() == ".log") {
      EXPECT_EQ(text.find("Zebra"), std::string::npos) << entry.path();
    }
  }
  EXPECT_TRUE(found_log);
  // The settings dump must hold no line with the password.
  for (const std::string& line : BugReportDump())
    EXPECT_EQ(line.find("Zebra"), std::string::npos) << line;
}

TEST_F(SetupWindowTest, StartedInactiveItSaysSoUnlessStartedToConfigure) {
  // "/I" alone brings the warning before the window opens.
  SetProgramArguments({"/I"});
  ui_.Start([] { vx::Setup(); });
  const SeenRequest warning = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(warning.caption, "Warning");
  EXPECT_EQ(warning.text,
            "The task scheduler has been \"inactivated\" using the /I command line parameter.");
  DriverWindow w = ui_.WaitWindow("Options");
  w.Control("Cancel").Press();
  ui_.WaitClosed(w);
  ui_.Finish();

  // With "/config" there is no warning. The count below covers both starts, so its one message is
  // the warning from the first.
  SetProgramArguments({"/i", "/config"});
  ui_.Start([] { vx::Setup(); });
  w = ui_.WaitWindow("Options");
  w.Control("Cancel").Press();
  ui_.WaitClosed(w);
  ui_.Finish();
  EXPECT_EQ(ui_.Messages().size(), 1u);
}

class SetupMailTest : public SetupWindowTest {
 protected:
  // The server is a member, so it is running before SetUp and the window, and it lasts as long as
  // the test.
  test::LocalSmtpServer server_;
};

TEST_F(SetupMailTest, TestSettingsMailsTheUserThroughTheSettingsOnScreen) {
  PRODUCTNAME = "Varnodex";
  DriverWindow w = Open();
  w.Control("Email").Press();
  w.Control("Test Settings").Press();
  // With sender and host empty, nothing is tried and an error is shown.
  SeenRequest box = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, "You must enter your reply to address and mail host.");

  w.ControlOf(EMAIL_SENDERNAME).Type("Ann Lee");
  w.ControlOf(EMAIL_SENDER).Type("ann@sender.test");
  // A host whose port is closed: the warning starts with a fixed prefix, and some error text
  // follows it.
  w.ControlOf(EMAIL_HOST).Type(test::ClosedPortHost());
  w.Control("Test Settings").Press();
  box = ui_.WaitMessage(BUTTON_OK);
  EXPECT_EQ(box.caption, "Warning");
  EXPECT_EQ(box.text.rfind("Test message not sent.\r\n\r\nError:  ", 0), 0u) << box.text;
  EXPECT_GT(box.text.size(), std::string("Test message not sent.\r\n\r\nError:  ").size());

  w.ControlOf(EMAIL_HOST).Type(server_.host());
  // The pointer is normal before the test mail is sent.
  EXPECT_EQ(w.Get(Prop::Cursor), "");
  w.Control("Test Settings").Press();
  // The wait pointer stays until the mail object is released, after its verdict.
  ui_.WaitUntil([&] { return ui_.Messages().size() == 3; }, "the verdict");
  EXPECT_EQ(w.Get(Prop::Cursor), "Wait");
  box = ui_.WaitMessage(BUTTON_OK);
  ui_.WaitUntil([&] { return w.Get(Prop::Cursor).empty(); }, "the normal pointer back");
  EXPECT_EQ(box.caption, "Success");
  EXPECT_EQ(box.text, "Test message sent without errors.");
  w.Control("Cancel").Press();
  Finish(w);

  const auto mails = server_.Mails(1);
  ASSERT_EQ(mails.size(), 1u);
  // The test mail goes to the reply address, with the on-screen name in From.
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"ann@sender.test"});
  EXPECT_EQ(mails[0].Header("subject"), "Test E-mail");
  EXPECT_EQ(mails[0].Header("from"), "Ann Lee <ann@sender.test>");
  EXPECT_NE(mails[0].Body().find("This is a test e-mail from Ann Lee"), std::string::npos);
  EXPECT_NE(mails[0].raw.find("X-Mailer: Varnodex"), std::string::npos);
  // Cancel closed the window, so the typed host never reached the store.
  EXPECT_EQ(GetConfigValue("Host"), "") << "testing saves nothing";
}

}  // namespace
}  // namespace vx
