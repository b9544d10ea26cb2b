/*
 * Wraps a QIcon in an engine that puts off building it: each question goes through Found::Icon,
 * which calls make once and keeps the result, while isNull may be answered by surely_there without
 * building anything.
 */
#include "frontend/qt/lazy_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <utility>

namespace vx::qt {
namespace {

// How the icon is found, and the icon once found.
struct Found {
  std::function<QIcon()> make;
  std::function<bool()> surely_there;
  QIcon icon;
  bool made = false;

  // The flag is set whatever make returns, so a null icon is kept rather than sought again.
  QIcon& Icon() {
    if (!made) {
      made = true;
      icon = make();
    }
    return icon;
  }
};

// Answers every question from the icon `make` gives, found on the first question that needs it.
class LazyIconEngine final : public QIconEngine {
 public:
  explicit LazyIconEngine(Found found) : found_(std::move(found)) {}

  QIconEngine* clone() const override { return new LazyIconEngine(found_); }
  QString key() const override { return QStringLiteral("VxLazyIcon"); }

  bool isNull() override {
    // Before the icon is made, only a true from surely_there answers alone; a false, or any
    // question after making, asks the icon itself.
    if (!found_.made && found_.surely_there()) return false;
    return found_.Icon().isNull();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return found_.Icon().availableSizes(mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return found_.Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return found_.Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    // The size is divided by the scale before being passed on: 32x32 at scale 2 goes to
    // QIcon::pixmap as 16x16 at scale 2.
    return found_.Icon().pixmap(size / scale, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    found_.Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // Adding pictures makes the icon first, so they join the found icon instead of being lost when
  // it is made later.
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    found_.Icon().addPixmap(pixmap, mode, state);
  }
  void addFile(const QString& file, const QSize& size, QIcon::Mode mode,
               QIcon::State state) override {
    found_.Icon().addFile(file, size, mode, state);
  }

 private:
  Found found_;
};

}  // namespace

QIcon LazyIcon(std::function<QIcon()> make, std::function<bool()> surely_there) {
  // Starts with nothing made; the returned QIcon owns the new engine.
  return QIcon(new LazyIconEngine(Found{std::move(make), std::move(surely_there), {}, false}));
}

}  // namespace vx::qt
