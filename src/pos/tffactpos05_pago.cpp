// The cash payment of the sale window: "F2: Pago Efectivo" and its cash panel (the amount limit, the
// welcome discounts, the rounding to 50, the tendered amount, the foreign currency, the cancel), and the
// payment keys. The save and the closing sequence are in tffactpos05_pago_cierre.cpp.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/select_on_focus.h"
#include "pos/cash_payment.h"
#include "pos/item_rules.h"
#include "pos/pos_amounts.h"
#include "pos/tffactpos05.h"
#include "pos/tffactpos05_pago.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
namespace till = kelvaro::till;

namespace kelvaro::till::pago {

// Each entry of params is bound by its key, so the keys must match the :names used in sql. Rows
// after the first are never read.
QVariantMap fila(const QString &sql, const QVariantMap &params)
{
    Dataset ds(fdm->Kelvaro);
    ds.setCommandText(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    // A failed open and a select with no rows both give an empty map, so callers test isEmpty()
    // and cannot tell the two apart.
    if (!ds.open() || ds.isEmpty())
        return {};
    return ds.rowValues(0);
}

// Prefix and number are trimmed and joined with no space between them. The amounts go through
// toPlainString, not the cash panel's formato_montos.
QString texto_factura(const QString &inicio, const QVariantMap &f)
{
    return inicio + f.value(QStringLiteral("PREF")).toString().trimmed() +
           f.value(QStringLiteral("NUMERO")).toString().trimmed() + QStringLiteral(" total:") +
           Money::fromVariant(f.value(QStringLiteral("TOTALFAC"))).toPlainString() +
           QStringLiteral(" cambio:") + Money::fromVariant(f.value(QStringLiteral("CAMBIO"))).toPlainString();
}

// Each column name maps to its value in row 0. If two columns share a name, the later one wins,
// because insert replaces the earlier entry.
QVariantMap primera_fila(const printing::PrintData &filas)
{
    QVariantMap f;
    if (filas.isEmpty())
        return f;
    for (int c = 0; c < filas.columns().size(); ++c)
        f.insert(filas.columns()[c], filas.value(0, c));
    return f;
}

} // namespace kelvaro::till::pago

using namespace kelvaro::till::pago;

// Must run after the form's widgets exist. The event filter goes only on children present at this
// point, so widgets created later do not pass their keys through the window.
void Tffactpos05::construya_pago()
{
    AdvGlowButton6 = new QPushButton(QStringLiteral("F5:Moneda Ex"), GroupBox4);
    AdvGlowButton6->setObjectName(QStringLiteral("AdvGlowButton6"));
    AdvGlowButton6->setFocusPolicy(Qt::NoFocus);
    // rowCount() is the first free row, so the button goes below everything already in the grid,
    // spanning two columns. With any other layout, the button is parented to GroupBox4 but placed
    // in no layout.
    if (auto *rejilla = qobject_cast<QGridLayout *>(GroupBox4->layout()))
        rejilla->addWidget(AdvGlowButton6, rejilla->rowCount(), 0, 1, 2);
    connect(SpeedButton7, &QPushButton::clicked, this, &Tffactpos05::SpeedButton7Click);
    connect(SBGrabar, &QPushButton::clicked, this, &Tffactpos05::SBGrabarClick);
    connect(SBCancela, &QPushButton::clicked, this, &Tffactpos05::SBCancelaClick);
    connect(AdvGlowButton6, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton6Click);
    connect(AdvGlowButton17, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton17Click);
    // textEdited fires only when the cashier types, not on setText. That is why the code that
    // fills Recibido itself calls RecibidoChange afterwards.
    connect(Recibido, &QLineEdit::textEdited, this, &Tffactpos05::RecibidoChange);
    // The window sees the keys before its boxes do.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void Tffactpos05::pagos_como_al_crear()
{
    habilite_teclas_pago(true);
    SBSalir->setEnabled(true);
}

// The punto_bloqueado check comes last. It therefore also turns off any of the four keys that
// habilite_pagos_por_forma enabled.
void Tffactpos05::habilite_teclas_pago(bool por_forma)
{
    if (por_forma && config.preguntar_forma_pago) {
        habilite_pagos_por_forma();
    } else {
        SpeedButton7->setEnabled(true);
        SpeedButton1->setEnabled(true);
    }
    AdvGlowButton17->setEnabled(true);
    AdvGlowButton18->setEnabled(true);
    if (punto_bloqueado)
        for (QPushButton *b : {SpeedButton7, SpeedButton1, AdvGlowButton17, AdvGlowButton18})
            b->setEnabled(false);
}

// Lformap gets the focus only while it is shown. Otherwise the code box in use (Codigo when
// solo_codigos, else Codigo2) takes it.
void Tffactpos05::foco_entrada(bool forma_pago)
{
    if (forma_pago && Lformap->isVisible())
        Lformap->setFocus();
    else if (solo_codigos)
        Codigo->setFocus();
    else
        Codigo2->setFocus();
}

// Returns false only when the cashier refuses the limit prefix or no prefix could be assigned. In
// the second case the window has already been asked to close, and SpeedButton7Click then puts the
// ticket back into entry.
bool Tffactpos05::valide_tope()
{
    const Money total = CFactura->money(QStringLiteral("FACT_TOTAL"));
    const Money iva = CFactura->money(QStringLiteral("FACT_IVAMONTO"));
    switch (till::limitQuestion(tope_ventas, total, iva, en_prefijo_tope)) {
    case till::LimitQuestion::None:
        return true;
    case till::LimitQuestion::MoveToLimitPrefix:
        QApplication::beep();
        if (!Messages::confirm(QStringLiteral(
                "Se superó el tope máximo para una factura POS. Si desea continuar valide los datos del "
                "cliente y advierta que la factura será electrónica.")))
            return false;
        CFactura->edit();
        // en_prefijo_tope is set before the prefix is assigned, so the next limitQuestion already
        // treats the ticket as being on the limit prefix.
        en_prefijo_tope = true;
        pinte_encabezado(QStringLiteral("$C0DCC0"));
        if (!asigne_prefijo(prefijo_tope)) {
            // No valid authorisation for the limit prefix (the cashier was told): the window closes.
            cierre_ventana();
            return false;
        }
        return true;
    // Whatever the cashier answers here, the payment goes on. Declining only keeps the limit
    // prefix.
    case till::LimitQuestion::BackToPosPrefix:
        if (Messages::confirm(QStringLiteral("Disminuyó el monto, Desea volver a factura POS?."))) {
            CFactura->edit();
            en_prefijo_tope = false;
            pinte_encabezado(QStringLiteral("$FAF1E9"));
            if (!asigne_prefijo(fprincipal->prefijo))
                cierre_ventana();
        }
        return true;
    }
    // A value outside the three cases handled also lets the payment go on.
    return true;
}

// Fills the welcome discount into CFactura only when welcomeDiscount returns one. Otherwise the
// ticket's discount fields are left as they are.
void Tffactpos05::descuento_bienvenida()
{
    const QString nit = CFactura->text(QStringLiteral("TERC_NIT")).trimmed();
    // The cash customer of any authorisation is nobody in particular.
    if (!fila(QStringLiteral("select pref_pre from autorizaciones where auto_nitcontado = :nit"),
              {{QStringLiteral("nit"), nit}})
             .isEmpty())
        return;
    till::WelcomeInput in;
    in.firstPurchaseSetting = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                                 QStringLiteral("DESCUENTO EN PRIMERA COMPRA DEL CLIENTE"));
    const QString primera = in.firstPurchaseSetting.trimmed();
    // The birthday inputs are filled only when the first-purchase setting is blank or "0". With it
    // on, only the count of earlier non-annulled tickets (this one excluded) reaches
    // welcomeDiscount.
    if (!primera.isEmpty() && primera != QLatin1String("0")) {
        in.earlierPurchases =
            fdm->Kelvaro
                ->scalar(
                    QStringLiteral("SELECT count(fact_id) from facturas_pos where fact_anulado = 'N' and "
                                   "fact_id <> :id and terc_nit = :nit"),
                    {{QStringLiteral("id"), ticket->id()}, {QStringLiteral("nit"), nit}})
                .toInt();
    } else {
        in.birthdaySetting = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                                QStringLiteral("DESCUENTO EN COMPRAS EN DIA DE CUMPLEANOS"));
        in.birthday = aniversario_cliente;
        in.ticketDate = kelvaro::dates::toText(CFactura->value(QStringLiteral("FACT_FECHA")).toDate());
    }
    const auto descuento = till::welcomeDiscount(in);
    if (!descuento)
        return;
    const till::SumasLineas s = ticket->sumas();
    till::FooterInput f;
    f.lineTotals = s.total;
    f.lineVat = s.iva;
    f.lineConsumption = s.consumo;
    // The national consumption tax of the lines enters the footer only when
    // config.impuesto_nacional_consumo is set. Otherwise it counts as zero.
    f.lineNational = config.impuesto_nacional_consumo ? s.inalcm : Money();
    f.additional = CFactura->money(QStringLiteral("FACT_ADICIONAL"));
    f.extra = CFactura->money(QStringLiteral("FACT_EXTRA"));
    f.percent = descuento->percent;
    f.discountAsExtra = config.descuento_como_extra;
    f.tipPercent = config.porcentaje_propina;
    f.roundingDigit = config.digito_redondeo;
    // footerDiscount recomputes discount, VAT, extra and total from the line sums and the percent.
    // The stored footer values are replaced, not adjusted.
    const till::FooterResult r = till::footerDiscount(f);
    CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_DTOPOR"), QVariant::fromValue(descuento->percent));
    CFactura->setValue(QStringLiteral("FACT_DTOMONTO"), QVariant::fromValue(r.discount));
    CFactura->setValue(QStringLiteral("FACT_IVAMONTO"), QVariant::fromValue(r.vat));
    CFactura->setValue(QStringLiteral("FACT_EXTRA"), QVariant::fromValue(r.extra));
    CFactura->setValue(QStringLiteral("FACT_TOTAL"), QVariant::fromValue(r.total));
    CFactura->setValue(descuento->firstPurchase ? QStringLiteral("FACT_1ACOMPRA")
                                                : QStringLiteral("FACT_CUMPLEANOS"),
                       QStringLiteral("S"));
    LDescuento->setText(descuento->label);
    // The amounts are already written when this warning shows. The warning does not undo them.
    if (r.tooLarge)
        Messages::warning(QStringLiteral("Descuento mayor que el total."));
}

