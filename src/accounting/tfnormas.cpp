/*
 * Edits NIIF norms and their numbered items as a master–detail pair, with the items tied to their
 * norm by NNIF_ID. One item goes back to a caller through the shared fdmcnt fields. FormActivate
 * empties norma_sel and item_norma_sel. Selecciona fills them from the current item row, or
 * empties them, and closes with a result that tells which.
 */
#include "accounting/tfnormas.h"

#include "accounting/tfdmcnt.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"

using kelvaro::ui::Messages;
using kelvaro::ui::RecordModel;

Tfnormas::Tfnormas(QWidget *parent)
    : VentanaDosNiveles(parent)
    , TNorma(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , TNormasdet(new kelvaro::data::Dataset(fdm->Kelvaro, this))
{
    setObjectName(QStringLiteral("fnormas"));
    setWindowTitle(QStringLiteral("Normas NIIF"));
    TNorma->setObjectName(QStringLiteral("TNorma"));
    TNormasdet->setObjectName(QStringLiteral("TNormasdet"));
    TNorma->setCommandText(QStringLiteral("SELECT * FROM NORMAS_NIIF ORDER BY NNIF_ID"));
    TNorma->setUpdateTable(QStringLiteral("NORMAS_NIIF"));
    TNorma->setPacketRecords(0);
    TNormasdet->setCommandText(
        QStringLiteral("SELECT * FROM NORMAS_NIIF_DETALLE ORDER BY NNIF_ID, NNID_ITEM"));
    TNormasdet->setUpdateTable(QStringLiteral("NORMAS_NIIF_DETALLE"));
    TNormasdet->setPacketRecords(0);

    using K = RecordModel::Column::Kind;
    disponga(QStringLiteral("Norma"), TNorma,
             {{QStringLiteral("NNIF_ID"), QStringLiteral("ID"), K::Integer},
              {QStringLiteral("NNIF_NOMBRE"), QStringLiteral("Nombre"), K::Text, 0, false, 60}},
             QStringLiteral("Detalle"), TNormasdet,
             {{QStringLiteral("NNID_ITEM"), QStringLiteral("Item"), K::Integer},
              {QStringLiteral("NNIF_NOMBRE"), QStringLiteral("Nombre"), K::Text, 0, false, 60},
              {QStringLiteral("NNID_TEXTO"), QStringLiteral("Contenido")}},
             QStringLiteral("NNIF_ID"));
    // Both checks run before a row is posted: a norm with no NNIF_ID, or an item with no
    // NNID_ITEM, gets a warning and a false return instead.
    normas()->beforePost = [this] {
        if (TNorma->value(QStringLiteral("NNIF_ID")).isNull()) {
            Messages::warning(QStringLiteral("Debe indicar el número de la norma."));
            return false;
        }
        return true;
    };
    items()->beforePost = [this] {
        if (TNormasdet->value(QStringLiteral("NNID_ITEM")).isNull()) {
            Messages::warning(QStringLiteral("Debe indicar el número del ítem."));
            return false;
        }
        return true;
    };

    // FormCreate.
    fdm->ConfigurarProviders(this);
    resize(512, 382);
    centrada(135);
    abra();
}

void Tfnormas::FormActivate()
{
    // Emptied on every activation so that a choice left from an earlier opening is not read as a
    // new one when the window closes without a selection.
    fdmcnt->norma_sel.clear();
    fdmcnt->item_norma_sel.clear();
}

void Tfnormas::Selecciona()
{
    const QVector<int> filas = items()->shownRows();
    // The current record counts only while it is among the rows the item grid shows; otherwise
    // fila is -1 and nothing is handed back.
    const int fila = filas.contains(TNormasdet->recNo()) ? TNormasdet->recNo() : -1;
    if (fila >= 0) {
        fdmcnt->norma_sel =
            TNormasdet->value(fila, TNormasdet->fieldIndex(QStringLiteral("NNIF_ID"))).toString();
        fdmcnt->item_norma_sel =
            TNormasdet->value(fila, TNormasdet->fieldIndex(QStringLiteral("NNID_ITEM"))).toString();
    } else {
        // A norm without items links nothing.
        fdmcnt->norma_sel.clear();
        fdmcnt->item_norma_sel.clear();
    }
    // Accepted only when an item was handed back, so the caller can tell a link from a cancel by
    // the result alone.
    cerrar(fila >= 0 ? QDialog::Accepted : QDialog::Rejected);
}
