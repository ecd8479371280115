// The count window's widgets, their layout and their signals.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cash/arqueo_store.h"
#include "cash/arqueo_vista.h"
#include "cash/tfarqueo.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/devices/cash_drawer.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/dataset_navigator.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/select_on_focus.h"

using namespace kelvaro;
using ui::named;

namespace {

// `setBuddy` ties each label to the field it names.
QLabel *etiqueta(const QString &texto, QWidget *para)
{
    auto *l = new QLabel(texto);
    l->setBuddy(para);
    return l;
}

} // namespace

// Members are built in their declaration order, and `arqueo` comes before `modelo` and
// DBNavigator1, so `arqueo->CArqueodet` exists when they take it. `m_cierre_zeta` is set here,
// before FormCreate reads it.
Tfarqueo::Tfarqueo(QWidget *parent, bool cierre_zeta)
    : QWidget(parent)
    , arqueo(new cash::ArqueoStore(fdm->Kelvaro, this))
    , TCajas(crear_dataset(this, "TCajas"))
    , TCajasDestino(crear_dataset(this, "TCajasDestino"))
    , CPrefijos(crear_dataset(this, "CPrefijos"))
    , CPrefijosTras(crear_dataset(this, "CPrefijosTras"))
    , CPrefijo(named(new QComboBox, "CPrefijo"))
    , ENumero(named(new QLineEdit, "ENumero"))
    , SBBuscar(named(new QPushButton(QStringLiteral("...")), "SBBuscar"))
    , EFecha(named(new QLineEdit, "EFecha"))
    , EHora(named(new QLineEdit, "EHora"))
    , CCaja(named(new QComboBox, "CCaja"))
    , EObs(named(new QLineEdit, "EObs"))
    , EBase(named(new QLineEdit, "EBase"))
    , EConspend(named(new QLineEdit, "EConspend"))
    , EEgrpend(named(new QLineEdit, "EEgrpend"))
    , ESaldo(named(new QLineEdit, "ESaldo"))
    , SpeedButton1(named(new QPushButton(QStringLiteral("...")), "SpeedButton1"))
    , GTraslado(named(new QGroupBox(QStringLiteral("Hacer traslado ")), "GTraslado"))
    , CCajaDestino(named(new QComboBox, "CCajaDestino"))
    , CPrefijoTraslado(named(new QComboBox, "CPrefijoTraslado"))
    , DBGrid1(named(new ui::DataGrid, "DBGrid1"))
    , modelo(new ui::DatasetEditModel(arqueo->CArqueodet, this))
    , DBNavigator1(new ui::DatasetNavigator(arqueo->CArqueodet, DBGrid1))
    , LContado(named(new QLabel, "LContado"))
    , LTotal(named(new QLabel, "LTotal"))
    , LDifInicial(named(new QLabel, "LDifInicial"))
    , LDifNeta(named(new QLabel, "LDifNeta"))
    , SBGrabar(named(new QPushButton(QStringLiteral("F2: Grabar")), "SBGrabar"))
    , SBCancelar(named(new QPushButton(QStringLiteral("ESC:Cancelar")), "SBCancelar"))
    , SBDenominaciones(named(new QPushButton(QStringLiteral("F5:Denominaciones")), "SBDenominaciones"))
    , m_cierre_zeta(cierre_zeta)
{
    setObjectName(QStringLiteral("farqueo"));
    setWindowTitle(QStringLiteral("Arqueo de caja"));
    // Widgets and connections must exist before FormCreate fills the lists and may set the grid's
    // current cell.
    construya();
    conecte();
    FormCreate();
}

