/*
 * Shows every cash register with its cashier in a read-only, sortable grid; F5 creates one, F4
 * modifies the selected one, F3 deletes it and Esc closes the window. relea reopens CCajas and
 * puts the selection back on the register that was current, matched by id. It runs at creation,
 * after a delete, and as the callback given to ubique_centrada on show. New and modify windows go
 * through abra; the modify window receives the register id through fdmcja->caja_modificar.
 */
#include "cash/tfcaja.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmcja.h"
#include "cash/tfmodcaja.h"
#include "cash/tfnvacaja.h"
#include "core/document_window.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"

using namespace kelvaro;
using Kind = ui::RecordModel::Column::Kind;

namespace {

// Shared refusal text for creating and deleting without the access right.
const QString sin_derecho =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

// Shows a window of the register list: inside the frame, or alone when there is none.
void abra(FichaCaja *w)
{
    // abra takes ownership of the window: one that did not open is deleted here, so callers must
    // not use the pointer afterwards.
    if (!w->abierta()) {
        delete w;
        return;
    }
    if (fprincipal)
        fprincipal->abrir_documento(w);
    else
        w->show();
}

} // namespace

Tfcaja::Tfcaja(QWidget *parent)
    : QWidget(parent)
    , CCajas(
          crear_dataset(this, "CCajas",
                        QStringLiteral("SELECT C.CAJA_ID, C.CAJA_NOMBRE, CJ.CAJE_NOMBRE, C.CAJA_ACTIVA, "
                                       "C.CAJA_PREDET, C.CAJA_PREAR FROM CAJAS C LEFT OUTER JOIN CAJEROS CJ "
                                       "ON (C.CAJE_ID = CJ.CAJE_ID) ORDER BY C.CAJA_ID")))
    , DBGrid1(new ui::DataGrid)
    , modelo(new ui::RecordModel(CCajas,
                                 {{QStringLiteral("CAJA_ID"), QStringLiteral("Cód."), Kind::Integer},
                                  {QStringLiteral("CAJA_NOMBRE"), QStringLiteral("Nombre")},
                                  {QStringLiteral("CAJE_NOMBRE"), QStringLiteral("Cajero")},
                                  {QStringLiteral("CAJA_ACTIVA"), QStringLiteral("Activa"), Kind::Flag},
                                  {QStringLiteral("CAJA_PREDET"), QStringLiteral("Pred."), Kind::Flag},
                                  {QStringLiteral("CAJA_PREAR"), QStringLiteral("Pref.Arq.")}},
                                 this))
    , BSalir(new QPushButton(QStringLiteral("Esc:Salir")))
    , BModificar(new QPushButton(QStringLiteral("F4:Modificar")))
    , BAnular(new QPushButton(QStringLiteral("F3:Anular")))
    , BNueva(new QPushButton(QStringLiteral("F5:Nueva")))
{
    setObjectName(QStringLiteral("fcaja"));
    setWindowTitle(QStringLiteral("Cajas"));
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo->setReadOnly(true);
    DBGrid1->setSourceModel(modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting lets view rows differ from dataset rows, which is why caja_actual and relea map
    // through the proxy.
    DBGrid1->setSortingEnabled(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The grid holds the focus, so its key presses are sent to tecla through the event filter.
    DBGrid1->installEventFilter(this);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    for (QPushButton *b : {BSalir, BModificar, BAnular, BNueva}) {
        b->setObjectName(b == BSalir       ? QStringLiteral("BSalir")
                         : b == BModificar ? QStringLiteral("BModificar")
                         : b == BAnular    ? QStringLiteral("BAnular")
                                           : QStringLiteral("BNueva"));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(DBGrid1);
    layout->addWidget(botones);
    connect(BSalir, &QPushButton::clicked, this, [this] { core::cierre_documento(this); });
    connect(BModificar, &QPushButton::clicked, this, &Tfcaja::BModificarClick);
    connect(BAnular, &QPushButton::clicked, this, &Tfcaja::BAnularClick);
    connect(BNueva, &QPushButton::clicked, this, &Tfcaja::BNuevaClick);
    FormCreate();
}

void Tfcaja::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    setFixedSize(491, 247);
    relea();
}

void Tfcaja::relea()
{
    // The id must be read before close, because caja_actual returns 0 while the dataset is closed.
    const int antes = caja_actual();
    CCajas->close();
    CCajas->setPacketRecords(0);
    CCajas->open();
    modelo->reload();
    // fila stays 0 when the old id is no longer listed or nothing was current. For example, if
    // register 3 was current and has just been deleted, the first row is selected.
    int fila = 0;
    for (int i = 0; i < CCajas->recordCount(); ++i)
        if (CCajas->value(i, 0).toInt() == antes)
            fila = i;
    // An empty list sets no index.
    if (CCajas->recordCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->proxy()->mapFromSource(modelo->index(fila, 0)));
}

int Tfcaja::caja_actual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || !CCajas->isOpen())
        return 0;
    // Column 0 is CAJA_ID, the first field of the SELECT.
    return CCajas->value(DBGrid1->proxy()->mapToSource(i).row(), 0).toInt();
}

void Tfcaja::BNuevaClick()
{
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 0)) {
        ui::Messages::error(sin_derecho);
        return;
    }
    abra(new Tfnvacaja);
}

void Tfcaja::BModificarClick()
{
    const int caja = caja_actual();
    // The method stops only when no register is current and the list is empty.
    if (caja == 0 && CCajas->isEmpty())
        return;
    // The id reaches Tfmodcaja through fdmcja and is set before the window is built.
    fdmcja->caja_modificar = QString::number(caja);
    abra(new Tfmodcaja);
}

void Tfcaja::BAnularClick()
{
    // Access right 2 of CAJA is required for deletion.
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 2)) {
        ui::Messages::error(sin_derecho);
        return;
    }
    if (CCajas->isEmpty() || !DBGrid1->currentIndex().isValid())
        return;
    const int caja = caja_actual();
    // The confirmation names the register's id.
    if (!ui::Messages::confirm(QStringLiteral("Desea borrar definitivamente la caja %1 ?").arg(caja)))
        return;
    // A register that a point, a document or a count still names is refused by the database's keys.
    data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
        // The delete is bound to the :caja parameter and runs on the transaction that runUnit
        // supplies.
        return fdm->Kelvaro->exec(QStringLiteral("DELETE FROM CAJAS WHERE CAJA_ID = :caja"),
                                  {{QStringLiteral("caja"), caja}}, &tx);
    });
    // The list is read again whether or not the delete succeeded. If the register is gone, the
    // selection falls back to the first row.
    relea();
}

void Tfcaja::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // relea is passed to ubique_centrada as the callback, along with the window and its position
    // values.
    core::ubique_centrada(this, 125, 120, [this] { relea(); });
}

bool Tfcaja::tecla(QKeyEvent *e)
{
    // Any Shift, Ctrl or Alt combination is left to normal handling.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_F5:
        BNuevaClick();
        return true;
    case Qt::Key_F4:
        BModificarClick();
        return true;
    case Qt::Key_F3:
        BAnularClick();
        return true;
    case Qt::Key_Escape:
        core::cierre_documento(this);
        return true;
    default:
        return false;
    }
}

void Tfcaja::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfcaja::eventFilter(QObject *watched, QEvent *e)
{
    // Only key presses from the grid are handled here; every other event goes to the default
    // filter.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}