void Tffactpos05::SpeedButton7Click()
{
    // grabando blocks a second F2 while a save is running. The isEnabled check stops the key from
    // working while the button is off, for example under punto_bloqueado.
    if (grabando || !SpeedButton7->isEnabled())
        return;
    // The payment's lookups share one read-only transaction.
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);
    viendo_facturado = false;
    moviendo_foco = true;
    // A line prepared in the quantity panel is finished first: the customer pays for what the panel shows.
    termine_panel();
    // A code still typed in the code box is entered first; in the panel that prepares its line, which is
    // then finished too.
    QLineEdit *codigo = solo_codigos ? Codigo : Codigo2;
    if (!codigo->text().trimmed().isEmpty() && entrada_articulo) {
        entrada_articulo();
        termine_panel();
    }
    // Zero or negative totals stop here, before the keys are disabled. The ticket stays in entry
    // as it was.
    if (!(CFactura->money(QStringLiteral("FACT_TOTAL")) > Money())) {
        Messages::warning(QStringLiteral("No puede grabar una factura con total menor o igual a cero"));
        moviendo_foco = false;
        return;
    }
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    // The exit key is included, so the sale window cannot be left while the cash panel is up.
    // pagos_como_al_crear or the closing sequence turn the keys back on.
    for (QPushButton *b : {SpeedButton7, SpeedButton1, AdvGlowButton17, AdvGlowButton18, SBSalir})
        b->setEnabled(false);

    // Cleared first because descuento_bienvenida sets the label only when a discount applies.
    // Without this, an earlier attempt's label would stay.
    LDescuento->clear();
    descuento_bienvenida();

    if (config.redondeo_50) {
        // Down to the multiple of 50 at or below the total, on top of whatever extra value it holds.
        const Money d = till::roundDownToFifty(CFactura->money(QStringLiteral("FACT_TOTAL")));
        if (!d.isZero()) {
            CFactura->edit();
            CFactura->setValue(QStringLiteral("FACT_EXTRA"),
                               QVariant::fromValue(CFactura->money(QStringLiteral("FACT_EXTRA")) + d));
            CFactura->setValue(QStringLiteral("FACT_TOTAL"),
                               QVariant::fromValue(CFactura->money(QStringLiteral("FACT_TOTAL")) + d));
        }
    }
    muestre_totales();
    // Refusing the limit posts what was changed so far (discount, rounding) and gives back the
    // payment keys and exit.
    if (!valide_tope()) {
        if (CFactura->state() != Dataset::State::Browse)
            CFactura->post();
        pagos_como_al_crear();
        grabando = false;
        moviendo_foco = false;
        // The ticket stays open for more items: a new line waits in the code box (none when the ticket
        // already holds every line its authorisation allows: then only the payment is left).
        if (!till::limite_items_alcanzado(fprincipal->items_factura, ticket->lineas()))
            nueva_linea();
        foco_entrada(false);
        return;
    }
    if (CFactura->state() != Dataset::State::Browse)
        CFactura->post();
    // When the save fails, siga_si_cerrada_en_otra_caja decides what happens. A true result ends
    // the payment here; a false one lets it go on to the print data and the panel.
    if (!ticket->guardar() && siga_si_cerrada_en_otra_caja())
        return;

    // The same print row feeds the status line and, below, SUMA1 for the base. When it is empty,
    // the base stays zero.
    const QVariantMap impresion = fila(QStringLiteral("select * from impr_factura_pos(:id, 'N')"),
                                       {{QStringLiteral("id"), ticket->id()}});
    if (!impresion.isEmpty())
        LEstado->setText(texto_factura(QStringLiteral("Ult. factura "), impresion));

    // The cash panel, in local money until the cashier switches the currency.
    m_pago = MontosPago{};
    const Money total = CFactura->money(QStringLiteral("FACT_TOTAL"));
    till::Withholdings w;
    w.source = CFactura->money(QStringLiteral("FACT_RTFTEMONTO"));
    w.vatWithheld = CFactura->money(QStringLiteral("FACT_RTIVAMONTO"));
    w.ica = CFactura->money(QStringLiteral("FACT_RTICAMONTO"));
    // The amount to pay is the net of the withholdings that shownAmounts keeps for this date and
    // the self-withholder dates in the settings. It is not FACT_TOTAL itself.
    m_pago.tot = till::shownAmounts(
                     total, w, kelvaro::dates::toText(CFactura->value(QStringLiteral("FACT_FECHA")).toDate()),
                     till::selfWithholderDatesFromSettings())
                     .net;
    m_pago.ivat = CFactura->money(QStringLiteral("FACT_IVAMONTO"));
    m_pago.dtodec = CFactura->money(QStringLiteral("FACT_DEC2799"));
    m_pago.einalc = ticket->sumas().inalcm;
    // The base of the rate printed first: the print data keeps each rate's base in the slot of its print
    // order, so that rate's base is SUMA1.
    if (!fdm->Kelvaro->scalar(QStringLiteral("SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_ORDIMP = 1"))
             .isNull())
        m_pago.base16 = Money::fromVariant(impresion.value(QStringLiteral("SUMA1")));
    muestre_pago();
    // Recibido may still hold an amount from an earlier attempt. Since textEdited does not fire on
    // its own, the change is worked out again against the new amount to pay.
    if (!Recibido->text().trimmed().isEmpty())
        RecibidoChange();

    AdvGlowButton6->setVisible(config.preguntar_tasa_cambio);
    GroupBox2->hide();
    GroupBox4->show();
    kelvaro::ui::focusSelected(Recibido);
    moviendo_foco = false;
}

