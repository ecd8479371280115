/*
 * Holds what the point's day reports share: fixed printer options, a print routine that finds the
 * document type's layout and sends the rows through it, a reader that turns one parameterised
 * statement into print rows, and a small modal window base. A report builds its window through the
 * constructor and prepare, reads its rows when created, and prints them from SpeedButton1Click
 * with printReport.
 */
#include "cash/day_report.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/print/report_system.h"
#include "platform/ui/key_buttons.h"
#include "platform/ui/messages.h"
#include "printing/layout.h"
#include "printing/layout_report.h"

namespace kelvaro::cash {

// The options start from the LayoutOptions defaults and clear each list member, so no accounting
// kinds, anchor code, anchor fallback or row graphics apply.
printing::LayoutOptions reportOptions()
{
    printing::LayoutOptions o;
    o.wordRules = false;
    o.wholeTextWithoutLength = true;
    o.zerosAlways = true;
    o.accountingKinds.clear();
    o.anchorCode.clear();
    o.anchorFallback.clear();
    o.rowGraphics.clear();
    o.graphicPictures = false;
    return o;
}

ReportResult printReport(const ReportPrint &job, const printing::DataCodes &codes,
                         const printing::PrintData &rows)
{
    // The layout is looked up by document type and prefix; without one, the error is shown here
    // and the caller only sees NoLayout.
    const std::optional<printing::Layout> layout = printing::loadLayout(*fdm->Kelvaro, job.tido, job.prefijo);
    if (!layout) {
        ui::Messages::error(QStringLiteral("No se encontró el formato de impresión."));
        return ReportResult::NoLayout;
    }
    // The configured text goes unchanged into the job setup, and the options dialog shows only
    // when it is exactly "SI".
    const QString previsualizar = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("GENERAL"),
                                                     QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
    printing::LayoutPrinter printer(*layout, codes, job.opciones);
    // The printer reads the rows by pointer, so rows must outlive the print, which ends before
    // this function returns.
    printer.datos = &rows;
    printer.conexion = fdm->Kelvaro;

    printing::LayoutJob trabajo;
    trabajo.setup.previsualizar = previsualizar;
    trabajo.rules.landscapeFromLayout = job.horizontal;
    trabajo.titulo = job.titulo;
    print::ReportSystem report;
    report.showSetup = previsualizar == QLatin1String("SI");
    report.setupTitle = QStringLiteral("Opciones");
    // Every run result other than Printed, a cancel included, comes back as NotPrinted.
    return printing::ejecute_formato(report, printer, trabajo) == printing::LayoutRun::Printed
               ? ReportResult::Printed
               : ReportResult::NotPrinted;
}

std::optional<printing::PrintData> readRows(data::Connection &db, const QString &statement,
                                            const QVariantMap &params)
{
    data::Dataset ds(&db);
    ds.setCommandText(statement);
    // Parameters are bound by name from the map, so each key must match a parameter of the
    // statement.
    for (auto it = params.begin(); it != params.end(); ++it)
        ds.setParam(it.key(), it.value());
    ds.setPacketRecords(0);
    if (!ds.open())
        return std::nullopt;
    printing::PrintData rows = printing::PrintData::fromDataset(ds);
    // The dataset is opened first and copied after; a fetch that fails part way makes the copy
    // incomplete, so it is dropped rather than printed.
    if (ds.fetchFailed())
        return std::nullopt;
    return rows;
}

DayReportWindow::DayReportWindow(const QString &name, const QString &caption, const QString &label,
                                 QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(label, this))
    , SpeedButton1(new QPushButton(QStringLiteral("F2: Imprimir"), this))
    , SBSalir(new QPushButton(QStringLiteral("ESC: Salir"), this))
{
    setObjectName(name);
    setWindowTitle(caption);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SBSalir->setObjectName(QStringLiteral("SBSalir"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addLayout(ui::buttonRow(SpeedButton1, SBSalir));
    // The lambda calls the override through the virtual, so each report's own print runs.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SBSalir, &QPushButton::clicked, this, &QDialog::close);
}

void DayReportWindow::prepare()
{
    fdm->ConfigurarProviders(this);
    setFixedSize(324, 140);
    if (fprincipal && fprincipal->mdiArea()) {
        QMdiArea *area = fprincipal->mdiArea();
        // The area's free space, less offsets of 125 and 120, is halved and rounded up, then
        // mapped to screen coordinates because the dialog is a top-level window: a 1000 x 700 area
        // gives ceil(551 / 2) = 276 and ceil(440 / 2) = 220.
        move(area->mapToGlobal(QPoint(int(std::ceil((area->width() - width() - 125) / 2.0)),
                                      int(std::ceil((area->height() - height() - 120) / 2.0)))));
    }
}

void DayReportWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
    // Return and Enter print like F2; other keys keep the dialog's default handling.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton1Click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace kelvaro::cash
