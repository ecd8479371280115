/*
 * Builds and fills the parts a cash count view shares: prepare_lineas sets up the lines' grid over
 * a dataset through an edit model, fila_totales lays four value labels out beside their captions,
 * and muestre_totales writes a TotalesArqueo into those same labels. The same four-label array
 * goes to both functions, so its order (counted money, count total, initial difference, net
 * difference) has to match the captions and the amounts.
 */
#include "cash/arqueo_vista.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>

#include "platform/data/dataset.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"

namespace kelvaro::cash {

void prepare_lineas(ui::DataGrid *grid, ui::DatasetEditModel *modelo, data::Dataset *lineas)
{
    modelo->setTitle(QStringLiteral("DENO_NOMBRE"), QStringLiteral("Denominación"));
    modelo->setTitle(QStringLiteral("ARQD_CANT"), QStringLiteral("Cantidad"));
    modelo->setTitle(QStringLiteral("ARQD_TOTAL"), QStringLiteral("Monto"));
    modelo->setTitle(QStringLiteral("ARQD_OBS"), QStringLiteral("Observación"));
    modelo->setNumeric(QStringLiteral("ARQD_CANT"), 0, true);
    modelo->setNumeric(QStringLiteral("ARQD_TOTAL"), 2, true);
    grid->setSourceModel(modelo);
    grid->setItemDelegate(new ui::TextCellDelegate(grid));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each hidden column is found by field name in lineas, while the grid shows modelo, so these
    // columns are right only while the model keeps the dataset's field order.
    for (const char *oculta :
         {"ARQC_ID", "ARQD_ITEM", "DENO_ID", "ARQD_MONTO", "ARQD_ANULADO", "ARQD_TRANSMIT"})
        grid->setColumnHidden(lineas->fieldIndex(QLatin1String(oculta)), true);
    grid->setColumnWidth(0, 220);
    grid->setFooterSum(lineas->fieldIndex(QStringLiteral("ARQD_TOTAL")), 2, true);
}

QGridLayout *fila_totales(const std::array<QLabel *, 4> &valores)
{
    static const char *const titulos[] = {"Dinero contado:", "Total arqueo:", "Diferencia inicial",
                                          "Diferencia neta"};
    auto *fila = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        valores[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valores[i]->setMinimumWidth(110);
        valores[i]->setFrameShape(QFrame::StyledPanel);
        // Caption i goes in grid column 2i and its value in 2i+1, so the four pairs share one row:
        // captions at 0, 2, 4 and 6, values at 1, 3, 5 and 7.
        fila->addWidget(new QLabel(QString::fromUtf8(titulos[i])), 0, 2 * i);
        fila->addWidget(valores[i], 0, 2 * i + 1);
    }
    return fila;
}

void muestre_totales(const std::array<QLabel *, 4> &valores, const TotalesArqueo &t)
{
    const NumberFormat formato = NumberFormat::system();
    // The amounts are listed in the same order as the captions of fila_totales, so label i gets
    // the amount that matches its caption.
    const Money montos[] = {t.contado, t.total, t.diferencia_inicial, t.diferencia_neta};
    for (int i = 0; i < 4; ++i)
        valores[i]->setText(formato.number(montos[i], 2));
}

} // namespace kelvaro::cash
