/*
 * Edits one register row of CAJAS, new or existing, in a form of line edits, combos, a date edit
 * and check boxes. abra loads the cashier and branch lists and the row, then muestre copies the
 * row into the fields; BGrabarClick checks the fields, writes them back, posts the row and applies
 * it inside one unit of work before closing, and BCancelarClick drops the changes and closes. An
 * event filter on every field sends F2 and Esc to the form's own keys, makes Enter finish the
 * field and move on, and opens the account pickers on a double click.
 */
#include "cash/caja_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfcuentas.h"
#include "accounting/tfcuentasniif.h"
#include "accounting/tfdmcnt.h"
#include "cash/tfcajeros.h"
#include "core/document_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/types/number_format.h"
#include "platform/ui/key_buttons.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"

using namespace kelvaro;

namespace {

// Serves as the lock-date editor's minimum, shown blank, and as the marker that the register has
// no lock date: it is written as NULL and a NULL date reads back as this value.
const QDate sin_fecha(1900, 1, 1);

// A zero or negative largo leaves the edit's default maximum length.
QLineEdit *campo(const char *nombre, int largo)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    if (largo > 0)
        e->setMaxLength(largo);
    return e;
}

QCheckBox *marca(const char *nombre, const QString &texto)
{
    auto *c = new QCheckBox(texto);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Turns a check box into the "S"/"N" flag stored in the S/N columns of CAJAS.
QString sn(const QCheckBox *c)
{
    return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// Each child is created before the layouts exist and is reparented when it is added to them; all
// three datasets get this window as their owner.
FichaCaja::FichaCaja(bool nueva, QWidget *parent)
    : QWidget(parent)
    , TCajas(crear_dataset(this, "TCajas", QStringLiteral("SELECT * FROM CAJAS WHERE CAJA_ID = :id")))
    , TCajeros(crear_dataset(this, "TCajeros",
                             QStringLiteral("SELECT CAJE_ID, CAJE_NOMBRE FROM CAJEROS ORDER BY CAJE_NOMBRE")))
    , CAgencias(crear_dataset(this, "CAgencias",
                              QStringLiteral("SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID")))
    , ECodigo(campo("ECodigo", 9))
    , ENombre(campo("ENombre", 60))
    , CCajero(new QComboBox)
    , BCajeros(new QPushButton(QStringLiteral("...")))
    , ECuenta(campo("ECuenta", 21))
    , EResponsable(campo("EResponsable", 60))
    , CAgencia(new QComboBox)
    , EBanco(campo("EBanco", 2))
    , CBPredet(marca("CBPredet", QStringLiteral("Predeterminada")))
    , ENiif(campo("ENiif", 20))
    , EFecblo(new QDateEdit)
    , EAlerta(campo("EAlerta", 20))
    , EBloqueo(campo("EBloqueo", 20))
    , CBValef(marca("CBValef", QStringLiteral("Verificar efectivo en caja")))
    , CBActiva(marca("CBActiva", QStringLiteral("Activa")))
    , BGrabar(new QPushButton(QStringLiteral("F2: Grabar")))
    , BCancelar(new QPushButton(QStringLiteral("ESC:Cancelar")))
    , m_nueva(nueva)
{
    setAttribute(Qt::WA_DeleteOnClose);
    CCajero->setObjectName(QStringLiteral("CCajero"));
    BCajeros->setObjectName(QStringLiteral("BCajeros"));
    CAgencia->setObjectName(QStringLiteral("CAgencia"));
    EFecblo->setObjectName(QStringLiteral("EFecblo"));
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    EFecblo->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    EFecblo->setCalendarPopup(true);
    // The first day stands for no lock date.
    EFecblo->setMinimumDate(sin_fecha);
    // A date edit shows its special value text when the date equals the minimum, so 1900-01-01
    // appears blank.
    EFecblo->setSpecialValueText(QStringLiteral(" "));
    for (QLineEdit *e : {EAlerta, EBloqueo})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A new register is always stored as active, so its "Activa" box is hidden.
    CBActiva->setVisible(!nueva);
    BCajeros->setFixedWidth(28);

    auto *cajero = new QHBoxLayout;
    cajero->addWidget(CCajero, 1);
    cajero->addWidget(BCajeros);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), ECodigo);
    form->addRow(QStringLiteral("Nombre:"), ENombre);
    form->addRow(QStringLiteral("Cajero:"), cajero);
    form->addRow(QStringLiteral("Cuenta contable:"), ECuenta);
    form->addRow(QStringLiteral("Responsable:"), EResponsable);
    form->addRow(QStringLiteral("Agencia:"), CAgencia);
    form->addRow(QStringLiteral("Banco formas automáticas:"), EBanco);
    form->addRow(QStringLiteral("NIIF:"), ENiif);
    form->addRow(QStringLiteral("Fecha bloqueo:"), EFecblo);
    form->addRow(QStringLiteral("Saldo alerta:"), EAlerta);
    form->addRow(QStringLiteral("Saldo bloqueo:"), EBloqueo);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CBPredet);
    marcas->addWidget(CBValef);
    marcas->addWidget(CBActiva);
    form->addRow(marcas);
    form->setVerticalSpacing(2);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    botones->setLayout(ui::buttonRow(BGrabar, BCancelar));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(form);
    layout->addWidget(botones);

    // The filter has to sit on the fields themselves because the focused child gets key presses
    // and double clicks before the form does.
    for (QWidget *w :
         {static_cast<QWidget *>(ECodigo), static_cast<QWidget *>(ENombre), static_cast<QWidget *>(CCajero),
          static_cast<QWidget *>(ECuenta), static_cast<QWidget *>(EResponsable),
          static_cast<QWidget *>(CAgencia), static_cast<QWidget *>(EBanco), static_cast<QWidget *>(ENiif),
          static_cast<QWidget *>(EFecblo), static_cast<QWidget *>(EAlerta), static_cast<QWidget *>(EBloqueo),
          static_cast<QWidget *>(CBPredet), static_cast<QWidget *>(CBValef),
          static_cast<QWidget *>(CBActiva)})
        w->installEventFilter(this);
    // editingFinished can fire twice for one change (Enter, then the loss of focus), so clearing
    // the modified flag makes the account check run once per change.
    connect(ECuenta, &QLineEdit::editingFinished, this, [this] {
        if (ECuenta->isModified()) {
            ECuenta->setModified(false);
            ECuentaChange();
        }
    });
    // The cashier list opens as its own document; the combo picks up cashiers added there when
    // recargue_cajeros runs again.
    connect(BCajeros, &QPushButton::clicked, this, [] {
        if (fprincipal)
            fprincipal->abrir_documento(new Tfcajeros);
    });
    connect(BGrabar, &QPushButton::clicked, this, &FichaCaja::BGrabarClick);
    connect(BCancelar, &QPushButton::clicked, this, &FichaCaja::BCancelarClick);
}

