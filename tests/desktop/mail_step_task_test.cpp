// The built VX program on a real X display runs a task whose script sends a stored message: the
// mail reaches a server on 127.0.0.1 and the message is stamped with the day it was sent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/message_tables.h"
#include "datadll/dictionary/schedule_table.h"
#include "datadll/dictionary/scripting_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/dictionary/vx_files.h"
#include "framework/file_manager.h"
#include "platform/x11_display.h"
#include "program/recurrence/moments.h"
#include "runtime/dates.h"
#include "support/local_mail_servers.h"
#include "support/temp_folder.h"
#include "tests/desktop/due_message_task.h"
#include "tests/desktop/x_windows.h"
#include "tests/support/damaged_files.h"
// After gtest: Xlib's macros None and Bool would break its headers.
#include <X11/Xlib.h>

namespace vx {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MailStepTaskTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    test::CloseDataFiles();  // a table an earlier test left open would take this folder's rows
    display_ = platform::OpenX11Display();
    if (display_ == nullptr) GTEST_SKIP() << "no X display";
    program_ = test::BuiltProgram();
    if (!fs::exists(program_)) GTEST_SKIP() << "VX is not built beside the tests";
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    test::CloseDataFiles();
    test::TempFolderTest::TearDown();  // the folder goes, the environment comes back
  }

  // Starts VX on this folder's data (the data library loaded here is let go first), takes the
  // first mail the server receives within `wait`, and ends VX with SIGTERM.
  auto RunForOneMail(test::LocalSmtpServer& server, std::chrono::seconds wait, int& status) {
    VX_Files_Unload();
    if (!fs::exists("VX97.TPS")) test::MakeEmptyDatabase("VX97.TPS");
    const pid_t vx_pid = test::StartWithoutSessionBus(program_.string());
    EXPECT_NE(vx_pid, 0);
    auto mails = server.Mails(1, wait);
    // A sent message's stamp is written once the server has taken the mail.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(vx_pid != 0 && test::EndWithin(vx_pid, 30s, status)) << "VX ends on SIGTERM";
    return mails;
  }

  Display* display_ = nullptr;
  fs::path program_;
};

TEST_F(MailStepTaskTest, ADueTasksSendEmailStepDeliversItsMessageAndStampsIt) {
  test::LocalSmtpServer server;
  ASSERT_NE(server.port(), 0);
  const std::string host = server.host();
  test::StoreSettings({{"Host", host.c_str()},
                       {"Sender", "ann@sender.test"},
                       {"SenderName", "Ann Lee"},
                       {"UseVXMsg", "0"}});
  VX_Files_Load();
  ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
  M_ = MESSAGES_RECORD{};
  M_.EmailID = 3;
  M_.MailType = "Email";
  M_.EmailTo = "bob@to.test";
  M_.EmailToName = "Bob Dee";
  M_.Subject = "Nightly figures";
  M_.Message = "All went well.";
  ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
  ACCESS_MESSAGES->Close();
  test::AddDueProgramTask("Mail the figures", "N/A");  // nothing to start: only the script runs
  ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
  SCR = SCRIPTING_RECORD{};
  SCR.ID = 1;
  SCR.Sequence = 1;
  SCR.Action = "Send Email";
  SCR.EmailID = 3;
  SCR.WindowTitleToCheckFor = "Nightly figures - bob@to.test";
  ASSERT_EQ(ACCESS_SCRIPTING->Insert(), 0);
  ACCESS_SCRIPTING->Close();
  int status = 0;
  const auto mails = RunForOneMail(server, 60s, status);

  ASSERT_EQ(mails.size(), 1U) << test::EventLogText();
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"bob@to.test"});
  EXPECT_EQ(mails[0].Header("subject"), "Nightly figures");
  EXPECT_EQ(mails[0].Header("to"), "Bob Dee <bob@to.test>");
  VX_Files_Load();
  ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
  M_ = MESSAGES_RECORD{};
  M_.EmailID = 3;
  ASSERT_EQ(ACCESS_MESSAGES->Fetch(M__KEYEMAILID), 0);
  EXPECT_EQ(M_.LastDateSent, TODAY());
  ACCESS_MESSAGES->Close();
  VX_Files_Unload();
}

// Stores message `id`, an e-mail to bob@to.test with this subject and attachment.
void InsertMessage(std::int32_t id, const std::string& subject, const std::string& attachment) {
  ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
  M_ = MESSAGES_RECORD{};
  M_.EmailID = id;
  M_.MailType = "Email";
  M_.EmailTo = "bob@to.test";
  M_.Subject = subject;
  M_.Message = "See the attachment.";
  M_.Attachment = attachment;
  ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
  ACCESS_MESSAGES->Close();
}

// Adds to task `task` one "Send Email" step of message `id`, as step `sequence`.
void InsertMailStep(std::int32_t task, std::int32_t sequence, std::int32_t id) {
  ASSERT_EQ(ACCESS_SCRIPTING->Open(), 0);
  SCR = SCRIPTING_RECORD{};
  SCR.ID = task;
  SCR.Sequence = sequence;
  SCR.Action = "Send Email";
  SCR.EmailID = id;
  ASSERT_EQ(ACCESS_SCRIPTING->Insert(), 0);
  ACCESS_SCRIPTING->Close();
}

