/*
 * Lists the branch's cash counts for a date range and lets the user consult, annul or delete the
 * selected one. compone_query turns the search controls into a statement through
 * cash::consulta_arqueos, binds its parameters and reopens CBusqueda, which ModeloBusqueda shows
 * in DBGrid1. The list is read again each time the window's MDI subwindow becomes active.
 * Annulling goes from SBBorrarClick either straight to anula_documento or, when the settings
 * require a reason, through the PRazon panel and SpeedButton1Click; the list is read again
 * afterwards. Every read of the selected row goes through actual, which maps the grid's view row
 * back to the dataset row.
 */
#include "cash/tfbuscarqueo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/tfdmcja.h"
#include "cash/arqueo_store.h"
#include "cash/tfconsarqueo.h"
#include "core/document_window.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"

using namespace kelvaro;
using ui::Messages;
using ui::named;

namespace {

// The list's grid: the annulled flag shows as a box.
class ModeloBusqueda : public ui::DatasetModel
{
public:
    using DatasetModel::DatasetModel;
    // For the ARQC_ANULADO column the stored text becomes a check box: "S" is checked and any
    // other value is unchecked. DisplayRole returns nothing so the raw S/N text is not drawn
    // beside the box. Other columns and roles fall through to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() == dataset()->fieldIndex(QStringLiteral("ARQC_ANULADO"))) {
            const bool anulado =
                dataset()->value(index.row(), index.column()).toString() == QLatin1String("S");
            if (role == Qt::CheckStateRole)
                return anulado ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return DatasetModel::data(index, role);
    }
};

} // namespace

