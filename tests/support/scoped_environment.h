// Environment variables set (or unset) for a part of a test and put back as they were when it
// ends, so that the paper, locale and folders a test chooses do not leak into the next one.
//
//   ScopedEnvironment env({{"PAPERSIZE", "a4"}, {"LC_ALL", std::nullopt}});  // nullopt: unset
//   ScopedEnvironment paper("PAPERSIZE", "a4");                              // one alone
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

class ScopedEnvironment {
 public:
  using Setting = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnvironment(const std::vector<Setting>& settings) {
    for (const auto& [name, value] : settings) {
      const char* was = std::getenv(name.c_str());
      kept_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
      Put(name, value);
    }
  }
  ScopedEnvironment(const std::string& name, const std::optional<std::string>& value)
      : ScopedEnvironment(std::vector<Setting>{{name, value}}) {}
  ~ScopedEnvironment() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) Put(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  std::vector<Setting> kept_;
};

}  // namespace vx::test
