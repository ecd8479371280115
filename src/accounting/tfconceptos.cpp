/*
 * Edits the accounting concepts in a single grid over one dataset and lets the user pick one of
 * them. Edits stay pending in the dataset until Grabar posts the current row and passes the
 * dataset to grabe, closing the window only when both succeed. Seleccionar posts, writes the
 * current code into fdmcnt->concepto_sel and closes. FormCloseQuery drops the row being edited and
 * every pending change, so leaving without F2 stores nothing. keyPressEvent maps unmodified F2 and
 * Enter to these two commands.
 */
#include "accounting/tfconceptos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmcnt.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::core::withoutModifiers;
using kelvaro::ui::RecordGrid;
using kelvaro::ui::RecordModel;
using kelvaro::ui::RecordNavigator;

Tfconceptos::Tfconceptos(QWidget *parent)
    : VentanaContable(parent)
    , CConcepto(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , BGrabar(boton_de_panel(QStringLiteral("F2: Grabar"), "BGrabar"))
    , BSeleccionar(boton_de_panel(QStringLiteral("Seleccionar"), "BSeleccionar"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
{
    setObjectName(QStringLiteral("fconceptos"));
    setWindowTitle(QStringLiteral("Conceptos"));
    CConcepto->setObjectName(QStringLiteral("CConcepto"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    CConcepto->setCommandText(QStringLiteral("select * from concepto_contable order by conc_cod"));
    CConcepto->setUpdateTable(QStringLiteral("CONCEPTO_CONTABLE"));
    CConcepto->setPacketRecords(0);
    using K = RecordModel::Column::Kind;
    m_conceptos = new RecordGrid(
        DBGrid1, CConcepto,
        {{QStringLiteral("CONC_COD"), QStringLiteral("Código"), K::Text, 0, false, 4},
         {QStringLiteral("CONC_NOMBRE"), QStringLiteral("Descripción"), K::Text, 0, false, 60}},
        this);
    // A row without code never reaches the pending changes: it goes away without a word.
    m_conceptos->beforePost = [this] {
        // A code of only spaces counts as empty; the row is cancelled and true is returned, so no
        // warning appears and nothing is refused.
        if (CConcepto->text(QStringLiteral("CONC_COD")).trimmed().isEmpty())
            m_conceptos->cancel();
        return true;
    };
    // Enter chooses the concept.
    m_conceptos->setEnterMovesOn(false);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->verticalHeader()->hide();
    // The last column, the description, takes the width left over by the code.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(panel);
    for (QPushButton *b : {BGrabar, BSeleccionar, BSalir})
        fila->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(
        new RecordNavigator(m_conceptos, RecordNavigator::moves() | RecordNavigator::Button::Insert |
                                             RecordNavigator::Button::Delete | RecordNavigator::Button::Post |
                                             RecordNavigator::Button::Cancel));
    // The buttons and the F2/Enter keys in keyPressEvent lead to the same methods.
    connect(BGrabar, &QPushButton::clicked, this, &Tfconceptos::Grabar);
    connect(BSeleccionar, &QPushButton::clicked, this, &Tfconceptos::Seleccionar);
    connect(BSalir, &QPushButton::clicked, this, [this] { cerrar(); });

    // FormCreate.
    fdm->ConfigurarProviders(this);
    fdm->solo_consulta = false;
    kelvaro::core::pinte_panel(panel, fdm->color_ventana);
    applyListSearchTimeout();
    CConcepto->open();
    resize(270, 201);
    centrada(125);
    // On an empty table no row is made current, and Seleccionar then hands back an empty code.
    if (!CConcepto->isEmpty())
        m_conceptos->setCurrentRow(0);
}

bool Tfconceptos::Grabar()
{
    // A refused post stops here, leaving the window open with its edits.
    if (!m_conceptos->post())
        return false;
    // When grabe fails, the window and its pending edits stay, as the header states.
    if (!grabe(CConcepto))
        return false;
    cerrar();
    return true;
}

void Tfconceptos::Seleccionar()
{
    m_conceptos->post();
    // With no current record (recNo below 0) or an empty table the hand-over field is set to an
    // empty string.
    const int fila = CConcepto->recNo();
    fdmcnt->concepto_sel =
        fila < 0 || CConcepto->isEmpty()
            ? QString()
            : CConcepto->value(fila, CConcepto->fieldIndex(QStringLiteral("CONC_COD"))).toString();
    cerrar();
}

bool Tfconceptos::FormCloseQuery()
{
    // The row being edited is cancelled first, then the dataset's pending changes are dropped; the
    // close is never refused.
    m_conceptos->cancel();
    CConcepto->cancelUpdates();
    return true;
}

void Tfconceptos::keyPressEvent(QKeyEvent *e)
{
    // Keys pressed with a modifier skip both shortcuts and go to the base handler.
    if (withoutModifiers(e)) {
        switch (e->key()) {
        case Qt::Key_F2:
            Grabar();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Seleccionar();
            return;
        default:
            break;
        }
    }
    // Every other key, and F2 or Enter with a modifier, goes to VentanaContable.
    VentanaContable::keyPressEvent(e);
}
