#include "frontend/qt/first_drawing.h"

#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QString>

#include <chrono>

#include "frontend/qt/list_column_widths.h"
#include "frontend/qt/named_icons.h"
#include "platform/processor_placement.h"

namespace vx::qt {
namespace {

// The first icon the frame asks for by name, and a picture of the program's own read the way
// every one of them is.
constexpr std::string_view kFirstIcon = "EXIT.ICO";
constexpr auto kOwnPicture = ":/vx/icons/16/vx-tray.png";
// How long the GUI thread waits for the fonts' thread before reading the configuration itself,
// which takes it some 4 ms: a thread that has the processor while the GUI thread waits is done
// well within this even when it had only begun.
constexpr std::chrono::milliseconds kFontsWait{8};

void Join(std::thread& thread) {
  if (thread.joinable()) thread.join();
}

}  // namespace

// Qt asks fontconfig for its configuration when it first needs a font, and fontconfig reads it
// only once for the process: a configuration read here is the one Qt then finds.
FirstDrawing::FirstDrawing() : fonts_([] { FcInit(); }) {}

void FirstDrawing::Wait() {
  LookIntoIconThemeAfter(nullptr);
  fonts_.Join();
  Join(pictures_);
}

// Only what is safe away from the GUI thread is done there, on one thread beside the GUI's and
// the program's, so that a busy machine has fewer threads to find cores for while the frame is
// built: a picture read into an image (which loads the picture readers), then a theme icon found
// but not drawn (which reads the theme's index and folders). The GUI thread may read pictures of
// its own meanwhile (Qt loads the readers once, for whichever thread comes first); its own first
// look into the theme, when it first draws a theme icon, waits for this thread to end. The
// theme's name is settled here first, on the GUI thread, so that the front end may ask for it
// meanwhile; where the desktop names no theme there is nothing to look through. Like the fonts'
// thread it starts away from the GUI thread's processor, whose answers from the display server
// would otherwise wait behind it.
void FirstDrawing::LookThroughIconTheme() {
  const bool theme = DesktopNamesIconTheme();
  pictures_ = platform::ProcessorPlacement::StartAwayFromCaller([theme] {
    (void)QImageReader(QString::fromLatin1(kOwnPicture)).read();
    if (!theme) return;
    if (const IconPicture* picture = FindIconPicture(kFirstIcon);
        picture && !picture->theme.empty())
      (void)QIcon::fromTheme(
          QString::fromUtf8(picture->theme.data(), static_cast<qsizetype>(picture->theme.size())));
  });
  LookIntoIconThemeAfter([this] { Join(pictures_); });
}

void FirstDrawing::Prepare() {
  // A configuration still being read is waited for, its thread brought onto this processor, for
  // about twice as long as reading it here would take; one not read by then is read here too:
  // fontconfig keeps whichever is stored first and drops the other.
  if (!fonts_.Await(kFontsWait)) FcInit();
  // Measuring a text opens the face behind the application font. The letters dialog units are
  // counted in are the text the first window measures next, and the answer is kept for it.
  (void)DialogCharWidth(QFontMetrics(QApplication::font()));
}
}  // namespace vx::qt
