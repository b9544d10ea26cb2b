// The print scheduler of the printer-list tests: a private cupsd with two queues that print to
// /dev/null, one of them the default, in a folder of its own (scripts/cups-test-server.sh).
// Under ctest it is the run's shared one, which the fixture test cups_server_start started and
// whose folder $VX_TEST_CUPS names; a test program run alone starts one of its own with the same
// script (found through $VX_SOURCE_DIR) at the first test that asks, and stops it when it ends.
// Clients reach it by setting CUPS_SERVER to server().
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vx::test {

class LocalCupsServer {
 public:
  // The run's scheduler; nullptr (said on stderr) when there is none and none could be started.
  static const LocalCupsServer* Get() {
    static const LocalCupsServer* server = [] {
      auto* s = new LocalCupsServer();
      const char* shared = std::getenv("VX_TEST_CUPS");
      if (shared != nullptr && *shared != '\0') {
        s->folder_ = shared;
      } else if (!s->Start()) {
        delete s;
        return static_cast<LocalCupsServer*>(nullptr);
      }
      if (!s->ReadInfo()) {
        std::fprintf(stderr, "no print scheduler runs in %s\n", s->folder_.c_str());
        delete s;
        return static_cast<LocalCupsServer*>(nullptr);
      }
      return s;
    }();
    return server;
  }

  const std::string& server() const { return server_; }  // its socket, for CUPS_SERVER
  const std::set<std::string>& printers() const { return printers_; }
  const std::string& default_printer() const { return default_; }

 private:
  bool Start() {
    const char* source = std::getenv("VX_SOURCE_DIR");
    if (source == nullptr) {
      std::fprintf(stderr, "VX_SOURCE_DIR names no source tree to start a print scheduler from\n");
      return false;
    }
    folder_ = "/tmp/vx-cups-" + std::to_string(::getpid());
    script_ = std::string(source) + "/scripts/cups-test-server.sh";
    if (std::system(("bash '" + script_ + "' start '" + folder_ + "'").c_str()) != 0) return false;
    own() = this;
    std::atexit([] {
      if (own() != nullptr)
        std::system(("bash '" + own()->script_ + "' stop '" + own()->folder_ + "'").c_str());
    });
    return true;
  }

  bool ReadInfo() {
    std::ifstream info(folder_ + "/info");
    for (std::string line; std::getline(info, line);) {
      if (line.rfind("server=", 0) == 0) server_ = line.substr(7);
      if (line.rfind("default=", 0) == 0) default_ = line.substr(8);
      if (line.rfind("printers=", 0) == 0) {
        std::istringstream names(line.substr(9));
        for (std::string name; names >> name;) printers_.insert(name);
      }
    }
    return !server_.empty() && !printers_.empty();
  }

  static LocalCupsServer*& own() {
    static LocalCupsServer* started = nullptr;
    return started;
  }

  std::string folder_;
  std::string script_;
  std::string server_;
  std::set<std::string> printers_;
  std::string default_;
};

}  // namespace vx::test
