/*
 * Runs the life cycle that the accounting windows share, and the two-grid catalogue window. abrir
 * decides where a window lives: a document of the frame, a dialog over a modal window already
 * open, or a plain window of its own. elegir and cerrar keep the modal flag, which makes closing
 * end the dialog's exec with a result. The placement rules only store a rectangle, which is
 * applied to the frame's sub-window at the first show; FormActivate is wired to activation at that
 * same moment. VentanaDosNiveles ties its detail grid to the catalogue's row in view through the
 * key column they share, and stores both through grabe.
 */
#include "accounting/accounting_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

VentanaContable::VentanaContable(QWidget *parent)
    : QDialog(parent)
{
    // A document window keeps its frame's title bar; as a dialog it gets one of its own.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void VentanaContable::abrir(VentanaContable *w)
{
    if (!w)
        return;
    if (!w->abierta()) {
        w->deleteLater();
        return;
    }
    // On this path abrir blocks. elegir runs the window as a modal dialog parented to the active
    // modal widget, and the window is deleted once that returns, so WA_DeleteOnClose is never set
    // here.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // Under a modal window (the posting review) a document window could not be reached: it shows
        // as a dialog over it, as the new account the review asked to create.
        w->setParent(modal, Qt::Dialog);
        w->elegir();
        delete w;
        return;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (fprincipal && fprincipal->mdiArea()) {
        QMdiSubWindow *sub = fprincipal->mdiArea()->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        fprincipal->mdiArea()->setActiveSubWindow(sub);
        fprincipal->actualice_menu_ventana();
        return;
    }
    w->show();
}

int VentanaContable::elegir()
{
    // m_modal is true only while Modal::exec runs. cerrar and closeEvent read it to end that exec
    // through QDialog::done.
    m_modal = true;
    const int r = kelvaro::ui::Modal::exec(this);
    m_modal = false;
    return r;
}

void VentanaContable::cerrar(int resultado)
{
    // The result is set first so that it is kept whichever path then closes the window.
    setResult(resultado);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->close();
        return;
    }
    // As a modal dialog the close query and FormClose run here, and done ends the exec; a refused
    // query leaves the dialog open. Outside both cases, close() goes through closeEvent.
    if (m_modal) {
        if (FormCloseQuery()) {
            FormClose();
            QDialog::done(resultado);
        }
        return;
    }
    close();
}

bool VentanaContable::grabe(kelvaro::data::Dataset *maestro, kelvaro::data::Dataset *detalle)
{
    using kelvaro::data::Dataset;
    // StopAtFirstError stops each applyUpdates at its first failing row. Any nonzero return counts
    // as failure and returns false before the later steps run. For example, when deleting a detail
    // fails, the catalogue's changes are never sent.
    const auto modo = Dataset::ApplyMode::StopAtFirstError;
    return kelvaro::data::runUnit(*maestro->connection(), [&](kelvaro::data::Transaction &tx) {
        if (detalle && detalle->applyUpdates(tx, modo, Dataset::Changes::Deletions) != 0)
            return false;
        if (maestro->applyUpdates(tx, modo) != 0)
            return false;
        return !detalle || detalle->applyUpdates(tx, modo, Dataset::Changes::Others) == 0;
    });
}

void VentanaContable::en_cascada(int margen)
{
    if (!fprincipal || !fprincipal->mdiArea())
        return;
    const QSize area = fprincipal->mdiArea()->size();
    // n is the number of document windows already open. Each one shifts the window 6 right and 8
    // down and shrinks it by as much. Example: n = 2, an area of 1000x700 and margen 20 give
    // QRect(12, 16, 968, 544), because 700 - 16 - 140 = 544. Only the size is applied now; the
    // position waits for the first show.
    const int n = fprincipal->ventanas_documento();
    m_geometria = QRect(6 * n, 8 * n, area.width() - 6 * n - margen, area.height() - 8 * n - 140);
    resize(m_geometria.size());
}