// The lists must be filled before muestre, which picks the cashier and the branch by their item
// data.
bool FichaCaja::abra(int caja)
{
    fdm->ConfigurarProviders(this);
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    recargue_cajeros();
    CAgencias->setPacketRecords(0);
    CAgencias->open();
    // "Todas" stands for every branch: it lives in the list only and is stored as 0.
    CAgencia->addItem(QStringLiteral("0 - Todas"), 0);
    for (int i = 0; i < CAgencias->recordCount(); ++i) {
        const int id = CAgencias->value(i, 0).toInt();
        // Branch 0 is skipped so that it does not appear twice beside "0 - Todas".
        if (id != 0)
            CAgencia->addItem(QStringLiteral("%1 - %2").arg(id).arg(CAgencias->value(i, 1).toString()), id);
    }
    TCajas->setParam(QStringLiteral("id"), caja);
    TCajas->setPacketRecords(0);
    if (!TCajas->open())
        return false;
    // For a new register the query is only used for its shape: a blank row is appended to it and
    // marked active.
    if (m_nueva) {
        TCajas->append();
        TCajas->setValue(QStringLiteral("CAJA_ACTIVA"), QStringLiteral("S"));
    } else if (TCajas->isEmpty()) {
        ui::Messages::warning(QStringLiteral("Caja no encontrada."));
        return false;
    }
    muestre();
    return true;
}

