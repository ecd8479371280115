#pragma once

#include <array>

#include "cash/arqueo_rules.h"

class QGridLayout;
class QLabel;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetEditModel;
} // namespace kelvaro::ui

// What the count window and its consultation show alike: the grid of lines and the four totals.
namespace kelvaro::cash {

// The lines' grid over ArqueoStore::CArqueodet: "Denominación", "Cantidad" (#,##0), "Monto" (#,##0.00,
// summed in the footer) and "Observación"; the other columns hidden.
void prepare_lineas(ui::DataGrid *grid, ui::DatasetEditModel *modelo, data::Dataset *lineas);

// The labels of "Dinero contado:", "Total arqueo:", "Diferencia inicial" and "Diferencia neta", in a row
// with their captions.
QGridLayout *fila_totales(const std::array<QLabel *, 4> &valores);
void muestre_totales(const std::array<QLabel *, 4> &valores, const TotalesArqueo &t);

} // namespace kelvaro::cash
