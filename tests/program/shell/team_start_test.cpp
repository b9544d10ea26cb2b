// A member's VX on a team's database (the tests' PostgreSQL cluster), started through the
// program body: the administrator's set-up turns multi-user mode on for every member, and a
// team's database without that mark is said once, in a box that does not hold up the tick.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "datadll/dictionary/configuration_table.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/table_managers.h"
#include "program/common/data_server.h"
#include "program/common/program_registry.h"
#include "program/common/program_services.h"
#include "program/shell/main_frame.h"
#include "program/shell/program_body.h"
#include "program/shell/team_database_notice.h"
#include "program/tools/server_set_up.h"
#include "runtime/events.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/table_backend.h"
#include "runtime/threads.h"
#include "support/local_pg_cluster.h"
#include "support/team_roles.h"
#include "support/test_driver.h"
#include "tests/datadll/fake_hot_key_grabber.h"
#include "tests/program/shell_fixture.h"

namespace vx {
namespace {

constexpr std::string_view kFrame = "Varnodex 2000";
constexpr const char* kModeOff = "Multi-User Mode Off";

class TeamStartTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    cluster_ = test::LocalPgCluster::Get();
    ASSERT_NE(cluster_, nullptr);
    ASSERT_EQ(test::MakeTeamRoles(*cluster_, team_, ann_, "ann-pw"), "");
    ASSERT_TRUE(cluster_->FreshDatabase(db_));
    // The tick's work is the test's: nothing of the schedule runs meanwhile.
    services_.manual_timer = true;
    services_.hot_keys = [this] { return std::make_unique<test::FakeHotKeyGrabber>(grabs_); };
    services_.steps.capture_clipboard = [] {};
    services_.steps.advance_warnings = [] {};
    services_.steps.remove_history = [] { return false; };
    services_.steps.check_next_task = [] {};
    services_.steps.check_clock = [] {};
    services_.steps.run_script_step = [] {};
    installed_.emplace(&ProgramServices::main, &services_);
  }
  void TearDown() override {
    installed_.reset();
    storage::InstallTableStore(nullptr);
    if (cluster_) {
      cluster_->Admin("DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
      for (const std::string& role : {ann_, team_}) cluster_->Admin("DROP ROLE IF EXISTS " + role);
    }
    ShellTest::TearDown();
  }

  // ann's data folder names the server.
  void NameServerAsAnn() const {
    std::ofstream(kServerFile) << "[Server]\nHost=127.0.0.1\nPort=" << cluster_->port()
                               << "\nDatabase=" << db_ << "\nUser=" << ann_
                               << "\nPassword=ann-pw\n";
    ASSERT_EQ(::chmod(kServerFile, 0600), 0);
  }
  // Starts ann's VX through the program body, lets it tick `ticks` times and ends it; answers
  // the multi-user mode it ran in.
  std::uint8_t RunAnnsVx(int ticks) {
    ui_.Start(ProgramBody);
    DriverWindow frame = ui_.WaitWindow(kFrame);
    for (int i = 0; i < ticks; ++i) frame.Post(EVENT_Timer);
    std::uint8_t mode = 0;
    RunWithRuntimeLock([&] {
      mode = MULTIUSER;
      user_ = GLO_USER.clipped();
      MINIMIZEONCLOSEREQUEST = 0;
    });
    frame.Pick({"&File", "E&xit"});
    ui_.Finish();
    storage::InstallTableStore(nullptr);
    return mode;
  }
  long Notices() const {
    const std::vector<SeenRequest> seen = ui_.Messages();
    return std::count_if(seen.begin(), seen.end(),
                         [](const SeenRequest& m) { return m.caption == kModeOff; });
  }

  test::LocalPgCluster* cluster_ = nullptr;
  const std::string team_ = test::LocalPgCluster::Name("start_team");
  const std::string ann_ = test::LocalPgCluster::Name("start_ann");
  const std::string db_ = test::LocalPgCluster::Name("vx_team_start");
  std::string user_;  // the user ann's VX ran as
  MainServices services_;
  std::optional<ScopedProgramServices> installed_;
  test::GrabLog grabs_;
  TestDriver ui_;
};

TEST_F(TeamStartTest, TheSetUpTurnsMultiUserModeOnForEveryMember) {
  const SetUpReport report = SetUpServerTables(cluster_->Settings(db_), team_);
  ASSERT_TRUE(report.ok()) << report.problems.front();
  NameServerAsAnn();
  EXPECT_EQ(RunAnnsVx(2), 1) << "ann's VX runs in multi-user mode";
  EXPECT_EQ(Notices(), 0);
  // As her server role, whose user record the server lets her VX store.
  EXPECT_EQ(user_, ann_);
  EXPECT_EQ(
      cluster_->Scalar("SELECT count(*) FROM \"VX97!USERS\" WHERE \"USER\" = '" + ann_ + "'", db_),
      "1");

  // A copy of a folder's settings over the server's (the mark gone, or off) is mended by the
  // set-up run again, as the administrator does after --to-server.
  ASSERT_EQ(cluster_->Admin("UPDATE \"VX97!CF\" SET \"DataValue\" = '0' WHERE \"DataType\" = "
                            "'MultiUser'",
                            db_),
            "");
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  EXPECT_EQ(cluster_->Scalar("SELECT \"DataValue\" FROM \"VX97!CF\" WHERE \"DataType\" = "
                             "'MultiUser'",
                             db_),
            "1");
}

TEST_F(TeamStartTest, ATeamsDatabaseWithoutTheMarkIsSaidOnceWithoutHoldingTheTick) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  // As a server set up by an earlier version: no mark.
  ASSERT_EQ(cluster_->Admin("DELETE FROM \"VX97!CF\" WHERE \"DataType\" = 'MultiUser'", db_), "");
  NameServerAsAnn();
  EXPECT_EQ(RunAnnsVx(3), 0);
  EXPECT_EQ(Notices(), 1) << "one box for three ticks";
  const std::vector<SeenRequest> seen = ui_.Messages();
  const auto notice = std::find_if(seen.begin(), seen.end(),
                                   [](const SeenRequest& m) { return m.caption == kModeOff; });
  ASSERT_NE(notice, seen.end());
  EXPECT_NE(notice->text.find("vx-dbase --set-up-server"), std::string::npos) << notice->text;

