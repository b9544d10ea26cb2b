#include "frontend/qt/clipboard_holder_question.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

#include "platform/x11_clipboard_holder.h"

// After Qt's headers: Xlib's macros (None, Bool) would break them.
#include <X11/Xlib.h>

namespace vx::qt {
namespace {

// The name of the X11 display Qt is connected to, "" when it is connected to none. The question
// goes to that display even when the environment names another.
std::string QtX11DisplayName() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return {};
  return DisplayString(x11->display());
}

}  // namespace

ClipboardHolderQuestion::ClipboardHolderQuestion(std::function<void()> read)
    : read_(std::move(read)), display_name_(QtX11DisplayName()) {
  again_.setSingleShot(true);
  connect(&again_, &QTimer::timeout, this, [this] { Ask(); });
}

ClipboardHolderQuestion::~ClipboardHolderQuestion() {
  again_.stop();
  if (asking_.joinable()) asking_.join();
}

void ClipboardHolderQuestion::Ask() {
  if (asking_.joinable()) {  // the answer comes for the earlier holder: this one is asked after
    ask_again_ = true;
    return;
  }
  again_.stop();
  if (display_name_.empty() || QGuiApplication::clipboard()->ownsClipboard()) {
    next_ask_again_ = kFirstAskAgain;
    read_();
    return;
  }
  asking_ = std::thread([this] {
    const bool silent = platform::ClipboardHolderSilent(kAnswerWait, display_name_);
    QMetaObject::invokeMethod(
        this, [this, silent] { Answered(silent); }, Qt::QueuedConnection);
  });
}

void ClipboardHolderQuestion::Answered(bool silent) {
  asking_.join();
  if (std::exchange(ask_again_, false)) {
    next_ask_again_ = kFirstAskAgain;
    Ask();
  } else if (silent) {
    again_.start(next_ask_again_);
    next_ask_again_ = std::min(next_ask_again_ * 2, kLastAskAgain);
  } else {
    next_ask_again_ = kFirstAskAgain;
    read_();
  }
}

}  // namespace vx::qt
