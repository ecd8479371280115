/*
 * A window that lists the NIIF norm items linked to one account and shows the text of the selected
 * item. It links and unlinks items. The account is taken from fdmcnt->cuenta_consulta when the
 * window is built. cargue reruns the link query for that account and selects the first row.
 * muestre_texto follows the grid's current row. Nuevo opens the norms window, and FormActivate
 * links the item left in norma_sel and item_norma_sel. Both linking and unlinking write straight
 * to cuentas_niif_norma and then reload through cargue.
 */
#include "accounting/tfnormacuenta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmcnt.h"
#include "accounting/tfnormas.h"
#include "core/list_window.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_filter_bar.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::ui::Messages;
using kelvaro::ui::RecordModel;
using kelvaro::ui::RecordNavigator;

Tfnormacuenta::Tfnormacuenta(QWidget *parent)
    : VentanaContable(parent)
    , QNormacta(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , ECuenta(new QLineEdit)
    , ENombre(new QLineEdit)
    , CBFiltros(new QCheckBox(QStringLiteral("Habilitar filtros")))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , Filtros(new kelvaro::ui::GridFilterBar(DBGrid1))
    , MTexto(new QPlainTextEdit)
    , BNuevo(boton_de_panel(QStringLiteral("F5: Nuevo"), "BNuevo"))
    , BEliminar(boton_de_panel(QStringLiteral("F3:Eliminar"), "BEliminar"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
{
    setObjectName(QStringLiteral("fnormacuenta"));
    setWindowTitle(QStringLiteral("Normatividad asociada a la cuenta"));
    QNormacta->setObjectName(QStringLiteral("QNormacta"));
    ECuenta->setObjectName(QStringLiteral("ECuenta"));
    ENombre->setObjectName(QStringLiteral("ENombre"));
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    MTexto->setObjectName(QStringLiteral("MTexto"));
    ECuenta->setEnabled(false);
    ENombre->setEnabled(false);
    MTexto->setReadOnly(true);
    // Joins each link of the account with its norm detail to get the norm name and text, ordered
    // by norm and then item, so an account's items of one norm stay together.
    QNormacta->setCommandText(QStringLiteral(
        "select n.nnif_nombre, n.nnid_texto, c.nnif_id, c.nnid_item from normas_niif_detalle n, "
        "cuentas_niif_norma c where c.nnif_id = n.nnif_id and c.nnid_item = n.nnid_item and "
        "c.cuen_cod = :cuenta order by c.nnif_id, c.nnid_item"));
    QNormacta->setPacketRecords(0);
    // Read-only model over QNormacta that titles NNIF_NOMBRE as "Normatividad".
    m_modelo =
        new RecordModel(QNormacta, {{QStringLiteral("NNIF_NOMBRE"), QStringLiteral("Normatividad")}}, this);
    m_modelo->setReadOnly(true);
    DBGrid1->setSourceModel(m_modelo);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    kelvaro::ui::GridPopupMenu::Settings menu;
    menu.exportName = QStringLiteral("NormasNIIF");
    menu.reportTitle = windowTitle();
    m_menu = new kelvaro::ui::GridPopupMenu(this, menu);
    m_menu->attach(DBGrid1);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Cuenta:")));
    arriba->addWidget(ECuenta);
    arriba->addWidget(ENombre, 1);
    arriba->addWidget(CBFiltros);
    auto *nav =
        new RecordNavigator(DBGrid1, nullptr, RecordNavigator::moves() | RecordNavigator::Button::Refresh);
    // The navigator's refresh reruns the query instead of only repainting, so links added
    // elsewhere appear.
    nav->refresh = [this] { cargue(); };
    auto *botones = new QHBoxLayout;
    botones->addWidget(nav);
    botones->addStretch(1);
    for (QPushButton *b : {BNuevo, BEliminar, BSalir})
        botones->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(arriba);
    layout->addWidget(Filtros);
    layout->addWidget(DBGrid1, 2);
    layout->addWidget(MTexto, 1);
    layout->addLayout(botones);

    connect(CBFiltros, &QCheckBox::toggled, Filtros, &kelvaro::ui::GridFilterBar::setEnabledFilters);
    // Moving the current row refreshes the text box below the grid.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { muestre_texto(); });
    connect(BNuevo, &QPushButton::clicked, this, &Tfnormacuenta::Nuevo);
    connect(BEliminar, &QPushButton::clicked, this, &Tfnormacuenta::Eliminar);
    connect(BSalir, &QPushButton::clicked, this, [this] { cerrar(); });

    // FormCreate.
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    resize(780, 425);
    centrada(135);
    // The account is copied once at construction, so later changes to cuenta_consulta do not
    // retarget an open window.
    m_cuenta = fdmcnt->cuenta_consulta;
    ECuenta->setText(m_cuenta);
    // The name comes from the NIIF chart; an unknown account shows an empty name.
    ENombre->setText(fdmcnt->nom_cuenta_niif(m_cuenta));
    cargue();
}

void Tfnormacuenta::cargue()
{
    // Closing before rebinding makes open run the statement again with the current account, rather
    // than keeping the rows already fetched.
    QNormacta->close();
    QNormacta->setParam(QStringLiteral("cuenta"), m_cuenta);
    QNormacta->open();
    // With no links nothing is selected, and muestre_texto then clears the text box.
    if (!QNormacta->isEmpty())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
    muestre_texto();
}

void Tfnormacuenta::muestre_texto()
{
    // The grid shows rows through a proxy (filters), so the current index is mapped to the source
    // row. Without the mapping, a filtered grid would show the text of another link.
    const QModelIndex actual = DBGrid1->currentIndex();
    MTexto->setPlainText(actual.isValid() ? QNormacta
                                                ->value(DBGrid1->proxy()->mapToSource(actual).row(),
                                                        QNormacta->fieldIndex(QStringLiteral("NNID_TEXTO")))
                                                .toString()
                                          : QString());
}

void Tfnormacuenta::FormActivate()
{
    // Nothing to link until the norms window has left a choice in norma_sel.
    if (fdmcnt->norma_sel.isEmpty())
        return;
    // The item chosen in the norms is linked once: the key of the links refuses a second one, and a link
    // already there adds nothing.
    const QVariantMap vinculo{{QStringLiteral("cuenta"), m_cuenta},
                              {QStringLiteral("norma"), fdmcnt->norma_sel.toLongLong()},
                              {QStringLiteral("item"), fdmcnt->item_norma_sel.toLongLong()}};
    fdm->Kelvaro->exec(
        QStringLiteral("update or insert into cuentas_niif_norma (cuen_cod, nnif_id, nnid_item) "
                       "values (:cuenta, :norma, :item) matching (cuen_cod, nnif_id, nnid_item)"),
        vinculo);
    // Reloads so the new link appears and the first row is selected.
    cargue();
}

void Tfnormacuenta::Nuevo()
{
    // Opens the norms window and returns at once; the link is made later, in FormActivate, from
    // what that window leaves in fdmcnt.
    VentanaContable::abrir(new Tfnormas);
}

void Tfnormacuenta::Eliminar()
{
    const QModelIndex actual = DBGrid1->currentIndex();
    // Without a current row there is nothing to delete.
    if (!actual.isValid())
        return;
    const QVariantMap fila = QNormacta->rowValues(DBGrid1->proxy()->mapToSource(actual).row());
    if (!Messages::confirm(QStringLiteral("Desea borrar definitivamente la norma ") +
                           fila.value(QStringLiteral("NNIF_NOMBRE")).toString() +
                           QStringLiteral(" para la cuenta ") + m_cuenta))
        return;
    // Deletes by the full key of account, norm and item, so only this link goes and the norm
    // itself stays.
    fdm->Kelvaro->exec(
        QStringLiteral("delete from cuentas_niif_norma where cuen_cod = :cuenta and nnif_id = :norma "
                       "and nnid_item = :item"),
        {{QStringLiteral("cuenta"), m_cuenta},
         {QStringLiteral("norma"), fila.value(QStringLiteral("NNIF_ID"))},
         {QStringLiteral("item"), fila.value(QStringLiteral("NNID_ITEM"))}});
    // Reloads so the deleted link disappears and the selection moves to the first remaining row.
    cargue();
}
