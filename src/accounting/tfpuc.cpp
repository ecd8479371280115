/*
 * Shows the standard chart rows of one chart kind, read from table puc. It either hands the
 * current row back or creates accounts from the selected rows. busque rebuilds the query from the
 * kind, the search panel's condition and the remembered order each time the panel asks, a column
 * title is clicked or the window opens. Selecciona and Enter work on the current row through
 * fila_elegida. CrearSeleccionados and F11 work on the selection and always close rejected.
 */
#include "accounting/tfpuc.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "accounting/accounting_window.h"
#include "accounting/chart_rules.h"
#include "accounting/search_box.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/record_grid.h"

using kelvaro::core::withoutModifiers;
using kelvaro::ui::RecordModel;
namespace accounting = kelvaro::accounting;

Tfpuc::Tfpuc(QWidget *parent)
    : QDialog(parent)
    , QPuc(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , PBusqueda(new accounting::PanelBusqueda({{QStringLiteral("&Código"), QStringLiteral("PUC_COD")},
                                               {QStringLiteral("No&mbre"), QStringLiteral("PUC_NOM")}},
                                              1, false))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , BSelecciona(boton_de_panel(QStringLiteral("Enter:Selecciona"), "BSelecciona"))
    , BCrear(boton_de_panel(QStringLiteral("Crear Seleccionados"), "BCrear"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salirr"), "BSalir"))
{
    setObjectName(QStringLiteral("fpuc"));
    setWindowTitle(QStringLiteral("Plan Unico de Cuentas"));
    QPuc->setObjectName(QStringLiteral("QPuc"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    using K = RecordModel::Column::Kind;
    m_modelo = new RecordModel(QPuc,
                               {{QStringLiteral("PUC_COD"), QStringLiteral("Código")},
                                {QStringLiteral("PUC_NOM"), QStringLiteral("Nombre de la cuenta")},
                                {QStringLiteral("PUC_TERC"), QStringLiteral("Terc"), K::Flag},
                                {QStringLiteral("PUC_RETEN"), QStringLiteral("Reten"), K::Flag},
                                {QStringLiteral("PUC_CTAAJUS"), QStringLiteral("Cta.Ajuste")},
                                {QStringLiteral("PUC_AJDB"), QStringLiteral("Aj. D/C")},
                                {QStringLiteral("PUC_CTACORR"), QStringLiteral("Cta.Correc")}},
                               this);
    m_modelo->setReadOnly(true);
    DBGrid1->setSourceModel(m_modelo);
    // A click on a title orders the list by that column, read again from the database.
    DBGrid1->setSortingEnabled(false);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // MultiSelection lets each click add or remove a row, building the set CrearSeleccionados
    // uses; the current row that Selecciona reads is apart from it.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    // Seven widths for the seven model columns in their order; a column added to the model needs
    // its width here too.
    static const int anchos[] = {80, 290, 42, 46, 80, 50, 80};
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, anchos[c]);
    DBGrid1->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: gray; selection-color: white; }"
                       "QTableView:focus { selection-background-color: blue; selection-color: yellow; }"));
    DBGrid1->installEventFilter(this);
    kelvaro::ui::GridPopupMenu::Settings menu;
    menu.exportName = QStringLiteral("PlanUnico");
    menu.reportTitle = windowTitle();
    m_menu = new kelvaro::ui::GridPopupMenu(this, menu);
    m_menu->attach(DBGrid1);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel2"));
    auto *fila = new QHBoxLayout(botones);
    fila->addStretch(1);
    for (QPushButton *b : {BSelecciona, BCrear, BSalir})
        fila->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PBusqueda);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(botones);

    connect(PBusqueda, &accounting::PanelBusqueda::buscar, this, [this] { busque(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) { busque(m_modelo->columns().at(columna).field); });
    connect(BSelecciona, &QPushButton::clicked, this, &Tfpuc::Selecciona);
    connect(BCrear, &QPushButton::clicked, this, &Tfpuc::CrearSeleccionados);
    connect(BSalir, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate.
    fdm->ConfigurarProviders(this);
    resize(615, 375);
    if (fprincipal && fprincipal->mdiArea()) {
        const QSize area = fprincipal->mdiArea()->size();
        // Centres the window in the MDI area less 125 by 140, rounding up: an area of 1000 by 800
        // puts the 615 by 375 window at (130, 143).
        move(int(std::ceil((area.width() - width() - 125) / 2.0)),
             int(std::ceil((area.height() - height() - 140) / 2.0)));
    }
    kelvaro::core::pinte_panel(botones, fdm->color_ventana);
    applyListSearchTimeout();
    // The kind stays 5 until this setting is read; tipo_puc turns the stored setting into the kind
    // bound as :tipo.
    m_tipo = accounting::tipo_puc(fdm->configuracion(
        QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"), QStringLiteral("TIPO DE PUC A UTILIZAR")));
    // Opened from the main window itself nobody takes a row back.
    BSelecciona->setVisible(parent != fprincipal || !parent);
    busque();
}

void Tfpuc::busque(const QString &orden)
{
    // An empty orden keeps the order of the last search, PUC_COD at first.
    if (!orden.isEmpty())
        m_orden = orden;
    QVariantMap params{{QStringLiteral("tipo"), m_tipo}};
    // params goes to condicion_busqueda holding tipo, and every entry it holds afterwards is bound
    // below.
    const QString condicion = accounting::condicion_busqueda(PBusqueda->busqueda(), params);
    QPuc->close();
    // With no condition the text is "select * from puc where tipu_cod = :tipo order by PUC_COD"; a
    // condition is joined with " and ".
    QPuc->setCommandText(
        QStringLiteral("select * from puc where tipu_cod = :tipo%1 order by %2")
            .arg(condicion.isEmpty() ? QString() : QStringLiteral(" and ") + condicion, m_orden));
    QPuc->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        QPuc->setParam(it.key(), it.value());
    QPuc->setPacketRecords(0);
    QPuc->open();
    // The old selection is cleared and the first row becomes current without being selected, so
    // right after a search F11 creates nothing until rows are picked again.
    DBGrid1->clearSelection();
    if (!QPuc->isEmpty())
        DBGrid1->selectionModel()->setCurrentIndex(DBGrid1->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
}

QVariantMap Tfpuc::fila_elegida() const
{
    const QModelIndex actual = DBGrid1->currentIndex();
    if (!actual.isValid())
        return {};
    // Empty when no row is current, which Selecciona takes as no choice.
    return QPuc->rowValues(DBGrid1->proxy()->mapToSource(actual).row());
}

int Tfpuc::elegir()
{
    return kelvaro::ui::Modal::exec(this);
}

void Tfpuc::Selecciona()
{
    // Nothing is accepted when the button is hidden, as when opened from the main window, or when
    // no row is current.
    if (BSelecciona->isHidden() || fila_elegida().isEmpty())
        return;
    accept();
}

bool Tfpuc::CrearSeleccionados()
{
    QStringList codigos;
    // Each selected grid row is mapped through the proxy to its dataset row before PUC_COD is
    // read.
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        codigos << QPuc->value(DBGrid1->proxy()->mapToSource(i).row(),
                               QPuc->fieldIndex(QStringLiteral("PUC_COD")))
                       .toString();
    // With nothing selected no procedure runs and the result is true.
    bool creadas = true;
    if (!codigos.isEmpty())
        creadas = kelvaro::data::runUnit(*fdm->Kelvaro, [&](kelvaro::data::Transaction &tx) {
            for (const QString &c : codigos)
                if (!fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE CREE_CUENTA_PUC(:cuenta)"),
                                        {{QStringLiteral("cuenta"), c}}, &tx))
                    return false;
            return true;
        });
    // The new-account window takes nothing from here.
    reject();
    return creadas;
}

void Tfpuc::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::ShiftModifier) {
        PBusqueda->EBuscar->setFocus();
        return;
    }
    if (withoutModifiers(e)) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the search text searches again; anywhere else it selects, and it does
            // nothing while the select button is hidden.
            if (PBusqueda->EBuscar->hasFocus())
                busque();
            else if (!BSelecciona->isHidden())
                Selecciona();
            return;
        case Qt::Key_F11:
            CrearSeleccionados();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

bool Tfpuc::eventFilter(QObject *o, QEvent *e)
{
    // Return and Enter without modifiers never reach the grid's own key handling, even while the
    // select button is hidden.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            if (!BSelecciona->isHidden())
                Selecciona();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
