#include "frontend/qt/qt_front_end.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "frontend/qt/desktop_clipboard.h"
#include "frontend/qt/named_icons.h"
#include "frontend/qt/post_input.h"
#include "frontend/qt/qt_window.h"
#include "frontend/qt/rich_clipboard.h"
#include "platform/x11_tray_host.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/frame_on_screen.h"

namespace vx::qt {
namespace {

// Says when `window` is first drawn on the screen (the window manager has framed and mapped it
// and the display server has asked for its contents), then lets go of it. It goes with the
// window should that never come.
class FirstExposure : public QObject {
 public:
  FirstExposure(QWindow* window, std::function<void()> exposed)
      : QObject(window), exposed_(std::move(exposed)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      exposed_();
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> exposed_;
};

}  // namespace

long DefaultAnswer(const Request& request) {
  if (request.kind != Request::Kind::Message) return 0;
  if (request.default_button) return request.default_button;
  for (unsigned bit = 1; bit <= BUTTON_HELP; bit <<= 1) {
    if (request.buttons & bit) return bit;
  }
  return BUTTON_OK;
}

QtFrontEnd::QtFrontEnd() {
  // Windows that name no icon of their own show the program's mark.
  QGuiApplication::setWindowIcon(ProgramIcon());
  // The model's clipboard follows the desktop's, whoever writes it. Only its plain text is read
  // here, all the recorder's capture needs: the formatted text (a copy from a word processor may
  // hold megabytes of RTF) is fetched and read only when a paste into a rich-text editor asks,
  // on the pasting thread.
  holder_question_ = std::make_unique<ClipboardHolderQuestion>([this] { ReadDesktopClipboard(); });
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { FollowDesktopClipboard(); });
  // What the desktop's clipboard holds at start is read once the program's first window is on
  // the screen: asking who holds it, and reading it from a holder, are answers from the display
  // and from another program that the first window need not wait for. A start that shows no
  // window reads it a moment later. The model's readers wait for that read meanwhile.
  ClipboardFirstReadPending(true);
  // The rest of the program's start waits for its frame to be drawn on the screen, or for as
  // long as the clipboard's first read would: a start that shows no frame goes on then.
  FrameOnScreenPending(true);
  QTimer::singleShot(kFirstClipboardReadAtTheLatest, this, [this] {
    FrameOnScreenPending(false);
    ReadFirstClipboard();
  });
}

void QtFrontEnd::FollowDesktopClipboard() {
  first_clipboard_read_ = true;
  holder_question_->Ask();
}

void QtFrontEnd::ReadDesktopClipboard() {
  ClipboardChangedLater(QGuiApplication::clipboard()->text().toStdString(),
                        ReadDesktopClipboardRtf);
}

void QtFrontEnd::ReadFirstClipboard() {
  if (first_clipboard_read_) return;
  // A clipboard nobody holds is empty, and not read.
  if (DesktopClipboardHeld()) {
    FollowDesktopClipboard();
  } else {
    first_clipboard_read_ = true;
    ClipboardChanged({});
  }
}

QtFrontEnd::~QtFrontEnd() {
  tray_host_watch_.reset();          // its thread calls in no more
  holder_question_.reset();          // nor does the question to the clipboard's holder
  ClipboardFirstReadPending(false);  // no read is waited for any more
  FrameOnScreenPending(false);       // nor a frame
  ClipboardChanged(CLIPBOARD());     // nothing is read from a desktop clipboard no longer followed
  AnswerOpenRequests();
  for (auto& [id, tray] : trays_) delete tray.icon;
  for (auto& [id, window] : windows_) delete window.data();
}

void QtFrontEnd::Announce(const ModelMessage& message) {
  QMetaObject::invokeMethod(
      this, [this, message] { Apply(message); }, Qt::QueuedConnection);
}

void QtFrontEnd::Ask(std::shared_ptr<Request> request) {
  {
    std::lock_guard l(requests_mutex_);
    open_requests_.push_back(request);
  }
  QMetaObject::invokeMethod(
      this, [this, request] { Answer(request); }, Qt::QueuedConnection);
}

void QtFrontEnd::AnswerOpenRequests() {
  std::vector<std::shared_ptr<Request>> open;
  {
    std::lock_guard l(requests_mutex_);
    open.swap(open_requests_);
  }
  for (const auto& request : open) request->Answer(DefaultAnswer(*request));
}

void QtFrontEnd::Forget(const std::shared_ptr<Request>& request) {
  std::lock_guard l(requests_mutex_);
  open_requests_.erase(std::remove(open_requests_.begin(), open_requests_.end(), request),
                       open_requests_.end());
}

QtWindow* QtFrontEnd::Window(int id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.data();
}

QSystemTrayIcon* QtFrontEnd::Tray(int id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : it->second.icon;
}

void QtFrontEnd::UpdateModality(long thread) {
  const std::vector<int>& open = open_by_thread_[thread];
  for (int id : open) {
    if (QtWindow* w = Window(id)) w->SetTakesInput(id == open.back());
  }
}

// A window opens over the window of its thread opened before it, or else over the frame (or,
// failing that, the window the user is working in).
QWidget* QtFrontEnd::OwnerOf(long thread, int window) const {
  auto open = open_by_thread_.find(thread);
  if (open != open_by_thread_.end()) {
    const std::vector<int>& ids = open->second;
    auto it = std::find(ids.begin(), ids.end(), window);
    while (it != ids.begin()) {
      --it;
      if (QtWindow* w = Window(*it); w && w->isVisible()) return w;
    }
  }
  for (const auto& [id, w] : windows_) {
    if (w && id != window && w->IsFrame() && w->isVisible()) return w.data();
  }
  QWidget* active = QApplication::activeWindow();
  return active && active != Window(window) ? active : nullptr;
}

const QtWindow* QtFrontEnd::FrameOnItsWay() const {
  for (const auto& [id, w] : windows_) {
    if (w && w->IsFrame() && w->WaitsToAppear()) return w.data();
  }
  return nullptr;
}

bool QtFrontEnd::WaitsForFrame(const ModelMessage& m) const {
  const QtWindow* frame = FrameOnItsWay();
  return frame && (m.thread != frame->Thread() || m.kind == ModelMessage::Kind::TrayChanged);
}

void QtFrontEnd::ApplyHeldBack() {
  std::vector<ModelMessage> held;
  held.swap(held_back_);
  for (const ModelMessage& m : held) Apply(m);
}

void QtFrontEnd::AppearAfterFrame() {
  std::vector<int> waiting;
  waiting.swap(after_frame_);
  for (int id : waiting) {
    if (QtWindow* w = Window(id)) w->Appear();
  }
}

void QtFrontEnd::Apply(const ModelMessage& m) {
  // What waited for the frame comes before anything later.
  if (!held_back_.empty() && !FrameOnItsWay()) ApplyHeldBack();
  if (WaitsForFrame(m)) {
    held_back_.push_back(m);
    return;
  }
  using Kind = ModelMessage::Kind;
  QtWindow* window = Window(m.window);
  switch (m.kind) {
    case Kind::WindowOpened: {
      delete window;
      auto* w = new QtWindow(m.thread, m.window, m.snapshot ? m.snapshot->props : PropertyMap{});
      windows_[m.window] = w;
      // What waited for the frame is applied, and the windows that waited appear, on the next
      // turn of the loop, after the frame's own requests have gone to the display.
      connect(
          w, &QtWindow::Appeared, this,
          [this, id = m.window] {
            if (QtWindow* shown = Window(id); shown && shown->IsFrame()) {
              // The rest of the start waits until the frame is drawn on the screen, unless it
              // has started minimised or hidden.
              if (QWindow* handle = shown->windowHandle();
                  handle && shown->isVisible() && !shown->isMinimized() && !handle->isExposed()) {
                new FirstExposure(handle, [] { FrameOnScreenPending(false); });
              } else {
                FrameOnScreenPending(false);
              }
              ApplyHeldBack();
              AppearAfterFrame();
            }
            ReadFirstClipboard();
          },
          Qt::QueuedConnection);
      open_by_thread_[m.thread].push_back(m.window);
      UpdateModality(m.thread);
      break;
    }
    case Kind::WindowShown:
      if (window) {
        window->ShowFirst([this, thread = m.thread, id = m.window] { return OwnerOf(thread, id); });
      }
      break;
    case Kind::WindowClosed: {
      if (window) {
        window->hide();
        window->deleteLater();
      }
      windows_.erase(m.window);
      auto& open = open_by_thread_[m.thread];
      open.erase(std::remove(open.begin(), open.end(), m.window), open.end());
      UpdateModality(m.thread);
      break;
    }
    case Kind::ControlAdded:
      if (window && m.snapshot) window->AddControl(*m.snapshot);
      break;
    case Kind::PropertyChanged:
      if (window) window->SetProp(m.control, m.prop, m.value);
      break;
    case Kind::ListRows:
      if (window) window->SetRows(m.control, m.rows);
      break;
    case Kind::ThreadIdle:
      // The thread has set its windows up: those waiting to appear do (another thread's window
      // after the frame, while the frame is still on its way); a drop list waiting for the
      // thread to take its EVENT_DroppingDown opens.
      for (int id : open_by_thread_[m.thread]) {
        if (QtWindow* w = Window(id)) {
          if (!w->IsFrame() && w->WaitsToAppear() && FrameOnItsWay()) {
            if (std::find(after_frame_.begin(), after_frame_.end(), id) == after_frame_.end())
              after_frame_.push_back(id);
          } else {
            w->Appear();
          }
          w->ThreadWaits(m.tag);
        }
      }
      break;
    case Kind::ThreadEnded:
      // Windows a thread leaves behind go with it.
      for (int id : open_by_thread_[m.thread]) {
        if (QtWindow* w = Window(id)) w->deleteLater();
        windows_.erase(id);
      }
      open_by_thread_.erase(m.thread);
      for (auto it = trays_.begin(); it != trays_.end();) {
        if (it->second.thread == m.thread) {
          delete it->second.icon;
          it = trays_.erase(it);
        } else {
          ++it;
        }
      }
      break;
    case Kind::ClipboardWritten:
      QGuiApplication::clipboard()->setMimeData(ClipboardData(m.value, m.rich));
      break;
    case Kind::BroughtToFront:
      if (window) window->BringToFront();
      break;
    case Kind::PictureCopied:
      if (window) window->CopyPicture(m.control);
      break;
    case Kind::TrayChanged:
      ApplyTray(m);
      break;
  }
  // The frame went without appearing (closed before it stood): what waited for it comes on the
  // loop's next turn (unless a message comes first and takes it along), and the windows that
  // waited appear.
  if ((!held_back_.empty() || !after_frame_.empty()) && !FrameOnItsWay()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          ApplyHeldBack();
          AppearAfterFrame();
        },
        Qt::QueuedConnection);
  }
}

