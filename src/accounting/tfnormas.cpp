#include "accounting/tfnormas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "accounting/tfdmcnt.h"
#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::core::withoutModifiers;
using kelvaro::ui::Messages;
using kelvaro::ui::RecordGrid;
using kelvaro::ui::RecordModel;
using kelvaro::ui::RecordNavigator;

Tfnormas::Tfnormas(QWidget *parent)
    : VentanaContable(parent)
    , TNorma(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , TNormasdet(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , DBGrid2(new kelvaro::ui::DataGrid)
    , BModificar(boton_de_panel(QStringLiteral("F2:Modificar"), "BModificar"))
    , BSelecciona(boton_de_panel(QStringLiteral("Selecciona"), "BSelecciona"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
{
    setObjectName(QStringLiteral("fnormas"));
    setWindowTitle(QStringLiteral("Normas NIIF"));
    TNorma->setObjectName(QStringLiteral("TNorma"));
    TNormasdet->setObjectName(QStringLiteral("TNormasdet"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    TNorma->setCommandText(QStringLiteral("SELECT * FROM NORMAS_NIIF ORDER BY NNIF_ID"));
    TNorma->setUpdateTable(QStringLiteral("NORMAS_NIIF"));
    TNorma->setPacketRecords(0);
    TNormasdet->setCommandText(
        QStringLiteral("SELECT * FROM NORMAS_NIIF_DETALLE ORDER BY NNIF_ID, NNID_ITEM"));
    TNormasdet->setUpdateTable(QStringLiteral("NORMAS_NIIF_DETALLE"));
    TNormasdet->setPacketRecords(0);

    using K = RecordModel::Column::Kind;
    m_normas =
        new RecordGrid(DBGrid1, TNorma,
                       {{QStringLiteral("NNIF_ID"), QStringLiteral("ID"), K::Integer},
                        {QStringLiteral("NNIF_NOMBRE"), QStringLiteral("Nombre"), K::Text, 0, false, 60}},
                       this);
    m_items =
        new RecordGrid(DBGrid2, TNormasdet,
                       {{QStringLiteral("NNID_ITEM"), QStringLiteral("Item"), K::Integer},
                        {QStringLiteral("NNIF_NOMBRE"), QStringLiteral("Nombre"), K::Text, 0, false, 60},
                        {QStringLiteral("NNID_TEXTO"), QStringLiteral("Contenido")}},
                       this);
    m_items->setRowFilter([this](int fila) {
        const QVariant norma = norma_actual();
        return !norma.isNull() &&
               TNormasdet->value(fila, TNormasdet->fieldIndex(QStringLiteral("NNIF_ID"))).toLongLong() ==
                   norma.toLongLong();
    });
    m_normas->beforePost = [this] {
        if (TNorma->value(QStringLiteral("NNIF_ID")).isNull()) {
            Messages::warning(QStringLiteral("Debe indicar el número de la norma."));
            return false;
        }
        return true;
    };
    m_items->beforePost = [this] {
        if (TNormasdet->value(QStringLiteral("NNID_ITEM")).isNull()) {
            Messages::warning(QStringLiteral("Debe indicar el número del ítem."));
            return false;
        }
        return true;
    };
    // A new item belongs to the norm in view; a norm not yet stored has none.
    m_items->newRow = [this] { TNormasdet->setValue(QStringLiteral("NNIF_ID"), norma_actual()); };
    m_normas->moved = [this](int) { m_items->refilter(); };
    connect(TNorma, &kelvaro::data::Dataset::rowsChanged, this, [this] { m_items->refilter(); });

    auto *separador = new QSplitter(Qt::Vertical);
    separador->addWidget(grilla_con_navegador(QStringLiteral("Norma"), DBGrid1, m_normas));
    separador->addWidget(grilla_con_navegador(QStringLiteral("Detalle"), DBGrid2, m_items));
    for (kelvaro::ui::DataGrid *g : {DBGrid1, DBGrid2})
        g->horizontalHeader()->setStretchLastSection(true);
    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    fila->addStretch(1);
    for (QPushButton *b : {BModificar, BSelecciona, BSalir})
        fila->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(separador, 1);
    layout->addWidget(botones);

    connect(BModificar, &QPushButton::clicked, this, &Tfnormas::Modificar);
    connect(BSelecciona, &QPushButton::clicked, this, &Tfnormas::Selecciona);
    connect(BSalir, &QPushButton::clicked, this, [this] { cerrar(); });

    // FormCreate.
    fdm->ConfigurarProviders(this);
    kelvaro::core::pinte_panel(botones, fdm->color_ventana);
    resize(512, 382);
    centrada(135);
    TNorma->open();
    TNormasdet->open();
    if (!TNorma->isEmpty())
        m_normas->setCurrentRow(0);
    m_items->refilter();
}

QVariant Tfnormas::norma_actual() const
{
    const int fila = TNorma->recNo();
    if (fila < 0 || TNorma->isEmpty())
        return {};
    return TNorma->state() == kelvaro::data::Dataset::State::Edit
               ? TNorma->value(QStringLiteral("NNIF_ID"))
               : TNorma->value(fila, TNorma->fieldIndex(QStringLiteral("NNIF_ID")));
}

void Tfnormas::FormActivate()
{
    fdmcnt->norma_sel.clear();
    fdmcnt->item_norma_sel.clear();
}

bool Tfnormas::Modificar()
{
    if (!m_normas->post() || !m_items->post())
        return false;
    if (!grabe(TNorma, TNormasdet))
        return false; // the window stays with the user's edits
    cerrar();
    return true;
}

void Tfnormas::Selecciona()
{
    const QVector<int> filas = m_items->shownRows();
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
    cerrar(fila >= 0 ? QDialog::Accepted : QDialog::Rejected);
}

bool Tfnormas::FormCloseQuery()
{
    m_normas->cancel();
    m_items->cancel();
    TNorma->cancelUpdates();
    TNormasdet->cancelUpdates();
    return true;
}

void Tfnormas::keyPressEvent(QKeyEvent *e)
{
    if (withoutModifiers(e)) {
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
    VentanaContable::keyPressEvent(e);
}
