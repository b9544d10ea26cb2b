/*
 * Shows the product's name, version and a fixed build number and date beside the tray icon, with
 * Close and Help buttons, and runs the window on the caller's thread until it is closed.
 */
#include <string>

#include "datadll/dictionary/globals.h"
#include "framework/window_manager.h"
#include "program/admin/admin_windows.h"
#include "program/common/help_links.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/pictures.h"
#include "runtime/threads.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr int kBuildNumber = 24;
constexpr std::int32_t kBuildDate = 72628;  // 3 November 1999

}  // namespace

void About() {
  Window window("About");
  Control& body = window.Beside();
  body.Image("tray.ico");
  Control& texts = body.Stacked();
  texts.String(std::string(PRODUCTNAME.clipped()));
  texts.String("Version " + std::string(VERSIONNUMBER.clipped()));
  texts.String("Build " + std::to_string(kBuildNumber) + "  " + FORMAT(kBuildDate, "@D17"));
  const int close = window.Button("Cl&ose").Icon("EXIT.ICO").Default();
  const int help = window.Button("&Help");
  window.SetCancelButton(close);

  WindowManager manager(window);
  const WindowProcedureScope scope("About", manager);
  // The window and its manager are each told that Close is the cancel control.
  manager.CancelControl = close;
  // Help passes OpenUserGuide to START instead of calling it inside the window's loop.
  manager.OnAccepted(help, [] { START([] { OpenUserGuide(); }); });
  manager.Run();
}

}  // namespace vx
