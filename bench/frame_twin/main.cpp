// The yardstick of the program's start: a minimal Qt Widgets program that shows one window
// titled "Varnodex" with a line of text (so that it loads fonts, as any frame with words does)
// and waits, linked against the shared libraries the program loads to show its
// frame (Qt Widgets and PrintSupport, the data library, SQLite, X11: see bench/CMakeLists.txt).
// bench_start_to_frame starts it beside VX in the same rounds; what VX takes beyond it is its
// own work.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Varnodex");
  window.resize(800, 600);
  window.statusBar()->showMessage("Ready");
  window.show();
  return app.exec();
}
