/*
 * Prints the day's returns of the working point. FormCreate reads the rows once inside a snapshot.
 * SpeedButton1Click prints them with totals over the ITEM, IVAMONTO and TOTAL columns, or says
 * there are none, and closes the window either way.
 */
#include "cash/tfinfodev.h"

#include "cash/day_report_codes.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

Tfinfodev::Tfinfodev(QWidget *parent)
    : DayReportWindow(QStringLiteral("finfodev"), QStringLiteral("Imprimir detalle devoluciones"),
                      QStringLiteral("Prepare la impresora y presione Imprimir para generar el informe"),
                      parent)
{
    FormCreate();
}

void Tfinfodev::FormCreate()
{
    prepare();
    m_prefijo = fprincipal->prefijo;
    m_fecha = fprincipal->fecha_trabajo;
    data::Connection::ReadingScope lectura(*fdm->Kelvaro, data::Connection::ReadingScope::View::Snapshot);
    // A punto_venta text that is not a number reads as point 0.
    m_devoluciones = cash::readRows(*fdm->Kelvaro,
                                    QStringLiteral("SELECT * FROM DETALLE_DEVOLUCIONES_POS(:fecha, :punto)"),
                                    {{QStringLiteral("fecha"), dates::fromText(m_fecha)},
                                     {QStringLiteral("punto"), fprincipal->punto_venta.toInt()}});
}

void Tfinfodev::SpeedButton1Click()
{
    // When the rows could not be read, m_devoluciones is empty, and there is neither a message nor
    // a print: the window just closes.
    if (m_devoluciones && m_devoluciones->isEmpty()) {
        ui::Messages::info(QStringLiteral("No hay devoluciones en este punto."));
    } else if (m_devoluciones) {
        cash::ReportPrint job;
        job.tido = 121;
        job.prefijo = m_prefijo;
        // The returns report keeps the close's title.
        job.titulo = QStringLiteral("CIERRE FACTURACION DE ") + m_fecha;
        // The third column name is left empty here, where the sales-by-article report passes
        // CONSUMO.
        const cash::ReportTotals totales = cash::ReportTotals::of(
            *m_devoluciones, QStringLiteral("ITEM"), QStringLiteral("IVAMONTO"), {}, QStringLiteral("TOTAL"));
        // The print date is today's date from Clock, not the working date used in the title.
        cash::printReport(job, cash::dayReturnsCodes(totales, dates::toText(Clock::today())),
                          *m_devoluciones);
    }
    close();
}