void FichaCaja::muestre()
{
    auto texto = [this](const char *f) { return TCajas->text(QLatin1String(f)).trimmed(); };
    // A new register starts with an empty code that can be typed; an existing one shows its code
    // read-only, because CAJA_ID is written only for new rows.
    ECodigo->setText(m_nueva ? QString() : texto("CAJA_ID"));
    ECodigo->setReadOnly(!m_nueva);
    ENombre->setText(texto("CAJA_NOMBRE"));
    // A cashier missing from the list gives index -1, which leaves the combo with no selection.
    CCajero->setCurrentIndex(CCajero->findData(TCajas->value(QStringLiteral("CAJE_ID"))));
    ECuenta->setText(texto("CAJA_CUENTA"));
    EResponsable->setText(texto("CAJA_RESP"));
    // A branch missing from the list gives -1, which qMax turns into index 0, "0 - Todas".
    CAgencia->setCurrentIndex(qMax(0, CAgencia->findData(TCajas->integer(QStringLiteral("SUCU_ID")))));
    EBanco->setText(texto("CAJA_FPBCO"));
    CBPredet->setChecked(texto("CAJA_PREDET") == QLatin1String("S"));
    ENiif->setText(texto("CAJA_CTANIIF"));
    const QDate bloqueo = TCajas->value(QStringLiteral("CAJA_FECBLO")).toDate();
    // A NULL lock date reads as an invalid QDate and is shown as the blank minimum.
    EFecblo->setDate(bloqueo.isValid() ? bloqueo : sin_fecha);
    EAlerta->setText(NumberFormat::system().number(TCajas->money(QStringLiteral("CAJA_VRALERTA")), 2));
    EBloqueo->setText(NumberFormat::system().number(TCajas->money(QStringLiteral("CAJA_VRBLOQUEO")), 2));
    CBValef->setChecked(texto("CAJA_VALEF") == QLatin1String("S"));
    CBActiva->setChecked(texto("CAJA_ACTIVA") == QLatin1String("S"));
}

void FichaCaja::recargue_cajeros()
{
    // The choice is kept by cashier id rather than by index, because the reload can add or reorder
    // names.
    const QVariant elegido = CCajero->currentData();
    TCajeros->close();
    TCajeros->setPacketRecords(0);
    TCajeros->open();
    CCajero->clear();
    for (int i = 0; i < TCajeros->recordCount(); ++i)
        CCajero->addItem(TCajeros->value(i, 1).toString(), TCajeros->value(i, 0));
    // With nothing chosen before, or with a cashier no longer listed, the combo is left with no
    // selection.
    CCajero->setCurrentIndex(elegido.isValid() ? CCajero->findData(elegido) : -1);
}

// Fields are checked in order and the first failure shows one warning and returns false before the
// row is touched. When editing, the code and cashier check is skipped.
bool FichaCaja::BGrabarClick()
{
    bool numero = false;
    const int codigo = ECodigo->text().trimmed().toInt(&numero);
    // toInt fails on an empty or non-numeric code, so "abc" or "" stops the save.
    if (m_nueva && (!numero || CCajero->currentIndex() < 0)) {
        ui::Messages::warning(QStringLiteral("Debe indicar el código de caja y el cajero."));
        return false;
    }
    if (ENombre->text().trimmed().isEmpty()) {
        ui::Messages::warning(QStringLiteral("Debe indicar el nombre de la caja."));
        return false;
    }
    // Both amounts are parsed before anything is written, so a bad amount leaves the row exactly
    // as muestre showed it.
    const auto alerta = ui::RecordModel::typedAmount(EAlerta->text());
    const auto bloqueo = ui::RecordModel::typedAmount(EBloqueo->text());
    if (!alerta || !bloqueo) {
        ui::Messages::warning(
            QStringLiteral("Los saldos de alerta y de bloqueo deben ser valores numéricos."));
        return false;
    }
    // Blank optional texts are stored as NULL rather than as empty strings.
    auto vacio_nulo = [](const QString &t) {
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
    };
    // A new row is already in insert state after append, and a row returned to edit by a failed
    // save is not in Browse, so edit is called only for a row still being browsed.
    if (TCajas->state() == kelvaro::data::Dataset::State::Browse)
        TCajas->edit();
    if (m_nueva)
        TCajas->setValue(QStringLiteral("CAJA_ID"), codigo);
    TCajas->setValue(QStringLiteral("CAJA_NOMBRE"), ENombre->text().trimmed());
    TCajas->setValue(QStringLiteral("CAJE_ID"), CCajero->currentData());
    TCajas->setValue(QStringLiteral("CAJA_CUENTA"), vacio_nulo(ECuenta->text()));
    TCajas->setValue(QStringLiteral("CAJA_RESP"), vacio_nulo(EResponsable->text()));
    // "Todas" carries 0 as its data, so choosing it stores branch 0.
    TCajas->setValue(QStringLiteral("SUCU_ID"), CAgencia->currentData().toInt());
    TCajas->setValue(QStringLiteral("CAJA_FPBCO"), vacio_nulo(EBanco->text()));
    TCajas->setValue(QStringLiteral("CAJA_PREDET"), sn(CBPredet));
    TCajas->setValue(QStringLiteral("CAJA_CTANIIF"), vacio_nulo(ENiif->text()));
    // The blank minimum date is stored as NULL, matching how muestre reads it.
    TCajas->setValue(QStringLiteral("CAJA_FECBLO"),
                     EFecblo->date() == sin_fecha ? QVariant() : QVariant(EFecblo->date()));
    TCajas->setValue(QStringLiteral("CAJA_VRALERTA"), QVariant::fromValue(*alerta));
    TCajas->setValue(QStringLiteral("CAJA_VRBLOQUEO"), QVariant::fromValue(*bloqueo));
    TCajas->setValue(QStringLiteral("CAJA_VALEF"), sn(CBValef));
    // A new register is always stored active, whatever the hidden box holds.
    TCajas->setValue(QStringLiteral("CAJA_ACTIVA"), m_nueva ? QStringLiteral("S") : sn(CBActiva));
    if (!TCajas->post())
        return false;
    // The save counts only when applyUpdates returns 0 inside the unit; any other return leaves
    // the window open.
    const bool grabado = kelvaro::data::runUnit(
        *fdm->Kelvaro, [&](kelvaro::data::Transaction &tx) { return TCajas->applyUpdates(tx) == 0; });
    if (!grabado) {
        // What was typed stays; the row goes back into edit for the next try.
        TCajas->edit();
        return false;
    }
    cerrar();
    return true;
}

