#pragma once

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <functional>

#include "platform/print/page_canvas.h"
#include "platform/print/page_document.h"

namespace kelvaro::print {

// One print run: where it goes (preview, printer, PDF file), which options the user may change in the
// print-options window, and the hooks that show that window and the preview. A print window sets it up,
// draws its report on a canvas, and execute() sends the pages to the chosen destination.
class ReportSystem
{
public:
    enum class Destination { Preview = 0, Printer = 1, File = 2 };
    enum SetupOption {
        Copies = 0x01,
        Collate = 0x02,
        Duplex = 0x04,
        DestinationPreview = 0x08,
        DestinationPrinter = 0x10,
        DestinationFile = 0x20,
        PrinterSetup = 0x40,
        AllOptions = 0x7f
    };

    // What the user may choose in the print-options window.
    int allowedOptions = AllOptions;
    Destination defaultDestination = Destination::Printer;
    Destination destination = Destination::Printer;
    QString outputFileName; // the PDF file when the destination is a file
    QString setupTitle = QStringLiteral("Opciones de impresión");
    bool showSetup = false; // show the print-options window before printing

    // Preview settings.
    QString previewTitle = QStringLiteral("Vista preliminar");
    int previewWidth = 800;
    int previewHeight = 600;
    bool previewMaximized = true;
    bool previewModal = true;

    // Printer settings; an empty name is the default printer.
    QString printerName;
    int copies = 1;
    bool collate = false;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    // Range chosen when printing from the preview.
    int firstPage = 1;
    int lastPage = 9999;
    QString selection;

    // Sheet the report is drawn on.
    QSizeF pageSize = PageCanvas::Letter;
    QString title;

    // Set by the print-options window when the user cancels it.
    bool setupCancelled = false;

    bool isAllowed(SetupOption o) const { return (allowedOptions & o) != 0; }

    // The windows that a print run shows. Returns false when the user cancelled.
    using SetupHook = std::function<bool(ReportSystem &)>;
    using PreviewHook = std::function<void(ReportSystem &, PageDocument &)>;
    SetupHook onSetup;
    PreviewHook onPreview;
    // The program installs its print-options window and preview once; every report uses them unless it
    // sets hooks of its own.
    static void setDefaultHooks(SetupHook setup, PreviewHook preview);
    // Runs after the print-options window and before the first page: the report's own set-up of
    // printer, sheet and title. Returning false ends the run with nothing output.
    std::function<bool(ReportSystem &)> beforePrint;

    // Draws the report and sends it to the destination. False when cancelled or when the output failed.
    bool execute(const std::function<void(PageCanvas &)> &report);
    // The same for a report that may give up: when it returns false nothing is output.
    bool tryExecute(const std::function<bool(PageCanvas &)> &report);
    // Sends pages already drawn.
    bool output(PageDocument &doc);
    // Prints pages on the chosen printer with the copies, collate, duplex and range settings.
    bool print(const PageDocument &doc);
};

} // namespace kelvaro::print
