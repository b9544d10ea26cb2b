// Every window the program's own windows reach by its registered name is registered by the
// program itself (RegisterProgramWindows). A window's button that looks a name up greys itself
// while the name is unregistered, so a name that only a test registers would leave the button
// greyed in the program without any test failing. The names are read from the sources, so a new
// lookup is checked the day it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program/common/main_procedures.h"
#include "program/shell/main_menus.h"
#include "program/shell/register_program_windows.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The text of the string literal that starts at `at` after blanks, with `at` moved past it;
// empty when there is none.
std::string LiteralAt(const std::string& source, std::size_t& at) {
  at = source.find_first_not_of(" \t\r\n", at);
  if (at == std::string::npos || source[at] != '"') return {};
  const std::size_t close = source.find('"', at + 1);
  if (close == std::string::npos) return {};
  std::string text = source.substr(at + 1, close - at - 1);
  at = close + 1;
  return text;
}

// The names one source looks up: MainProcedure("BrowseContacts") (also split over lines by the
// formatter), and Main's start-up windows, {STARTUPCONTACTS, "BrowseContacts"}.
std::vector<std::string> LookupsIn(const std::string& source) {
  std::vector<std::string> names;
  for (std::size_t at = source.find("MainProcedure("); at != std::string::npos;
       at = source.find("MainProcedure(", at)) {
    at += std::string_view("MainProcedure(").size();
    std::string name = LiteralAt(source, at);
    const std::size_t close = source.find_first_not_of(" \t\r\n", at);
    if (!name.empty() && close != std::string::npos && source[close] == ')')
      names.push_back(std::move(name));
  }
  for (std::size_t at = source.find("{STARTUP"); at != std::string::npos;
       at = source.find("{STARTUP", at)) {
    at = source.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", at + 1);
    if (at == std::string::npos || source[at] != ',') continue;
    std::string name = LiteralAt(source, ++at);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// The names looked up in the sources below `folders`, each with the first file naming it.
std::map<std::string, std::string> NamesLookedUp(const fs::path& root,
                                                 std::initializer_list<const char*> folders) {
  std::map<std::string, std::string> names;
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (const std::string& name : LookupsIn(text.str()))
        names.emplace(name, fs::relative(entry.path(), root).string());
    }
  }
  return names;
}

TEST(NamedWindows, EveryNameTheProgramLooksUpIsRegisteredByTheProgram) {
  const char* root = std::getenv("VX_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "the tests are run with VX_SOURCE_DIR set";
  std::map<std::string, std::string> names = NamesLookedUp(root, {"program", "datadll"});
  // The scan must see the lookups it is meant to hold (the to-do list's category picker, of an
  // area above it, and Main's start-up list).
  ASSERT_TRUE(names.contains("SelectCategories")) << "the scan found no lookups";
  ASSERT_TRUE(names.contains("BrowseClipboard")) << "the scan missed Main's start-up windows";
  for (std::string_view name : MainCommandProcedures())
    names.emplace(std::string(name), "program/shell/main_menus.cpp");

  // Only the program's own registration counts: whatever another test left is put aside.
  std::map<std::string, std::function<void()>> before;
  for (const auto& [name, file] : names) {
    before[name] = MainProcedure(name);
    RegisterMainProcedure(name, {});
  }
  RegisterProgramWindows();
  for (const auto& [name, file] : names) {
    EXPECT_TRUE(static_cast<bool>(MainProcedure(name)))
        << file << " looks up \"" << name << "\", which the program never registers";
  }
  for (const auto& [name, procedure] : before) RegisterMainProcedure(name, procedure);
}

}  // namespace
}  // namespace vx