void FichaCaja::BCancelarClick()
{
    // cancel drops the row being edited and cancelUpdates drops anything already posted but not
    // applied, so nothing typed reaches the database.
    TCajas->cancel();
    TCajas->cancelUpdates();
    cerrar();
}

void FichaCaja::cerrar()
{
    core::cierre_documento(this);
}

void FichaCaja::ECuentaChange()
{
    const QString texto = ECuenta->text().trimmed();
    if (texto.isEmpty())
        return;
    // A leading "?" asks for the picker: "?caja" searches the chart for "caja".
    if (texto.startsWith(QLatin1Char('?'))) {
        elija_cuenta(texto.mid(1));
        return;
    }
    // A code that fails the chart check is emptied rather than kept.
    if (!fdmcnt->valide_cuenta(texto))
        ECuenta->clear();
}

void FichaCaja::elija_cuenta(const QString &texto)
{
    // The search text is also left in fdmcnt->texto_busqueda before the picker opens; a picker
    // closed without a choice leaves the field as it was.
    fdmcnt->texto_busqueda = texto;
    if (const auto cuenta = Tfcuentas::elegir_cuenta(texto, this))
        ECuenta->setText(*cuenta);
}

void FichaCaja::elija_cuenta_niif(const QString &texto)
{
    fdmcnt->texto_busqueda = texto;
    if (const auto cuenta = Tfcuentasniif::elegir_cuenta(texto, this))
        ENiif->setText(*cuenta);
}

void FichaCaja::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // recargue_cajeros is handed to the placing call, so the cashier list is reread from there
    // each time the window is shown.
    core::ubique_centrada(this, 125, 120, [this] { recargue_cajeros(); });
}

void FichaCaja::keyPressEvent(QKeyEvent *e)
{
    // Shift, Ctrl or Alt with any key goes to the default handling, so only the bare F2 and Esc
    // act as buttons.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_F2)
        BGrabarClick();
    else if (e->key() == Qt::Key_Escape)
        BCancelarClick();
    else
        QWidget::keyPressEvent(e);
}

bool FichaCaja::eventFilter(QObject *watched, QEvent *e)
{
    // Returning true consumes the double click, so the edit does not also select a word.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == ECuenta) {
            elija_cuenta(ECuenta->text().trimmed());
            return true;
        }
        if (watched == ENiif) {
            elija_cuenta_niif(ENiif->text().trimmed());
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool sin = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Bare F2 and Esc are taken here from whichever field has focus and handled as if the form
        // had received them.
        if (sin && (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Escape)) {
            keyPressEvent(k);
            return true;
        }
        // Enter moves on to the next field.
        if (sin && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            qobject_cast<QLineEdit *>(watched)) {
            // The edit never sees this Enter because the filter consumes it, so editingFinished is
            // emitted by hand to run the account check before focus moves.
            emit static_cast<QLineEdit *>(watched)->editingFinished();
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
