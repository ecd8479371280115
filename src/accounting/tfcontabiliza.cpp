/*
 * Edits the pending accounting posting of one document before it becomes a voucher. FormCreate
 * opens the header chosen by the type and id left in fdm, and its lines in one dataset that two
 * grids split by book through accounting::es_niif on each item. Field changes, cell exits and
 * double clicks check accounts, third parties and cost centres, each lookup borrowing the scratch
 * dataset CBorrar and closing it. Pickers return choices through fields of fdmcnt and fdmter, read
 * on the next activation. F2 posts the line, copies the header boxes, checks the balance and
 * stores everything in one unit; without review a one-shot timer starts that save by itself.
 */
#include "accounting/tfcontabiliza.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

#include "accounting/accounting_window.h"
#include "accounting/tfcentros.h"
#include "accounting/tfcuentas.h"
#include "accounting/tfcuentasniif.h"
#include "accounting/tfdmcnt.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "parties/tfdmter.h"
#include "platform/data/dataset.h"
#include "platform/data/lookup.h"
#include "platform/data/transaction.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::Money;
using kelvaro::accounting::ExigenciasCuenta;
using kelvaro::accounting::LineaContable;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
using kelvaro::ui::RecordGrid;
using kelvaro::ui::RecordModel;
using kelvaro::ui::RecordNavigator;
namespace accounting = kelvaro::accounting;

namespace {

// A lone double quote typed into a line's concept, reference or third party is replaced by the
// value kept from the last stored line.
const QString comillas = QStringLiteral("\"");

// Reads a setting of the CONTABILIDAD module; both names are Latin-1 literals.
QString conf(const char *categoria, const char *propiedad)
{
    return fdm->configuracion(QStringLiteral("CONTABILIDAD"), QString::fromLatin1(categoria),
                              QString::fromLatin1(propiedad));
}

// Both grids get these eleven columns; their order must match the Columna enum, which indexes
// cells, footer sums and widths.
QVector<RecordModel::Column> columnas()
{
    using K = RecordModel::Column::Kind;
    return {
        {QStringLiteral("CNDE_CUENTA"), QStringLiteral("Cuenta"), K::Text, 0, false, 20},
        {QStringLiteral("CNDE_TERC"), QStringLiteral("Tercero"), K::Text, 0, false, 20},
        {QStringLiteral("CNDE_PROY"), QStringLiteral("Proy."), K::Text, 0, false, 4},
        {QStringLiteral("CNDE_CENTRO"), QStringLiteral("Centro"), K::Text, 0, false, 4},
        {QStringLiteral("CNDE_CONC"), QStringLiteral("Concepto"), K::Text, 0, false, 60},
        {QStringLiteral("CNDE_REF"), QStringLiteral("Ref."), K::Text, 0, false, 8},
        {QStringLiteral("CNDE_CONCOD"), QStringLiteral("Categoría"), K::Text, 0, false, 4},
        {QStringLiteral("CNDE_BASE"), QStringLiteral("Base"), K::Amount, 2},
        {QStringLiteral("CNDE_PORC"), QStringLiteral("Porc."), K::Amount, 2},
        {QStringLiteral("CNDE_DEBITOS"), QStringLiteral("Débito"), K::Amount, 2},
        {QStringLiteral("CNDE_CREDITOS"), QStringLiteral("Crédito"), K::Amount, 2},
    };
}

// Positions of the columns returned by columnas(); changing one list without the other points
// columna_dejada, celda_doble_clic and the footer sums at the wrong field.
enum Columna {
    colCuenta,
    colTercero,
    colProyecto,
    colCentro,
    colConcepto,
    colReferencia,
    colCategoria,
    colBase,
    colPorc,
    colDebitos,
    colCreditos
};

// Builds a header or asset box; largo 0 leaves Qt's default maximum length.
QLineEdit *caja(const char *nombre, bool soloLectura, int largo = 0)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(soloLectura);
    // What cannot be typed into is no stop on the way through the window.
    if (soloLectura)
        e->setFocusPolicy(Qt::NoFocus);
    if (largo > 0)
        e->setMaxLength(largo);
    return e;
}

} // namespace

