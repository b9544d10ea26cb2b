// The room a window's title needs: asked against a width the window already has, the answer
// leaves the window exactly as wide as the full measure in bold type would, for titles of every
// make (wide and narrow letters, long and short, other scripts) in the sizes a desktop uses.
#include <gtest/gtest.h>
#include <QFont>
#include <QWidget>

#include <algorithm>
#include <string>

#include "frontend/qt/window_geometry.h"
#include "tests/frontend/qt_test_support.h"

namespace vx {
namespace {

using TitleRoomTest = test::QtApplicationTest;

TEST_F(TitleRoomTest, AgainstAWidthItWidensTheWindowAsTheBoldMeasureWould) {
  const char* titles[] = {
      "Varnodex 2000 2.03",
      "Select a Category for the Report of Tasks",
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
      "MMMM mmmm WWWW wwww @@@@ %%%%",
      "Cannot CREATE /home/someone/a rather long folder name/VX97.TPS",
      "Überprüfung der Aufgaben \u2013 \u00c6\u00d8\u00c5",
      "\u0417\u0430\u0434\u0430\u0447\u0438 \u043d\u0430 "
      "\u0441\u0435\u0433\u043e\u0434\u043d\u044f",
      "\u03a0\u03c1\u03bf\u03b3\u03c1\u03b1\u03bc\u03bc\u03b1\u03c4\u03b9\u03c3\u03bc\u03cc\u03c2",
  };
  for (int points : {7, 9, 10, 12, 16, 24}) {
    QWidget window;
    QFont font = window.font();
    font.setPointSize(points);
    window.setFont(font);
    for (const char* text : titles) {
      const QString title = QString::fromUtf8(text);
      const int full = qt::TitleRoom(window, title);
      for (int wide = 50; wide <= 1600; wide += 25) {
        SCOPED_TRACE(std::to_string(points) + " points, " + text + ", " + std::to_string(wide));
        EXPECT_EQ(std::max(wide, qt::TitleRoom(window, title, wide)), std::max(wide, full));
      }
    }
  }
}

}  // namespace
}  // namespace vx
