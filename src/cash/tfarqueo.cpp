/*
 * Counts a register's drawer and stores the count. FormCreate fills the register,
 * transfer-register and prefix lists, then recovers a pending count or starts a new one in the
 * ArqueoStore `arqueo`. If Tfdm::id_caja names a register, it fixes that register. Each edit goes
 * from a widget handler into `arqueo->cambie`, and `muestre_totales` then redraws the labels from
 * `arqueo->totales()`. SBGrabarClick commits the grid, rereads the header and refuses a zero
 * total, a missing register or a missing number. It then takes the system balance if none was
 * asked for, stores through `grabe` and prints. `m_solo_ver` marks a recovered count that stays
 * read-only, and `tecla` maps F2 and Esc both for the window and for every child widget it
 * filters.
 */
#include "cash/tfarqueo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include "accounting/tfdmcja.h"
#include "cash/arqueo_store.h"
#include "cash/arqueo_vista.h"
#include "cash/tfbuscarqueo.h"
#include "cash/tfconsarqueo.h"
#include "cash/tfdenomina.h"
#include "cash/tfimprarqueo.h"
#include "core/document_window.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/devices/cash_drawer.h"
#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/dataset_navigator.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using namespace kelvaro;
using data::Dataset;
using ui::Messages;

namespace {

QString texto_monto(Money m)
{
    // Every amount box uses this, so an amount always shows with two decimals in the system's
    // number format, whatever the user typed.
    return NumberFormat::system().number(m, 2);
}

// Fills a list of the window from its dataset: the text shown and the value kept, an empty entry first
// when the choice may stay empty.
void llene(QComboBox *lista, Dataset *ds, const QString &texto, const QString &valor, bool vacia)
{
    // Clearing first lets the same list be refilled without doubling its entries.
    lista->clear();
    // The empty entry carries a null QVariant, so `currentData().isNull()` is how the handlers
    // recognise "no choice".
    if (vacia)
        lista->addItem(QString(), QVariant());
    // The shown field and the kept field may be the same one, as with the prefixes, where PREF_PRE
    // is both.
    for (int i = 0; i < ds->recordCount(); ++i)
        lista->addItem(ds->value(i, ds->fieldIndex(texto)).toString(), ds->value(i, ds->fieldIndex(valor)));
}

} // namespace

Tfarqueo::~Tfarqueo() = default;