  // The administrator's own VX on the tables it owns is not a member's: it is told nothing.
  storage::InstallTableStore(storage::MakeServerStore(cluster_->Settings(db_)));
  EXPECT_FALSE(OnTeamDatabase());
  storage::InstallTableStore(storage::MakeServerStore(cluster_->Settings(db_, ann_, "ann-pw")));
  EXPECT_TRUE(OnTeamDatabase());
  storage::InstallTableStore(nullptr);
}

// A write the server refuses a member is shown in the server's words, not as a bare code.
TEST_F(TeamStartTest, AWriteTheServerRefusesShowsTheServersReason) {
  ASSERT_TRUE(SetUpServerTables(cluster_->Settings(db_), team_).ok());
  ASSERT_EQ(cluster_->Admin("REVOKE INSERT ON \"VX97!CF\" FROM " + team_, db_), "");
  storage::InstallTableStore(storage::MakeServerStore(cluster_->Settings(db_, ann_, "ann-pw")));
  ASSERT_EQ(ACCESS_CONFIGURATION->TryOpen(), 0) << FILEERROR();
  CF = CONFIGURATION_RECORD{};
  CF.DataType = "Refused";
  CF.DataValue = "1";
  EXPECT_NE(ACCESS_CONFIGURATION->Insert(), 0);
  ACCESS_CONFIGURATION->Close();
  storage::InstallTableStore(nullptr);
  ASSERT_EQ(reporter_.shown.size(), 1u);
  const std::string text = reporter_.shown[0].text;
  EXPECT_NE(text.find("permission denied for table VX97!CF"), std::string::npos)
      << reporter_.shown[0].caption << ": " << text;
}

}  // namespace
}  // namespace vx
