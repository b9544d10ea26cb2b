#include "frontend/qt/desktop_clipboard.h"

#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace vx::qt {
namespace {

struct Free {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, Free>;

}  // namespace

bool DesktopClipboardHeld() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return true;
  xcb_connection_t* connection = x11->connection();
  static constexpr char kClipboard[] = "CLIPBOARD";
  const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, /*only_if_exists=*/1, sizeof kClipboard - 1, kClipboard),
      nullptr));
  if (!atom) return true;  // no answer: let the caller read
  // A name the server has never been told is one no program has taken the clipboard under.
  if (atom->atom == XCB_ATOM_NONE) return false;
  const ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
  return !owner || owner->owner != XCB_NONE;
}

}  // namespace vx::qt
