/*
 * Renders a page queue onto either a PDF writer or a printer through one painting routine,
 * PaintSheets. It scales page units to the device's resolution and paints sheets in the order
 * report::SheetOrder gives, with the paper size taken from the first page. WritePdf paints a
 * single copy. PrintOnPaper picks a printer, shows the print dialog, and then lays out the chosen
 * copies itself, setting the device to print one copy.
 */
#include "frontend/qt/page_output.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "frontend/qt/page_painter.h"

namespace vx::qt {
namespace {

QPageSize PaperOf(const report::PageImageQueue& pages) {
  // Only the first page sets the paper, in thousandths of an inch. For example, 8500 by 11000
  // gives 8.5 by 11 inches, and FuzzyMatch may snap that to a nearby standard size. Both callers
  // return early when there are no pages.
  const report::PageImage& first = pages.pages.front();
  return QPageSize(QSizeF(first.width / 1000.0, first.height / 1000.0), QPageSize::Inch, QString(),
                   QPageSize::FuzzyMatch);
}

// Paints every sheet on a device already set up; answers false when a page cannot be begun.
bool PaintSheets(QPagedPaintDevice& device, QPainter& painter, const report::PageImageQueue& pages,
                 int copies, bool collate) {
  // The paper's top left corner is the origin: the device's full page, not its margins.
  const double scale = device.logicalDpiX() / static_cast<double>(report::kUnitsPerInch);
  bool first = true;
  for (const std::size_t index : report::SheetOrder(pages.size(), copies, collate)) {
    // A device begins with one page already open, so newPage is called only between sheets.
    if (!first && !device.newPage()) return false;
    first = false;
    // Saving and restoring around each sheet keeps the scale from compounding from one sheet to
    // the next.
    painter.save();
    painter.scale(scale, scale);
    PaintPageImage(painter, pages.pages[index]);
    painter.restore();
  }
  return true;
}

}  // namespace

PrintOutcome WritePdf(const report::PageImageQueue& pages, const QString& file) {
  if (pages.empty()) return {report::PrintAnswer::Failed, "There are no pages."};
  QPdfWriter writer(file);
  writer.setTitle(QString::fromStdString(pages.title));
  writer.setCreator(QStringLiteral("Varnodex"));
  // The resolution also sets PaintSheets' scale, as logicalDpiX over the report's units per inch.
  writer.setResolution(1200);
  writer.setPageSize(PaperOf(pages));
  // Zero margins put the painter's origin at the paper's corner, which is what PaintSheets
  // assumes.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&writer))
    return {report::PrintAnswer::Failed, "\"" + file.toStdString() + "\" cannot be written."};
  const bool painted = PaintSheets(writer, painter, pages, 1, false);
  // end() runs even after a failed sheet, and a failure of either one reports the file as
  // unwritable.
  if (!painter.end() || !painted)
    return {report::PrintAnswer::Failed, "\"" + file.toStdString() + "\" cannot be written."};
  return {report::PrintAnswer::Printed, {}};
}

PrintOutcome PrintOnPaper(const report::PageImageQueue& pages, QWidget* parent) {
  if (pages.empty()) return {report::PrintAnswer::Failed, "There are no pages."};
  // The default printer is used when there is one, otherwise the first available. With none
  // available, value(0) gives a null QPrinterInfo, which reads as NoPrinter.
  const QPrinterInfo target = QPrinterInfo::defaultPrinter().isNull()
                                  ? QPrinterInfo::availablePrinters().value(0)
                                  : QPrinterInfo::defaultPrinter();
  if (target.isNull()) return {report::PrintAnswer::NoPrinter, {}};
  QPrinter printer(target, QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(pages.title));
  printer.setPageSize(PaperOf(pages));
  // Full-page mode makes the origin the paper's corner rather than the printable area's.
  printer.setFullPage(true);
  printer.setCopyCount(pages.copies);
  printer.setCollateCopies(pages.collate);
  {
    // The QPointer turns null if the dialog is destroyed during exec, for instance together with
    // its parent, and deleting a null pointer does nothing.
    QPointer<QPrintDialog> dialog(new QPrintDialog(&printer, parent));
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog.data();
    if (!accepted) return {report::PrintAnswer::Cancelled, {}};
  }
  // The sheets carry the copies themselves, so the printer makes one of each.
  const int copies = printer.copyCount();
  const bool collate = printer.collateCopies();
  // The sheets already repeat the copies, so the printer itself makes one of each.
  printer.setCopyCount(1);
  QPainter painter;
  if (!painter.begin(&printer))
    return {report::PrintAnswer::Failed,
            "The printer \"" + printer.printerName().toStdString() + "\" could not be started."};
  const bool painted = PaintSheets(printer, painter, pages, copies, collate);
  if (!painter.end() || !painted)
    return {report::PrintAnswer::Failed, "The printer stopped before the last page."};
  // The dialog's "print to file" leaves the pages in a file the user is told of.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return {report::PrintAnswer::Printed, printer.outputFileName().toStdString()};
  return {report::PrintAnswer::Printed, {}};
}

}  // namespace vx::qt
