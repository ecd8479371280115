#pragma once

#include <optional>

#include "cash/day_report.h"

// The returns of the point's day ("Imprimir detalle devoluciones"): one line per returned line with the
// item count and the sums, on the layout of document type 121 of the working prefix. The window reads the
// returns of the working date and point once, when it is created.
class Tfinfodev : public kelvaro::cash::DayReportWindow
{
    Q_OBJECT
public:
    explicit Tfinfodev(QWidget *parent = nullptr);

    void FormCreate();
    // Prints the returns ("No hay devoluciones en este punto." without any) and closes the window.
    void SpeedButton1Click() override;

    const std::optional<kelvaro::printing::PrintData> &devoluciones() const { return m_devoluciones; }

private:
    QString m_prefijo;
    QString m_fecha;
    std::optional<kelvaro::printing::PrintData> m_devoluciones;
};
