#include "program/common/help_links.h"

#include <cctype>
#include <chrono>
#include <system_error>

#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/shell_open.h"
#include "program/common/task_road_services.h"
#include "runtime/threads.h"
#include "runtime/window/dialogs.h"

namespace vx {

namespace {

// How long the desktop's opener may take to say that it cannot open a link. Looking through
// every browser it knows can take seconds on a busy desktop; an opener still running after this
// has handed the link over.
constexpr auto kOpenerPatience = std::chrono::seconds(15);

platform::ShellOpener& HelpOpener() {
  platform::ShellOpener* shell = CurrentTaskRoadServices().shell;
  if (shell != &platform::SystemShell()) return *shell;
  static platform::XdgShellOpener patient(platform::SystemProcesses(), kOpenerPatience);
  return patient;
}

}  // namespace

void OpenHelpLink(std::string_view link, std::string_view caption) {
  platform::ShellOpenRequest request;
  request.target = std::string(link);
  int result = 0;
  {
    RuntimeUnlocked unlocked;  // other windows go on while the desktop answers
    result = HelpOpener().Open(request);
  }
  if (result >= 32) return;
  MESSAGE("Could not open " + std::string(link) + ".\n\n" + platform::ShellOpenFailure(result),
          caption, MessageIcon::Exclamation);
}

std::filesystem::path UserGuidePath() {
  return platform::RunningProgramFolder() / std::string(kUserGuideName);
}

std::string UserGuideLink(std::string_view section) {
  const std::string path = UserGuidePath().string();
  if (section.empty()) return path;
  std::string link = "file://";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || std::string_view("/-._~").find(c) != std::string_view::npos) {
      link += c;
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      link += {'%', kHex[u >> 4], kHex[u & 15]};
    }
  }
  return link + "#" + std::string(section);
}

void OpenUserGuide(std::string_view section, std::string_view caption) {
  const std::filesystem::path guide = UserGuidePath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(guide, ec)) {
    MESSAGE("The user's guide is not installed: " + guide.string() +
                " was not found.\n\nInstall Varnodex again to restore it.",
            caption, MessageIcon::Exclamation);
    return;
  }
  OpenHelpLink(UserGuideLink(section), caption);
}

}  // namespace vx
