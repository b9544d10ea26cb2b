/*
 * OwnPicture returns a LazyIcon built from two functions. The first adds the compiled-in PNG at
 * each of 16, 22 and 32 pixels. The second tells whether any of those resource paths exists,
 * without loading an image.
 */
#include "frontend/qt/own_picture.h"

#include <QFile>
#include <QString>
#include <array>

#include "frontend/qt/lazy_icon.h"

namespace vx::qt {
namespace {

constexpr std::array kSizes = {16, 22, 32};

QString PicturePath(const QString& stem, int size) {
  return QStringLiteral(":/vx/icons/%1/%2.png").arg(size).arg(stem);
}

}  // namespace

QIcon OwnPicture(std::string_view file) {
  const QString stem = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
  return LazyIcon(
      [stem] {
        QIcon icon;
        for (int size : kSizes) icon.addFile(PicturePath(stem, size), QSize(size, size));
        return icon;
      },
      [stem] {
        for (int size : kSizes) {
          // A single size being present counts as the picture existing.
          if (QFile::exists(PicturePath(stem, size))) return true;
        }
        return false;
      });
}

}  // namespace vx::qt