// modelo is built from CBusqueda, which the header declares before it, so the dataset already
// exists when the model takes it.
Tfbuscarqueo::Tfbuscarqueo(QWidget *parent)
    : QWidget(parent)
    , CBusqueda(crear_dataset(this, "CBusqueda"))
    , Desde(named(new QDateEdit, "Desde"))
    , Hasta(named(new QDateEdit, "Hasta"))
    , EBuscar(named(new QLineEdit, "EBuscar"))
    , RNumero(named(new QRadioButton(QStringLiteral("Nú&mero")), "RNumero"))
    , RFecha(named(new QRadioButton(QStringLiteral("&Fecha")), "RFecha"))
    , RConcepto(named(new QRadioButton(QStringLiteral("Conce&pto")), "RConcepto"))
    , CkCualquier(named(new QCheckBox(QStringLiteral("Buscar e&n cualquier posición")), "CkCualquier"))
    , CkFiltros(named(new QCheckBox(QStringLiteral("Habilitar filtros")), "CkFiltros"))
    , BBuscar(named(new QPushButton(QStringLiteral("&Buscar")), "BBuscar"))
    , DBGrid1(named(new ui::DataGrid, "DBGrid1"))
    , modelo(new ModeloBusqueda(CBusqueda, this))
    , PFiltros(named(new QWidget, "PFiltros"))
    , menu(nullptr)
    , PRazon(named(new QWidget, "PRazon"))
    , ERazon(named(new QLineEdit, "ERazon"))
    , SpeedButton1(named(new QPushButton(QStringLiteral("F5:Continuar")), "SpeedButton1"))
    , SBEdit(named(new QPushButton(QStringLiteral("F4: Consultar")), "SBEdit"))
    , SBBorrar(named(new QPushButton(QStringLiteral("F3: Anular")), "SBBorrar"))
    , SBSalir(named(new QPushButton(QStringLiteral("Esc: Salir")), "SBSalir"))
{
    setObjectName(QStringLiteral("fbuscarqueo"));
    setWindowTitle(QStringLiteral("Búsqueda de arqueos de caja"));
    Desde->setCalendarPopup(true);
    Hasta->setCalendarPopup(true);
    EBuscar->setMaxLength(60);
    ERazon->setMaxLength(255);
    RConcepto->setChecked(true);
    // The group makes the three search keys exclusive. RConcepto starts checked, so compone_query
    // always finds one key selected.
    auto *grupo = new QButtonGroup(this);
    for (QRadioButton *r : {RNumero, RFecha, RConcepto})
        grupo->addButton(r);

    auto *busqueda = new QGridLayout;
    busqueda->addWidget(new QLabel(QStringLiteral("Desde:")), 0, 0);
    busqueda->addWidget(Desde, 0, 1);
    busqueda->addWidget(new QLabel(QStringLiteral("Hasta:")), 0, 2);
    busqueda->addWidget(Hasta, 0, 3);
    busqueda->addWidget(new QLabel(QStringLiteral("Texto a buscar:")), 1, 0);
    busqueda->addWidget(EBuscar, 1, 1, 1, 3);
    auto *por = new QGroupBox(QStringLiteral("Buscar por "));
    auto *porFila = new QHBoxLayout(por);
    for (QRadioButton *r : {RNumero, RFecha, RConcepto})
        porFila->addWidget(r);
    // The "Buscar por" box spans both rows in column 4, beside the dates and the text field.
    busqueda->addWidget(por, 0, 4, 2, 1);
    auto *marcas = new QVBoxLayout;
    marcas->addWidget(CkCualquier);
    marcas->addWidget(CkFiltros);
    busqueda->addLayout(marcas, 0, 5, 2, 1);
    busqueda->addWidget(BBuscar, 0, 6, 2, 1);
    busqueda->setColumnStretch(1, 1);
    busqueda->setColumnStretch(3, 1);

    // The order of this table must follow the dataset's columns 1 to 7, after the hidden ARQC_ID.
    // The filter loop below reuses it, giving grid column c the placeholder titulos[c-1]; for
    // example, Filtro2 filters column 2 and shows "Número".
    static const std::pair<const char *, const char *> titulos[] = {
        {"PREF_PRE", "Pref"},    {"ARQC_NUMERO", "Número"},   {"ARQC_FECHA", "Fecha"},  {"ARQC_CAJA", "Caja"},
        {"ARQD_MONTO", "Monto"}, {"ARQC_OBS", "Observación"}, {"ARQC_ANULADO", "Anul."}};
    for (const auto &[campo, titulo] : titulos)
        modelo->setTitle(QLatin1String(campo), QString::fromUtf8(titulo));
    // The amount column is shown as a number with 2 decimals.
    modelo->setNumeric(QStringLiteral("ARQD_MONTO"), 2);
    DBGrid1->setSourceModel(modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui::GridPopupMenu::Settings ajustes;
    ajustes.exportName = QStringLiteral("Arqueos");
    ajustes.reportTitle = QStringLiteral("Arqueos de caja");
    menu = new ui::GridPopupMenu(this, ajustes);
    menu->attach(DBGrid1);

    // The filter row: one box over each column but the hidden id, filtering the rows read.
    auto *filaFiltros = new QHBoxLayout(PFiltros);
    filaFiltros->setContentsMargins(0, 0, 0, 0);
    // Each box filters grid column c as the user types. The lambda captures c by value, so each
    // box keeps its own column.
    for (int c = 1; c <= 7; ++c) {
        auto *f = new QLineEdit;
        f->setObjectName(QStringLiteral("Filtro%1").arg(c));
        f->setPlaceholderText(QString::fromUtf8(titulos[c - 1].second));
        filaFiltros->addWidget(f);
        filtros.push_back(f);
        connect(f, &QLineEdit::textChanged, this, [this, c](const QString &t) { DBGrid1->setFilter(c, t); });
    }
    // The filter row stays hidden until CkFiltros is checked.
    PFiltros->hide();

    auto *razon = new QHBoxLayout(PRazon);
    razon->addWidget(
        new QLabel(QStringLiteral("Indique la razon por la cual está anulando este documento :")));
    razon->addWidget(ERazon, 1);
    razon->addWidget(SpeedButton1);
    PRazon->hide();

    auto *botones = named(new QWidget, "Panel1");
    auto *filaBotones = new QHBoxLayout(botones);
    // None of these buttons can take focus or act as the default button. Focus therefore stays in
    // the grid or the edit fields, and Enter and the F keys reach the event filter instead of a
    // button.
    for (QPushButton *b : {SBEdit, SBBorrar, SBSalir, SpeedButton1}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    filaBotones->addWidget(SBEdit);
    filaBotones->addWidget(SBBorrar);
    filaBotones->addStretch();
    filaBotones->addWidget(SBSalir);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(busqueda);
    layout->addWidget(PFiltros);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(PRazon);
    layout->addWidget(botones);

    connect(BBuscar, &QPushButton::clicked, this, &Tfbuscarqueo::compone_query);
    connect(SBEdit, &QPushButton::clicked, this, &Tfbuscarqueo::SBEditClick);
    connect(SBBorrar, &QPushButton::clicked, this, &Tfbuscarqueo::SBBorrarClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfbuscarqueo::SpeedButton1Click);
    connect(SBSalir, &QPushButton::clicked, this, [this] { core::cierre_documento(this); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &Tfbuscarqueo::SBEditClick);
    // Unchecking the box clears every filter field and the grid's own filters, so a hidden filter
    // cannot keep narrowing the list.
    connect(CkFiltros, &QCheckBox::toggled, this, [this](bool on) {
        PFiltros->setVisible(on);
        if (!on) {
            for (QLineEdit *f : filtros)
                f->clear();
            DBGrid1->clearFilters();
        }
    });
    // These widgets hold the focus while the user works, so their key presses are routed to tecla
    // with the widget as origen.
    for (QWidget *w : std::initializer_list<QWidget *>{EBuscar, DBGrid1, ERazon, Desde, Hasta})
        w->installEventFilter(this);
    // FormCreate runs last, once every widget and Panel1 exist.
    FormCreate();
}

void Tfbuscarqueo::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    const QDate hoy = Clock::today();
    // A missing, empty or non-numeric setting converts to 0, which falls back to a full year. A
    // setting of "30" sets Desde to today minus 30 days.
    int dias = fdm->configuracion(QStringLiteral("CAJA"), QStringLiteral("DOCUMENTOS"),
                                  QStringLiteral("NUMERO DE DIAS PARA BUSCAR DOCUMENTOS"))
                   .trimmed()
                   .toInt();
    if (dias == 0)
        dias = 365;
    Hasta->setDate(hoy);
    Desde->setDate(hoy.addDays(-dias));
}

void Tfbuscarqueo::FormActivate()
{
    compone_query();
}

void Tfbuscarqueo::compone_query()
{
    cash::BusquedaArqueos b;
    b.sucursal = fdm->sucursal;
    b.desde = Desde->date();
    b.hasta = Hasta->date();
    b.texto = EBuscar->text().trimmed();
    // Numero wins when it is checked, then Fecha; anything else searches by concept.
    b.por = RNumero->isChecked()  ? cash::BuscarPor::Numero
            : RFecha->isChecked() ? cash::BuscarPor::Fecha
                                  : cash::BuscarPor::Concepto;
    b.cualquier_posicion = CkCualquier->isChecked();
    const cash::Sentencia s = cash::consulta_arqueos(b);
    CBusqueda->setCommandText(s.sql);
    // Old parameters are cleared first, so values bound for an earlier statement do not linger on
    // the new one.
    CBusqueda->clearParams();
    for (auto it = s.parametros.cbegin(); it != s.parametros.cend(); ++it)
        CBusqueda->setParam(it.key(), it.value());
    CBusqueda->open();
    // The id column is hidden after open, once the field list of the statement just read is known.
    // The id stays in the dataset, where actual reads it.
    DBGrid1->setColumnHidden(CBusqueda->fieldIndex(QStringLiteral("ARQC_ID")), true);
    // A first row is selected only when rows exist and nothing is current. Column 1 is used
    // because column 0 holds the hidden id.
    if (modelo->rowCount() > 0 && !DBGrid1->currentIndex().isValid())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 1));
}