void QtFrontEnd::ApplyTray(const ModelMessage& m) {
  TrayEntry& tray = trays_[m.control];
  tray.thread = m.thread;
  std::sscanf(m.value.c_str(), "%d %d %d %d", &tray.events[0], &tray.events[1], &tray.events[2],
              &tray.events[3]);
  if (!tray.icon) {
    tray.icon = new QSystemTrayIcon(this);
    tray.icon->setObjectName(QStringLiteral("tray-%1").arg(m.control));
    const int id = m.control;
    connect(tray.icon, &QSystemTrayIcon::activated, this,
            [this, id](QSystemTrayIcon::ActivationReason reason) {
              auto it = trays_.find(id);
              if (it == trays_.end()) return;
              int which = -1;
              switch (reason) {
                case QSystemTrayIcon::Trigger:
                  which = 0;
                  break;
                case QSystemTrayIcon::Context:
                  which = 1;
                  break;
                case QSystemTrayIcon::DoubleClick:
                  which = 2;
                  break;
                default:
                  break;
              }
              if (which < 0 || !it->second.events[which]) return;
              Input input;
              input.event = it->second.events[which];
              PostInput(it->second.thread, std::move(input));
            });
  }
  if (!m.snapshot) return;
  const auto& props = m.snapshot->props;
  auto get = [&](Prop p) {
    auto it = props.find(p);
    return it == props.end() ? std::string() : it->second;
  };
  // The model hands the whole state over on each change: only what changed is set, since each
  // set has the tray host draw the icon again.
  const std::string icon = get(Prop::Icon);
  if (icon != tray.picture || tray.icon->icon().isNull()) {
    tray.picture = icon;
    // A tray icon without a picture would not show at all: an unknown name shows the
    // program's mark.
    const QIcon picture = NamedIcon(icon);
    tray.icon->setIcon(picture.isNull() ? ProgramIcon() : picture);
  }
  const QString tip = QString::fromStdString(get(Prop::Tip));
  if (tip != tray.icon->toolTip()) tray.icon->setToolTip(tip);
  // Without a tray host the icon does not show and the program runs on; the icon comes once a
  // host appears.
  tray.wanted = get(Prop::Hide) != "1";
  if (tray.icon->isVisible() != tray.wanted) tray.icon->setVisible(tray.wanted);
  if (tray.wanted && !QSystemTrayIcon::isSystemTrayAvailable()) WatchForTrayHost();
}

// A tray host announces itself on the display when it starts (the MANAGER message of the system
// tray protocol); the platform's watch hears it on a thread of its own, with no polling, and the
// icons are shown again here so that the new host takes them in.
void QtFrontEnd::WatchForTrayHost() {
  if (!tray_host_watch_) {
    tray_host_watch_ = platform::WatchTrayHost([this] {
      QMetaObject::invokeMethod(
          this, [this] { ShowIconsInNewTrayHost(); }, Qt::QueuedConnection);
    });
  }
  // A host that started before the watch stood was not heard.
  if (QSystemTrayIcon::isSystemTrayAvailable()) ShowIconsInNewTrayHost();
}

void QtFrontEnd::ShowIconsInNewTrayHost() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  for (auto& [id, tray] : trays_) {
    if (!tray.wanted || !tray.icon) continue;
    tray.icon->hide();
    tray.icon->show();
  }
}

}  // namespace vx::qt