// Every display is converted from the local amounts in m_pago at the current rate, so repeated
// switching does not pile up rounding.
void Tffactpos05::muestre_pago()
{
    const Money tasa = Money::fromDouble(fprincipal->tasa_cambio);
    const auto mostrado = [&](Money local) {
        return moneda_extranjera ? till::toForeign(local, tasa) : local;
    };
    Tot->setText(monto_caja(mostrado(m_pago.tot)));
    Ivat->setText(monto_caja(mostrado(m_pago.ivat)));
    Base16->setText(monto_caja(mostrado(m_pago.base16)));
    EInalc->setText(monto_caja(mostrado(m_pago.einalc)));
    DtoDec->setText(monto_caja(m_pago.dtodec));
    EPropina->setText(monto_caja(mostrado(CFactura->money(QStringLiteral("FACT_EXTRA")))));
}

// The amount to pay in the currency the cashier is typing in, so RecibidoChange compares like with
// like.
Money Tffactpos05::a_pagar_mostrado() const
{
    return moneda_extranjera ? till::toForeign(m_pago.tot, Money::fromDouble(fprincipal->tasa_cambio))
                             : m_pago.tot;
}

QString Tffactpos05::monto_caja(Money m) const
{
    return formato_montos.number(m, 2);
}

// An empty box or an empty CFactura changes nothing, and the last change shown stays.
void Tffactpos05::RecibidoChange()
{
    if (CFactura->isEmpty() || Recibido->text().trimmed().isEmpty())
        return;
    const auto tecleado = formato_montos.read(Recibido->text());
    if (!tecleado) {
        // A change worked out from an earlier amount must not stay in view while the box holds another.
        Cambio->clear();
        return;
    }
    const till::Tendered t = till::tendered(*tecleado, a_pagar_mostrado(), moneda_extranjera,
                                            Money::fromDouble(fprincipal->tasa_cambio));
    // This only ever enables the save key and never disables it. SBGrabarClick checks the tendered
    // amount against m_pago.tot again before storing anything.
    if (t.enableSave)
        SBGrabar->setEnabled(true);
    Cambio->setText(monto_caja(t.change));
    if (CFactura->state() == Dataset::State::Browse)
        CFactura->edit();
    // FACT_RECIBIDO is always kept in local money, whichever currency the box shows.
    CFactura->setValue(QStringLiteral("FACT_RECIBIDO"), QVariant::fromValue(t.receivedLocal));
}