void Tfarqueo::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    // Branch 0 means no filter: `deSucursal` stays empty and no `:sucursal` parameter is bound.
    // Any other branch keeps rows of that branch or of branch 0.
    const int sucursal = fdm->sucursal;
    const QVariantMap porSucursal{{QStringLiteral("sucursal"), sucursal}};
    const QString deSucursal =
        sucursal != 0 ? QStringLiteral(" AND (SUCU_ID = :sucursal OR SUCU_ID = 0)") : QString();

    // 1. The registers to count: only his own when the user has one.
    const QVariant cajaUsuario =
        fdm->Kelvaro->scalar(QStringLiteral("SELECT CAJA_ID FROM USUARIO WHERE USER_COD = :usuario"),
                             {{QStringLiteral("usuario"), fdm->usuario}});
    // A user with a register sees only that one. The `:caja` parameter is bound below only when
    // this clause was added, because the text and the parameters must agree.
    TCajas->setCommandText(
        QStringLiteral("SELECT CAJA_ID, CAJA_NOMBRE, CAJA_RESP, SUCU_ID, CAJA_PREAR FROM CAJAS") +
        (cajaUsuario.isNull() ? QString() : QStringLiteral(" WHERE CAJA_ID = :caja")) +
        QStringLiteral(" ORDER BY CAJA_ID"));
    if (!cajaUsuario.isNull())
        TCajas->setParam(QStringLiteral("caja"), cajaUsuario);
    TCajas->setPacketRecords(0);
    TCajas->open();
    llene(CCaja, TCajas, QStringLiteral("CAJA_NOMBRE"), QStringLiteral("CAJA_ID"), false);
    // Index -1 leaves no register shown, so the user has to pick one; that pick emits `activated`
    // and runs CArqueoARQC_CAJAChange.
    CCaja->setCurrentIndex(-1);

    // 2. The registers a transfer could go to: of the user's branch or of none.
    TCajasDestino->setCommandText(QStringLiteral("SELECT CAJA_ID, CAJA_NOMBRE FROM CAJAS WHERE 1 = 1") +
                                  deSucursal + QStringLiteral(" ORDER BY CAJA_ID"));
    if (sucursal != 0)
        TCajasDestino->setParam(QStringLiteral("sucursal"), sucursal);
    TCajasDestino->setPacketRecords(0);
    TCajasDestino->open();
    // Its empty first entry stands for "no transfer".
    llene(CCajaDestino, TCajasDestino, QStringLiteral("CAJA_NOMBRE"), QStringLiteral("CAJA_ID"), true);

    // 3. A count an earlier window left unsaved, or a new one.
    if (arqueo->hay_pendiente())
        arqueo_pendiente();
    else
        nuevo_arqueo();

    // 4. The count's prefixes; without one there is nothing to number a count with.
    CPrefijos->setCommandText(
        QStringLiteral("SELECT PREF_PRE, PREF_NOMBRE, PREF_ACTUAL, PREF_AUTO FROM PREFIJOS "
                       "WHERE TIDO_COD = 67 AND PREF_ACTIVO = 'S'") +
        deSucursal + QStringLiteral(" ORDER BY PREF_PRE"));
    CPrefijosTras->setCommandText(
        QStringLiteral("SELECT PREF_PRE, PREF_NOMBRE FROM PREFIJOS WHERE TIDO_COD = 66 AND "
                       "PREF_ACTIVO = 'S'") +
        deSucursal + QStringLiteral(" ORDER BY PREF_PRE"));
    // Both prefix datasets share the same branch clause, so they need the same parameter whenever
    // the clause is present.
    for (Dataset *d : {CPrefijos, CPrefijosTras}) {
        if (sucursal != 0)
            d->setParam(QStringLiteral("sucursal"), sucursal);
        d->setPacketRecords(0);
        d->open();
    }
    // Returns before the register is fixed and the header is shown; `abierta()` then reports false
    // and the caller drops the window.
    if (CPrefijos->isEmpty()) {
        Messages::warning(QStringLiteral("Debe crear antes un prefijo válido para el documento."));
        m_abierta = false;
        return;
    }
    llene(CPrefijo, CPrefijos, QStringLiteral("PREF_PRE"), QStringLiteral("PREF_PRE"), false);
    // The prefix can be changed only when there is more than one and the count is editable. Step 3
    // runs before this line because `arqueo_pendiente` may already have set `m_solo_ver`.
    CPrefijo->setEnabled(CPrefijos->recordCount() > 1 && !m_solo_ver);
    llene(CPrefijoTraslado, CPrefijosTras, QStringLiteral("PREF_PRE"), QStringLiteral("PREF_PRE"), true);

    // 5. A register handed over (the Z close, a supervisor's key) is fixed; its counts take its prefix.
    const QString entregada = fdm->id_caja.trimmed();
    // id_caja " 12 " parses to register 12. An empty or non-numeric text leaves `numerica` false,
    // and then nothing is fixed.
    bool numerica = false;
    const int caja = entregada.toInt(&numerica);
    QString prefijo;
    // The register's own count prefix is used only if the user's register list holds that
    // register.
    if (numerica && caja != 0 && TCajas->locate(QStringLiteral("CAJA_ID"), caja))
        prefijo = TCajas->text(QStringLiteral("CAJA_PREAR")).trimmed();
    // With no prefix found, or one not in the list, index 0 (the first prefix) is chosen.
    const int indicePrefijo = prefijo.isEmpty() ? -1 : CPrefijo->findData(prefijo);
    CPrefijo->setCurrentIndex(qMax(0, indicePrefijo));
    // Called directly because `setCurrentIndex` does not emit `activated`, the only signal
    // `conecte` ties to this handler.
    CArqueoPREF_PREChange();
    // A handed-over register is chosen even if the list lacks it; `elija_caja` adds it. The change
    // handler then loads the denominations and opens the drawer, and the list is locked.
    if (numerica && caja != 0) {
        elija_caja(caja);
        CArqueoARQC_CAJAChange();
        CCaja->setEnabled(false);
    } else if (!arqueo->valor(QStringLiteral("ARQC_CAJA")).isNull()) {
        elija_caja(arqueo->valor(QStringLiteral("ARQC_CAJA")).toInt());
    }
    muestre_cabecera();
    muestre_totales();
}

