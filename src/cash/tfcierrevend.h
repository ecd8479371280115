#pragma once

#include <optional>

#include "cash/day_report.h"
#include "printing/company_block.h"

// The close of the point's day by salesperson ("Imprimir cierre por vendedor"): one line per salesperson
// with the point's totals in the header and the closing part, on the layout of document type 122 of the
// working prefix. The command hands the working date over in Tfdm::fecha_documento; the window reads the
// close of the working date, point and prefix once, when it is created.
class Tfcierrevend : public kelvaro::cash::DayReportWindow
{
    Q_OBJECT
public:
    explicit Tfcierrevend(QWidget *parent = nullptr);

    void FormCreate();
    // Prints the close and closes the window, whether or not there was a layout.
    void SpeedButton1Click() override;

    // The rows read when the window was created; nullopt when the read failed.
    const std::optional<kelvaro::printing::PrintData> &cierre() const { return m_cierre; }

private:
    QString m_prefijo;
    QString m_fecha_documento;
    kelvaro::printing::CompanyBlock m_empresa;
    std::optional<kelvaro::printing::PrintData> m_cierre;
};