// Stores task 2, a "Run Program" task of this command due once, `hundredths` from now.
void InsertLaterTask(const char* description, const std::string& command, std::int32_t hundredths) {
  ASSERT_EQ(ACCESS_SCHEDULE->Open(), 0);
  SCH = SCHEDULE_RECORD{};
  SCH.ID = 2;
  SCH.TaskType = "Run Program";
  SCH.ScheduleType = "Once";
  SCH.Description = description;
  SCH.Command = command;
  SCH.Date = TODAY();
  SCH.Time = CLOCK() + hundredths;
  NormalizeDateTime(SCH.Date, SCH.Time);
  ASSERT_EQ(ACCESS_SCHEDULE->Insert(), 0);
  ACCESS_SCHEDULE->Close();
}

// Unattended mails whose attachment names a folder, an endless device and a pipe each fail with
// the file and the reason in the event log; the program goes on, and a task due a minute later
// still sends its mail.
TEST_F(MailStepTaskTest, AttachmentsThatAreNotFilesFailTheirMailsAndTheNextTaskStillRuns) {
  test::LocalSmtpServer server;
  ASSERT_NE(server.port(), 0);
  const std::string host = server.host();
  test::StoreSettings({{"Host", host.c_str()},
                       {"Sender", "ann@sender.test"},
                       {"UseVXMsg", "0"},
                       {"LogEvents", "1"}});
  fs::create_directory("Reports");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  const std::string folder = (fs::current_path() / "Reports").string();
  const std::string pipe = (fs::current_path() / "fifo").string();
  VX_Files_Load();
  InsertMessage(4, "A folder", folder);
  InsertMessage(5, "A device", "/dev/zero");
  InsertMessage(6, "A pipe", pipe);
  InsertMessage(7, "Later", "");
  test::AddDueProgramTask("Mail the attachments", "N/A");
  for (std::int32_t id : {4, 5, 6}) InsertMailStep(1, id, id);
  InsertLaterTask("Mail a minute later", "N/A", 6000);
  InsertMailStep(2, 1, 7);
  int status = 0;
  const auto mails = RunForOneMail(server, 150s, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  const std::string log = test::EventLogText();
  ASSERT_EQ(mails.size(), 1U) << log;
  EXPECT_EQ(mails[0].Header("subject"), "Later");
  for (const std::string& failed :
       {"An attachment cannot be read " + folder + " is a folder, not a file",
        std::string("An attachment cannot be read /dev/zero is a device, not a file"),
        "An attachment cannot be read " + pipe + " is a pipe (FIFO), not a file"}) {
    EXPECT_NE(log.find(failed), std::string::npos) << failed << "\n" << log;
  }
}

// A server that takes the connection and never answers holds only the script whose mail waits
// for it: a task due a quarter of a minute after it still runs in its time, while the mail waits
// out its limit; then the log says why the mail was not sent.
TEST_F(MailStepTaskTest, AServerThatNeverAnswersLeavesATaskDueMeanwhileOnTime) {
  test::SilentServer silent;
  const std::string host = silent.host();
  test::StoreSettings({{"Host", host.c_str()},
                       {"Sender", "ann@sender.test"},
                       {"UseVXMsg", "0"},
                       {"LogEvents", "1"}});
  const fs::path ran = fs::current_path() / "ran.txt";
  VX_Files_Load();
  InsertMessage(3, "Never answered", "");
  test::AddDueProgramTask("Mail to a silent server", "N/A");
  InsertMailStep(1, 1, 3);
  InsertLaterTask("Due while the mail waits", "/usr/bin/touch " + ran.string(), 1500);
  VX_Files_Unload();
  if (!fs::exists("VX97.TPS")) test::MakeEmptyDatabase("VX97.TPS");

  const pid_t vx_pid = test::StartWithoutSessionBus(program_.string());
  ASSERT_NE(vx_pid, 0);
  const auto until = std::chrono::steady_clock::now() + 90s;
  while (!fs::exists(ran) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(100ms);
  const std::string log_when_ran = test::EventLogText();
  const std::string port = host.substr(host.find(':') + 1);
  const std::string why = "No answer from 127.0.0.1 port " + port + " within 30 s.";
  while (test::EventLogText().find(why) == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(200ms);
  int status = 0;
  EXPECT_TRUE(test::EndWithin(vx_pid, 30s, status)) << "VX ends on SIGTERM";

  const std::string log = test::EventLogText();
  EXPECT_TRUE(fs::exists(ran)) << log;
  EXPECT_EQ(log_when_ran.find("Mail Error"), std::string::npos)
      << "the task ran only after the mail had ended:\n"
      << log_when_ran;
  EXPECT_NE(log.find(why), std::string::npos) << log;
  EXPECT_NE(log.find("Could not send bob@to.test"), std::string::npos) << log;
}

}  // namespace
}  // namespace vx