void Tfarqueo::nuevo_arqueo()
{
    // The main window's working date, read as text; without a main window or with unreadable text,
    // today is used.
    QDate fecha = fprincipal ? dates::fromText(fprincipal->fecha_trabajo) : QDate();
    if (!fecha.isValid())
        fecha = Clock::today();
    arqueo->nuevo(fecha, Clock::now().time(), fdm->usuario);
}

void Tfarqueo::arqueo_pendiente()
{
    // Abort deletes the pending count, and Retry (the default) recovers it.
    const QMessageBox::StandardButton r = Messages::ask(
        QStringLiteral(
            "Se encontró un arqueo previo que no está correctamente registrado. Desea Eliminarlo o "
            "Recuperarlo?"),
        QMessageBox::Abort | QMessageBox::Retry, QMessageBox::Retry);
    if (r == QMessageBox::Abort) {
        arqueo->borre_pendiente();
        nuevo_arqueo();
        return;
    }
    arqueo->recupere_pendiente();
    // Retry keeps the recovered count editable; any other result, such as the dialog closed, falls
    // through to view-only.
    if (r == QMessageBox::Retry)
        return;
    // Closed without an answer: the count is shown as it was found, and only its save is left.
    m_solo_ver = true;
    modelo->setReadOnly(true);
    DBNavigator1->setEnabled(false);
    for (QLineEdit *e : {ENumero, EObs, EBase, EConspend, EEgrpend})
        e->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{CCaja, CCajaDestino, CPrefijoTraslado, SpeedButton1})
        w->setEnabled(false);
}

void Tfarqueo::muestre_cabecera()
{
    // Keeps the header reads short; every field comes from the store, never from the boxes.
    const auto valor = [this](const char *campo) { return arqueo->valor(QLatin1String(campo)); };
    ENumero->setText(valor("ARQC_NUMERO").toString());
    EFecha->setText(dates::toText(valor("ARQC_FECHA").toDate()));
    EHora->setText(dates::timeText(valor("ARQC_HORA").toTime()));
    EObs->setText(valor("ARQC_OBS").toString());
    EBase->setText(texto_monto(Money::fromVariant(valor("ARQC_BASE"))));
    EConspend->setText(texto_monto(Money::fromVariant(valor("ARQC_CONSPEND"))));
    EEgrpend->setText(texto_monto(Money::fromVariant(valor("ARQC_EGRPEND"))));
    // The balance shows only once the user with the right asked for it.
    const Money saldo = Money::fromVariant(valor("ARQC_SALDO"));
    // A zero balance stands for "not asked yet" and shows blank. SBGrabarClick relies on the same
    // zero to take the balance at save time.
    ESaldo->setText(saldo.isZero() ? QString() : texto_monto(saldo));
    const QVariant destino = valor("ARQC_CAJADES");
    // A null destination, or an id the list does not hold, shows index 0, the empty entry.
    CCajaDestino->setCurrentIndex(destino.isNull() ? 0 : qMax(0, CCajaDestino->findData(destino.toInt())));
    const QString traslado = valor("ARQC_PREFT").toString();
    // The same rule as the destination: an empty or unknown prefix shows the empty entry.
    CPrefijoTraslado->setCurrentIndex(traslado.isEmpty() ? 0 : qMax(0, CPrefijoTraslado->findData(traslado)));
}

