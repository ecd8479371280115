#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "printing/layout_printer.h"
#include "printing/print_data.h"

class QLabel;
class QPushButton;

namespace kelvaro::data {
class Connection;
class Transaction;
} // namespace kelvaro::data

namespace kelvaro::cash {

// What the day reports of a point share of the layout printer: the plain cut of texts, zeros printed,
// no accounting pass, no "PASAN" at a page break.
printing::LayoutOptions reportOptions();

// One print of a day report: the layout of a document type and the working prefix, drawn with a
// vocabulary and the report's rows, straight to the layout's printer, or through the print options
// ("Opciones") when FACTURACION / GENERAL "PREVISUALIZAR IMPRESION DE DOCUMENTOS" is "SI".
struct ReportPrint
{
    int tido = 0;
    QString prefijo;
    QString titulo;
    printing::LayoutOptions opciones = reportOptions();
    bool horizontal = false; // FORM_HORIZ may turn the page
};

enum class ReportResult { Printed, NoLayout, NotPrinted };

// Prints the report; without a layout it says "No se encontró el formato de impresión.".
ReportResult printReport(const ReportPrint &job, const printing::DataCodes &codes,
                         const printing::PrintData &rows);

// The rows of a report procedure, all read with the statement's parameters bound; nullopt when the read
// failed (the error handler has told the user).
std::optional<printing::PrintData> readRows(data::Connection &db, const QString &statement,
                                            const QVariantMap &params);

// The small modal window of a point's day report (324 x 140, centred on the main window's document
// area): "F2: Imprimir", F2 and Enter print once and close it; "ESC: Salir" and Esc close it without
// printing. Each report reads its data when it is created and prints it in SpeedButton1Click.
class DayReportWindow : public QDialog
{
    Q_OBJECT
public:
    QLabel *Label1;
    QPushButton *SpeedButton1; // "F2: Imprimir"
    QPushButton *SBSalir;      // "ESC: Salir"

    virtual void SpeedButton1Click() = 0;

protected:
    DayReportWindow(const QString &name, const QString &caption, const QString &label, QWidget *parent);
    // The first steps of every report's creation: the providers, the size and the place.
    void prepare();
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace kelvaro::cash