Tfcontabiliza::Tfcontabiliza(QWidget *parent)
    : QDialog(parent)
    , CContabiliza(crear_dataset(this, "CContabiliza"))
    , CContadetalle(crear_dataset(this, "CContadetalle"))
    , CBorrar(crear_dataset(this, "CBorrar"))
    , ETipocomp(caja("ETipocomp", true))
    , EPrefcnt(caja("EPrefcnt", true))
    , ENumero(caja("ENumero", true))
    , EFecha(caja("EFecha", true))
    , EConcepto(caja("EConcepto", false, 60))
    , EReferencia(caja("EReferencia", false, 20))
    , EMandante(caja("EMandante", false, 20))
    , LMandante(new QLabel)
    , BitBtn2(boton_de_panel(QStringLiteral("F9:Plantilla"), "BitBtn2"))
    , PageControl1(new QTabWidget)
    , TabSheet1(new QWidget)
    , TabSheet2(new QWidget)
    , DBGrid1(new kelvaro::ui::DataGrid)
    , DBGrid2(new kelvaro::ui::DataGrid)
    , LCuenta(new QLabel)
    , LTercero(new QLabel)
    , BitBtn1(boton_de_panel(QStringLiteral("F2: Grabar"), "BitBtn1"))
    , GActivo(new QGroupBox(QStringLiteral("Activo")))
    , EActivo(caja("EActivo", true))
    , EDescactivo(caja("EDescactivo", true))
    , BActivo(boton_de_panel(QStringLiteral("..."), "BActivo"))
    , BContinuar(boton_de_panel(QStringLiteral("Continuar"), "BContinuar"))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("fcontabiliza"));
    setWindowTitle(QStringLiteral("Contabilización"));
    LMandante->setObjectName(QStringLiteral("LMandante"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    LCuenta->setObjectName(QStringLiteral("LCuenta"));
    LTercero->setObjectName(QStringLiteral("LTercero"));
    GActivo->setObjectName(QStringLiteral("GActivo"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot, 20 ms: FormActivate starts it once after the window is shown, so the automatic
    // save runs after the window has appeared.
    Timer1->setSingleShot(true);
    Timer1->setInterval(20);

    // The TIPO and ID parameters are bound in FormCreate from the values fdm hands over.
    CContabiliza->setCommandText(
        QStringLiteral("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID "
                       "ORDER BY CNTB_ID"));
    CContabiliza->setUpdateTable(QStringLiteral("CONTABILIZACION"));
    CContadetalle->setCommandText(
        QStringLiteral("SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM"));
    CContadetalle->setUpdateTable(QStringLiteral("CONTABILIZACION_DET"));
    CContadetalle->setPacketRecords(0);

    // The header.
    auto *cabecera = new QGridLayout;
    cabecera->addWidget(new QLabel(QStringLiteral("Comprobante:")), 0, 0);
    auto *comprobante = new QHBoxLayout;
    ETipocomp->setMaximumWidth(50);
    EPrefcnt->setMaximumWidth(60);
    comprobante->addWidget(ETipocomp);
    comprobante->addWidget(EPrefcnt);
    cabecera->addLayout(comprobante, 0, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Número:")), 0, 2);
    cabecera->addWidget(ENumero, 0, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Fecha:")), 0, 4);
    cabecera->addWidget(EFecha, 0, 5);
    cabecera->addWidget(BitBtn2, 0, 6);
    cabecera->addWidget(new QLabel(QStringLiteral("Concepto:")), 1, 0);
    cabecera->addWidget(EConcepto, 1, 1, 1, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Referencia:")), 1, 4);
    cabecera->addWidget(EReferencia, 1, 5, 1, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Mandante:")), 2, 0);
    cabecera->addWidget(EMandante, 2, 1);
    cabecera->addWidget(LMandante, 2, 2, 1, 5);

    // One grid per book over the same lines.
    m_locales = new RecordGrid(DBGrid1, CContadetalle, columnas(), this);
    m_niif = new RecordGrid(DBGrid2, CContadetalle, columnas(), this);
    // deLibro reads the item stored in a row, not the edit buffer; the local grid shows the rows
    // it rejects.
    const auto deLibro = [this](int fila) {
        return accounting::es_niif(
            CContadetalle->value(fila, CContadetalle->fieldIndex(QStringLiteral("CNDE_ITEM"))).toInt());
    };
    m_locales->setRowFilter([deLibro](int fila) { return !deLibro(fila); });
    m_niif->setRowFilter(deLibro);
    const auto pestana = [](QWidget *hoja, kelvaro::ui::DataGrid *grid, RecordGrid *lineas) {
        auto *v = new QVBoxLayout(hoja);
        v->setContentsMargins(2, 2, 2, 2);
        v->addWidget(grid, 1);
        v->addWidget(new RecordNavigator(lineas,
                                         RecordNavigator::moves() | RecordNavigator::Button::Insert |
                                             RecordNavigator::Button::Delete | RecordNavigator::Button::Post |
                                             RecordNavigator::Button::Cancel,
                                         hoja));
        grid->verticalHeader()->hide();
        // Debit and credit footer sums with 2 decimals; sugiera_db_cr reads them back.
        grid->setFooterSum(colDebitos, 2, true);
        grid->setFooterSum(colCreditos, 2, true);
        // Every column fits the window's width, the amounts with their sums in view.
        static const int anchos[] = {72, 84, 48, 48, 80, 56, 64, 70, 40, 72, 72};
        for (int c = 0; c < int(std::size(anchos)); ++c)
            grid->setColumnWidth(c, anchos[c]);
    };
    pestana(TabSheet1, DBGrid1, m_locales);
    pestana(TabSheet2, DBGrid2, m_niif);
    PageControl1->addTab(TabSheet1, QStringLiteral("Dec.2649"));
    PageControl1->addTab(TabSheet2, QStringLiteral("NIIF"));
    // Both grids get the same hooks; the hooks work through lineas(), the grid of the tab in view.
    for (RecordGrid *g : {m_locales, m_niif}) {
        g->beforePost = [this] { return antes_de_grabar_linea(); };
        g->changed = [this](const QString &campo) { campo_cambiado(campo); };
        g->moved = [this](int) {
            muestre_nombres();
            muestre_activo(false);
        };
        // Each new line takes the posting's CNTB_ID and the next item of its book. Example: in the
        // NIIF grid, with m_item_niif at 100004, the line gets 100005. The four amounts start at a
        // zero Money rather than null.
        g->newRow = [this, g] {
            const bool niif = g == m_niif;
            CContadetalle->setValue(QStringLiteral("CNTB_ID"),
                                    CContabiliza->value(QStringLiteral("CNTB_ID")));
            CContadetalle->setValue(QStringLiteral("CNDE_ITEM"), niif ? ++m_item_niif : ++m_item_local);
            for (const char *c : {"CNDE_BASE", "CNDE_PORC", "CNDE_DEBITOS", "CNDE_CREDITOS"})
                CContadetalle->setValue(QLatin1String(c), QVariant::fromValue(Money()));
            LCuenta->clear();
            LTercero->clear();
            muestre_activo(false);
        };
        // Only a move to another column of the same row counts as leaving a cell; row changes go
        // through the moved hook.
        connect(g->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &actual, const QModelIndex &anterior) {
                    // After what the user typed into the cell left is written (see RecordDelegate).
                    if (anterior.isValid() && actual.isValid() && actual.row() == anterior.row() &&
                        actual.column() != anterior.column())
                        QMetaObject::invokeMethod(
                            this, [this, c = anterior.column()] { columna_dejada(c); }, Qt::QueuedConnection);
                });
        connect(g->grid(), &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex &i) { celda_doble_clic(i.column()); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfcontabiliza::cambio_de_pestana);

    auto *nombres = new QHBoxLayout;
    nombres->addWidget(new QLabel(QStringLiteral("Cuenta:")));
    nombres->addWidget(LCuenta, 1);
    nombres->addWidget(new QLabel(QStringLiteral("Tercero:")));
    nombres->addWidget(LTercero, 1);

    auto *activo = new QGridLayout(GActivo);
    activo->addWidget(new QLabel(QStringLiteral("Código:")), 0, 0);
    activo->addWidget(EActivo, 0, 1);
    activo->addWidget(BActivo, 0, 2);
    activo->addWidget(new QLabel(QStringLiteral("Descripción:")), 1, 0);
    activo->addWidget(EDescactivo, 1, 1, 1, 2);
    activo->addWidget(BContinuar, 2, 2);
    GActivo->hide();
    // The asset box is read-only and takes no focus, so a double click on it, caught by
    // eventFilter, is the way into the asset picker besides BActivo.
    EActivo->installEventFilter(this);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel2"));
    auto *filaBotones = new QHBoxLayout(botones);
    filaBotones->addStretch(1);
    filaBotones->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecera);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(GActivo);
    layout->addLayout(nombres);
    layout->addWidget(botones);

    connect(BitBtn1, &QPushButton::clicked, this, &Tfcontabiliza::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfcontabiliza::BitBtn2Click);
    connect(BActivo, &QPushButton::clicked, this, &Tfcontabiliza::BActivoClick);
    connect(BContinuar, &QPushButton::clicked, this, [this] { muestre_activo(false); });
    connect(Timer1, &QTimer::timeout, this, &Tfcontabiliza::timer_vencido);
    connect(EConcepto, &QLineEdit::editingFinished, this,
            [this] { encabezado_editado(QStringLiteral("CNTB_CONCEPTO"), EConcepto->text()); });
    connect(EReferencia, &QLineEdit::editingFinished, this,
            [this] { encabezado_editado(QStringLiteral("CNTB_REF"), EReferencia->text()); });
    connect(EMandante, &QLineEdit::editingFinished, this, &Tfcontabiliza::EMandanteExit);

    // FormCreate runs after every widget exists, because it fills the header boxes and selects a
    // grid row.
    FormCreate();
    if (fdm)
        kelvaro::core::pinte_panel(botones, fdm->color_ventana);
}

Tfcontabiliza::~Tfcontabiliza() = default;

void Tfcontabiliza::FormCreate()
{
    resize(751, 365);
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();

    // The type and id are copied out of fdm and cleared there further down, so the next posting
    // window does not pick them up again.
    tipo_contabilizacion = fdm->tipo_contabilizacion;
    id_contabilizacion = fdm->id_contabilizacion;
    CContabiliza->setParam(QStringLiteral("TIPO"), tipo_contabilizacion);
    CContabiliza->setParam(QStringLiteral("ID"), id_contabilizacion);
    CContabiliza->setPacketRecords(0);
    CContabiliza->open();
    // Only the first header row is used; without one, CNTB_ID is null, its toLongLong gives 0, and
    // the line query gets id 0.
    CContabiliza->first();
    const qint64 cntb = CContabiliza->value(QStringLiteral("CNTB_ID")).toLongLong();
    CContadetalle->setParam(QStringLiteral("CNTB_ID"), cntb);
    CContadetalle->open();
    CContadetalle->first();

    // The items new lines take: after the highest of each book.
    bool ok = false;
    const QVariant local = fdm->Kelvaro->scalar(
        QStringLiteral(
            "select max(cnde_item) from contabilizacion_det where cnde_item < 100000 and cntb_id = :id"),
        {{QStringLiteral("id"), cntb}}, &ok);
    m_item_local = ok && !local.isNull() ? local.toInt() : 1;
    const QVariant niif = fdm->Kelvaro->scalar(
        QStringLiteral(
            "select max(cnde_item) from contabilizacion_det where cnde_item > 100000 and cntb_id = :id"),
        {{QStringLiteral("id"), cntb}}, &ok);
    m_item_niif = ok && !niif.isNull() ? niif.toInt() : 100001;

    ETipocomp->setText(CContabiliza->text(QStringLiteral("CNTB_TIPOCOMP")));
    EPrefcnt->setText(CContabiliza->text(QStringLiteral("CNTB_PREFCNT")));
    ENumero->setText(CContabiliza->text(QStringLiteral("CNTB_NUMERO")));
    // The posting keeps its date as yyyymmdd; it shows as every date does.
    const QDate fecha = kelvaro::dates::fromCompact(CContabiliza->text(QStringLiteral("CNTB_FECHA")));
    EFecha->setText(fecha.isValid() ? kelvaro::dates::toText(fecha)
                                    : CContabiliza->text(QStringLiteral("CNTB_FECHA")));
    EConcepto->setText(CContabiliza->text(QStringLiteral("CNTB_CONCEPTO")));
    EReferencia->setText(CContabiliza->text(QStringLiteral("CNTB_REF")));
    EMandante->setText(CContabiliza->text(QStringLiteral("CNTB_MANDANTE")));
    // The mandante's name is looked up only when a code is present and fdmter exists.
    if (!EMandante->text().isEmpty() && fdmter)
        LMandante->setText(fdmter->nom_tercero(EMandante->text()));
    // Without a pending posting there is nothing the lines could belong to.
    const bool sinEncabezado = CContabiliza->isEmpty();
    // Without a header both grids and the three editable header boxes become read-only.
    for (RecordGrid *g : {m_locales, m_niif})
        g->model()->setReadOnly(sinEncabezado);
    for (QLineEdit *e : {EConcepto, EReferencia, EMandante})
        e->setReadOnly(sinEncabezado);

    const bool hayLocales = !m_locales->shownRows().isEmpty();
    // The window is needed when local lines exist or fdm asks for a review; the settings below are
    // read only in that case and keep their false defaults otherwise.
    mostrar_ventana = hayLocales || fdm->revisar_contabilizacion;
    if (mostrar_ventana) {
        m_cerrar_sin_grabar =
            conf("GENERAL", "PERMITIR CERRAR LA VENTANA DE CONTABILIZACION SIN GRABAR EL COMPROBANTE") ==
            QLatin1String("SI");
        // The NIIF tab can be used only when NIIF vouchers are set to "INTERFAZ"; any other value
        // disables its page and its tab.
        TabSheet2->setEnabled(conf("GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS") ==
                              QLatin1String("INTERFAZ"));
        PageControl1->setTabEnabled(1, TabSheet2->isEnabled());
        m_filtrar_centros =
            conf("COMPROBANTES", "FILTRAR CENTROS DE COSTO POR AGENCIA") == QLatin1String("SI");
        m_permitir_descuadre = conf("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS") == QLatin1String("SI");
    }
    fdm->tipo_contabilizacion = 0;
    fdm->id_contabilizacion = 0;
    // The first activation is handled apart from later ones: showEvent queues it, and event()
    // handles the rest.
    m_primera_activacion = true;
    if (mostrar_ventana) {
        // The local tab opens when the setting says "2649" or when the NIIF tab is disabled;
        // otherwise the NIIF tab does.
        const bool local =
            conf("GENERAL",
                 "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS") ==
                QLatin1String("2649") ||
            !PageControl1->isTabEnabled(1);
        PageControl1->setCurrentIndex(local ? 0 : 1);
        // m_pestana remembers the tab whose line cambio_de_pestana must post before another tab is
        // shown.
        m_pestana = PageControl1->currentIndex();
        const QVector<int> filas = lineas()->shownRows();
        if (!filas.isEmpty())
            lineas()->setCurrentRow(filas.first());
        muestre_nombres();
    }
}

RecordGrid *Tfcontabiliza::lineas() const
{
    // Tab index 1 is the NIIF page; every other index means the local grid.
    return en_niif() ? m_niif : m_locales;
}

bool Tfcontabiliza::en_niif() const
{
    return PageControl1->currentIndex() == 1;
}

void Tfcontabiliza::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The queued call makes the first FormActivate run after the show has been processed.
    if (m_primera_activacion)
        QMetaObject::invokeMethod(this, &Tfcontabiliza::FormActivate, Qt::QueuedConnection);
}

bool Tfcontabiliza::event(QEvent *e)
{
    // Activations before the first queued FormActivate are ignored, so the first-time branch runs
    // only once.
    if (e->type() == QEvent::WindowActivate && !m_primera_activacion)
        FormActivate();
    return QDialog::event(e);
}

bool Tfcontabiliza::eventFilter(QObject *o, QEvent *e)
{
    // Double clicks on the asset box open the asset picker and are consumed; every other event
    // goes on as usual.
    if (o == EActivo && e->type() == QEvent::MouseButtonDblClick) {
        BActivoClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tfcontabiliza::FormActivate()
{
    if (m_primera_activacion) {
        m_primera_activacion = false;
        DBGrid1->viewport()->update();
        DBGrid2->viewport()->update();
        lineas()->grid()->setFocus();
        // The automatic save is started only when no review is asked for.
        if (!fdm->revisar_contabilizacion)
            Timer1->start();
        return;
    }
    // Choices the user made in a window opened from here go into the current line.
    const bool cuenta = fdmcnt && !fdmcnt->cuenta_sel.isEmpty();
    const bool centro = fdmcnt && !fdmcnt->centro_sel.isEmpty();
    const bool tercero = fdmter && !fdmter->nit_seleccionado.isEmpty();
    if (!cuenta && !centro && !tercero)
        return;
    RecordGrid *g = lineas();
    // Without an edit under way, a current line that already has an account is edited; otherwise a
    // new line is inserted to take the choice. Example: a centre chosen while the grid is empty
    // starts a new line.
    if (!g->editing()) {
        if (g->currentRow() >= 0 && !CContadetalle->text(QStringLiteral("CNDE_CUENTA")).isEmpty())
            g->edit();
        else
            g->insert();
    }
    if (cuenta)
        g->setValue(QStringLiteral("CNDE_CUENTA"), std::exchange(fdmcnt->cuenta_sel, QString()));
    if (centro) {
        g->setValue(QStringLiteral("CNDE_PROY"), std::exchange(fdmcnt->proyecto_sel, QString()));
        g->setValue(QStringLiteral("CNDE_CENTRO"), std::exchange(fdmcnt->centro_sel, QString()));
    }
    if (tercero)
        g->setValue(QStringLiteral("CNDE_TERC"), std::exchange(fdmter->nit_seleccionado, QString()));
    muestre_nombres();
}

void Tfcontabiliza::timer_vencido()
{
    // The save runs only if fdm still asks for no review when the timer fires.
    if (!fdm->revisar_contabilizacion)
        BitBtn1Click();
}

void Tfcontabiliza::avise(const QString &mensaje)
{
    // A message means the user has to look: the save by itself never runs again.
    Timer1->stop();
    Messages::warning(mensaje);
}

// ---- Lines ------------------------------------------------------------------------------------------------

std::optional<ExigenciasCuenta> Tfcontabiliza::exigencias(const QString &cuenta, bool niif)
{
    // An empty code or one longer than 20 characters, the width of the Cuenta column, is not
    // looked up and gives nullopt, the same as an unknown account.
    if (cuenta.isEmpty() || cuenta.size() > 20)
        return std::nullopt;
    // NIIF lines look in cuentas_niif and the others in cuentas; each flag below is true only when
    // its column holds exactly "S".
    const bool hay = kelvaro::data::lookup(
        CBorrar,
        niif ? QStringLiteral(
                   "select cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, cuen_basemin, cuen_porc "
                   "from cuentas_niif where cuen_cod = :cuenta")
             : QStringLiteral(
                   "select cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, cuen_basemin, cuen_porc "
                   "from cuentas where cuen_cod = :cuenta"),
        {{QStringLiteral("cuenta"), cuenta}});
    std::optional<ExigenciasCuenta> e;
    if (hay) {
        e = ExigenciasCuenta{};
        e->tercero = CBorrar->text(QStringLiteral("CUEN_TERCERO")) == QLatin1String("S");
        e->centro = CBorrar->text(QStringLiteral("CUEN_CENTRO")) == QLatin1String("S");
        e->retencion = CBorrar->text(QStringLiteral("CUEN_RETENCION")) == QLatin1String("S");
        e->tipo = CBorrar->text(QStringLiteral("CUEN_TIPO"));
        e->basemin = CBorrar->money(QStringLiteral("CUEN_BASEMIN"));
        e->porc = CBorrar->money(QStringLiteral("CUEN_PORC"));
    }
    // CBorrar is closed whether or not a row was found, as every lookup in this file does before
    // the next one.
    CBorrar->close();
    return e;
}

LineaContable Tfcontabiliza::linea_actual() const
{
    LineaContable l;
    // Reads the current record, edits not yet posted included, as the single-line checks need.
    const Dataset *d = CContadetalle;
    l.item = d->integer(QStringLiteral("CNDE_ITEM"));
    l.cuenta = d->text(QStringLiteral("CNDE_CUENTA"));
    l.tercero = d->text(QStringLiteral("CNDE_TERC"));
    l.proyecto = d->text(QStringLiteral("CNDE_PROY"));
    l.centro = d->text(QStringLiteral("CNDE_CENTRO"));
    l.base = d->money(QStringLiteral("CNDE_BASE"));
    l.porc = d->money(QStringLiteral("CNDE_PORC"));
    l.debitos = d->money(QStringLiteral("CNDE_DEBITOS"));
    l.creditos = d->money(QStringLiteral("CNDE_CREDITOS"));
    return l;
}

QVector<LineaContable> Tfcontabiliza::todas_las_lineas() const
{
    // Collects the lines of both books for the balance check. The line under edit comes from
    // linea_actual, so unposted amounts count; other rows fill only item, account and the two
    // amounts.
    QVector<LineaContable> todas;
    const Dataset *d = CContadetalle;
    const auto c = [d](const char *campo) { return d->fieldIndex(QLatin1String(campo)); };
    for (int r = 0; r < d->recordCount(); ++r) {
        // Only a record in Edit state at this row is read from the edit buffer.
        const bool actual = d->state() == Dataset::State::Edit && r == d->recNo();
        if (actual) {
            todas << linea_actual();
            continue;
        }
        LineaContable l;
        l.item = d->value(r, c("CNDE_ITEM")).toInt();
        l.cuenta = d->value(r, c("CNDE_CUENTA")).toString();
        l.debitos = Money::fromVariant(d->value(r, c("CNDE_DEBITOS")));
        l.creditos = Money::fromVariant(d->value(r, c("CNDE_CREDITOS")));
        todas << l;
    }
    return todas;
}

bool Tfcontabiliza::antes_de_grabar_linea()
{
    const LineaContable l = linea_actual();
    std::optional<ExigenciasCuenta> cuenta;
    if (!l.cuenta.isEmpty()) {
        // What the next line repeats with a double quote.
        m_ultimo_concepto = CContadetalle->text(QStringLiteral("CNDE_CONC"));
        m_ultima_referencia = CContadetalle->text(QStringLiteral("CNDE_REF"));
        m_ultimo_tercero = l.tercero;
        // The requirements come from the book of the line's item, not from the tab in view.
        cuenta = exigencias(l.cuenta, accounting::es_niif(l.item));
    }
    // revise_linea receives nullopt for an empty or unknown account; a non-empty message stops the
    // timer, is shown, and the post is refused.
    const QString rechazo = accounting::revise_linea(l, cuenta);
    if (!rechazo.isEmpty()) {
        avise(rechazo);
        return false;
    }
    if (l.cuenta.isEmpty())
        lineas()->cancel(); // an empty line is not kept
    return true;
}

// Runs for every field the user changes in either grid and dispatches on the field name.
void Tfcontabiliza::campo_cambiado(const QString &campo)
{
    RecordGrid *g = lineas();
    const QString valor = CContadetalle->text(campo);
    const bool niif = accounting::es_niif(CContadetalle->integer(QStringLiteral("CNDE_ITEM")));
    if (campo == QLatin1String("CNDE_CUENTA")) {
        if (!valor.isEmpty())
            cuenta_tecleada(valor);
    } else if (campo == QLatin1String("CNDE_TERC")) {
        if (!valor.isEmpty())
            tercero_tecleado(valor);
    } else if (campo == QLatin1String("CNDE_CENTRO")) {
        // The centre check runs on a change of the centre only, and only once a project is
        // present.
        if (!CContadetalle->text(QStringLiteral("CNDE_PROY")).isEmpty())
            centro_tecleado();
    } else if (campo == QLatin1String("CNDE_CONC")) {
        if (valor == comillas)
            g->setValue(campo, m_ultimo_concepto);
    } else if (campo == QLatin1String("CNDE_REF")) {
        if (valor == comillas)
            g->setValue(campo, m_ultima_referencia);
    } else if (campo == QLatin1String("CNDE_DEBITOS")) {
        // Debit and credit exclude each other. Example: entering a debit of 500 sets the credit to
        // 0; entering 0 leaves the credit as it was.
        if (!CContadetalle->money(campo).isZero())
            g->setValue(QStringLiteral("CNDE_CREDITOS"), QVariant::fromValue(Money()));
    } else if (campo == QLatin1String("CNDE_CREDITOS")) {
        if (!CContadetalle->money(campo).isZero())
            g->setValue(QStringLiteral("CNDE_DEBITOS"), QVariant::fromValue(Money()));
    } else if (campo == QLatin1String("CNDE_BASE") || campo == QLatin1String("CNDE_PORC")) {
        // A base or percentage change recomputes the line: aplique_base uses the account's
        // requirements (nullopt when unknown), aplique_porcentaje uses the line alone; percentage
        // and both amounts are written back through the grid.
        LineaContable l = linea_actual();
        if (campo == QLatin1String("CNDE_BASE"))
            accounting::aplique_base(l, exigencias(l.cuenta, niif));
        else
            accounting::aplique_porcentaje(l);
        g->setValue(QStringLiteral("CNDE_PORC"), QVariant::fromValue(l.porc));
        g->setValue(QStringLiteral("CNDE_DEBITOS"), QVariant::fromValue(l.debitos));
        g->setValue(QStringLiteral("CNDE_CREDITOS"), QVariant::fromValue(l.creditos));
    }
}

void Tfcontabiliza::cuenta_tecleada(const QString &cuenta)
{
    const bool niif = accounting::es_niif(CContadetalle->integer(QStringLiteral("CNDE_ITEM")));
    // A leading "?" opens the picker of the line's book, seeded with the rest of the text.
    // Example: "?1105" starts the picker at "1105".
    if (cuenta.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegida = niif ? Tfcuentasniif::elegir_cuenta(cuenta.mid(1), this)
                                                    : Tfcuentas::elegir_cuenta(cuenta.mid(1), this);
        // A cancelled picker leaves what was typed, "?" included.
        if (elegida) {
            lineas()->setValue(QStringLiteral("CNDE_CUENTA"), *elegida);
            LCuenta->setText(niif ? fdmcnt->nom_cuenta_niif(*elegida) : fdmcnt->nom_cuenta(*elegida));
        }
        return;
    }
    // An invalid account stops the automatic save and empties the field without a message.
    const bool valida = niif ? fdmcnt->valide_cuenta_niif(cuenta) : fdmcnt->valide_cuenta(cuenta);
    if (valida) {
        LCuenta->setText(niif ? fdmcnt->nom_cuenta_niif(cuenta) : fdmcnt->nom_cuenta(cuenta));
    } else {
        Timer1->stop();
        lineas()->setValue(QStringLiteral("CNDE_CUENTA"), QString());
        LCuenta->clear();
    }
}

void Tfcontabiliza::tercero_tecleado(const QString &tercero)
{
    if (tercero.startsWith(QLatin1Char('?'))) {
        // elegir_tercero is a callable that may be unset; without it, or when the user cancels,
        // the typed text stays.
        if (fdmter && fdmter->elegir_tercero && fdmter->elegir_tercero()) {
            const QString nit = std::exchange(fdmter->nit_seleccionado, QString());
            lineas()->setValue(QStringLiteral("CNDE_TERC"), nit);
            LTercero->setText(fdmter->nom_tercero(nit));
        }
        return;
    }
    // A double quote repeats the third party of the last stored line; an empty one clears the name
    // label.
    if (tercero == comillas) {
        lineas()->setValue(QStringLiteral("CNDE_TERC"), m_ultimo_tercero);
        LTercero->setText(m_ultimo_tercero.isEmpty() ? QString() : fdmter->nom_tercero(m_ultimo_tercero));
        return;
    }
    const bool hay =
        kelvaro::data::lookup(CBorrar, QStringLiteral("select terc_nom from terceros where terc_nit = :nit"),
                              {{QStringLiteral("nit"), tercero}});
    const QString nombre = hay ? CBorrar->text(QStringLiteral("TERC_NOM")) : QString();
    CBorrar->close();
    if (hay) {
        LTercero->setText(nombre);
        return;
    }
    Timer1->stop();
    // When the user agrees, the typed NIT goes into the hand-over field and stays in the line;
    // when the user declines, the field and its label are cleared.
    if (Messages::confirm(QStringLiteral("Tercero no encontrado. Desea crearlo?"))) {
        // The new third party comes back through the hand-over field when this window is active again.
        fdmter->nit_seleccionado = tercero;
        if (fdmter->abrir_nuevo_tercero)
            fdmter->abrir_nuevo_tercero();
    } else {
        lineas()->setValue(QStringLiteral("CNDE_TERC"), QString());
        LTercero->clear();
    }
}

void Tfcontabiliza::centro_tecleado()
{
    const QString proyecto = CContadetalle->text(QStringLiteral("CNDE_PROY"));
    const QString centro = CContadetalle->text(QStringLiteral("CNDE_CENTRO"));
    // A leading "?" in the centre opens the centre picker; nothing chosen leaves both fields as
    // they are.
    if (centro.startsWith(QLatin1Char('?'))) {
        if (const auto elegido = Tfcentros::elegir_centro(this)) {
            lineas()->setValue(QStringLiteral("CNDE_PROY"), elegido->first);
            lineas()->setValue(QStringLiteral("CNDE_CENTRO"), elegido->second);
        }
        return;
    }
    QString sql = QStringLiteral(
        "select proy_cod, cent_cod from centros where proy_cod = :proyecto and cent_cod = :centro");
    QVariantMap params{{QStringLiteral("proyecto"), proyecto}, {QStringLiteral("centro"), centro}};
    // Same branch rule as the centre window: centres of branch 0 or of the user's own, applied
    // only when the filter is on and the user has a branch.
    if (m_filtrar_centros && fdm->sucursal != 0) {
        sql += QStringLiteral(" and ((sucu_id = 0) or (sucu_id = :sucursal))");
        params.insert(QStringLiteral("sucursal"), fdm->sucursal);
    }
    // Codes longer than 4 characters are never queried and count as not found; then both fields
    // are emptied after the warning.
    const bool hay =
        proyecto.size() <= 4 && centro.size() <= 4 && kelvaro::data::lookup(CBorrar, sql, params);
    CBorrar->close();
    if (!hay) {
        avise(QStringLiteral("Centro-subcentro no encontrado."));
        lineas()->setValue(QStringLiteral("CNDE_CENTRO"), QString());
        lineas()->setValue(QStringLiteral("CNDE_PROY"), QString());
    }
}

void Tfcontabiliza::columna_dejada(int columna)
{
    RecordGrid *g = lineas();
    const QString cuenta = CContadetalle->text(QStringLiteral("CNDE_CUENTA"));
    // Nothing is done without a current row or for a line that has no account.
    if (g->currentRow() < 0 || cuenta.isEmpty())
        return;
    // Here the book is taken from the tab in view, not from the line's item.
    const auto e = exigencias(cuenta, en_niif());
    switch (columna) {
    case colCuenta:
        // An account of type "A" shows the asset panel, filled from the line's CNDE_ARTICULO and
        // its description, and moves focus into it; any other type hides and clears the panel.
        if (e && e->tipo == QLatin1String("A")) {
            muestre_activo(true);
            EActivo->setText(CContadetalle->text(QStringLiteral("CNDE_ARTICULO")));
            QString descripcion;
            fdmcnt->desc_activo(EActivo->text(), descripcion);
            EDescactivo->setText(descripcion);
            EActivo->setFocus();
        } else {
            muestre_activo(false);
        }
        break;
    case colTercero:
        // Leaving the third-party cell empty on an account that requires one fills in the last
        // stored line's third party.
        if (g->editing() && CContadetalle->text(QStringLiteral("CNDE_TERC")).isEmpty() && e && e->tercero)
            g->setValue(QStringLiteral("CNDE_TERC"), m_ultimo_tercero);
        break;
    case colConcepto:
    case colReferencia: {
        if (!g->editing())
            break;
        const bool concepto = columna == colConcepto;
        const QString campo = concepto ? QStringLiteral("CNDE_CONC") : QStringLiteral("CNDE_REF");
        const QString valor = CContadetalle->text(campo);
        // An empty concept or reference takes the header's, cut to 60 or 8 characters. Example: a
        // header reference "FACTURA-000123" becomes "FACTURA-".
        if (valor.isEmpty())
            g->setValue(
                campo,
                CContabiliza->text(concepto ? QStringLiteral("CNTB_CONCEPTO") : QStringLiteral("CNTB_REF"))
                    .left(concepto ? 60 : 8));
        else if (valor == comillas)
            g->setValue(campo, concepto ? m_ultimo_concepto : m_ultima_referencia);
        break;
    }
    default:
        break;
    }
}

void Tfcontabiliza::celda_doble_clic(int columna)
{
    RecordGrid *g = lineas();
    // A double click on an empty grid, with no current row, or when the current row belongs to the
    // other book inserts a new line; otherwise the current line is edited.
    if (g->model()->rowCount() == 0 || g->currentRow() < 0 || !g->shownRows().contains(g->currentRow()))
        g->insert();
    else
        g->edit();
    // A "?" in the field opens its picker through the rules of the field.
    const auto pida = [&](const QString &campo) {
        const QString valor = CContadetalle->text(campo);
        // The value gets one leading "?": "1105" becomes "?1105" and "?1105" stays, so the picker
        // starts from "1105".
        CContadetalle->setValue(campo, valor.startsWith(QLatin1Char('?')) ? valor : QLatin1Char('?') + valor);
        campo_cambiado(campo);
        g->refresh();
    };
    switch (columna) {
    case colCuenta:
        pida(QStringLiteral("CNDE_CUENTA"));
        break;
    case colTercero:
        pida(QStringLiteral("CNDE_TERC"));
        break;
    case colProyecto:
    case colCentro:
        // The project is set to "?" as well, so campo_cambiado's non-empty-project condition holds
        // and centro_tecleado opens the picker.
        CContadetalle->setValue(QStringLiteral("CNDE_PROY"), QStringLiteral("?"));
        CContadetalle->setValue(QStringLiteral("CNDE_CENTRO"), QStringLiteral("?"));
        campo_cambiado(QStringLiteral("CNDE_CENTRO"));
        g->refresh();
        break;
    default:
        break;
    }
    muestre_nombres();
}

void Tfcontabiliza::muestre_nombres()
{
    // Reads the current record; a label is emptied when its code is empty, longer than 20
    // characters or not found.
    const QString cuenta = CContadetalle->text(QStringLiteral("CNDE_CUENTA"));
    const QString tercero = CContadetalle->text(QStringLiteral("CNDE_TERC"));
    const bool niif = accounting::es_niif(CContadetalle->integer(QStringLiteral("CNDE_ITEM")));
    QString nombre;
    if (!cuenta.isEmpty() && cuenta.size() <= 20 &&
        kelvaro::data::lookup(CBorrar,
                              niif ? QStringLiteral("select cuen_nom from cuentas_niif where cuen_cod = :c")
                                   : QStringLiteral("select cuen_nom from cuentas where cuen_cod = :c"),
                              {{QStringLiteral("c"), cuenta}}))
        nombre = CBorrar->text(QStringLiteral("CUEN_NOM"));
    CBorrar->close();
    LCuenta->setText(nombre);
    nombre.clear();
    if (!tercero.isEmpty() && tercero.size() <= 20 &&
        kelvaro::data::lookup(CBorrar, QStringLiteral("select terc_nom from terceros where terc_nit = :n"),
                              {{QStringLiteral("n"), tercero}}))
        nombre = CBorrar->text(QStringLiteral("TERC_NOM"));
    CBorrar->close();
    LTercero->setText(nombre);
}

void Tfcontabiliza::muestre_activo(bool visible)
{
    GActivo->setVisible(visible);
    // Hiding the panel also clears both boxes, so no code stays behind for the next line.
    if (!visible) {
        EActivo->clear();
        EDescactivo->clear();
    }
}

void Tfcontabiliza::BActivoClick()
{
    // The picker is a callable that may be unset; only a true result counts. The chosen code is
    // taken from activo_sel, which is emptied, and written into the line's CNDE_ARTICULO.
    if (!fdmcnt || !fdmcnt->elegir_activo || !fdmcnt->elegir_activo())
        return;
    const QString activo = std::exchange(fdmcnt->activo_sel, QString());
    EActivo->setText(activo);
    lineas()->setValue(QStringLiteral("CNDE_ARTICULO"), activo);
    QString descripcion;
    fdmcnt->desc_activo(activo, descripcion);
    EDescactivo->setText(descripcion);
}

void Tfcontabiliza::nueva_linea()
{
    lineas()->insert();
}

void Tfcontabiliza::cambio_de_pestana(int pestana)
{
    // A tab change back to m_pestana does nothing.
    if (pestana == m_pestana)
        return;
    // The line being typed in the other book is stored before the book changes, or the user stays.
    RecordGrid *antes = m_pestana == 1 ? m_niif : m_locales;
    if (!antes->post()) {
        // The blocker keeps the return to the old tab from calling this method again.
        const QSignalBlocker bloqueo(PageControl1);
        PageControl1->setCurrentIndex(m_pestana);
        return;
    }
    // The new tab is recorded only after the old book's line was posted.
    m_pestana = pestana;
    const QVector<int> filas = lineas()->shownRows();
    if (!filas.isEmpty())
        lineas()->setCurrentRow(filas.first());
    muestre_nombres();
    muestre_activo(false);
}

// ---- Header -----------------------------------------------------------------------------------------------

void Tfcontabiliza::encabezado_editado(const QString &campo, const QString &valor)
{
    // Nothing is done without a header or when the value is unchanged; otherwise the one-field
    // edit is posted into the dataset and stored with the rest when BitBtn1Click applies the
    // updates.
    if (CContabiliza->isEmpty() || CContabiliza->text(campo) == valor)
        return;
    CContabiliza->edit();
    CContabiliza->setValue(campo, valor);
    CContabiliza->post();
}

void Tfcontabiliza::EMandanteExit()
{
    QString nit = EMandante->text().trimmed();
    if (nit.startsWith(QLatin1Char('?'))) {
        if (!fdmter || !fdmter->elegir_tercero)
            return;
        // busca_mandante is true only while the picker runs and is reset whatever it returns.
        fdmter->busca_mandante = true;
        const bool elegido = fdmter->elegir_tercero();
        fdmter->busca_mandante = false;
        if (!elegido)
            return;
        nit = std::exchange(fdmter->nit_seleccionado, QString());
        EMandante->setText(nit);
    }
    // The code is kept in the header even when no name is found; that case only shows a warning.
    encabezado_editado(QStringLiteral("CNTB_MANDANTE"), nit);
    if (nit.isEmpty()) {
        LMandante->clear();
        return;
    }
    const QString nombre = fdmter ? fdmter->nom_tercero(nit) : QString();
    LMandante->setText(nombre);
    if (nombre.isEmpty())
        avise(QStringLiteral("Tercero Inactivo o no encontrado."));
}

// ---- Commands ---------------------------------------------------------------------------------------------

void Tfcontabiliza::sugiera_db_cr()
{
    RecordGrid *g = lineas();
    if (g->currentRow() < 0 || !g->shownRows().contains(g->currentRow()))
        return;
    // Suggests amounts only for a shown line whose debit and credit are both zero; a line that
    // already carries an amount is left alone.
    if (!CContadetalle->money(QStringLiteral("CNDE_DEBITOS")).isZero() ||
        !CContadetalle->money(QStringLiteral("CNDE_CREDITOS")).isZero())
        return;
    g->edit();
    const kelvaro::ui::DataGrid *grid = g->grid();
    // The suggestion comes from the footer sums of the book in view.
    const auto [debito, credito] =
        accounting::sugiera_db_cr(grid->footerSum(colDebitos), grid->footerSum(colCreditos));
    g->setValue(QStringLiteral("CNDE_DEBITOS"), QVariant::fromValue(debito));
    g->setValue(QStringLiteral("CNDE_CREDITOS"), QVariant::fromValue(credito));
}

void Tfcontabiliza::BitBtn2Click()
{
    if (!fdmcnt || CContabiliza->isEmpty())
        return;
    // The template chooser leaves its choice in plantilla_sel, which is read and emptied; no
    // choice ends here.
    if (fdmcnt->buscar_plantilla)
        fdmcnt->buscar_plantilla(CContabiliza->text(QStringLiteral("CNTB_TIPOCOMP")));
    const QString plantilla = std::exchange(fdmcnt->plantilla_sel, QString());
    if (plantilla.isEmpty())
        return;
    RecordGrid *g = lineas();
    // The line under edit is dropped before the template's lines come in.
    g->cancel();
    if (!g->shownRows().isEmpty()) {
        if (!Messages::confirm(QStringLiteral(
                "Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?")))
            return;
        // Every shown line of the book in view is removed one at a time, after the user agrees;
        // the other book's lines stay.
        while (!g->shownRows().isEmpty()) {
            g->setCurrentRow(g->shownRows().first());
            g->remove();
        }
    }
    auto lineasPlantilla = std::make_unique<Dataset>(fdm->Kelvaro);
    lineasPlantilla->setCommandText(QStringLiteral(
        "select cuen_cod, terc_nit, proy_cod, cent_cod, plde_concepto, plde_debitos, plde_creditos, "
        "plde_base, plde_porc from plantilla_detalle where plan_id = :plan_id order by plde_item"));
    // A choice that is not a number converts to 0 and binds as plan_id 0.
    lineasPlantilla->setParam(QStringLiteral("plan_id"), plantilla.toLongLong());
    lineasPlantilla->setPacketRecords(0);
    if (!lineasPlantilla->open())
        return;
    RecordModel *modelo = g->model();
    // Writes into the current record through the model's setData when the field is a grid column,
    // and through the grid's setValue otherwise.
    const auto escriba = [&](const char *campo, const QVariant &valor) {
        const int columna = modelo->column(QLatin1String(campo));
        const int fila = CContadetalle->recNo();
        if (columna >= 0)
            modelo->setData(modelo->index(fila, columna), valor, Qt::EditRole);
        else
            g->setValue(QLatin1String(campo), valor);
    };
    for (int r = 0; r < lineasPlantilla->recordCount(); ++r) {
        lineasPlantilla->setRecNo(r);
        if (!g->insert())
            return;
        const QString concepto = lineasPlantilla->text(QStringLiteral("PLDE_CONCEPTO"));
        // Each template line's concept also becomes the header concept, so after the loop the
        // header holds the last line's.
        encabezado_editado(QStringLiteral("CNTB_CONCEPTO"), concepto);
        EConcepto->setText(CContabiliza->text(QStringLiteral("CNTB_CONCEPTO")));
        escriba("CNDE_CUENTA", lineasPlantilla->text(QStringLiteral("CUEN_COD")));
        escriba("CNDE_TERC", lineasPlantilla->text(QStringLiteral("TERC_NIT")));
        escriba("CNDE_PROY", lineasPlantilla->text(QStringLiteral("PROY_COD")));
        escriba("CNDE_CENTRO", lineasPlantilla->text(QStringLiteral("CENT_COD")));
        escriba("CNDE_CONC", concepto);
        escriba("CNDE_DEBITOS", lineasPlantilla->value(QStringLiteral("PLDE_DEBITOS")));
        escriba("CNDE_CREDITOS", lineasPlantilla->value(QStringLiteral("PLDE_CREDITOS")));
        escriba("CNDE_BASE", lineasPlantilla->value(QStringLiteral("PLDE_BASE")));
        escriba("CNDE_PORC", lineasPlantilla->value(QStringLiteral("PLDE_PORC")));
        if (!g->post())
            return; // the line the rules refused stays for the user
    }
}

bool Tfcontabiliza::BitBtn1Click()
{
    // A call made while the unit of work is running returns false at once.
    if (m_aplicando)
        return false;
    // 1. The line being typed.
    if (!lineas()->post())
        return false;
    encabezado_editado(QStringLiteral("CNTB_CONCEPTO"), EConcepto->text());
    encabezado_editado(QStringLiteral("CNTB_REF"), EReferencia->text());
    // A mandante still starting with "?" is not copied into the header.
    if (!EMandante->text().startsWith(QLatin1Char('?')))
        encabezado_editado(QStringLiteral("CNTB_MANDANTE"), EMandante->text().trimmed());
    // 2. Both books balance, whatever the tab in view.
    if (!m_permitir_descuadre) {
        // Both books are checked from every line; on imbalance the failing book's tab is shown
        // with signals blocked, so cambio_de_pestana does not run, and m_pestana is set by hand to
        // match.
        const auto descuadres = accounting::revise_cuadre(todas_las_lineas());
        if (descuadres) {
            avise(descuadres->mensaje);
            const QSignalBlocker bloqueo(PageControl1);
            PageControl1->setCurrentIndex(descuadres->niif ? 1 : 0);
            m_pestana = PageControl1->currentIndex();
            const QVector<int> filas = lineas()->shownRows();
            if (!filas.isEmpty()) {
                lineas()->setCurrentRow(filas.contains(lineas()->currentRow()) ? lineas()->currentRow()
                                                                               : filas.first());
                lineas()->edit();
            }
            return false;
        }
    }
    // 3 and 4. The corrections, the removal of the older voucher and the voucher, in one unit.
    m_aplicando = true;
    const qint64 idcnt = CContabiliza->value(QStringLiteral("CNTB_ID")).toLongLong();
    qint64 comprobante = 0;
    // A nonzero result from either dataset's applyUpdates, or 0 from registre_comprobante, makes
    // the lambda return false and hecho false.
    const bool hecho = kelvaro::data::runUnit(*fdm->Kelvaro, [&](kelvaro::data::Transaction &tx) {
        if (CContabiliza->applyUpdates(tx) != 0 || CContadetalle->applyUpdates(tx) != 0)
            return false;
        comprobante = accounting::registre_comprobante(tx, idcnt);
        return comprobante != 0;
    });
    // The guard is reset whether or not the unit succeeded.
    m_aplicando = false;
    if (!hecho) {
        Timer1->stop();
        lineas()->grid()->setFocus();
        return false;
    }
    Timer1->stop();
    // The Accepted result is set before done, so closeEvent's result check lets the window close
    // without questions.
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
    return true;
}

// ---- Keys and closing -------------------------------------------------------------------------------------

void Tfcontabiliza::keyPressEvent(QKeyEvent *e)
{
    // Keys with modifiers go straight to the base handler.
    if (!kelvaro::core::withoutModifiers(e)) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F9:
        BitBtn2Click();
        return;
    case Qt::Key_F5:
        sugiera_db_cr();
        return;
    case Qt::Key_F2:
        BitBtn1Click();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next widget instead of accepting the dialog.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void Tfcontabiliza::reject()
{
    // Esc while a line is being typed drops that line's changes only.
    if (lineas()->editing()) {
        lineas()->cancel();
        muestre_nombres();
        return;
    }
    // Without the setting the window cannot be left without saving; closeEvent repeats the same
    // check for other ways of closing.
    if (!m_cerrar_sin_grabar) {
        Timer1->stop();
        Messages::warning(QStringLiteral("Es necesario grabar el comprobante para poder cerrar"));
        return;
    }
    // close() hands the decision to closeEvent.
    close();
}

bool Tfcontabiliza::hay_cambios() const
{
    // Any pending change in either dataset counts.
    if (CContadetalle->changeCount() > 0 || CContabiliza->changeCount() > 0)
        return true;
    if (CContadetalle->state() != Dataset::State::Edit)
        return false;
    const int fila = CContadetalle->recNo();
    // In Edit state each field of the buffer is compared with its stored value; any difference
    // counts as a change.
    for (const QString &campo : CContadetalle->fieldNames())
        if (CContadetalle->value(campo) != CContadetalle->value(fila, CContadetalle->fieldIndex(campo)))
            return true;
    return false;
}

void Tfcontabiliza::closeEvent(QCloseEvent *e)
{
    Timer1->stop();
    // After a successful save the window closes without questions.
    if (result() == QDialog::Accepted) {
        e->accept();
        return;
    }
    if (!m_cerrar_sin_grabar) {
        Messages::warning(QStringLiteral("Es necesario grabar el comprobante para poder cerrar"));
        e->ignore();
        return;
    }
    // m_cambios_cancelados makes the question come up only once; after a confirmed discard a later
    // close goes straight through.
    if (hay_cambios() && !m_cambios_cancelados) {
        if (!Messages::confirm(
                QStringLiteral("Desea salir del comprobante y perder los movimientos que no ha grabado?"))) {
            e->ignore();
            return;
        }
        m_cambios_cancelados = true;
        lineas()->cancel();
        CContadetalle->cancelUpdates();
        CContabiliza->cancelUpdates();
    }
    CContadetalle->close();
    CContabiliza->close();
    e->accept();
    // The dialog ends as Rejected whenever it closes without a successful save.
    QDialog::done(QDialog::Rejected);
}