void Tfarqueo::muestre_totales()
{
    // The labels go in the same order that `fila_totales` receives them in `construya`.
    cash::muestre_totales({LContado, LTotal, LDifInicial, LDifNeta}, arqueo->totales());
}

int Tfarqueo::caja_elegida() const
{
    // A null ARQC_CAJA converts to 0, so 0 means "no register chosen", and callers test for it.
    return arqueo->valor(QStringLiteral("ARQC_CAJA")).toInt();
}

void Tfarqueo::elija_caja(int caja)
{
    // The list may not hold the register, for instance when the user is limited to his own or the
    // register belongs to another branch.
    int i = CCaja->findData(caja);
    if (i < 0) {
        // A register handed over that the user's list does not hold is shown all the same.
        const QString nombre =
            fdm->Kelvaro
                ->scalar(QStringLiteral("SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = :caja"),
                         {{QStringLiteral("caja"), caja}})
                .toString();
        // Without a name in CAJAS, the register's number is shown as its text.
        CCaja->addItem(nombre.isEmpty() ? QString::number(caja) : nombre, caja);
        i = CCaja->count() - 1;
    }
    CCaja->setCurrentIndex(i);
}

void Tfarqueo::CArqueoARQC_CAJAChange()
{
    const QVariant caja = CCaja->currentData();
    // Nothing is chosen, so the count keeps its register and lines.
    if (caja.isNull())
        return;
    arqueo->cambie(QStringLiteral("ARQC_CAJA"), caja.toInt());
    // The denominations as they are now: one saved meanwhile comes with the next register chosen.
    arqueo->lineas_de_denominaciones(cash::lea_denominaciones(*fdm->Kelvaro));
    // A transfer to the register being counted is cleared, the same rule CCajaDestinoChange
    // enforces.
    if (CCajaDestino->currentData() == caja) {
        CCajaDestino->setCurrentIndex(0);
        arqueo->cambie(QStringLiteral("ARQC_CAJADES"), QVariant());
    }
    muestre_totales();
    // The cashier goes on typing the pieces of the first denomination.
    if (modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->proxy()->mapFromSource(
            modelo->index(0, arqueo->CArqueodet->fieldIndex(QStringLiteral("ARQD_CANT")))));
    // The drawer is opened on each register choice, including the one FormCreate makes for a
    // handed-over register.
    abra_cajon();
}

void Tfarqueo::CArqueoPREF_PREChange()
{
    const QString prefijo = CPrefijo->currentData().toString();
    // A prefix the dataset does not hold changes nothing; locating it also positions the dataset
    // for the reads below.
    if (!CPrefijos->locate(QStringLiteral("PREF_PRE"), prefijo))
        return;
    arqueo->cambie(QStringLiteral("PREF_PRE"), prefijo);
    // When PREF_AUTO is 'S' the number is read-only, and so is it in view-only mode.
    ENumero->setReadOnly(m_solo_ver || CPrefijos->text(QStringLiteral("PREF_AUTO")) == QLatin1String("S"));
    ENumero->setText(CPrefijos->text(QStringLiteral("PREF_ACTUAL")).trimmed());
    // The prefix's current number goes through the same padding and checking as a typed number.
    CArqueoARQC_NUMEROChange();
}

