#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

#include "printing/layout.h"

namespace kelvaro::print {
class ReportSystem;
}

namespace kelvaro::printing {

class LayoutPrinter;

// How a print window picks the printer of a layout.
struct PrinterRules
{
    // FORM_IMPRE is a key of impresoras.cfg; on: the printer's own name (reservations).
    bool formImpreIsName = false;
    // FORM_IMPRE counts only while the preview setting is not "SI" (with the preview the user picks the
    // printer in the print options); off: always.
    bool formImpreOnlyWithoutPreview = true;
    // The electronic-invoice printer setting is a key of impresoras.cfg; on: a printer name (returns).
    bool efacturaIsName = false;
    // FORM_HORIZ 'S' turns the page; off: always portrait (the day reports of a point).
    bool landscapeFromLayout = true;
};

// The printer named for a key in impresoras.cfg of the application folder (Tfdm::nombre_impresora);
// empty without one.
QString impresora_de_clave(const QString &key);

// What the window knows when a print starts.
struct PageSetupInput
{
    bool impresora_fe = false;       // rendering the electronic invoice's graphic representation
    QString impresora_efactura;      // "IMPRESORA PREDETERMINADA PARA FACTURAS ELECTRONICAS"
    bool segunda_impresora = false;  // this copy goes to the second printer
    QString segunda_impresora_clave; // "CODIGO DE LA SEGUNDA IMPRESORA"
    QString previsualizar;           // "PREVISUALIZAR IMPRESION DE DOCUMENTOS"
    // Printer name of a printer key.
    std::function<QString(const QString &key)> nombre_impresora = impresora_de_clave;
};

struct PageSetup
{
    std::optional<QString> printer; // the printer to select; nullopt leaves the current one
    std::optional<QSizeF> paper;    // custom paper in inches, portrait as stored
    bool landscape = false;
};

// Printer, paper and orientation of a layout, by the first printer rule that applies: the e-invoice
// printer while rendering the e-invoice; FORM_IMPRE (or the second printer's key) without preview;
// otherwise the printer stays.
PageSetup choosePageSetup(const LayoutPage &page, const PageSetupInput &in, const PrinterRules &rules = {});
// The sheet the layout is drawn on: the custom paper, or else the printer's, turned when landscape.
QSizeF sheetSize(const PageSetup &setup, const QSizeF &printerPaper);
// The installed printer of that name, or the system's default one.
QString resolvePrinter(const QString &name);

// One print of a layout through a report system (print options, preview, printer or PDF).
struct LayoutJob
{
    PageSetupInput setup;
    PrinterRules rules;
    QString titulo;      // print queue and PDF title
    QString archivo_pdf; // non-empty: the pages go to this PDF file
};

enum class LayoutRun { Printed, Cancelled, NoPrinters, Stopped, OutputFailed };

// Sets the report up, draws the layout and outputs it; tells the user why when it could not
// ("No hay impresoras instaladas.", a stopped print) and which pictures could not be drawn.
LayoutRun ejecute_formato(print::ReportSystem &report, LayoutPrinter &printer, const LayoutJob &job);

} // namespace kelvaro::printing
