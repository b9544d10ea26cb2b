// The display libraries loaded before Qt: chosen from the environment as Qt would choose its
// plugins (X11 only where Qt takes X11, its input method only where none other is named, nothing
// where Qt may look elsewhere first), and named where this system's Qt keeps them.
#include "frontend/qt/display_libraries.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <QLibraryInfo>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vx::qt {
namespace {

const std::string kPlugins = "/plugins";
const std::string kX11 = kPlugins + "/platforms/libqxcb.so";
const std::string kCursors = "libXcursor.so.1";
const std::string kCompose =
    kPlugins + "/platforminputcontexts/libcomposeplatforminputcontextplugin.so";

std::vector<std::string> For(const std::map<std::string, std::string>& environment,
                             const std::string& plugins = kPlugins) {
  return DisplayLibrariesFor(
      [&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      plugins);
}

TEST(DisplayLibraries, AreChosenAsQtChoosesItsPlugins) {
  const std::vector<std::string> x11 = {kX11, kCursors, kCompose};
  const std::vector<std::string> x11_alone = {kX11, kCursors};
  const struct {
    std::map<std::string, std::string> environment;
    std::vector<std::string> libraries;
  } cases[] = {
      {{{"DISPLAY", ":0"}}, x11},
      {{}, x11},
      {{{"QT_QPA_PLATFORM", "xcb"}}, x11},
      {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}}, x11},
      {{{"QT_QPA_PLATFORM", "xcb:nograb"}}, x11},
      {{{"QT_QPA_PLATFORM", "xcb;wayland"}}, x11},
      // Told to use X11, Qt does, whatever else the session offers.
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, x11},
      {{{"QT_QPA_PLATFORM", "wayland"}}, {}},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}}, {}},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {}},
      {{{"QT_QPA_PLATFORM", "xcbx"}}, {}},
      // Left to choose, Qt may take Wayland where the session has it.
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}},
      {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, {}},
      {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, x11},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", ""}}, x11},
      // An input method named is Qt's to load; the compose one is the one it takes by default.
      {{{"DISPLAY", ":0"}, {"QT_IM_MODULE", "ibus"}}, x11_alone},
      {{{"DISPLAY", ":0"}, {"QT_IM_MODULE", "compose"}}, x11},
      {{{"DISPLAY", ":0"}, {"QT_IM_MODULE", ""}}, x11},
      // Plugins may come from elsewhere first: nothing is guessed.
      {{{"DISPLAY", ":0"}, {"QT_PLUGIN_PATH", "/opt/plugins"}}, {}},
      {{{"DISPLAY", ":0"}, {"QT_PLUGIN_PATH", ""}}, x11},
  };
  for (const auto& c : cases) {
    std::string described;
    for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
    EXPECT_EQ(For(c.environment), c.libraries) << described;
  }
  EXPECT_TRUE(For({{"DISPLAY", ":0"}}, "").empty()) << "no plugin folder";
}

// The plugins named are the ones this system's Qt has, and each loads.
TEST(DisplayLibraries, NameLibrariesThisSystemHasAndLoads) {
  const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  const std::vector<std::string> libraries = For({{"DISPLAY", ":0"}}, plugins);
  ASSERT_EQ(libraries.size(), 3u);
  for (const std::string& library : libraries) {
    if (library.find('/') != std::string::npos) {
      EXPECT_TRUE(std::filesystem::is_regular_file(library)) << library;
    }
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << library << ": " << dlerror();
    if (handle) dlclose(handle);
  }
}

}  // namespace
}  // namespace vx::qt
