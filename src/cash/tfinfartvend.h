#pragma once

#include <optional>

#include "cash/day_report.h"
#include "printing/company_block.h"

// The point's sales of the day by article ("Imprimir ventas por artículo"): one line per article with
// quantity, taxes and total, then the article count and the sums, on the layout of document type 150 of
// the working prefix. The window reads the sales of the working date and point, the point's name and the
// company block once, when it is created.
class Tfinfartvend : public kelvaro::cash::DayReportWindow
{
    Q_OBJECT
public:
    explicit Tfinfartvend(QWidget *parent = nullptr);

    void FormCreate();
    // Prints the sales ("No hay ventas en este punto." without any) and closes the window.
    void SpeedButton1Click() override;

    const std::optional<kelvaro::printing::PrintData> &ventas() const { return m_ventas; }

private:
    QString m_prefijo;
    QString m_fecha;
    QString m_punto;
    kelvaro::printing::CompanyBlock m_empresa;
    std::optional<kelvaro::printing::PrintData> m_ventas;
};