void Tfarqueo::CArqueoARQC_NUMEROChange()
{
    QString numero = ENumero->text().trimmed();
    // Numbers of up to five characters are handed to `complete_numero` to be completed, and longer
    // ones stay as typed.
    if (numero.size() <= 5) {
        QString completo;
        Tfdm::complete_numero(numero, completo);
        numero = completo;
        ENumero->setText(numero);
    }
    // The current number of the prefix is the proposal: when another count took it meanwhile the next free
    // one is proposed instead; a number the user typed that is taken is offered for consultation.
    QString sugerido;
    // The proposal is the prefix's current number, completed the same way, and only if the chosen
    // prefix is found.
    if (CPrefijos->locate(QStringLiteral("PREF_PRE"), CPrefijo->currentData()))
        Tfdm::complete_numero(CPrefijos->text(QStringLiteral("PREF_ACTUAL")).trimmed(), sugerido);
    // This checks the number against document type 67 for this prefix. On refusal, the box and the
    // count are both cleared, so a save then stops at "Debe indicar el número".
    if (!fdm->valide_numero(67, CPrefijo->currentData().toString(), ENumero, sugerido)) {
        ENumero->clear();
        arqueo->cambie(QStringLiteral("ARQC_NUMERO"), QString());
        return;
    }
    arqueo->cambie(QStringLiteral("ARQC_NUMERO"), ENumero->text());
    // A non-empty `fdmcja->id_arqueo` after the check opens the consultation window. If that
    // window fails to open, it is deleted here, since no frame took it.
    if (fdmcja && !fdmcja->id_arqueo.isEmpty() && fprincipal) {
        auto *consulta = new Tfconsarqueo;
        if (consulta->abierta())
            fprincipal->abrir_documento(consulta);
        else
            delete consulta;
    }
}

bool Tfarqueo::lea_monto(QLineEdit *caja, const QString &campo)
{
    QString porque;
    const std::optional<Money> monto = cash::lea_monto(caja->text(), &porque);
    // On invalid text, the user sees the reason and the box gets back the store's value, so the
    // box and the count agree again.
    if (!monto) {
        Messages::warning(
            QStringLiteral("El valor «%1» no es válido: %2.").arg(caja->text().trimmed(), porque));
        caja->setText(texto_monto(Money::fromVariant(arqueo->valor(campo))));
        return false;
    }
    arqueo->cambie(campo, QVariant::fromValue(*monto));
    // A valid amount is stored, then shown back with two decimals.
    caja->setText(texto_monto(*monto));
    return true;
}

void Tfarqueo::CArqueoARQC_CONSPENDChange()
{
    // Both pending boxes are read whichever one finished editing, and the totals are drawn once.
    lea_monto(EConspend, QStringLiteral("ARQC_CONSPEND"));
    lea_monto(EEgrpend, QStringLiteral("ARQC_EGRPEND"));
    muestre_totales();
}

bool Tfarqueo::lea_cabecera()
{
    // A view-only count has nothing to read; returning true lets the save go on.
    if (m_solo_ver)
        return true;
    arqueo->cambie(QStringLiteral("ARQC_OBS"), EObs->text());
    // The `&&` chain stops at the first invalid amount, so later boxes are not read and only one
    // warning appears.
    return lea_monto(EBase, QStringLiteral("ARQC_BASE")) &&
           lea_monto(EConspend, QStringLiteral("ARQC_CONSPEND")) &&
           lea_monto(EEgrpend, QStringLiteral("ARQC_EGRPEND"));
}

void Tfarqueo::CCajaDestinoChange()
{
    const QVariant destino = CCajaDestino->currentData();
    // A destination equal to the counted register is refused and reset to the empty entry.
    if (!destino.isNull() && destino.toInt() == caja_elegida()) {
        Messages::warning(QStringLiteral("Debe indicar una caja diferente."));
        CCajaDestino->setCurrentIndex(0);
        arqueo->cambie(QStringLiteral("ARQC_CAJADES"), QVariant());
        return;
    }
    // The empty entry is stored as a null QVariant, not as 0.
    arqueo->cambie(QStringLiteral("ARQC_CAJADES"), destino.isNull() ? QVariant() : QVariant(destino.toInt()));
}