void VentanaContable::centrada(int margen_izquierdo, int margen_superior)
{
    if (!fprincipal || !fprincipal->mdiArea())
        return;
    const QSize area = fprincipal->mdiArea()->size();
    // Keeps the current size and stores only the centred position, rounded up. Example: an area of
    // 1001x700, a window of 400x300 and margins of 10 and 140 give x = ceil(591 / 2.0) = 296 and y
    // = ceil(260 / 2.0) = 130.
    m_geometria =
        QRect(int(std::ceil((area.width() - width() - margen_izquierdo) / 2.0)),
              int(std::ceil((area.height() - height() - margen_superior) / 2.0)), width(), height());
}

void VentanaContable::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_ubicada limits the placement and the connection below to the first show. Later shows skip
    // them, so FormActivate is never connected twice.
    if (m_ubicada)
        return;
    m_ubicada = true;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub) {
        // As a dialog of its own the window system activates it.
        return;
    }
    // The rectangle is invalid when no placement rule stored one, and then the sub-window keeps
    // the size the frame gave it.
    if (m_geometria.isValid()) {
        // The frame's window border is around the window: its outer size is what the rules place.
        sub->move(m_geometria.topLeft());
        // Example: a sub-window of 420x330 around a 400x300 window adds 20x30 to the stored size.
        sub->resize(m_geometria.size() + (sub->size() - size()));
    }
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                // Only a change from inactive to active runs FormActivate; state changes that keep
                // the window active do not run it again.
                if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                    FormActivate();
            });
    // Queued, so that the first FormActivate runs after the show has finished.
    QMetaObject::invokeMethod(this, &VentanaContable::FormActivate, Qt::QueuedConnection);
}

bool VentanaContable::event(QEvent *e)
{
    // A framed window learns of activation from its sub-window's state change. Only a window
    // outside a frame uses WindowActivate, so the two paths do not overlap.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        FormActivate();
    return QDialog::event(e);
}

void VentanaContable::closeEvent(QCloseEvent *e)
{
    // A refused close query keeps the window open, whichever way the close came.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    // A dialog closed by its frame's button ends like any other way out.
    if (m_modal)
        QDialog::done(result());
}

void VentanaContable::keyPressEvent(QKeyEvent *e)
{
    // Enter moves to the next field (never a default button); Esc is the window's own.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        tecla_escape();
        return;
    }
    // Other keys go to QWidget rather than QDialog, so QDialog's own Enter and Esc handling never
    // runs.
    QWidget::keyPressEvent(e);
}

QPushButton *boton_de_panel(const QString &texto, const char *nombre)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nombre));
    // Without auto-default, Enter in a field cannot press the button. Without focus, clicking it
    // leaves the focus where it was.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget *grilla_con_navegador(const QString &titulo, kelvaro::ui::DataGrid *grid,
                              kelvaro::ui::RecordGrid *filas)
{
    using kelvaro::ui::RecordNavigator;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(titulo));
    v->addWidget(grid, 1);
    v->addWidget(new RecordNavigator(filas, RecordNavigator::moves() | RecordNavigator::Button::Insert |
                                                RecordNavigator::Button::Delete));
    grid->verticalHeader()->hide();
    // The first two columns start at fixed widths of 60 and 170 pixels, in both the catalogue and
    // the detail grid.
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(1, 170);
    return w;
}

// ---- a catalogue and its details ------------------------------------------------------------------------

