// The question the front end asks before it reads the desktop's clipboard: does its holder
// answer? (platform/x11_clipboard_holder.h.) Qt reads the clipboard on the GUI thread and waits
// seconds for each form it asks of a holder that is hung or busy, keeping every window still
// meanwhile; the question is asked on a thread of its own instead, and the read is made only
// once the holder has answered.
//
// A holder that stays silent is asked again a second later, then after twice as long each time
// (a minute at most), until it answers or the clipboard changes hands. Where the clipboard is
// the program's own, or the display is not X11, there is nobody to ask: the read comes at once.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vx::qt {

class ClipboardHolderQuestion : public QObject {
 public:
  // `read` reads the clipboard; it is called on the GUI thread, as Ask is.
  explicit ClipboardHolderQuestion(std::function<void()> read);
  // Waits for a question in flight: kAnswerWait once the display is open, which takes longer
  // only for a display server that turns connections away (platform/x11_display.h).
  ~ClipboardHolderQuestion() override;
  ClipboardHolderQuestion(const ClipboardHolderQuestion&) = delete;
  ClipboardHolderQuestion& operator=(const ClipboardHolderQuestion&) = delete;

  // The clipboard changed hands, or is read for the first time: read it once its holder has
  // answered.
  void Ask();

  static constexpr std::chrono::milliseconds kAnswerWait{1000};
  static constexpr std::chrono::milliseconds kFirstAskAgain{1000};
  static constexpr std::chrono::milliseconds kLastAskAgain{60000};

 private:
  void Answered(bool silent);

  std::function<void()> read_;
  std::string display_name_;  // the display Qt is connected to; empty when it is not X11
  std::thread asking_;
  bool ask_again_ = false;  // the clipboard changed hands while a question was in flight
  QTimer again_;            // asks a silent holder again
  std::chrono::milliseconds next_ask_again_ = kFirstAskAgain;
};

}  // namespace vx::qt
