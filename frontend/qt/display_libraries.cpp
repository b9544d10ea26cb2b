#include "frontend/qt/display_libraries.h"

#include <dlfcn.h>
#include <QLibraryInfo>

#include <cstdlib>
#include <string_view>

namespace vx::qt {
namespace {

std::string_view Value(const std::function<const char*(const char*)>& env, const char* name) {
  const char* value = env(name);
  return value ? std::string_view(value) : std::string_view();
}

// The first platform QT_QPA_PLATFORM names ("xcb", "wayland;xcb", "xcb:option=value").
std::string_view FirstPlatform(std::string_view names) {
  names = names.substr(0, names.find(';'));
  return names.substr(0, names.find(':'));
}

}  // namespace

std::vector<std::string> DisplayLibrariesFor(const std::function<const char*(const char*)>& env,
                                             const std::string& plugin_folder) {
  if (!Value(env, "QT_PLUGIN_PATH").empty() || plugin_folder.empty()) return {};
  const std::string_view platform = Value(env, "QT_QPA_PLATFORM");
  if (platform.empty()) {
    if (!Value(env, "WAYLAND_DISPLAY").empty() || Value(env, "XDG_SESSION_TYPE") == "wayland")
      return {};
  } else if (FirstPlatform(platform) != "xcb") {
    return {};
  }
  // The plugin brings the X11 libraries it is linked with; the cursor library it opens itself
  // when it makes its first cursor.
  std::vector<std::string> libraries = {plugin_folder + "/platforms/libqxcb.so", "libXcursor.so.1"};
  // With no input method named, or one that is not installed, Qt takes the compose plugin; one
  // that is named and installed is left to Qt.
  const std::string_view input_method = Value(env, "QT_IM_MODULE");
  if (input_method.empty() || input_method == "compose")
    libraries.push_back(plugin_folder +
                        "/platforminputcontexts/libcomposeplatforminputcontextplugin.so");
  return libraries;
}

void LoadDisplayLibraries() {
  const std::string plugin_folder =
      QLibraryInfo::path(QLibraryInfo::PluginsPath).toLocal8Bit().toStdString();
  for (const std::string& library :
       DisplayLibrariesFor([](const char* name) { return std::getenv(name); }, plugin_folder)) {
    // Kept loaded for the process's life, as Qt keeps its plugins.
    (void)dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  }
}

}  // namespace vx::qt
