// Runs a command line of a test's own through the shell and gathers what it printed, for the
// tests that run the built helper programs as a user's shell would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vx::test {

struct CommandRun {
  int status = -1;     // the exit status; -1 when it did not exit
  std::string output;  // its standard output (and whatever the command line sends there)
};

inline CommandRun RunCommandLine(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[512];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) run.output += chunk;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs the test that is running again, alone, as the system user nobody (from the root folder,
// which nobody may enter): the superuser writes where a mode forbids it, so a test of what a
// user without write rights meets runs so when the tests run as root. Passed when its status is
// 0 and it says "[  PASSED  ] 1 test.".
inline CommandRun RunThisTestAsNobody() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return RunCommandLine("cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups '" + self +
                        "' --gtest_filter=" + test->test_suite_name() + "." + test->name() +
                        " 2>&1");
}

}  // namespace vx::test
