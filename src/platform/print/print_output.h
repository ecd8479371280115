#pragma once

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/print/page_document.h"

namespace kelvaro::print {

// The printers installed on this computer, by name, and the default one (empty when there is none).
// Tests replace the list so that they do not depend on the machine.
QStringList installedPrinters();
QString defaultPrinter();
void overrideInstalledPrinters(std::optional<QStringList> names, const QString &defaultName = QString());
// Tests take the pages a print run would send to a printer (with the printer's name, as chosen) instead of
// a real queue; nullptr gives the real printers back. The sink answers whether the printer took the job.
using PrintSink = std::function<bool(const PageDocument &doc, const QString &printerName)>;
void capturePrinting(PrintSink sink);
// Sends a document to a printer by name (the default one when the name is not installed), or to the
// test's sink: every page, one copy.
bool printToPrinter(const PageDocument &doc, const QString &printerName, int copies = 1, bool collate = false,
                    QPrinter::DuplexMode duplex = QPrinter::DuplexNone, const std::vector<int> &pages = {});

// The paper a printer uses unless told otherwise, in inches, portrait; letter when the printer is unknown
// (or the list is a test's).
QSizeF printerPaperSize(const QString &printerName);

// Pages first..last (1-based, inclusive; clamped to the document) of a document.
struct PageRange
{
    int first = 1;
    int last = 9999;
};

// The pages a print takes: those of a selection text ("1-3,5", "4-") when it has any, otherwise the
// range; always within 1..pageCount, in increasing order, each once.
std::vector<int> selectPages(int pageCount, PageRange range, const QString &selection = QString());

// Writes the document to a PDF file, one sheet of the document's size per page. False when the file
// cannot be written.
bool writePdf(const PageDocument &doc, const QString &fileName, const std::vector<int> &pages = {});

// Prepares a printer for the document: the named printer (the default one when the name is empty or
// not installed), the sheet size of the document, no margins (the drawing already places itself on the
// whole sheet).
void preparePrinter(QPrinter &printer, const PageDocument &doc, const QString &printerName);
// Prints the pages (1-based; all when empty) on a prepared printer. False when the printer refuses the job.
bool printDocument(const PageDocument &doc, QPrinter &printer, const std::vector<int> &pages = {});

} // namespace kelvaro::print