QVariant Tfbuscarqueo::actual(const QString &campo) const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return {};
    // The current index belongs to the grid's proxy, which can filter the rows, so it is mapped to
    // the source before reading the dataset. With no current row an empty QVariant comes back, and
    // callers' toLongLong turns it into 0.
    return CBusqueda->value(DBGrid1->proxy()->mapToSource(i).row(), CBusqueda->fieldIndex(campo));
}

void Tfbuscarqueo::SBEditClick()
{
    const qint64 id = actual(QStringLiteral("ARQC_ID")).toLongLong();
    // An id of 0 means no row is selected.
    if (id <= 0 || !fdmcja || !fprincipal)
        return;
    // The id is handed over through fdmcja->id_arqueo rather than as an argument, and it is set
    // before Tfconsarqueo is built.
    fdmcja->id_arqueo = QString::number(id);
    auto *consulta = new Tfconsarqueo;
    // A consult window that did not open is deleted here; one that did open is handed to the main
    // frame.
    if (consulta->abierta())
        fprincipal->abrir_documento(consulta);
    else
        delete consulta;
}

void Tfbuscarqueo::SBBorrarClick()
{
    // Access right 133 of CAJA is required. Without it, a warning is shown and the whole search
    // window closes.
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 133)) {
        Messages::warning(
            QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema."));
        core::cierre_documento(this);
        return;
    }
    // When reasons are not required, the count is annulled with an empty reason and the list is
    // read again. Otherwise the reason panel opens, and the work continues in SpeedButton1Click
    // (F5).
    if (fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                           QStringLiteral("ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS")) !=
        QLatin1String("SI")) {
        anula_documento(QString());
        compone_query();
        return;
    }
    ERazon->clear();
    PRazon->show();
    ERazon->setFocus();
}

