/*
 * Shows one account of the local or NIIF chart in a window that either creates accounts one after
 * another or steps through and changes existing ones. The constructor builds the boxes, and
 * FormCreate opens TCuentas on a single appended row or on the whole chart in code order. muestre
 * copies the current row into the boxes and tome copies them back. grabe_fila stores the row, and
 * optionally the flags of its sub-accounts, inside one runUnit call. Two flags tie the steps
 * together: m_mostrando makes ECodigoExit return while muestre fills the boxes, and m_bloqueadas,
 * set by decida_bloqueo for each account reached, freezes the three detail flags.
 */
#include "accounting/account_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/tfcuentasniif.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfpuc.h"
#include "articles/tfdmart.h"
#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"

using kelvaro::Money;
using kelvaro::accounting::Plan;
using kelvaro::core::withoutModifiers;
using kelvaro::ui::Messages;

namespace {

// The three detail flag columns. nueva_fila sets them to "N", muestre copies them into m_marcas
// when changing, and grabe_fila compares against that copy to decide whether to offer the
// sub-account update.
const char *const marcas[] = {"CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"};

// Converts a check box state into the "S"/"N" value the flag columns hold; muestre treats only "S"
// as ticked.
QString sn(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// plan picks the chart and its table; nueva picks create or change mode. The constructor reads the
// nueva parameter rather than m_nueva, and all widgets exist before FormCreate runs at its end.
FichaCuenta::FichaCuenta(Plan plan, bool nueva, QWidget *parent)
    : VentanaContable(parent)
    , TCuentas(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , ECodigo(new QLineEdit)
    , ENombre(new QLineEdit)
    , CBTercero(new QCheckBox(QStringLiteral("Ter&ceros:")))
    , CBCentro(new QCheckBox(nueva ? QStringLiteral("Centr&os costo:") : QStringLiteral("Centros c&osto:")))
    , CBRetencion(new QCheckBox(QStringLiteral("Acumular información para certi&ficados:")))
    , EBasemin(new QLineEdit)
    , EPorc(new QLineEdit)
    , RGTipo(new QGroupBox(QStringLiteral(" Tipo de cuenta ")))
    , RNormal(new QRadioButton(QStringLiteral("Nor&mal")))
    , RInventario(new QRadioButton(QStringLiteral("&Inventario")))
    , RCartera(new QRadioButton(QStringLiteral("C&artera")))
    , RActivo(new QRadioButton(QStringLiteral("&A. Fijo")))
    , RGEstado(new QGroupBox(QStringLiteral("Estado ")))
    , RActiva(new QRadioButton(QStringLiteral("&Activo")))
    , RInactiva(new QRadioButton(QStringLiteral("I&nactivo")))
    , GEquivalencia(new QGroupBox(QStringLiteral("Equivalencia NIIF")))
    , EEquivalencia(new QLineEdit)
    , LEquivalencia(new QLabel)
    , EModificado(new QLineEdit)
    , BGrabar(boton_de_panel(QStringLiteral("F2:Grabar"), "BGrabar"))
    , BPuc(boton_de_panel(QStringLiteral("P.U.C."), "BPuc"))
    , BAnterior(boton_de_panel(QStringLiteral("F4:Anterior"), "BAnterior"))
    , BSiguiente(boton_de_panel(QStringLiteral("F5:Siguiente"), "BSiguiente"))
    , BInventario(boton_de_panel(QStringLiteral("Inventario"), "BInventario"))
    , BSalir(boton_de_panel(nueva ? QStringLiteral("Esc:Cancelar") : QStringLiteral("Esc:Salir"), "BSalir"))
    , m_plan(plan)
    , m_nueva(nueva)
{
    const bool niif = plan == Plan::Niif;
    // For example, a new NIIF account gives "fnvacuentaniif", and a local account being changed
    // gives "fmodcuenta", because the second argument is empty.
    setObjectName(QStringLiteral("f%1cuenta%2")
                      .arg(nueva ? QStringLiteral("nva") : QStringLiteral("mod"),
                           niif ? QStringLiteral("niif") : QString()));
    setWindowTitle((nueva ? QStringLiteral("Nueva cuenta") : QStringLiteral("Modificar cuenta")) +
                   (niif ? QStringLiteral(" NIIF") : QString()));
    TCuentas->setObjectName(QStringLiteral("TCuentas"));
    // Updates go to the same chart table that tabla() puts into every query in this file.
    TCuentas->setUpdateTable(tabla());
    // Each widget's object name is set to its member name from this table.
    const struct
    {
        QWidget *w;
        const char *nombre;
    } nombres[] = {{ECodigo, "ECodigo"},
                   {ENombre, "ENombre"},
                   {CBTercero, "CBTercero"},
                   {CBCentro, "CBCentro"},
                   {CBRetencion, "CBRetencion"},
                   {EBasemin, "EBasemin"},
                   {EPorc, "EPorc"},
                   {RGTipo, "RGTipo"},
                   {RNormal, "RNormal"},
                   {RInventario, "RInventario"},
                   {RCartera, "RCartera"},
                   {RActivo, "RActivo"},
                   {RGEstado, "RGEstado"},
                   {RActiva, "RActiva"},
                   {RInactiva, "RInactiva"},
                   {GEquivalencia, "GEquivalencia"},
                   {EEquivalencia, "EEquivalencia"},
                   {LEquivalencia, "LEquivalencia"},
                   {EModificado, "EModificado"}};
    for (const auto &n : nombres)
        n.w->setObjectName(QLatin1String(n.nombre));
    ECodigo->setMaxLength(20);
    ENombre->setMaxLength(60);
    EEquivalencia->setMaxLength(20);
    // When changing, the code identifies the located row, so it cannot be edited; a new code is
    // checked by ECodigoExit.
    ECodigo->setReadOnly(!nueva);
    LEquivalencia->setMinimumWidth(150);
    // Display only; muestre_modificado fills it from the audit trail.
    EModificado->setEnabled(false);
    // Each amount box accepts up to four decimals within ±999999999999. The C locale makes '.' the
    // decimal separator whatever the system locale, and standard notation rejects exponents.
    for (QLineEdit *e : {EBasemin, EPorc}) {
        auto *v = new QDoubleValidator(-999999999999.0, 999999999999.0, 4, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
        e->setAlignment(Qt::AlignRight);
    }

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Código:")), 0, 0);
    campos->addWidget(ECodigo, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Nombre:")), 1, 0);
    campos->addWidget(ENombre, 1, 1, 1, 3);
    campos->addWidget(CBTercero, 2, 0, 1, 2);
    campos->addWidget(CBCentro, 2, 2, 1, 2);
    campos->addWidget(CBRetencion, 3, 0, 1, 4);
    campos->addWidget(new QLabel(QStringLiteral("Base mínima:")), 4, 0);
    campos->addWidget(EBasemin, 4, 1);
    campos->addWidget(new QLabel(QStringLiteral("Porcentaje:")), 4, 2);
    campos->addWidget(EPorc, 4, 3);
    auto *tipos = new QHBoxLayout(RGTipo);
    for (QRadioButton *r : {RNormal, RInventario, RCartera, RActivo})
        tipos->addWidget(r);
    auto *estados = new QHBoxLayout(RGEstado);
    estados->addWidget(RActiva);
    estados->addWidget(RInactiva);
    auto *equivalencia = new QHBoxLayout(GEquivalencia);
    equivalencia->addWidget(new QLabel(QStringLiteral("Cuenta:")));
    equivalencia->addWidget(EEquivalencia);
    equivalencia->addWidget(LEquivalencia, 1);
    auto *modificado = new QHBoxLayout;
    modificado->addWidget(new QLabel(QStringLiteral("Modificado: ")));
    modificado->addWidget(EModificado, 1);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    for (QPushButton *b : {BGrabar, BPuc, BAnterior, BSiguiente, BInventario, BSalir})
        fila->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(RGTipo);
    layout->addWidget(RGEstado);
    layout->addWidget(GEquivalencia);
    layout->addLayout(modificado);
    layout->addStretch(1);
    layout->addWidget(botones);

    // BPuc matches Puc's own guard (new local accounts only). Navigation, status and the audit
    // stamp appear only when changing, and the equivalence box only for the local chart.
    BPuc->setVisible(nueva && !niif);
    BAnterior->setVisible(!nueva);
    BSiguiente->setVisible(!nueva);
    RGEstado->setVisible(!nueva);
    GEquivalencia->setVisible(!niif);
    // modificado is a layout and not a widget, so its label and box are hidden one at a time.
    for (int i = 0; i < modificado->count(); ++i)
        if (QWidget *w = modificado->itemAt(i)->widget())
            w->setVisible(!nueva);

    connect(ECodigo, &QLineEdit::editingFinished, this, &FichaCuenta::ECodigoExit);
    connect(CBRetencion, &QCheckBox::clicked, this, &FichaCuenta::CBRetencionClick);
    connect(EEquivalencia, &QLineEdit::textChanged, this, &FichaCuenta::EEquivalenciaChange);
    // Lets eventFilter catch double clicks on the equivalence box and turn them into
    // EEquivalenciaDblClick.
    EEquivalencia->installEventFilter(this);
    connect(BGrabar, &QPushButton::clicked, this, &FichaCuenta::Grabar);
    connect(BPuc, &QPushButton::clicked, this, &FichaCuenta::Puc);
    connect(BAnterior, &QPushButton::clicked, this, &FichaCuenta::Anterior);
    connect(BSiguiente, &QPushButton::clicked, this, &FichaCuenta::Siguiente);
    connect(BInventario, &QPushButton::clicked, this, &FichaCuenta::Inventario);
    // Esc and the button both go through tecla_escape, which drops pending changes before closing.
    connect(BSalir, &QPushButton::clicked, this, &FichaCuenta::tecla_escape);

    // FormCreate runs after layout and connections because it fills the boxes through muestre and
    // may call ECodigoExit.
    FormCreate();
    if (!niif)
        kelvaro::core::pinte_panel(botones, fdm->color_ventana);
}

QString FichaCuenta::tabla() const
{
    return kelvaro::accounting::tabla_cuentas(m_plan);
}

// Opens the data for the mode and loads the first account shown. It also consumes
// fdmcnt->cuenta_sel, so a code left by another window is used once.
void FichaCuenta::FormCreate()
{
    const bool niif = m_plan == Plan::Niif;
    fdm->ConfigurarProviders(this);
    // Width 384 in every mode. The height depends on mode and chart: 301 for a new NIIF account,
    // 369 for a new local one, 330 for a NIIF account being changed, 385 for a local one.
    resize(384, m_nueva ? (niif ? 301 : 369) : (niif ? 330 : 385));
    centrada(125);
    if (m_nueva) {
        // Opened with an empty code so that TCuentas has the chart's columns; nueva_fila then
        // appends the row the form edits.
        TCuentas->setCommandText(QStringLiteral("select * from %1 where cuen_cod = :codigo").arg(tabla()));
        TCuentas->setParam(QStringLiteral("codigo"), QString());
        TCuentas->open();
        nueva_fila();
        // A code preset by the caller is taken and cleared, then checked exactly as if typed:
        // duplicate warning and parent flags.
        const QString codigo = std::exchange(fdmcnt->cuenta_sel, QString());
        if (!codigo.isEmpty()) {
            ECodigo->setText(codigo);
            ECodigoExit();
        }
        // The window is built and filled before access is checked; on refusal rehuse_abrir handles
        // it.
        if (!fdm->valide_acceso_avise(QStringLiteral("CONTABILIDAD"), 0))
            rehuse_abrir();
        return;
    }
    TCuentas->setCommandText(QStringLiteral("select * from %1 order by cuen_cod").arg(tabla()));
    TCuentas->setPacketRecords(0);
    TCuentas->open();
    const QString codigo = std::exchange(fdmcnt->cuenta_sel, QString());
    // When the code is not found, the first account of the chart is shown.
    if (!TCuentas->locate(QStringLiteral("CUEN_COD"), codigo))
        TCuentas->first();
    // The row is put in edit and the lock is decided before muestre, which uses m_bloqueadas to
    // enable the flag boxes.
    TCuentas->edit();
    decida_bloqueo();
    muestre();
}

// Cancelling the row and the pending updates first leaves exactly one fresh appended row, whether
// after a save or after a refusal. Type and flags default to "N" and both amounts to zero.
void FichaCuenta::nueva_fila()
{
    TCuentas->cancel();
    TCuentas->cancelUpdates();
    TCuentas->append();
    TCuentas->setValue(QStringLiteral("CUEN_TIPO"), QStringLiteral("N"));
    for (const char *m : marcas)
        TCuentas->setValue(QLatin1String(m), QStringLiteral("N"));
    // Only the local chart carries the two adjustment account columns, and they start empty.
    if (m_plan == Plan::Local) {
        TCuentas->setValue(QStringLiteral("CUEN_CTAJUSTE"), QString());
        TCuentas->setValue(QStringLiteral("CUEN_CTACORRECION"), QString());
    }
    TCuentas->setValue(QStringLiteral("CUEN_BASEMIN"), QVariant::fromValue(Money()));
    TCuentas->setValue(QStringLiteral("CUEN_PORC"), QVariant::fromValue(Money()));
    muestre();
}

// While m_mostrando is set, ECodigoExit returns at once, so filling the code box cannot start the
// new-code checks.
void FichaCuenta::muestre()
{
    m_mostrando = true;
    const auto texto = [this](const char *c) { return TCuentas->text(QLatin1String(c)); };
    ECodigo->setText(texto("CUEN_COD"));
    ENombre->setText(texto("CUEN_NOM"));
    CBTercero->setChecked(texto("CUEN_TERCERO") == QLatin1String("S"));
    CBCentro->setChecked(texto("CUEN_CENTRO") == QLatin1String("S"));
    CBRetencion->setChecked(texto("CUEN_RETENCION") == QLatin1String("S"));
    const auto monto = [this](const char *c) {
        const QVariant v = TCuentas->value(QLatin1String(c));
        // A null amount shows as an empty box; any other value is written in plain form.
        return v.isNull() ? QString() : Money::fromVariant(v).toPlainString();
    };
    EBasemin->setText(monto("CUEN_BASEMIN"));
    EPorc->setText(monto("CUEN_PORC"));
    const QString tipo = texto("CUEN_TIPO");
    // An empty type counts as Normal.
    RNormal->setChecked(tipo == QLatin1String("N") || tipo.isEmpty());
    RInventario->setChecked(tipo == QLatin1String("I"));
    RCartera->setChecked(tipo == QLatin1String("C"));
    RActivo->setChecked(tipo == QLatin1String("A"));
    // An account is active unless the column holds exactly "N", so an empty value shows as Activo.
    RActiva->setChecked(texto("CUEN_ACTIVA") != QLatin1String("N"));
    RInactiva->setChecked(texto("CUEN_ACTIVA") == QLatin1String("N"));
    if (m_plan == Plan::Local)
        EEquivalencia->setText(texto("CUEN_EQNIIF"));
    // Base and percentage belong to accounts that accumulate withholding data.
    EBasemin->setEnabled(CBRetencion->isChecked());
    EPorc->setEnabled(CBRetencion->isChecked());
    // In create mode m_bloqueadas is never set by decida_bloqueo, so it stays false and the flags
    // remain editable.
    for (QCheckBox *c : {CBTercero, CBCentro, CBRetencion})
        c->setEnabled(!m_bloqueadas);
    // Each key is overwritten on every display, so the copy always belongs to the account now
    // shown.
    if (!m_nueva) {
        for (const char *m : marcas)
            m_marcas.insert(QLatin1String(m), TCuentas->text(QLatin1String(m)));
        muestre_modificado();
    }
    m_mostrando = false;
}

// Reverse of muestre. A row in browse is put in edit first so that setValue has a row to write to.
void FichaCuenta::tome()
{
    if (TCuentas->state() == kelvaro::data::Dataset::State::Browse)
        TCuentas->edit();
    // The code is trimmed, but the name is stored exactly as typed.
    TCuentas->setValue(QStringLiteral("CUEN_COD"), ECodigo->text().trimmed());
    TCuentas->setValue(QStringLiteral("CUEN_NOM"), ENombre->text());
    TCuentas->setValue(QStringLiteral("CUEN_TERCERO"), sn(CBTercero->isChecked()));
    TCuentas->setValue(QStringLiteral("CUEN_CENTRO"), sn(CBCentro->isChecked()));
    TCuentas->setValue(QStringLiteral("CUEN_RETENCION"), sn(CBRetencion->isChecked()));
    // Text that typedAmount cannot read, including an empty box, is stored as a zero amount.
    const auto monto = [](QLineEdit *e) {
        const auto m = kelvaro::ui::RecordModel::typedAmount(e->text());
        return QVariant::fromValue(m.value_or(Money()));
    };
    TCuentas->setValue(QStringLiteral("CUEN_BASEMIN"), monto(EBasemin));
    TCuentas->setValue(QStringLiteral("CUEN_PORC"), monto(EPorc));
    TCuentas->setValue(QStringLiteral("CUEN_TIPO"), RInventario->isChecked() ? QStringLiteral("I")
                                                    : RCartera->isChecked()  ? QStringLiteral("C")
                                                    : RActivo->isChecked()   ? QStringLiteral("A")
                                                                             : QStringLiteral("N"));
    // Only a row being changed gets the active flag written here; a new row keeps what nueva_fila
    // and the table give it.
    if (!m_nueva)
        TCuentas->setValue(QStringLiteral("CUEN_ACTIVA"),
                           RInactiva->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
    if (m_plan == Plan::Local) {
        const QString eq = EEquivalencia->text().trimmed();
        // An empty equivalence is stored as null, not as an empty string.
        TCuentas->setValue(QStringLiteral("CUEN_EQNIIF"), eq.isEmpty() ? QVariant() : QVariant(eq));
    }
}

// An account is locked when any detail line or opening balance of its own chart refers to its
// code. For example, one line in comprobante_detalle makes the query return 1, which is not null,
// so m_bloqueadas becomes true.
void FichaCuenta::decida_bloqueo()
{
    const QString codigo = TCuentas->text(QStringLiteral("CUEN_COD"));
    const bool niif = m_plan == Plan::Niif;
    bool ok = false;
    const QVariant usada = fdm->Kelvaro->scalar(
        niif ? QStringLiteral(
                   "select 1 from rdb$database where exists (select 1 from comprobante_detalle_niif "
                   "where cuen_cod = :c) or exists (select 1 from saldos_iniciales_niif where cuen_cod = :c)")
             : QStringLiteral(
                   "select 1 from rdb$database where exists (select 1 from comprobante_detalle "
                   "where cuen_cod = :c) or exists (select 1 from saldos_iniciales where cuen_cod = :c)"),
        {{QStringLiteral("c"), codigo}}, &ok);
    // A failed query also locks, so the flags stay frozen whenever use cannot be confirmed.
    m_bloqueadas = !ok || !usada.isNull();
}

// Shows the latest audit entry for this code and chart table, ordered by date, then time, then id
// to break ties.
void FichaCuenta::muestre_modificado()
{
    auto d = std::make_unique<kelvaro::data::Dataset>(fdm->Kelvaro);
    // Both charts share the audit type; each reads its own rows.
    d->setCommandText(QStringLiteral(
        "select first 1 audi_fecha, audi_hora, audi_usuario from auditoria where tido_cod = 100 "
        "and audi_cod = :codigo and audi_razon = :tabla order by audi_fecha desc, "
        "audi_hora desc, audi_id desc"));
    d->setParam(QStringLiteral("codigo"), TCuentas->text(QStringLiteral("CUEN_COD")));
    d->setParam(QStringLiteral("tabla"), tabla());
    // No audit row, or a failed query, leaves the box empty instead of showing a stale stamp.
    if (!d->open() || d->isEmpty()) {
        EModificado->clear();
        return;
    }
    // The result has the form date, two spaces, time as hh:mm:ss, two spaces, then the trimmed
    // user name.
    EModificado->setText(kelvaro::dates::toText(d->value(QStringLiteral("AUDI_FECHA")).toDate()) +
                         QStringLiteral("  ") +
                         d->value(QStringLiteral("AUDI_HORA")).toTime().toString(QStringLiteral("hh:mm:ss")) +
                         QStringLiteral("  ") + d->text(QStringLiteral("AUDI_USUARIO")).trimmed());
}

// After the NIIF list closes with a choice, cuenta_sel holds that code. Setting the box text fires
// textChanged, and EEquivalenciaChange then shows the name. The exchange clears the code so that
// the next activation does not reuse it.
void FichaCuenta::FormActivate()
{
    // A NIIF account chosen in the list opened from the equivalence box.
    if (m_plan == Plan::Local && !fdmcnt->cuenta_sel.isEmpty())
        EEquivalencia->setText(std::exchange(fdmcnt->cuenta_sel, QString()));
}

// Acts only in create mode. An empty code, or the one already in the row, is skipped, so leaving
// the box again does not repeat the checks.
void FichaCuenta::ECodigoExit()
{
    if (!m_nueva || m_mostrando)
        return;
    const QString codigo = ECodigo->text().trimmed();
    if (codigo.isEmpty() || codigo == TCuentas->text(QStringLiteral("CUEN_COD")))
        return;
    // The code goes into the row before the existence check. A failed query returns with the code
    // kept and no warning.
    TCuentas->setValue(QStringLiteral("CUEN_COD"), codigo);
    bool ok = false;
    const QVariant existe =
        fdm->Kelvaro->scalar(QStringLiteral("select cuen_cod from %1 where cuen_cod = :c").arg(tabla()),
                             {{QStringLiteral("c"), codigo}}, &ok);
    if (!ok)
        return;
    // For a duplicate, the code is cleared in both the row and the box, so Grabar's empty-code
    // check stops the save.
    if (!existe.isNull()) {
        Messages::warning(QStringLiteral("La cuenta ") + codigo + QStringLiteral(" ya existe."));
        TCuentas->setValue(QStringLiteral("CUEN_COD"), QString());
        ECodigo->clear();
        return;
    }
    // A new account carries what its parent asks of the lines.
    QString padre;
    // padre fills padre through its reference argument; when it comes back empty, the flags keep
    // their defaults.
    fdmcnt->padre(codigo, padre);
    if (padre.isEmpty())
        return;
    auto d = std::make_unique<kelvaro::data::Dataset>(fdm->Kelvaro);
    d->setCommandText(
        QStringLiteral("select cuen_tercero, cuen_centro, cuen_retencion from %1 where cuen_cod = :c")
            .arg(tabla()));
    d->setParam(QStringLiteral("c"), padre);
    if (!d->open() || d->isEmpty())
        return;
    m_mostrando = true;
    CBTercero->setChecked(d->text(QStringLiteral("CUEN_TERCERO")) == QLatin1String("S"));
    CBCentro->setChecked(d->text(QStringLiteral("CUEN_CENTRO")) == QLatin1String("S"));
    CBRetencion->setChecked(d->text(QStringLiteral("CUEN_RETENCION")) == QLatin1String("S"));
    // setChecked does not emit clicked, so CBRetencionClick does not run; the amount boxes are
    // enabled here to match the copied withholding flag.
    EBasemin->setEnabled(CBRetencion->isChecked());
    EPorc->setEnabled(CBRetencion->isChecked());
    m_mostrando = false;
}

// Runs only on user clicks. Ticking withholding on a new account also ticks Terceros. Unticking
// clears both amounts, which tome then stores as zero.
void FichaCuenta::CBRetencionClick()
{
    const bool on = CBRetencion->isChecked();
    if (on) {
        // Withholding data is kept per third party.
        if (m_nueva)
            CBTercero->setChecked(true);
    } else if (m_nueva || TCuentas->state() != kelvaro::data::Dataset::State::Browse) {
        EBasemin->clear();
        EPorc->clear();
    }
    EBasemin->setEnabled(on);
    EPorc->setEnabled(on);
}

void FichaCuenta::EEquivalenciaDblClick()
{
    // The NIIF list opens without a direct return value; the chosen code comes back through
    // FormActivate.
    if (m_plan != Plan::Local)
        return;
    VentanaContable::abrir(new Tfcuentasniif);
}

void FichaCuenta::EEquivalenciaChange()
{
    const QString codigo = EEquivalencia->text().trimmed();
    // The name is looked up on every change of the text, and an empty code shows no name.
    LEquivalencia->setText(codigo.isEmpty() ? QString() : fdmcnt->nom_cuenta_niif(codigo));
}

// For example, if CUEN_TERCERO changed from "N" to "S" since muestre, cambio becomes true and,
// when changing with the question allowed, the user is asked about sub-accounts. In create mode
// m_marcas is empty, but !m_nueva already excludes the question.
bool FichaCuenta::grabe_fila(bool preguntar_subcuentas)
{
    tome();
    const QString codigo = TCuentas->text(QStringLiteral("CUEN_COD"));
    bool cambio = false;
    for (const char *m : marcas)
        cambio = cambio || m_marcas.value(QLatin1String(m)).toString() != TCuentas->text(QLatin1String(m));
    // Asked before the save, so that the account and its sub-accounts are stored together.
    const bool subcuentas = preguntar_subcuentas && !m_nueva && cambio &&
                            Messages::confirm(QStringLiteral("Desea aplicar el cambio a las subcuentas?"));
    RGTipo->setEnabled(false);
    // The row is posted before runUnit, and a false return from the lambda reports failure.
    // applyUpdates returns a nonzero count when the stored row was refused.
    TCuentas->post();
    const bool grabado = kelvaro::data::runUnit(*fdm->Kelvaro, [&](kelvaro::data::Transaction &tx) {
        if (TCuentas->applyUpdates(tx) != 0)
            return false;
        if (!subcuentas)
            return true;
        // The match is by code prefix, so the account itself is included. Code 1105 updates 1105,
        // 110505 and 11050501 alike with the three flags just stored.
        return fdm->Kelvaro->exec(
            QStringLiteral(
                "update %1 set cuen_tercero = :tercero, cuen_centro = :centro, cuen_retencion = :retencion "
                "where cuen_cod starting with :codigo")
                .arg(tabla()),
            {{QStringLiteral("tercero"), TCuentas->text(QStringLiteral("CUEN_TERCERO"))},
             {QStringLiteral("centro"), TCuentas->text(QStringLiteral("CUEN_CENTRO"))},
             {QStringLiteral("retencion"), TCuentas->text(QStringLiteral("CUEN_RETENCION"))},
             {QStringLiteral("codigo"), codigo}},
            &tx);
    });
    RGTipo->setEnabled(true);
    if (grabado && subcuentas) {
        // The sub-accounts changed in the database: the chart in memory follows.
        TCuentas->refresh();
        TCuentas->locate(QStringLiteral("CUEN_COD"), codigo);
    }
    return grabado;
}

// Checks the code (create mode only) and the name, then stores with the sub-account question
// enabled. Returns true only when the row was stored.
bool FichaCuenta::Grabar()
{
    if (m_nueva && ECodigo->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Falta ingresar el código de la cuenta."));
        return false;
    }
    if (ENombre->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Falta ingresar el nombre de la cuenta."));
        return false;
    }
    const bool grabado = grabe_fila(true);
    if (m_nueva) {
        // Stored or refused, the window goes on with a fresh account.
        nueva_fila();
        // Focus goes back to the code box, ready for the next account.
        ECodigo->setFocus();
        return grabado;
    }
    // The account stays in edit: stored, or with the user's values after a refusal.
    TCuentas->edit();
    // muestre refreshes the flag snapshot and the audit stamp only after a successful save, so a
    // refusal keeps what the user typed.
    if (grabado)
        muestre();
    return grabado;
}

// Steps paso rows through the chart in code order. Because the row stays in edit when changing,
// the shown account is stored first, without asking about sub-accounts, and a failed save keeps
// the user on it.
bool FichaCuenta::mueva(int paso)
{
    if (m_nueva)
        return false;
    if (TCuentas->state() != kelvaro::data::Dataset::State::Browse && !grabe_fila(false)) {
        TCuentas->edit();
        return false;
    }
    TCuentas->cancel();
    // Row numbers run from 0 to recordCount() - 1. On the first account, paso -1 gives -1, so the
    // window beeps and stays put.
    const int destino = TCuentas->recNo() + paso;
    if (destino < 0 || destino >= TCuentas->recordCount()) {
        QApplication::beep();
        TCuentas->edit();
        return false;
    }
    TCuentas->setRecNo(destino);
    TCuentas->edit();
    // Whether the flags may change is decided for each account reached.
    decida_bloqueo();
    muestre();
    return true;
}

void FichaCuenta::Anterior()
{
    mueva(-1);
}

void FichaCuenta::Siguiente()
{
    mueva(1);
}

// The standard chart chooser fills a new local account. The row is reset and the code is run
// through ECodigoExit, for the duplicate check and the parent flags, before the standard chart's
// own values are applied.
void FichaCuenta::Puc()
{
    if (!m_nueva || m_plan != Plan::Local)
        return;
    Tfpuc puc(this);
    if (puc.elegir() != QDialog::Accepted)
        return;
    const QVariantMap fila = puc.fila_elegida();
    if (fila.isEmpty())
        return;
    nueva_fila();
    ECodigo->setText(fila.value(QStringLiteral("PUC_COD")).toString());
    ECodigoExit();
    m_mostrando = true;
    ENombre->setText(fila.value(QStringLiteral("PUC_NOM")).toString());
    // The standard chart's flags hold over the parent's; no cost centre.
    CBTercero->setChecked(fila.value(QStringLiteral("PUC_TERC")).toString() == QLatin1String("S"));
    CBRetencion->setChecked(fila.value(QStringLiteral("PUC_RETEN")).toString() == QLatin1String("S"));
    CBCentro->setChecked(false);
    RNormal->setChecked(true);
    EBasemin->setEnabled(CBRetencion->isChecked());
    EPorc->setEnabled(CBRetencion->isChecked());
    m_mostrando = false;
    // These columns have no box and tome never writes them, so they stay in the row until it is
    // saved.
    TCuentas->setValue(QStringLiteral("CUEN_CTAJUSTE"), fila.value(QStringLiteral("PUC_CTAAJUS")));
    TCuentas->setValue(QStringLiteral("CUEN_CTACORRECION"), fila.value(QStringLiteral("PUC_CTACORR")));
    TCuentas->setValue(QStringLiteral("CUEN_AJUSDB"), fila.value(QStringLiteral("PUC_AJDB")));
}

void FichaCuenta::Inventario()
{
    // Does nothing when the article module or its opener is absent.
    if (fdmArt && fdmArt->abrir_articulos)
        fdmArt->abrir_articulos();
}

// Discards the row being edited and any pending updates before closing, so nothing unsaved reaches
// the table.
void FichaCuenta::tecla_escape()
{
    TCuentas->cancel();
    TCuentas->cancelUpdates();
    cerrar();
}

// Only keys pressed without modifiers act here; everything else goes to the base window. F5 means
// P.U.C. when creating and Siguiente when changing. F4 in create mode reaches mueva, which returns
// at once.
void FichaCuenta::keyPressEvent(QKeyEvent *e)
{
    if (!withoutModifiers(e)) {
        VentanaContable::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F2:
        Grabar();
        return;
    case Qt::Key_F4:
        Anterior();
        return;
    case Qt::Key_F5:
        if (m_nueva)
            Puc();
        else
            Siguiente();
        return;
    case Qt::Key_F11:
        Inventario();
        return;
    default:
        VentanaContable::keyPressEvent(e);
    }
}

// The double click is consumed, so the line edit does not also handle it.
bool FichaCuenta::eventFilter(QObject *o, QEvent *e)
{
    if (o == EEquivalencia && e->type() == QEvent::MouseButtonDblClick) {
        EEquivalenciaDblClick();
        return true;
    }
    return VentanaContable::eventFilter(o, e);
}
