#include "platform/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/private_file.h"

namespace vx::platform {
namespace {

std::filesystem::path XdgFolder(const char* variable, const char* fallback_below_home) {
  if (const char* v = std::getenv(variable); v && *v) return std::filesystem::path(v) / "varnodex";
  const char* home = std::getenv("HOME");
  std::filesystem::path base =
      home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return base / fallback_below_home / "varnodex";
}

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

// XDG_DOCUMENTS_DIR as the desktop's user-dirs.dirs gives it ("$HOME/Documents", a quoted
// path), "$HOME" read as the home folder; empty when the file has no such line.
std::string DocumentsLine() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (config && *config ? std::filesystem::path(config) : HomeFolder() / ".config") /
      "user-dirs.dirs";
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = HomeFolder().string() + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

std::filesystem::path UserDocumentsFolder() {
  const char* set = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string named = set && *set ? std::string(set) : DocumentsLine();
  std::error_code ec;
  if (!named.empty() && std::filesystem::is_directory(named, ec)) return named;
  return HomeFolder();
}

std::filesystem::path UserConfigFolder() {
  std::filesystem::path folder = XdgFolder("XDG_CONFIG_HOME", ".config");
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  // The settings may hold passwords: the folder is its owner's alone. One made open to others
  // by an earlier version is closed, unless it is a link or another user's folder.
  EnsurePrivateFolder(folder);
  return folder;
}

std::filesystem::path UserCacheFolder() {
  std::filesystem::path folder = XdgFolder("XDG_CACHE_HOME", ".cache");
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  EnsurePrivateFolder(folder);
  return folder;
}

}  // namespace vx::platform