Tfbuscarqueo::Operacion Tfbuscarqueo::anula_documento(const QString &razon)
{
    // The result is reset first, so it reflects only this call.
    ultima_operacion = Operacion::Ninguna;
    const qint64 id = actual(QStringLiteral("ARQC_ID")).toLongLong();
    if (id <= 0)
        return ultima_operacion;
    // The label joins the trimmed prefix and the number, e.g. "AR " and "15" give "AR15".
    const QString documento = actual(QStringLiteral("PREF_PRE")).toString().trimmed() +
                              actual(QStringLiteral("ARQC_NUMERO")).toString();
    // A count marked "N" is annulled. Any other mark is treated as already annulled and is
    // deleted, but only for an administrator; for anyone else nothing happens and Ninguna is
    // returned. Each path needs both the user's confirmation and a successful store call.
    if (actual(QStringLiteral("ARQC_ANULADO")).toString() == QLatin1String("N")) {
        if (Messages::confirm(QStringLiteral("Esta seguro de anular el arqueo ") + documento +
                              QLatin1Char('?')) &&
            cash::anule_arqueo(*fdm->Kelvaro, id, fdm->usuario, razon))
            ultima_operacion = Operacion::Anulacion;
    } else if (fprincipal && fprincipal->administrador) {
        if (Messages::confirm(QStringLiteral("Esta seguro de eliminar completamente el arqueo ") + documento +
                              QLatin1Char('?')) &&
            cash::elimine_arqueo(*fdm->Kelvaro, id, razon))
            ultima_operacion = Operacion::Eliminacion;
    }
    return ultima_operacion;
}

void Tfbuscarqueo::SpeedButton1Click()
{
    const QString razon = ERazon->text().trimmed();
    // With an empty reason nothing is changed. The panel still closes below, so the user must
    // press F3 again.
    if (razon.isEmpty()) {
        Messages::warning(QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el "
                                         "documento. Intentelo de nuevo."));
    } else {
        anula_documento(razon);
        compone_query();
        ERazon->clear();
    }
    PRazon->hide();
}

void Tfbuscarqueo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window is placed only on its first show, and only when the main frame and its MDI area
    // exist.
    if (m_ubicado || !fprincipal || !fprincipal->mdiArea())
        return;
    m_ubicado = true;
    core::ubique_documento(this, fprincipal->mdiArea()->size(), fprincipal->ventanas_documento() - 1);
    // Only a change from inactive to active rereads the list, so other state changes such as
    // resizing or minimising do not run the query.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                        FormActivate();
                });
        // A subwindow that is already active when first shown sends no inactive-to-active change.
        // The queued call reads the list once the show has finished.
        if (sub->mdiArea()->activeSubWindow() == sub)
            QMetaObject::invokeMethod(this, &Tfbuscarqueo::FormActivate, Qt::QueuedConnection);
    }
}

bool Tfbuscarqueo::tecla(QKeyEvent *e, QObject *origen)
{
    // Shift+F12 is tested before the modifier check because it needs Shift. It moves focus to the
    // search text.
    if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::ShiftModifier) {
        EBuscar->setFocus();
        return true;
    }
    if (!core::withoutModifiers(e))
        return false;
    switch (e->key()) {
    case Qt::Key_F4:
        SBEditClick();
        return true;
    case Qt::Key_F3:
        SBBorrarClick();
        return true;
    case Qt::Key_F5:
        // F5 is consumed even when the reason panel is hidden, so it does nothing in that case.
        if (PRazon->isVisible())
            SpeedButton1Click();
        return true;
    case Qt::Key_Escape:
        // The first Esc only cancels the reason; a second Esc closes the window.
        if (PRazon->isVisible())
            PRazon->hide();
        else
            core::cierre_documento(this);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the search text runs the search instead of consulting a row.
        if (origen == EBuscar) {
            compone_query();
            return true;
        }
        // The reason is one paragraph: F5 goes on with it.
        if (origen == ERazon)
            return true;
        // While the filter row is visible, Enter is left to the focused widget instead of opening
        // a consult.
        if (!PFiltros->isVisible()) {
            SBEditClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Tfbuscarqueo::keyPressEvent(QKeyEvent *e)
{
    // A key reaching the window itself has no origen, so Enter falls through to consulting the
    // current row.
    if (!tecla(e, nullptr))
        QWidget::keyPressEvent(e);
}

bool Tfbuscarqueo::eventFilter(QObject *watched, QEvent *e)
{
    // A key that tecla takes is stopped here, so the watched widget never receives it.
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e), watched))
        return true;
    return QWidget::eventFilter(watched, e);
}