Money Tfarqueo::saldo_sistema() const
{
    // The register's balance at the end of the count's day: what it held before the next one began.
    const QDate fecha = arqueo->valor(QStringLiteral("ARQC_FECHA")).toDate();
    // For a count dated D, SALDO_EN_CAJA is asked at D+1. The result is rounded to two decimals to
    // match what the boxes show.
    return Money::fromVariant(
               fdm->Kelvaro->scalar(
                   QStringLiteral("SELECT SALDO FROM SALDO_EN_CAJA(:caja, :fecha)"),
                   {{QStringLiteral("caja"), caja_elegida()}, {QStringLiteral("fecha"), fecha.addDays(1)}}))
        .rounded(2);
}

void Tfarqueo::SpeedButton1Click()
{
    // Without this access right, nothing is read or shown.
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 132)) {
        Messages::warning(
            QStringLiteral("Acceso a saldo no permitido. comuníquese con el administrador del sistema."));
        return;
    }
    // With no register there is no balance to ask for.
    if (caja_elegida() == 0)
        return;
    const Money saldo = saldo_sistema();
    // Storing it keeps the save from taking the balance again.
    arqueo->cambie(QStringLiteral("ARQC_SALDO"), QVariant::fromValue(saldo));
    ESaldo->setText(texto_monto(saldo));
    muestre_totales();
}

bool Tfarqueo::SBGrabarClick()
{
    // Commits a cell still being typed, so its count reaches the totals checked below.
    DBGrid1->commitEdit();
    // F2 pressed inside the number box arrives before `editingFinished`, so a modified number is
    // checked here. Clearing the flag stops the later `editingFinished` from checking it twice.
    if (ENumero->isModified()) {
        ENumero->setModified(false);
        CArqueoARQC_NUMEROChange();
    }
    if (!lea_cabecera())
        return false;
    muestre_totales();
    // The total must be above zero; a zero or negative total is refused.
    if (!(arqueo->totales().total > Money())) {
        Messages::warning(QStringLiteral("No puede grabar un arqueo en cero"));
        return false;
    }
    // What the database would refuse is said before anything is written.
    if (caja_elegida() == 0) {
        Messages::warning(QStringLiteral("Debe seleccionar la caja del arqueo."));
        return false;
    }
    if (arqueo->valor(QStringLiteral("ARQC_NUMERO")).toString().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Debe indicar el número del arqueo."));
        return false;
    }
    // A balance nobody asked for is taken now, so that the count keeps the one of its moment.
    if (Money::fromVariant(arqueo->valor(QStringLiteral("ARQC_SALDO"))).isZero()) {
        arqueo->cambie(QStringLiteral("ARQC_SALDO"), QVariant::fromValue(saldo_sistema()));
        muestre_totales();
    }
    // An id of 0 means nothing was stored; the window and the count stay as they are.
    const qint64 id = arqueo->grabe();
    if (id == 0)
        return false;
    m_grabado = true;
    // Shows the number as stored, which can differ from the one proposed.
    ENumero->setText(arqueo->numero());
    if (fdmcja) {
        // The new id reaches the print dialog through `fdmcja`, and that dialog runs modally
        // before the window ends.
        fdmcja->id_impr_arqueo = QString::number(id);
        Tfimprarqueo impresion(this);
        ui::Modal::exec(&impresion);
    }
    termine(true);
    return true;
}

void Tfarqueo::termine(bool grabado)
{
    // Listeners learn the result before any closing. In the Z close, the window is left open for
    // whoever receives `terminado`.
    emit terminado(grabado);
    if (!m_cierre_zeta)
        core::cierre_documento(this);
}

void Tfarqueo::SBBuscarClick()
{
    // Without this right the search window is not opened.
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 131)) {
        Messages::warning(
            QStringLiteral("Acceso a busqueda no permitido. Comuniquese con el administrador del sistema."));
        return;
    }
    // Without a main window nothing is opened.
    if (fprincipal)
        fprincipal->abrir_documento(new Tfbuscarqueo);
}

