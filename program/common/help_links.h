// Help: the user's guide shipped with the program, opened whole or at one of its sections with
// the desktop's opener, and the links other windows open the same way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vx {

// The guide's "Getting help" section, where Help's web and mail items lead: it says where to ask
// and how a bug report is sent, to an address the user chooses.
inline constexpr std::string_view kGettingHelpSection = "help";

// The user's guide's file name. It is installed beside the program and copied beside it in the
// build tree, so one look beside the running program finds it in both.
inline constexpr std::string_view kUserGuideName = "varnodex-guide.html";

// The guide beside the running program (whether or not it is there).
std::filesystem::path UserGuidePath();

// The guide as a link the desktop's opener takes: its path alone, or at a section (the id of its
// heading) a file URL with the id after "#", the path's bytes other than letters, digits and
// "/-._~" written as %XX.
std::string UserGuideLink(std::string_view section = {});

// Opens the user's guide (at `section` when one is named) with the desktop's opener; when it is
// missing, a box captioned `caption` says where it was looked for, and nothing is opened. Runs
// like OpenHelpLink.
void OpenUserGuide(std::string_view section = {}, std::string_view caption = "User's Guide");

// Opens the link with the desktop's opener (CurrentTaskRoadServices().shell, given a while to
// answer); when that fails, a box captioned `caption` names the link and says why. Main runs it
// on a thread of its own, so the frame's tick never waits for the desktop.
void OpenHelpLink(std::string_view link, std::string_view caption);

}  // namespace vx
