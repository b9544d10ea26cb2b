/*
 * Gives file listings their icons and type names from each file's extension alone, never its
 * contents. Folders get the provider's Folder icon and the word "Folder". DialogIconProvider hands
 * out one shared instance.
 */
#include "frontend/qt/listing_icon_provider.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

#include "frontend/qt/named_icons.h"

namespace vx::qt {
namespace {

// The type the name suggests (its extension), without looking inside the file.
QMimeType TypeByName(const QFileInfo& info) {
  return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

QIcon ListingIconProvider::icon(const QFileInfo& info) const {
  if (info.isDir()) return icon(Folder);
  const QMimeType type = TypeByName(info);
  // The theme lookup below must wait for whatever LookIntoIconThemeAfter registered.
  AwaitIconTheme();
  // The specific type's icon comes first, then its generic icon; if both are null, the plain File
  // icon is used.
  const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  return themed.isNull() ? icon(File) : themed;
}

QString ListingIconProvider::type(const QFileInfo& info) const {
  if (info.isDir()) return QStringLiteral("Folder");
  const QMimeType type = TypeByName(info);
  // An extension the database does not recognise gives its default type, which reads "File".
  return type.isDefault() ? QStringLiteral("File") : type.comment();
}

ListingIconProvider& DialogIconProvider() {
  static ListingIconProvider provider;
  return provider;
}

}  // namespace vx::qt
