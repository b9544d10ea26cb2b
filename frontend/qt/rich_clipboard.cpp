#include "frontend/qt/rich_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QTextDocument>
#include <QThread>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "frontend/qt/rich_edit_view.h"
#include "runtime/window/rich_text_rtf.h"

namespace vx::qt {

namespace {

// The names programs put RTF under on X11 and Wayland.
constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

// The formatted forms of clipboard data as bytes, nothing read or converted yet.
struct RichBytes {
  std::vector<std::string> rtf;  // in the order of kRtfTypes, those present
  QString html;
};

RichBytes CopyRichBytes(const QMimeData* data) {
  RichBytes bytes;
  if (!data) return bytes;
  for (const char* type : kRtfTypes) {
    if (!data->hasFormat(type)) continue;
    const QByteArray rtf = data->data(type);
    bytes.rtf.emplace_back(rtf.constData(), static_cast<std::size_t>(rtf.size()));
  }
  if (data->hasHtml()) bytes.html = data->html();
  return bytes;
}

std::string RtfOf(const RichBytes& bytes) {
  // Only what our reader takes is passed on: anything else would paste as nothing.
  for (const std::string& rtf : bytes.rtf) {
    if (ReadRtf(rtf)) return rtf;
  }
  if (!bytes.html.isEmpty()) {
    QTextDocument document;
    document.setHtml(bytes.html);
    RichDocument doc = RichEditView::FromQt(document);
    if (!doc.Empty()) return WriteRtf(doc);
  }
  return {};
}

}  // namespace

std::string ClipboardRtf(const QMimeData* data) { return RtfOf(CopyRichBytes(data)); }

std::string ReadDesktopClipboardRtf() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return {};
  if (QThread::currentThread() == app->thread())
    return ClipboardRtf(QGuiApplication::clipboard()->mimeData());
  auto copied = std::make_shared<std::promise<RichBytes>>();
  std::future<RichBytes> bytes = copied->get_future();
  QMetaObject::invokeMethod(
      app, [copied] { copied->set_value(CopyRichBytes(QGuiApplication::clipboard()->mimeData())); },
      Qt::QueuedConnection);
  if (bytes.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return {};
  return RtfOf(bytes.get());
}

QMimeData* ClipboardData(const std::string& text, const std::string& rtf) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(text));
  if (!rtf.empty()) data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(rtf));
  return data;
}

}  // namespace vx::qt
