/*
 * Forces queued X11 requests out through Qt's xcb connection; other display platforms are left
 * alone.
 */
#include "frontend/qt/send_to_display.h"

#include <xcb/xcb.h>
#include <QGuiApplication>

namespace vx::qt {

void SendToDisplayNow() {
  if (!qGuiApp) return;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
}

}  // namespace vx::qt