void Tfarqueo::SBDenominacionesClick()
{
    // Without this right the denominations window is not opened.
    if (!fdm->valide_acceso(QStringLiteral("CAJA"), 134)) {
        Messages::warning(QStringLiteral(
            "Acceso a denominaciones no permitido. comuníquese con el administrador del sistema."));
        return;
    }
    if (fprincipal)
        fprincipal->abrir_documento(new Tfdenomina);
}

void Tfarqueo::abra_cajon()
{
    // The drawer of the first point of the counted register that has one, not of the main window's own.
    const QString puerto =
        fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT FIRST 1 PTVT_MONPTO FROM PUNTO_VENTA WHERE PTVT_MONPTO <> '' AND "
                                    "CAJA_ID = :caja"),
                     {{QStringLiteral("caja"), caja_elegida()}})
            .toString();
    // The port of an earlier pulse closes before the next one opens.
    m_cajon.reset();
    // No port, or a port with no known channel, means no drawer and no pulse.
    if (puerto.isEmpty() || devices::CashDrawer::channelOf(puerto) == devices::CashDrawer::Channel::None)
        return;
    m_cajon = std::make_unique<devices::CashDrawer>(puerto);
    // Drawer errors are passed on to `fdm->ENoManejada` instead of being dropped.
    m_cajon->onError = [](const QString &mensaje) { fdm->ENoManejada(mensaje); };
    m_cajon->openPort(settings::applicationFile(QStringLiteral("cnfptocaj.ini")));
    // Captured by value now, so the printer lookup uses the prefix of the moment the drawer
    // opened.
    const QString prefijo = arqueo->valor(QStringLiteral("PREF_PRE")).toString();
    // The pulse gets a function that names the printer: the print format of type 67 for this
    // prefix, turned into a printer name. An empty name is returned when the prefix has no format.
    m_cajon->pulse([prefijo] {
        const QString clave =
            fdm->Kelvaro
                ->scalar(QStringLiteral(
                             "SELECT FORM_IMPRE FROM FORMATOS WHERE TIDO_COD = 67 AND PREF_PRE = :prefijo"),
                         {{QStringLiteral("prefijo"), prefijo}})
                .toString();
        QString nombre;
        if (!clave.isEmpty())
            fdm->nombre_impresora(clave, nombre);
        return nombre;
    });
}

void Tfarqueo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window is placed once, on its first show. The Z close dialog and windows without a frame
    // area are never placed.
    if (m_ubicado || m_cierre_zeta || !fprincipal || !fprincipal->mdiArea())
        return;
    m_ubicado = true;
    // Passes the frame's document-window count less one, together with the area's size.
    core::ubique_documento(this, fprincipal->mdiArea()->size(), fprincipal->ventanas_documento() - 1);
}

bool Tfarqueo::tecla(QKeyEvent *e)
{
    // Keys with modifiers are never taken, so Ctrl+F2 or Shift+Esc go on to the widget.
    if (!core::withoutModifiers(e))
        return false;
    switch (e->key()) {
    case Qt::Key_F2:
        SBGrabarClick();
        return true;
    case Qt::Key_Escape:
        // A cell being typed gives its text back first.
        if (DBGrid1->editing())
            return false;
        termine(false);
        return true;
    default:
        return false;
    }
}

void Tfarqueo::keyPressEvent(QKeyEvent *e)
{
    // Keys the window does not take go on to QWidget.
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfarqueo::eventFilter(QObject *watched, QEvent *e)
{
    // Only key presses are examined; every other event passes through untouched.
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // F2 and Esc work from every filtered widget before that widget sees the key.
    if (tecla(k))
        return true;
    // Enter in a header field moves to the next one, its value taken first.
    if (watched != DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        if (auto *caja = qobject_cast<QLineEdit *>(watched))
            emit caja->editingFinished();
        focusNextChild();
        // Returning true stops the box or list from also acting on Enter.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
