/*
 * Lists the accounts of one chart in a read-only grid and opens the create, change, norm and
 * ledger windows from it; it can also serve as a chooser that returns a code. CCuentas holds the
 * query rows, RecordModel exposes them, and DBGrid1 shows them through a proxy, so grid and
 * dataset rows are mapped both ways. cargue remembers the condition, parameters and order, which
 * lets FormActivate reload the same view after another window changes data. Account codes travel
 * to and from other windows through fdmcnt->cuenta_sel and fdmcnt->cuenta_consulta.
 */
#include "accounting/account_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/search_box.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfmodcuenta.h"
#include "accounting/tfmodcuentaniif.h"
#include "accounting/tfnormacuenta.h"
#include "accounting/tfnvacuenta.h"
#include "accounting/tfnvacuentaniif.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_filter_bar.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::accounting::Plan;
using kelvaro::core::withoutModifiers;
using kelvaro::ui::Messages;
using kelvaro::ui::RecordModel;
namespace accounting = kelvaro::accounting;

// The two search option sets differ only in their accelerator keys. The NIIF plan also adds the
// inactive box, the navigator, the active column, row styling and the Saldos, Movto. and Norma
// buttons.
ListaCuentas::ListaCuentas(Plan plan, QWidget *parent)
    : VentanaContable(parent)
    , CCuentas(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , PBusqueda(new accounting::PanelBusqueda(
          plan == Plan::Niif ? QVector<accounting::PanelBusqueda::Opcion>{{QStringLiteral("Có&digo"),
                                                                           QStringLiteral("CUEN_COD")},
                                                                          {QStringLiteral("No&mbre"),
                                                                           QStringLiteral("CUEN_NOM")}}
                             : QVector<accounting::PanelBusqueda::Opcion>{{QStringLiteral("&Código"),
                                                                           QStringLiteral("CUEN_COD")},
                                                                          {QStringLiteral("&Nombre"),
                                                                           QStringLiteral("CUEN_NOM")}},
          1, plan == Plan::Niif))
    , CBFiltros(new QCheckBox(QStringLiteral("Habilitar filtros")))
    , CBInactivas(new QCheckBox(QStringLiteral("Mostrar inactivas")))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , Filtros(new kelvaro::ui::GridFilterBar(DBGrid1))
    , BSeleccionar(boton_de_panel(QStringLiteral("Seleccionar"), "BSeleccionar"))
    , BEliminar(boton_de_panel(QStringLiteral("F3:Eliminar"), "BEliminar"))
    , BModificar(boton_de_panel(QStringLiteral("F4:Modificar"), "BModificar"))
    , BNueva(boton_de_panel(QStringLiteral("F5: Nueva"), "BNueva"))
    , BSaldos(boton_de_panel(QStringLiteral("F7:Saldos"), "BSaldos"))
    , BMovimientos(boton_de_panel(QStringLiteral("F8:Movto."), "BMovimientos"))
    , BNorma(boton_de_panel(QStringLiteral("F11:Norma"), "BNorma"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
    , m_plan(plan)
{
    const bool niif = plan == Plan::Niif;
    setObjectName(niif ? QStringLiteral("fcuentasniif") : QStringLiteral("fcuentas"));
    setWindowTitle(niif ? QStringLiteral("Mantenimiento de cuentas NIIF")
                        : QStringLiteral("Mantenimiento de cuentas"));
    CCuentas->setObjectName(QStringLiteral("CCuentas"));
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    CBInactivas->setObjectName(QStringLiteral("CBInactivas"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    CBInactivas->setVisible(niif);
    for (QPushButton *b : {BSaldos, BMovimientos, BNorma})
        b->setVisible(niif);

    using K = RecordModel::Column::Kind;
    QVector<RecordModel::Column> columnas = {
        {QStringLiteral("CUEN_COD"), QStringLiteral("Código")},
        {QStringLiteral("CUEN_NOM"), QStringLiteral("Nombre")},
        {QStringLiteral("CUEN_TERCERO"), QStringLiteral("Terc"), K::Flag},
        {QStringLiteral("CUEN_CENTRO"), QStringLiteral("Cent"), K::Flag},
        {QStringLiteral("CUEN_RETENCION"), QStringLiteral("Rete"), K::Flag},
        {QStringLiteral("CUEN_TIPO"), QStringLiteral("Tipo")},
    };
    // The active column exists only for NIIF, which makes 7 columns there against 6 for the local
    // chart.
    if (niif)
        columnas << RecordModel::Column{QStringLiteral("CUEN_ACTIVA"), QStringLiteral("Act."), K::Flag};
    m_modelo = new RecordModel(CCuentas, columnas, this);
    m_modelo->setReadOnly(true);
    if (niif) {
        // Inactive accounts in red; the classes and groups (codes of one and two digits) stand out.
        m_modelo->rowStyle = [this](int fila, int rol) -> QVariant {
            if (rol == Qt::ForegroundRole &&
                CCuentas->value(fila, CCuentas->fieldIndex(QStringLiteral("CUEN_ACTIVA"))).toString() ==
                    QLatin1String("N"))
                return QColor(Qt::red);
            if (rol == Qt::FontRole) {
                const int largo =
                    CCuentas->value(fila, CCuentas->fieldIndex(QStringLiteral("CUEN_COD"))).toString().size();
                QFont f = DBGrid1->font();
                f.setBold(largo <= 2);
                f.setPointSize(largo == 1 ? 10 : largo == 2 ? 9 : 8);
                return f;
            }
            return {};
        };
    }
    DBGrid1->setSourceModel(m_modelo);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    // The widths are indexed by column. Seven entries cover the NIIF columns; the local chart uses
    // the first six.
    static const int anchos[] = {90, 330, 42, 42, 42, 42, 42};
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, anchos[c]);
    // The filter turns Enter on the grid into enter().
    DBGrid1->installEventFilter(this);
    kelvaro::ui::GridPopupMenu::Settings menu;
    menu.exportName = niif ? QStringLiteral("Cuentasniif") : QStringLiteral("Cuentas");
    menu.reportTitle = windowTitle();
    m_menu = new kelvaro::ui::GridPopupMenu(this, menu);
    m_menu->attach(DBGrid1);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(PBusqueda, 1);
    arriba->addWidget(CBInactivas);
    arriba->addWidget(CBFiltros);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel2"));
    auto *fila = new QHBoxLayout(botones);
    if (niif)
        fila->addWidget(new kelvaro::ui::RecordNavigator(
            DBGrid1, nullptr,
            kelvaro::ui::RecordNavigator::moves() | kelvaro::ui::RecordNavigator::Button::Refresh, botones));
    fila->addStretch(1);
    for (QPushButton *b :
         {BSeleccionar, BEliminar, BModificar, BNueva, BSaldos, BMovimientos, BNorma, BSalir})
        fila->addWidget(b);
    // Only the NIIF panel holds a navigator; its refresh reruns the current search.
    if (auto *nav = botones->findChild<kelvaro::ui::RecordNavigator *>())
        nav->refresh = [this] { busque(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(arriba);
    layout->addWidget(Filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(botones);

    connect(PBusqueda, &accounting::PanelBusqueda::buscar, this, &ListaCuentas::busque);
    if (niif) {
        // The NIIF list searches as the user types.
        connect(PBusqueda->EBuscar, &QLineEdit::textChanged, this, &ListaCuentas::busque);
        connect(CBInactivas, &QCheckBox::toggled, this, &ListaCuentas::busque);
    }
    connect(CBFiltros, &QCheckBox::toggled, Filtros, &kelvaro::ui::GridFilterBar::setEnabledFilters);
    // A double click on the grid acts like Enter.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { enter(); });
    connect(BSeleccionar, &QPushButton::clicked, this, &ListaCuentas::Seleccionar);
    connect(BEliminar, &QPushButton::clicked, this, &ListaCuentas::Eliminar);
    connect(BModificar, &QPushButton::clicked, this, &ListaCuentas::Modificar);
    connect(BNueva, &QPushButton::clicked, this, &ListaCuentas::Nueva);
    connect(BSaldos, &QPushButton::clicked, this, &ListaCuentas::Saldos);
    connect(BMovimientos, &QPushButton::clicked, this, &ListaCuentas::Movimientos);
    connect(BNorma, &QPushButton::clicked, this, &ListaCuentas::Norma);
    connect(BSalir, &QPushButton::clicked, this, [this] { cerrar(); });

    FormCreate();
    if (!niif)
        kelvaro::core::pinte_panel(botones, fdm->color_ventana);
}

void ListaCuentas::FormCreate()
{
    const bool niif = m_plan == Plan::Niif;
    fdm->ConfigurarProviders(this);
    // Both mode flags are taken and reset, so the next list opened starts in normal mode.
    // m_solo_consulta is read only for the NIIF list.
    m_seleccion = std::exchange(fdm->modo_seleccion, false);
    if (niif)
        m_solo_consulta = std::exchange(fdm->solo_consulta, false);
    en_cascada(niif ? 140 : 150);
    applyListSearchTimeout();
    // The local list shows every account; the NIIF one the active ones until asked for the rest.
    cargue(niif ? QStringLiteral("cuen_activa = 'S'") : QString(), {}, QStringLiteral("CUEN_COD"));
    // A search text preset by another window is consumed and used to position the list.
    const QString texto = std::exchange(fdmcnt->texto_busqueda, QString());
    if (!texto.isEmpty())
        ubique(texto);
    if (niif && !fdm->valide_acceso_avise(QStringLiteral("CONTABILIDAD"), 1))
        rehuse_abrir();
}

// Reruns the query and keeps the user's place. The current code is read before the close, then
// located again after the reopen, falling back to the first row. For example, the condition
// "cuen_activa = 'S'" and the order "CUEN_COD" give "select * from <table> where cuen_activa = 'S'
// order by CUEN_COD".
void ListaCuentas::cargue(const QString &condicion, const QVariantMap &params, const QString &orden)
{
    m_condicion = condicion;
    m_parametros = params;
    m_orden = orden;
    const QString anterior = cuenta_actual();
    CCuentas->close();
    CCuentas->setCommandText(QStringLiteral("select * from %1%2 order by %3")
                                 .arg(accounting::tabla_cuentas(m_plan).toLower(),
                                      condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion,
                                      orden));
    CCuentas->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        CCuentas->setParam(it.key(), it.value());
    CCuentas->setPacketRecords(0);
    CCuentas->open();
    // An empty result leaves the grid without a current index.
    if (CCuentas->isEmpty())
        return;
    if (anterior.isEmpty() || !CCuentas->locate(QStringLiteral("CUEN_COD"), anterior))
        CCuentas->first();
    // The dataset row is mapped through the proxy because the grid shows rows filtered and sorted.
    DBGrid1->setCurrentIndex(DBGrid1->proxy()->mapFromSource(m_modelo->index(CCuentas->recNo(), 0)));
}

// Builds the search condition from the panel, adds the active-only filter for NIIF unless inactive
// accounts are asked for, and joins the conditions with " and ". The search column also becomes
// the sort order.
void ListaCuentas::busque()
{
    accounting::Busqueda b = PBusqueda->busqueda();
    b.sin_mayusculas = m_plan == Plan::Niif;
    QVariantMap params;
    QStringList condiciones;
    const QString c = accounting::condicion_busqueda(b, params);
    if (!c.isEmpty())
        condiciones << c;
    if (m_plan == Plan::Niif && !CBInactivas->isChecked())
        condiciones << QStringLiteral("cuen_activa = 'S'");
    cargue(condiciones.join(QStringLiteral(" and ")), params, b.columna);
}

// NIIF uses a plain locate on the code; the local list passes the extra locate options. When
// nothing is found the list goes to the first row, and the result tells the caller whether the
// code was found.
bool ListaCuentas::ubique(const QString &codigo)
{
    const bool hallada = m_plan == Plan::Niif
                             ? CCuentas->locate(QStringLiteral("CUEN_COD"), codigo)
                             : CCuentas->locate({QStringLiteral("CUEN_COD")}, {codigo}, false, true);
    if (!hallada)
        CCuentas->first();
    if (!CCuentas->isEmpty())
        DBGrid1->setCurrentIndex(DBGrid1->proxy()->mapFromSource(m_modelo->index(CCuentas->recNo(), 0)));
    return hallada;
}

// Returns an empty string when there is no current grid index or the dataset is closed; otherwise
// the grid row is mapped back to its dataset row.
QString ListaCuentas::cuenta_actual() const
{
    const QModelIndex actual = DBGrid1->currentIndex();
    if (!actual.isValid() || !CCuentas->isOpen())
        return QString();
    const int fila = DBGrid1->proxy()->mapToSource(actual).row();
    return CCuentas->value(fila, CCuentas->fieldIndex(QStringLiteral("CUEN_COD"))).toString();
}

// Used when the list serves as a chooser. keyPressEvent checks button visibility, so F3 to F5 stop
// working too.
void ListaCuentas::oculte_mantenimiento()
{
    for (QPushButton *b : {BModificar, BNueva, BEliminar})
        b->hide();
}

void ListaCuentas::FormActivate()
{
    // Clears codes left by windows opened from this list, so they cannot be mistaken for a new
    // choice.
    if (m_plan == Plan::Niif) {
        fdmcnt->cuenta_sel.clear();
        fdmcnt->cuenta_consulta.clear();
    }
    // What another window changed shows, in the list as the user left it.
    if (CCuentas->isOpen())
        cargue(m_condicion, m_parametros, m_orden);
    DBGrid1->setFocus();
}

// The code is always written to cuenta_sel, but the dialog closes as Accepted only in selection
// mode, and elija reads cuenta_sel only then.
void ListaCuentas::Seleccionar()
{
    fdmcnt->cuenta_sel = cuenta_actual();
    cerrar(m_seleccion ? QDialog::Accepted : QDialog::Rejected);
}

void ListaCuentas::enter()
{
    // With the filter row shown, Enter belongs to the filters.
    if (Filtros->isVisible())
        return;
    // A read-only list opens the account for changing instead of selecting it.
    if (m_solo_consulta)
        Modificar();
    else
        Seleccionar();
}

// The access check is made only for NIIF, with level 2.
void ListaCuentas::Eliminar()
{
    const bool niif = m_plan == Plan::Niif;
    if (niif && !fdm->valide_acceso_avise(QStringLiteral("CONTABILIDAD"), 2))
        return;
    const QString cuenta = cuenta_actual();
    if (cuenta.isEmpty())
        return;
    // No value means stop without a message; a non-empty reason is shown; an empty reason means
    // the account may be deleted.
    const std::optional<QString> motivo = accounting::motivo_para_no_borrar(m_plan, cuenta);
    if (!motivo)
        return;
    if (!motivo->isEmpty()) {
        Messages::warning(*motivo);
        return;
    }
    if (!Messages::confirm((niif ? QStringLiteral("Desea borrar definitivamente la cuenta NIIF ")
                                 : QStringLiteral("Desea borrar definitivamente la cuenta ")) +
                           cuenta + QStringLiteral(" ?")))
        return;
    fdm->Kelvaro->exec(
        QStringLiteral("delete from %1 where cuen_cod = :cuenta").arg(accounting::tabla_cuentas(m_plan)),
        {{QStringLiteral("cuenta"), cuenta}});
    // Reloads with the current search so the deleted account leaves the grid.
    busque();
}

void ListaCuentas::Modificar()
{
    const QString cuenta = cuenta_actual();
    if (cuenta.isEmpty())
        return;
    // The change window takes this code in its FormCreate and clears it.
    fdmcnt->cuenta_sel = cuenta;
    if (m_plan == Plan::Niif)
        VentanaContable::abrir(new Tfmodcuentaniif);
    else
        VentanaContable::abrir(new Tfmodcuenta);
}

void ListaCuentas::Nueva()
{
    if (m_plan == Plan::Niif)
        VentanaContable::abrir(new Tfnvacuentaniif);
    else
        VentanaContable::abrir(new Tfnvacuenta);
}

// Beeps when the list is not NIIF, no row is current, or valide_cuenta_niif rejects the code.
// Otherwise it hands the code over in cuenta_consulta and calls the opener, if one is set.
void ListaCuentas::consulte(const std::function<void()> &abrir)
{
    // The NIIF ledgers take an account that can be posted to.
    const QString cuenta = cuenta_actual();
    if (m_plan != Plan::Niif || cuenta.isEmpty() || !fdmcnt->valide_cuenta_niif(cuenta)) {
        QApplication::beep();
        return;
    }
    fdmcnt->cuenta_consulta = cuenta;
    if (abrir)
        abrir();
}

void ListaCuentas::Saldos()
{
    consulte(fdmcnt->abrir_saldos_tercero_niif);
}

void ListaCuentas::Movimientos()
{
    consulte(fdmcnt->abrir_auxiliar_niif);
}

void ListaCuentas::Norma()
{
    const QString cuenta = cuenta_actual();
    if (m_plan != Plan::Niif || cuenta.isEmpty())
        return;
    fdmcnt->cuenta_consulta = cuenta;
    VentanaContable::abrir(new Tfnormacuenta);
}

void ListaCuentas::keyPressEvent(QKeyEvent *e)
{
    const bool niif = m_plan == Plan::Niif;
    // Shift+F12 is checked before the modifier filter because it carries a modifier; it moves
    // focus to the search text.
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::ShiftModifier) {
        PBusqueda->EBuscar->setFocus();
        return;
    }
    if (!withoutModifiers(e)) {
        VentanaContable::keyPressEvent(e);
        return;
    }
    // F3 to F5 act only while their buttons are shown, so a chooser list ignores them.
    const auto visible = [](QPushButton *b) { return !b->isHidden(); };
    switch (e->key()) {
    case Qt::Key_F3:
        if (visible(BEliminar))
            Eliminar();
        return;
    case Qt::Key_F4:
        if (visible(BModificar))
            Modificar();
        return;
    case Qt::Key_F5:
        if (visible(BNueva))
            Nueva();
        return;
    case Qt::Key_F7:
        if (niif)
            Saldos();
        return;
    case Qt::Key_F8:
        if (niif)
            Movimientos();
        return;
    default:
        VentanaContable::keyPressEvent(e);
    }
}

bool ListaCuentas::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only a bare Return or Enter is taken, and it is consumed; modified presses go to the
        // base filter.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            enter();
            return true;
        }
    }
    return VentanaContable::eventFilter(o, e);
}

// Returns no value when the list could not open or was not accepted. An accepted choice can still
// be an empty code when no row was current, and cuenta_sel is cleared as it is taken.
std::optional<QString> ListaCuentas::elija(ListaCuentas &lista)
{
    if (!lista.abierta())
        return std::nullopt;
    lista.oculte_mantenimiento();
    if (lista.elegir() != QDialog::Accepted)
        return std::nullopt;
    return std::exchange(fdmcnt->cuenta_sel, QString());
}
