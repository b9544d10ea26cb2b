// Help: the user's guide shipped with the program and Help's links (the maker's web site, the
// support address), each opened with the desktop's opener.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vx {

// The maker's web site, as Help's "Kestrova Web Site" item and its tip name it.
inline constexpr std::string_view kWebSite = "https://www.kestrova.example/";

// The user's guide's file name. It is installed beside the program and copied beside it in the
// build tree, so one look beside the running program finds it in both.
inline constexpr std::string_view kUserGuideName = "varnodex-guide.html";

// The guide beside the running program (whether or not it is there).
std::filesystem::path UserGuidePath();

// Opens the user's guide with the desktop's opener; when it is missing, a box captioned "User's
// Guide" says where it was looked for, and nothing is opened. Runs like OpenHelpLink.
void OpenUserGuide();

// Opens the link with the desktop's opener (CurrentTaskRoadServices().shell, given a while to
// answer); when that fails, a box captioned `caption` names the link and says why. Main runs it
// on a thread of its own, so the frame's tick never waits for the desktop.
void OpenHelpLink(std::string_view link, std::string_view caption);

}  // namespace vx
