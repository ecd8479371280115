#include "cash/tfcierrevend.h"

#include "cash/day_report_codes.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/types/clock.h"

using namespace kelvaro;

Tfcierrevend::Tfcierrevend(QWidget *parent)
    : DayReportWindow(QStringLiteral("fcierrevend"), QStringLiteral("Imprimir cierre por vendedor"),
                      QStringLiteral("Prepare la impresora y presione Imprimir para generar el cierre"),
                      parent)
{
    FormCreate();
}

void Tfcierrevend::FormCreate()
{
    prepare();
    m_prefijo = fprincipal->prefijo;
    m_fecha_documento = fdm->fecha_documento;
    // One read-only snapshot: the point's totals and every salesperson's line, though the procedure reads
    // them with several statements, are of one moment, even while other tills close sales.
    data::Connection::ReadingScope lectura(*fdm->Kelvaro, data::Connection::ReadingScope::View::Snapshot);
    m_empresa = printing::CompanyBlock::fromSession();
    m_cierre = cash::readRows(
        *fdm->Kelvaro, QStringLiteral("SELECT * FROM CIERRE_FACTURACION_VEND(:fecha, :punto, :prefijo)"),
        {{QStringLiteral("fecha"), dates::fromText(fprincipal->fecha_trabajo)},
         {QStringLiteral("punto"), fprincipal->punto_venta.toInt()},
         {QStringLiteral("prefijo"), m_prefijo}});
}

void Tfcierrevend::SpeedButton1Click()
{
    if (m_cierre) {
        cash::ReportPrint job;
        job.tido = 122;
        job.prefijo = m_prefijo;
        job.titulo = QStringLiteral("CIERRE FACTURACION VENDEDOR DE ") + m_fecha_documento;
        // Each salesperson's line repeats the layout's repeated texts; the totals placed below the lines
        // follow the last one.
        job.opciones.rowGraphics = QStringLiteral("T");
        job.opciones.graphicPictures = true;
        job.opciones.lastRowStepsBack = true;
        job.horizontal = true;
        const printing::DataCodes codes =
            cash::salespersonCloseCodes({m_prefijo, m_fecha_documento, m_empresa});
        cash::printReport(job, codes, *m_cierre);
    }
    close();
}
