// The printer list on the desktop's print system: no print system is a normal answer (no
// printer, the default reads ",,,"), and on a running scheduler the list and its default are
// those lpstat names. The debug-file class writes the state of a table at a point of a
// procedure into its INI file.
#include "datadll/utility/api_printer_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "datadll/dictionary/categories_table.h"
#include "datadll/dictionary/table_managers.h"
#include "datadll/utility/debug_files_class.h"
#include "runtime/ini_file.h"
#include "support/command_run.h"
#include "support/local_cups_server.h"
#include "test_support.h"

namespace vx {
namespace {

// Runs `reads` on a thread of its own with CUPS_SERVER naming `server`: the print library reads
// its server on a thread's first call, so a new thread reads it anew.
void WithPrintServer(const std::string& server, const std::function<void()>& reads) {
  const char* before = std::getenv("CUPS_SERVER");
  const std::string kept = before != nullptr ? before : "";
  setenv("CUPS_SERVER", server.c_str(), 1);
  std::thread(reads).join();
  if (before != nullptr) {
    setenv("CUPS_SERVER", kept.c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
}

TEST(ApiPrinterClass, NoPrintSystemMeansNoPrinterAndTheEmptyDefault) {
  std::string default_name;
  long row = 0;
  PRINTERQUEUE rows;
  rows.buffer.PRINTERNAME = "kept";
  rows.Add();  // what the queue held stays
  APIPRINTERCLASS printers;
  WithPrintServer("/nonexistent/vx-no-cups.sock", [&] {
    default_name = GETDEFAULTPRINTER();
    row = GETPRINTERLIST(rows);
    printers.INIT();
  });
  EXPECT_EQ(default_name, ",,,");
  EXPECT_EQ(row, 1);
  EXPECT_EQ(rows.Records(), 1);
  ASSERT_NE(printers.PRINTERQ, nullptr);
  EXPECT_EQ(printers.PRINTERQ->Records(), 0);
  EXPECT_EQ(printers.GETDEFAULTPRINTER(), ",,,");
  printers.KILL();
  EXPECT_EQ(printers.PRINTERQ, nullptr);
}

// A private scheduler with two queues, one the default (support/local_cups_server.h); what the
// class lists must be what lpstat, reading the same scheduler, says it holds.
TEST(ApiPrinterClass, ListsThePrintersOfTheLocalCupsSetUp) {
  const test::LocalCupsServer* cups = test::LocalCupsServer::Get();
  ASSERT_NE(cups, nullptr) << "the tests' print scheduler could not be started";
  const std::string lpstat = "CUPS_SERVER='" + cups->server() + "' lpstat ";
  const test::CommandRun listed = test::RunCommandLine(lpstat + "-e 2>&1");
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::set<std::string> expected;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.find('/') == std::string::npos) expected.insert(line);
  }
  ASSERT_EQ(expected, cups->printers());
  const test::CommandRun chosen = test::RunCommandLine(lpstat + "-d 2>&1");
  EXPECT_NE(chosen.output.find("system default destination: " + cups->default_printer()),
            std::string::npos)
      << chosen.output;

  APIPRINTERCLASS printers;
  std::string default_name;
  long second_reset = 0;
  std::set<std::string> names;
  WithPrintServer(cups->server(), [&] {
    printers.INIT();
    for (const PRINTERQ_RECORD& row : *printers.PRINTERQ) {
      names.insert(row.PRINTERNAME.str());
      EXPECT_TRUE(row.SHOWNAME.str().starts_with(row.PRINTERNAME.str() + " on "))
          << row.SHOWNAME.str();
    }
    default_name = printers.GETDEFAULTPRINTER();
    // A second reset lists every printer again.
    printers.RESET();
    second_reset = printers.PRINTERQ->Records();
  });
  EXPECT_EQ(names, expected);
  EXPECT_EQ(default_name, cups->default_printer());
  EXPECT_EQ(second_reset, static_cast<long>(2 * expected.size()));
  printers.KILL();
}

class DebugFilesTest : public test::DataLibraryTest {
 protected:
  test::InFreshFolder folder_;
};

TEST_F(DebugFilesTest, WritesWhetherATableIsOpenAtEachPoint) {
  DEBUGFILESCLASS debug;
  debug.INIT(".\\DEBUGFILES.INI", "UpdateCategories");
  EXPECT_EQ(debug.SECT.str(), "Init");
  storage::File& file = ACCESS_CATEGORIES->file();
  debug.CHECKFILESTATE(file);  // not open yet
  ASSERT_EQ(ACCESS_CATEGORIES->Open(), 0);
  for (const char* name : {"Bills", "Work"}) {
    CAT.Category = name;
    ASSERT_EQ(ACCESS_CATEGORIES->Insert(), 0);
  }
  ASSERT_EQ(ACCESS_CATEGORIES->Set(), 0);
  ASSERT_EQ(ACCESS_CATEGORIES->Next(), 0);
  debug.SETSECTION("Walking");
  debug.CHECKFILESTATE(file);
  // The check left the walk where it was: the next record follows the first.
  ASSERT_EQ(ACCESS_CATEGORIES->Next(), 0);
  EXPECT_EQ(CAT.Category, "Work");
  ACCESS_CATEGORIES->Close();
  debug.SETSECTION("Closed again");
  debug.CHECKFILESTATE(file);

  const auto state = [](const char* entry) {
    return GETINI("UpdateCategories", entry, "?", ".\\DEBUGFILES.INI");
  };
  EXPECT_EQ(state("CATEGORIES - Init"), "Closed");
  EXPECT_EQ(state("CATEGORIES - Walking"), "Open");
  EXPECT_EQ(state("CATEGORIES - Closed again"), "Closed");
}

}  // namespace
}  // namespace vx