VentanaDosNiveles::VentanaDosNiveles(QWidget *parent)
    : VentanaContable(parent)
    , DBGrid1(new kelvaro::ui::DataGrid)
    , DBGrid2(new kelvaro::ui::DataGrid)
    , BModificar(boton_de_panel(QStringLiteral("F2:Modificar"), "BModificar"))
    , BSelecciona(boton_de_panel(QStringLiteral("Selecciona"), "BSelecciona"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
{
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
}

void VentanaDosNiveles::disponga(const QString &titulo_maestro, kelvaro::data::Dataset *maestro,
                                 Columnas columnas_maestro, const QString &titulo_detalle,
                                 kelvaro::data::Dataset *detalle, Columnas columnas_detalle,
                                 const QString &llave, QWidget *izquierda)
{
    using kelvaro::ui::RecordGrid;
    m_llave = llave;
    m_maestro = new RecordGrid(DBGrid1, maestro, std::move(columnas_maestro), this);
    m_detalle = new RecordGrid(DBGrid2, detalle, std::move(columnas_detalle), this);
    // A detail row shows only when its llave column, compared as text, equals the key of the
    // catalogue's row in view and detalle_visible allows it. With no row in view the key is null,
    // and no detail shows.
    m_detalle->setRowFilter([this, detalle](int fila) {
        const QVariant k = llave_actual();
        return !k.isNull() && detalle->value(fila, detalle->fieldIndex(m_llave)).toString() == k.toString() &&
               detalle_visible(fila);
    });
    // A new detail belongs to the row in view; the details shown follow it, also when rows come or go.
    m_detalle->newRow = [this, detalle] { detalle->setValue(m_llave, llave_actual()); };
    m_maestro->moved = [this](int) { m_detalle->refilter(); };
    connect(maestro, &kelvaro::data::Dataset::rowsChanged, this, [this] { m_detalle->refilter(); });

    auto *separador = new QSplitter(Qt::Vertical);
    separador->addWidget(grilla_con_navegador(titulo_maestro, DBGrid1, m_maestro));
    separador->addWidget(grilla_con_navegador(titulo_detalle, DBGrid2, m_detalle));
    for (kelvaro::ui::DataGrid *g : {DBGrid1, DBGrid2})
        g->horizontalHeader()->setStretchLastSection(true);
    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    if (izquierda)
        fila->addWidget(izquierda, 1);
    else
        fila->addStretch(1);
    for (QPushButton *b : {BModificar, BSelecciona, BSalir})
        fila->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(separador, 1);
    layout->addWidget(botones);
    // fdm is dereferenced here, so the data module must exist before disponga runs.
    kelvaro::core::pinte_panel(botones, fdm->color_ventana);

    connect(BModificar, &QPushButton::clicked, this, &VentanaDosNiveles::Modificar);
    connect(BSelecciona, &QPushButton::clicked, this, &VentanaDosNiveles::Selecciona);
    connect(BSalir, &QPushButton::clicked, this, &VentanaDosNiveles::tecla_escape);
}

void VentanaDosNiveles::abra()
{
    // Both datasets open before row 0 becomes current. The final refilter also covers an empty
    // catalogue: no row is set there, the key is null and no detail shows.
    m_maestro->dataset()->open();
    m_detalle->dataset()->open();
    if (!m_maestro->dataset()->isEmpty())
        m_maestro->setCurrentRow(0);
    m_detalle->refilter();
}

QVariant VentanaDosNiveles::llave_actual() const
{
    const kelvaro::data::Dataset *d = m_maestro->dataset();
    const int fila = d->recNo();
    if (fila < 0 || d->isEmpty())
        return {};
    // The row being typed shows what is being typed.
    return d->state() == kelvaro::data::Dataset::State::Edit ? d->value(m_llave)
                                                             : d->value(fila, d->fieldIndex(m_llave));
}

bool VentanaDosNiveles::Modificar()
{
    // The rows in edit are posted in order. A refused catalogue row stops before the detail is
    // posted, and puede_grabar is asked only when both posted.
    if (!m_maestro->post() || !m_detalle->post() || !puede_grabar())
        return false;
    if (!grabe(m_maestro->dataset(), m_detalle->dataset()))
        return false; // the window stays with the user's edits
    // Closes with the default Rejected result, even after storing.
    cerrar();
    return true;
}

bool VentanaDosNiveles::FormCloseQuery()
{
    // Whatever was not stored is dropped.
    m_maestro->cancel();
    // The row in edit is cancelled first, then cancelUpdates drops the pending changes of both
    // datasets. The query never refuses, so unstored edits cannot block any way out.
    m_detalle->cancel();
    m_maestro->dataset()->cancelUpdates();
    m_detalle->dataset()->cancelUpdates();
    return true;
}

void VentanaDosNiveles::keyPressEvent(QKeyEvent *e)
{
    if (kelvaro::core::withoutModifiers(e)) {
        switch (e->key()) {
        case Qt::Key_F2:
            Modificar();
            return;
        case Qt::Key_F12:
            (DBGrid1->hasFocus() ? DBGrid2 : DBGrid1)->setFocus();
            return;
        default:
            break;
        }
    }
    // Other keys, and F2 or F12 with a modifier, fall through to the base window's Enter and Esc
    // handling.
    VentanaContable::keyPressEvent(e);
}
