/*
 * Chooses the printer, paper and orientation for a layout and runs the layout printer inside a
 * report. ejecute_formato installs a beforePrint step that picks the setup through
 * choosePageSetup, resolvePrinter and sheetSize. It then draws through LayoutPrinter::imprima and
 * turns the outcome into a LayoutRun, showing the printer's error and warnings.
 */
#include "printing/layout_report.h"

#include "core/tfdm.h"
#include "platform/print/print_output.h"
#include "platform/print/report_system.h"
#include "platform/ui/messages.h"
#include "printing/layout_printer.h"

namespace kelvaro::printing {

namespace {
std::optional<QSizeF> customPaper(const LayoutPage &page)
{
    // Both fields must be filled; otherwise the printer's own paper is used.
    if (page.FORM_PAPELAN.trimmed().isEmpty() || page.FORM_PAPELAL.trimmed().isEmpty())
        return std::nullopt;
    bool okW = false, okH = false;
    const double w = page.FORM_PAPELAN.trimmed().toDouble(&okW);
    const double h = page.FORM_PAPELAL.trimmed().toDouble(&okH);
    // A size no paper can have is refused, and the paper stays as it was.
    if (!okW || !okH || w <= 0 || h <= 0)
        return std::nullopt;
    return QSizeF(w, h);
}

QString nameOf(const PageSetupInput &in, const QString &key)
{
    // Without a lookup function, every key gives an empty name.
    return in.nombre_impresora ? in.nombre_impresora(key) : QString();
}
} // namespace

QString impresora_de_clave(const QString &key)
{
    // Stays empty when fdm is null.
    QString name;
    if (fdm)
        fdm->nombre_impresora(key, name);
    return name;
}

PageSetup choosePageSetup(const LayoutPage &page, const PageSetupInput &in, const PrinterRules &rules)
{
    PageSetup s;
    // The e-invoice printer takes precedence; if its name comes out empty, FORM_IMPRE is not tried
    // and the report keeps its printer.
    if (in.impresora_fe && (!rules.efacturaIsName || !in.impresora_efactura.isEmpty())) {
        const QString name = rules.efacturaIsName ? in.impresora_efactura : nameOf(in, in.impresora_efactura);
        if (!name.isEmpty())
            s.printer = name;
    } else if (!page.FORM_IMPRE.isEmpty() &&
               (!rules.formImpreOnlyWithoutPreview || in.previsualizar != QLatin1String("SI"))) {
        // A second printer replaces the layout's by its key; otherwise the rules say whether
        // FORM_IMPRE is a name or a key.
        QString name;
        if (in.segunda_impresora)
            name = nameOf(in, in.segunda_impresora_clave);
        else
            name = rules.formImpreIsName ? page.FORM_IMPRE : nameOf(in, page.FORM_IMPRE);
        if (!name.isEmpty())
            s.printer = name;
    }
    s.paper = customPaper(page);
    // Landscape applies only when the rules let the layout decide it.
    s.landscape = rules.landscapeFromLayout && page.landscape();
    return s;
}

QSizeF sheetSize(const PageSetup &setup, const QSizeF &printerPaper)
{
    const QSizeF paper = setup.paper ? *setup.paper : printerPaper;
    // Landscape swaps the sides: 8.5 × 11 becomes 11 × 8.5.
    return setup.landscape ? paper.transposed() : paper;
}

QString resolvePrinter(const QString &name)
{
    // A name that is not installed falls back to the default printer.
    return print::installedPrinters().contains(name) ? name : print::defaultPrinter();
}

LayoutRun ejecute_formato(print::ReportSystem &report, LayoutPrinter &printer, const LayoutJob &job)
{
    bool noPrinters = false;
    report.beforePrint = [&](print::ReportSystem &r) {
        if (!job.archivo_pdf.isEmpty()) {
            r.destination = print::ReportSystem::Destination::File;
            r.outputFileName = job.archivo_pdf;
        }
        // A PDF needs no printer; paper on a printer does.
        if (r.destination == print::ReportSystem::Destination::Printer &&
            print::installedPrinters().isEmpty()) {
            noPrinters = true;
            return false;
        }
        const PageSetup setup = choosePageSetup(printer.layout().page, job.setup, job.rules);
        if (setup.printer)
            r.printerName = resolvePrinter(*setup.printer);
        // The page size is read after the printer is resolved, so it follows the printer actually
        // used.
        r.pageSize = sheetSize(setup, print::printerPaperSize(r.printerName));
        r.title = job.titulo;
        return true;
    };
    bool drawn = false;
    const bool ok =
        report.tryExecute([&](print::PageCanvas &canvas) { return drawn = printer.imprima(canvas); });
    // The callback captures locals by reference, so it is removed before they go out of scope.
    report.beforePrint = nullptr;

    if (noPrinters) {
        ui::Messages::error(QStringLiteral("No hay impresoras instaladas."));
        return LayoutRun::NoPrinters;
    }
    if (report.setupCancelled)
        return LayoutRun::Cancelled;
    // The error and the warnings are shown even when the report failed or the print stopped.
    if (!printer.error().isEmpty())
        ui::Messages::error(printer.error());
    if (!printer.avisos().isEmpty())
        ui::Messages::warning(printer.avisos().join(QLatin1Char('\n')));
    // A stop, with or without a message, gives Stopped; otherwise the report's result decides.
    if (!drawn)
        return LayoutRun::Stopped;
    return ok ? LayoutRun::Printed : LayoutRun::OutputFailed;
}

} // namespace kelvaro::printing