void Tffactpos05::AdvGlowButton6Click()
{
    const Money tasa = Money::fromDouble(fprincipal->tasa_cambio);
    const auto tecleado = formato_montos.read(Recibido->text());
    // The converted amount goes into the box without group separators, as a plain number the
    // cashier can keep editing.
    const auto sinGrupos = [this](Money m) { return monto_caja(m).remove(formato_montos.groupSeparator); };
    if (!moneda_extranjera) {
        // Switching to the foreign currency needs a rate. Switching back with a zero rate leaves
        // the typed text unconverted.
        if (tasa.isZero()) {
            Messages::warning(QStringLiteral("Debe ingresar antes la tasa de cambio del día."));
            return;
        }
        moneda_extranjera = true;
        if (tecleado)
            Recibido->setText(sinGrupos(till::toForeign(*tecleado, tasa)));
    } else {
        moneda_extranjera = false;
        if (tecleado && !tasa.isZero())
            Recibido->setText(sinGrupos(till::toLocal(*tecleado, tasa)));
    }
    // The displays come from the local amounts each time, so switching back shows them exactly.
    muestre_pago();
    if (CFactura->state() == Dataset::State::Browse)
        CFactura->edit();
    // FACT_TRM records the rate used, or 1 for local money, and is posted at once.
    CFactura->setValue(QStringLiteral("FACT_TRM"),
                       QVariant::fromValue(moneda_extranjera ? tasa : Money::fromInt(1)));
    CFactura->post();
    // setText did not fire textEdited, so the change and FACT_RECIBIDO are worked out again for
    // the converted amount.
    if (tecleado)
        RecibidoChange();
}

// Ignored while a save is running. Taking the extra out of the total undoes the rounding to 50 and
// any extra the welcome discount set. For example, a total of 12,500 with an extra of −30 goes
// back to 12,530 with an extra of 0.
void Tffactpos05::SBCancelaClick()
{
    if (grabando)
        return;
    CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_TOTAL"),
                       QVariant::fromValue(CFactura->money(QStringLiteral("FACT_TOTAL")) -
                                           CFactura->money(QStringLiteral("FACT_EXTRA"))));
    CFactura->setValue(QStringLiteral("FACT_EXTRA"), QVariant::fromValue(Money()));
    CFactura->post();
    if (!ticket->guardar() && siga_si_cerrada_en_otra_caja())
        return;
    muestre_totales();
    GroupBox4->hide();
    GroupBox2->show();
    pagos_como_al_crear();
    foco_entrada(false);
    // A fresh line is opened for more items, and bolsas_resueltas is reset so the bags are settled
    // again on the next payment.
    inserte_linea();
    bolsas_resueltas = false;
}