void Tfarqueo::construya()
{
    // ESaldo is filled only by SpeedButton1Click or at save time, never typed.
    for (QLineEdit *e : {EFecha, EHora, ESaldo})
        e->setReadOnly(true);
    ENumero->setMaxLength(20);
    EObs->setMaxLength(255);
    for (QLineEdit *e : {EBase, EConspend, EEgrpend, ESaldo})
        e->setAlignment(Qt::AlignRight);
    // An amount is typed over, not added to what the box shows.
    for (QLineEdit *e : {EBase, EConspend, EEgrpend})
        ui::selectOnFocus(e);
    SBBuscar->setToolTip(QStringLiteral("Buscar arqueos"));
    SpeedButton1->setToolTip(QStringLiteral("Saldo de la caja en el sistema"));
    for (QPushButton *b : {SBBuscar, SpeedButton1})
        b->setMaximumWidth(28);
    CPrefijoTraslado->setMinimumWidth(80);

    auto *cabecera = new QGridLayout;
    cabecera->addWidget(etiqueta(QStringLiteral("Prefijo:"), CPrefijo), 0, 0);
    cabecera->addWidget(CPrefijo, 0, 1);
    cabecera->addWidget(etiqueta(QStringLiteral("Número:"), ENumero), 0, 2);
    auto *numero = new QHBoxLayout;
    numero->addWidget(ENumero);
    numero->addWidget(SBBuscar);
    cabecera->addLayout(numero, 0, 3);
    cabecera->addWidget(etiqueta(QStringLiteral("Fecha:"), EFecha), 0, 4);
    cabecera->addWidget(EFecha, 0, 5);
    cabecera->addWidget(etiqueta(QStringLiteral("Hora:"), EHora), 0, 6);
    cabecera->addWidget(EHora, 0, 7);
    cabecera->addWidget(etiqueta(QStringLiteral("Caja:"), CCaja), 1, 0);
    // The register list spans columns 1 to 3, and the observation box beside it spans columns 5 to
    // 7.
    cabecera->addWidget(CCaja, 1, 1, 1, 3);
    cabecera->addWidget(etiqueta(QStringLiteral("Observación:"), EObs), 1, 4);
    cabecera->addWidget(EObs, 1, 5, 1, 3);
    cabecera->addWidget(etiqueta(QStringLiteral("Base:"), EBase), 2, 0);
    cabecera->addWidget(EBase, 2, 1);
    cabecera->addWidget(etiqueta(QStringLiteral("Consignaciones pendientes:"), EConspend), 2, 2);
    cabecera->addWidget(EConspend, 2, 3);
    cabecera->addWidget(etiqueta(QStringLiteral("Egresos pendientes:"), EEgrpend), 2, 4);
    cabecera->addWidget(EEgrpend, 2, 5);
    cabecera->addWidget(etiqueta(QStringLiteral("Saldo sistema"), ESaldo), 3, 0);
    auto *saldo = new QHBoxLayout;
    saldo->addWidget(ESaldo);
    saldo->addWidget(SpeedButton1);
    cabecera->addLayout(saldo, 3, 1);
    auto *traslado = new QHBoxLayout(GTraslado);
    traslado->addWidget(etiqueta(QStringLiteral("Caja destino:"), CCajaDestino));
    traslado->addWidget(CCajaDestino, 1);
    traslado->addWidget(etiqueta(QStringLiteral("Prefijo:"), CPrefijoTraslado));
    traslado->addWidget(CPrefijoTraslado);
    // The transfer group takes the rest of row 3, columns 2 to 7.
    cabecera->addWidget(GTraslado, 3, 2, 1, 6);
    // Only the field columns stretch; the label columns keep their width.
    for (int c : {1, 3, 5})
        cabecera->setColumnStretch(c, 1);

    cash::prepare_lineas(DBGrid1, modelo, arqueo->CArqueodet);
    // A count is accepted only if it parses and if count times the line's ARQD_MONTO fits a line
    // total. Otherwise `why` holds the reason and the empty optional refuses the value.
    modelo->setEditable(QStringLiteral("ARQD_CANT"), [this](const QString &texto, int fila, QString *why) {
        const std::optional<int> cantidad = cash::lea_cantidad(texto, why);
        if (!cantidad)
            return std::optional<QVariant>();
        const Money monto = Money::fromVariant(
            arqueo->CArqueodet->value(fila, arqueo->CArqueodet->fieldIndex(QStringLiteral("ARQD_MONTO"))));
        if (!cash::total_linea(*cantidad, monto)) {
            *why = QStringLiteral("%1 piezas suman más de lo que cabe en una línea").arg(*cantidad);
            return std::optional<QVariant>();
        }
        return std::optional<QVariant>(*cantidad);
    });
    modelo->setEditable(QStringLiteral("ARQD_OBS"), [](const QString &texto, int, QString *) {
        // An observation is never refused, only cut to 255 characters.
        return std::optional<QVariant>(texto.left(255));
    });
    // Any key starts editing, so the cashier types counts straight into the cells.
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);

    QGridLayout *totales = cash::fila_totales({LContado, LTotal, LDifInicial, LDifNeta});

    auto *botones = named(new QWidget, "Panel1");
    auto *filaBotones = new QHBoxLayout(botones);
    // Without focus or auto-default, the buttons neither break the Enter chain through the header
    // nor get clicked by Enter.
    for (QPushButton *b : {SBGrabar, SBDenominaciones, SBCancelar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    filaBotones->addWidget(SBGrabar);
    filaBotones->addWidget(SBDenominaciones);
    filaBotones->addStretch();
    filaBotones->addWidget(SBCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(cabecera);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(totales);
    layout->addWidget(botones);
}

void Tfarqueo::conecte()
{
    // `activated` fires only on a user's choice; FormCreate calls the same handlers itself.
    connect(CCaja, &QComboBox::activated, this, [this] { CArqueoARQC_CAJAChange(); });
    connect(CPrefijo, &QComboBox::activated, this, [this] { CArqueoPREF_PREChange(); });
    // The `isModified` guard keeps leaving the box untouched, or the emit from the event filter,
    // from checking the number again.
    connect(ENumero, &QLineEdit::editingFinished, this, [this] {
        if (ENumero->isModified()) {
            ENumero->setModified(false);
            CArqueoARQC_NUMEROChange();
        }
    });
    connect(EObs, &QLineEdit::editingFinished, this,
            [this] { arqueo->cambie(QStringLiteral("ARQC_OBS"), EObs->text()); });
    connect(EBase, &QLineEdit::editingFinished, this,
            [this] { lea_monto(EBase, QStringLiteral("ARQC_BASE")); });
    // Both pending boxes share one handler, which reads both of them.
    for (QLineEdit *e : {EConspend, EEgrpend})
        connect(e, &QLineEdit::editingFinished, this, [this] { CArqueoARQC_CONSPENDChange(); });
    connect(CCajaDestino, &QComboBox::activated, this, &Tfarqueo::CCajaDestinoChange);
    connect(CPrefijoTraslado, &QComboBox::activated, this, [this] {
        const QString p = CPrefijoTraslado->currentData().toString();
        // The empty entry is stored as a null QVariant.
        arqueo->cambie(QStringLiteral("ARQC_PREFT"), p.isEmpty() ? QVariant() : QVariant(p));
    });
    connect(SBBuscar, &QPushButton::clicked, this, &Tfarqueo::SBBuscarClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfarqueo::SpeedButton1Click);
    connect(SBGrabar, &QPushButton::clicked, this, &Tfarqueo::SBGrabarClick);
    connect(SBCancelar, &QPushButton::clicked, this, [this] { termine(false); });
    connect(SBDenominaciones, &QPushButton::clicked, this, &Tfarqueo::SBDenominacionesClick);

    // Shows the reason from the editable callbacks when a cell's value is refused.
    modelo->onRefused = [](const QString &why) {
        ui::Messages::warning(QStringLiteral("El valor no es válido: %1.").arg(why));
    };
    // A written count goes to the store with its row, which updates that line. Any written field
    // redraws the totals.
    modelo->onWritten = [this](int fila, const QString &campo) {
        if (campo == QLatin1String("ARQD_CANT"))
            arqueo->cambie_cantidad(
                fila, arqueo->CArqueodet->value(fila, arqueo->CArqueodet->fieldIndex(campo)).toInt());
        muestre_totales();
    };
    // A new line takes the count's id, the next item number from `contador_lineas`, a zero count
    // and total, and 'N' flags.
    DBNavigator1->alInsertar = [this](data::Dataset &d) {
        d.setValue(QStringLiteral("ARQC_ID"), arqueo->valor(QStringLiteral("ARQC_ID")));
        d.setValue(QStringLiteral("ARQD_ITEM"), ++arqueo->contador_lineas);
        d.setValue(QStringLiteral("ARQD_CANT"), 0);
        d.setValue(QStringLiteral("ARQD_TOTAL"), QVariant::fromValue(Money()));
        d.setValue(QStringLiteral("ARQD_ANULADO"), QStringLiteral("N"));
        d.setValue(QStringLiteral("ARQD_TRANSMIT"), QStringLiteral("N"));
    };
    // A line with no denomination, a zero count and no observation counts as unfilled.
    DBNavigator1->sinLlenar = [](data::Dataset &d) {
        return d.value(QStringLiteral("DENO_ID")).isNull() && d.integer(QStringLiteral("ARQD_CANT")) == 0 &&
               d.text(QStringLiteral("ARQD_OBS")).isEmpty();
    };
    DBNavigator1->alCambiar = [this] { muestre_totales(); };

    // Enter moves on through the header; the grid keeps the keys it needs, F2 and Esc are the window's.
    for (QWidget *w : std::initializer_list<QWidget *>{CPrefijo, ENumero, CCaja, EObs, EBase, EConspend,
                                                       EEgrpend, CCajaDestino, CPrefijoTraslado, DBGrid1})
        w->installEventFilter(this);
}
