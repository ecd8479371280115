/*
 * Prints the point's sales by article for the working date. FormCreate reads the point's name, the
 * company block and the sales rows inside one snapshot. SpeedButton1Click builds the job and
 * totals from those stored rows, so printing reads nothing again. When the name query fails the
 * rows stay unread, and the click only closes the window.
 */
#include "cash/tfinfartvend.h"

#include "cash/day_report_codes.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

Tfinfartvend::Tfinfartvend(QWidget *parent)
    : DayReportWindow(QStringLiteral("finfartvend"), QStringLiteral("Imprimir ventas por artículo"),
                      QStringLiteral("Prepare la impresora y presione Imprimir para generar el informe"),
                      parent)
{
    FormCreate();
}

void Tfinfartvend::FormCreate()
{
    prepare();
    m_prefijo = fprincipal->prefijo;
    m_fecha = fprincipal->fecha_trabajo;
    // A point code that is not a number becomes 0.
    const int punto = fprincipal->punto_venta.toInt();
    // One read-only snapshot: the sales, the point's name and the company block of one moment.
    data::Connection::ReadingScope lectura(*fdm->Kelvaro, data::Connection::ReadingScope::View::Snapshot);
    m_empresa = printing::CompanyBlock::fromSession();
    bool ok = true;
    m_punto = fdm->Kelvaro
                  ->scalar(QStringLiteral("SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = :punto"),
                           {{QStringLiteral("punto"), punto}}, &ok)
                  .toString();
    // Leaving here keeps m_ventas empty, which SpeedButton1Click treats as nothing to print and
    // nothing to report.
    if (!ok)
        return;
    m_ventas = cash::readRows(
        *fdm->Kelvaro, QStringLiteral("SELECT * FROM RESUMEN_VENTAS_ARTICULO(:fecha, :punto)"),
        {{QStringLiteral("fecha"), dates::fromText(m_fecha)}, {QStringLiteral("punto"), punto}});
}

void Tfinfartvend::SpeedButton1Click()
{
    // There are three cases. Rows read but none gives the message, rows present give the report,
    // and rows never read give neither. All three then close the window.
    if (m_ventas && m_ventas->isEmpty()) {
        ui::Messages::info(QStringLiteral("No hay ventas en este punto."));
    } else if (m_ventas) {
        cash::ReportPrint job;
        job.tido = 150;
        job.prefijo = m_prefijo;
        job.titulo = QStringLiteral("RESUMEN VENTAS ARTICULO DE ") + m_fecha;
        cash::ArticleSalesContext contexto;
        // The totals come from the ARTICULO, IVA, CONSUMO and TOTAL columns of the stored rows.
        contexto.totales =
            cash::ReportTotals::of(*m_ventas, QStringLiteral("ARTICULO"), QStringLiteral("IVA"),
                                   QStringLiteral("CONSUMO"), QStringLiteral("TOTAL"));
        contexto.punto = m_punto;
        // The title carries the working date, while the report's date and time lines carry the
        // moment of printing.
        const QDateTime ahora = Clock::now();
        contexto.fecha = dates::toText(ahora.date());
        contexto.hora = dates::timeText(ahora.time());
        contexto.empresa = m_empresa;
        cash::printReport(job, cash::articleSalesCodes(contexto), *m_ventas);
    }
    close();
}
