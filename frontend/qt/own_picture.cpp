#include "frontend/qt/own_picture.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <array>
#include <utility>

namespace vx::qt {
namespace {

constexpr std::array kSizes = {16, 22, 32};

QString PicturePath(const QString& stem, int size) {
  return QStringLiteral(":/vx/icons/%1/%2.png").arg(size).arg(stem);
}

// Answers every question from the icon its files make, read on the first question that needs
// a picture.
class OwnPictureEngine final : public QIconEngine {
 public:
  explicit OwnPictureEngine(QString stem) : stem_(std::move(stem)) {}

  QIconEngine* clone() const override { return new OwnPictureEngine(*this); }
  QString key() const override { return QStringLiteral("VxOwnPicture"); }

  bool isNull() override {
    if (read_) return icon_.isNull();
    for (int size : kSizes) {
      if (QFile::exists(PicturePath(stem_, size))) return false;
    }
    return true;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Read().availableSizes(mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Read().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Read().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Read().pixmap(size / scale, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Read().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    Read().addPixmap(pixmap, mode, state);
  }
  void addFile(const QString& file, const QSize& size, QIcon::Mode mode,
               QIcon::State state) override {
    Read().addFile(file, size, mode, state);
  }

 private:
  QIcon& Read() {
    if (!read_) {
      read_ = true;
      for (int size : kSizes) icon_.addFile(PicturePath(stem_, size), QSize(size, size));
    }
    return icon_;
  }

  QString stem_;
  QIcon icon_;
  bool read_ = false;
};

}  // namespace

QIcon OwnPicture(std::string_view file) {
  return QIcon(
      new OwnPictureEngine(QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()))));
}

}  // namespace vx::qt
