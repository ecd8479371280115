/*
 * Prepares and shows one point-of-sale ticket on the form. nueva_factura clears the per-ticket
 * state and chooses the prefix: the login's, or the point's contingency prefix when the point has
 * an electronic authorization and is in contingency. asigne_prefijo then takes the current number
 * from an authorization range that covers it, and asigne_fecha fills the date defaults.
 * nueva_factura posts the header on the cash customer and opens a first detail line through
 * inserte_linea unless the payment method is asked per ticket. otra_factura wraps that reset and
 * restores the item-entry panels, and siga_si_cerrada_en_otra_caja uses it when another till
 * closed the ticket. muestre_totales, cuente_items and muestre_encabezado copy the header record
 * and database aggregates into the display widgets.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "pos/pos_amounts.h"
#include "pos/tffactpos05.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;

namespace {

// Amounts as the ticket shows them: "#,###.00".
QString monto(Money m)
{
    return kelvaro::NumberFormat{}.number(m, 2);
}

// Whole pesos with groups, "#,###": nothing at all for zero.
QString pesos(Money m)
{
    // Rounding to whole units happens before the zero test, so an amount that rounds to zero also
    // leaves the box empty instead of showing 0.
    const Money r = m.rounded(0);
    return r.isZero() ? QString() : kelvaro::NumberFormat{}.number(r, 0);
}

} // namespace

void Tffactpos05::pinte_encabezado(const QString &fin)
{
    // Both ends come from color_configurado; when it yields nothing for a setting, the window
    // palette colour is used, so an unconfigured start or end still paints a gradient.
    const auto inicio = kelvaro::core::color_configurado(fdm->color_ventana);
    const auto final_ = kelvaro::core::color_configurado(fin);
    const QString a = (inicio ? *inicio : palette().color(QPalette::Window)).name();
    const QString b = (final_ ? *final_ : palette().color(QPalette::Window)).name();
    // The end colour text is kept on the panel as the "colorFinal" property, so the last end
    // colour painted can be read back from the widget.
    AdvPanel1->setProperty("colorFinal", fin);
    // The selector names the object "AdvPanel1", so the gradient applies to the header frame alone
    // and not to its child labels; it runs top to bottom from the start colour to the end colour.
    AdvPanel1->setStyleSheet(
        QStringLiteral("QFrame#AdvPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                       "stop:1 %2); }")
            .arg(a, b));
}

// Returns false as soon as nueva_factura fails, which may already have closed the window; on
// success it puts the side panels back into item-entry mode and re-enables exit.
bool Tffactpos05::otra_factura()
{
    if (!nueva_factura())
        return false;
    CFactura->setValue(QStringLiteral("VEND_COD"), fprincipal->vendedor);
    // Back to the item-entry layout: the other-media and cash panels hide and the totals panel
    // shows again.
    GroupBox3->hide();
    GroupBox4->hide();
    GroupBox2->show();
    habilite_teclas_pago(false);
    SBSalir->setEnabled(true);
    grabando = false;
    foco_entrada(true);
    return true;
}

// Returns false when the ticket is still open here, so the caller carries on; true means the
// caller must stop, because a new ticket has started or, when that fails, the window is closing.
bool Tffactpos05::siga_si_cerrada_en_otra_caja()
{
    if (!ticket->cerrada_en_otra_caja())
        return false;
    if (!otra_factura())
        cierre_ventana();
    return true;
}

bool Tffactpos05::nueva_factura()
{
    ticket->nuevo();

    // 1. What belongs to one ticket starts again.
    viendo_facturado = grabando = bolsas_resueltas = bolsas_desde_efectivo = false;
    cliente_exento = transaccion_aprobada = moneda_extranjera = en_prefijo_tope = false;
    aniversario_cliente.clear();
    item_pago = item_cambio = 0;
    // The surcharge factor starts at 1 and the customer balance at an empty Money, so no
    // payment-method surcharge carries over from the last ticket.
    factor_recargo_pago = Money::fromInt(1);
    saldo_cliente = Money();
    // The shared principal's barcode-only flag is reset from this form's own setting at every new
    // ticket.
    fprincipal->solo_codigos_barras = solo_codigos;

    // 2. The prefix of the login; the received amount must reach the total before saving.
    LPrefijo->setText(fprincipal->prefijo);
    // The header is painted with the ordinary end colour first; step 4 repaints it when the
    // point's row is read.
    pinte_encabezado(QStringLiteral("$EEEEEE"));
    SBGrabar->setEnabled(fprincipal->recibido_menor);

    // 3.
    CFactura->setValue(QStringLiteral("FACT_ID"), 0);
    CFactura->setValue(QStringLiteral("BODE_COD"), fprincipal->bodega);

    // 4. An electronic prefix depends on the state of the point: blocked after a failed send, or in
    // contingency on its own prefix.
    const QString token =
        fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT FIRST 1 A.AUTO_TOKENEMP FROM AUTORIZACIONES A, PREFIJOS P "
                                    "WHERE A.TIDO_COD = 31 AND A.TIDO_COD = P.TIDO_COD AND A.PREF_PRE = "
                                    "P.PREF_PRE AND A.PREF_PRE = :prefijo AND CAST(A.AUTO_INICIAL AS "
                                    "BIGINT) <= CAST(P.PREF_ACTUAL AS BIGINT) AND CAST(A.AUTO_FINAL AS "
                                    "BIGINT) >= CAST(P.PREF_ACTUAL AS BIGINT)"),
                     {{QStringLiteral("prefijo"), fprincipal->prefijo}})
            .toString()
            .trimmed();
    // A non-empty token means the login prefix has an authorization whose range covers the
    // prefix's current number; only then are the point's flags read, otherwise the contingency
    // label is hidden and the point counts as not blocked.
    bool bloqueado = false;
    QString prefijo = fprincipal->prefijo;
    if (!token.isEmpty()) {
        Dataset punto(fdm->Kelvaro);
        punto.setCommandText(
            QStringLiteral("SELECT PTVT_BLOQFE, PTVT_NOM, PTVT_CONTINGENCIA, PTVT_PREFCNT FROM "
                           "PUNTO_VENTA WHERE PTVT_ID = :punto"));
        punto.setParam(QStringLiteral("punto"), fprincipal->punto_venta.toInt());
        // If the point's row cannot be opened or is missing, the point stays unblocked and the
        // prefix stays the login's.
        if (punto.open() && !punto.isEmpty()) {
            // Flags are compared after trimming; any value other than "S" counts as not blocked.
            if (punto.text(QStringLiteral("PTVT_BLOQFE")).trimmed() == QLatin1String("S")) {
                bloqueado = true;
                const QString mensaje =
                    QStringLiteral("El punto de venta ") + punto.text(QStringLiteral("PTVT_NOM")).trimmed() +
                    QStringLiteral(" no puede facturar electrónicamente hasta no resolver "
                                   "un problema previamente detectado");
                // The warning box gets the message with a trailing period, while the label under
                // the header keeps it without one.
                fdm->mostrar_advertencia(mensaje + QLatin1Char('.'));
                LBloqueoFE->setText(mensaje);
            }
            const bool contingencia =
                punto.text(QStringLiteral("PTVT_CONTINGENCIA")).trimmed() == QLatin1String("S");
            // In contingency the ticket switches to the point's contingency prefix, and
            // asigne_prefijo then numbers the ticket on that prefix.
            if (contingencia)
                prefijo = punto.text(QStringLiteral("PTVT_PREFCNT")).trimmed();
            pinte_encabezado(contingencia ? QStringLiteral("$E1FFFF") : QStringLiteral("$EEEEEE"));
            LContingencia->setVisible(contingencia);
        }
    } else {
        LContingencia->hide();
    }
    // Items can be rung up on a blocked point; it cannot be paid until a new ticket finds it unblocked.
    punto_bloqueado = bloqueado;
    LBloqueoFE->setVisible(bloqueado);
    // The cash-payment, other-media, reverse and fetch-order keys follow the block, so a blocked
    // point can enter items but cannot pay them.
    for (QPushButton *b : {SpeedButton7, SpeedButton1, AdvGlowButton17, AdvGlowButton18})
        b->setEnabled(!bloqueado);
    // asigne_prefijo closes the window itself when no authorization is in force, so a false here
    // ends the reset with nothing more to undo.
    if (!asigne_prefijo(prefijo))
        return false;

    // 5. Defaults of the sale; a new ticket always starts numbered "000001".
    const QDate fecha = kelvaro::dates::fromText(fprincipal->fecha_trabajo);
    CFactura->setValue(QStringLiteral("FACT_NUMERO"), QStringLiteral("000001"));
    LNumero->setText(QStringLiteral("000001"));
    CFactura->setValue(QStringLiteral("VEND_COD"), fprincipal->vendedor);
    CFactura->setValue(QStringLiteral("FACT_DIAIVA"), QStringLiteral("N"));
    // asigne_fecha may adjust the date through valide_fecha, so the due date and the discount date
    // copy the stored FACT_FECHA rather than fecha.
    asigne_fecha(fecha);
    const QVariant dia = CFactura->value(QStringLiteral("FACT_FECHA"));
    CFactura->setValue(QStringLiteral("FACT_VENCE"), dia);
    CFactura->setValue(QStringLiteral("FACT_DTOFFECHA"), dia);
    CFactura->setValue(QStringLiteral("PTVT_ID"), fprincipal->punto_venta.toInt());
    CFactura->setValue(QStringLiteral("FACT_SUCURSAL"), QStringLiteral("01"));
    CFactura->setValue(QStringLiteral("FACT_1ACOMPRA"), QStringLiteral("N"));
    CFactura->setValue(QStringLiteral("NUMOK"), QStringLiteral("N"));

    // 6. The payment method, unless the cashier chooses it for every ticket.
    CFactura->setValue(QStringLiteral("FACT_FORMAP"), config.preguntar_forma_pago ? 0 : 1);

    // 7. Prices include VAT as the prefix says.
    const QVariant ivainc = fdm->Kelvaro->scalar(
        QStringLiteral("SELECT PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = :prefijo"),
        {{QStringLiteral("prefijo"), fprincipal->prefijo}});
    // When the prefix has no row, FACT_IVAINC keeps whatever the header already holds.
    if (!ivainc.isNull())
        CFactura->setValue(QStringLiteral("FACT_IVAINC"), ivainc.toString().trimmed());

    // 8. Who rang it up, its state, and every amount at zero.
    CFactura->setValue(QStringLiteral("FACT_USUARIO"), fdm->usuario);
    CFactura->setValue(QStringLiteral("FACT_ANULADO"), QStringLiteral("N"));
    CFactura->setValue(QStringLiteral("FACT_TRANSMIT"), QStringLiteral("S"));
    // Field names are plain C strings wrapped in QLatin1String, and each of these amount fields is
    // set to 0.
    for (const char *campo :
         {"FACT_TOTAL", "FACT_IVAMONTO", "FACT_DTOPOR", "FACT_DTOMONTO", "FACT_ADICIONAL", "FACT_EXTRA",
          "FACT_RTFTEPOR", "FACT_RTIVAPOR", "FACT_RTICAPOR", "FACT_RTCREE", "FACT_DTOFPOR", "FACT_RECIBIDO"})
        CFactura->setValue(QLatin1String(campo), 0);
    // These boxes show "0" until the payment or totals code writes them; muestre_totales below
    // rewrites only Total, Retes and Neto.
    for (QLineEdit *e :
         {Recibido, Cambio, CamOtros, Base16, Base162, Ivat, Ivat2, DtoDec, DtoDec2, EInalc, EInalc2})
        e->setText(QStringLiteral("0"));

    // 9. The ticket's price list.
    lista_precios = fprincipal->lista_precios;

    // 10. Every ticket starts on the point's cash customer.
    if (fprincipal->cliente_contado.isEmpty()) {
        // Without a cash customer the unsaved header is cancelled and the window closes, so no
        // ticket is left half-filled.
        Messages::warning(QStringLiteral("Debe indicar un cliente de contado para el punto de venta"));
        CFactura->cancel();
        cierre_ventana();
        return false;
    }
    CFactura->setValue(QStringLiteral("TERC_NIT"), fprincipal->cliente_contado);
    // The header is posted before muestre_encabezado and muestre_totales read their values back
    // from it.
    CFactura->post();
    muestre_encabezado();
    muestre_totales();
    ContIte->setText(QStringLiteral("0"));
    Canttot->setText(QStringLiteral("0"));

    // 11. The first line waits for the payment method when the cashier chooses it per ticket.
    if (!config.preguntar_forma_pago)
        inserte_linea();
    return true;
}

// Puts the prefix on the header and label, then looks up its current number inside an
// authorization range; it returns false with no message when the query fails, and warns and closes
// the window when no range covers the number.
bool Tffactpos05::asigne_prefijo(const QString &prefijo)
{
    CFactura->setValue(QStringLiteral("PREF_PRE"), prefijo);
    LPrefijo->setText(prefijo);
    QString sql = QStringLiteral(
        "SELECT FIRST 1 P.PREF_ACTUAL FROM AUTORIZACIONES A, PREFIJOS P WHERE A.PREF_PRE = P.PREF_PRE AND "
        "A.TIDO_COD = 31 AND P.TIDO_COD = 31 AND CAST(P.PREF_ACTUAL AS BIGINT) <= CAST(A.AUTO_FINAL AS "
        "BIGINT) "
        "AND CAST(P.PREF_ACTUAL AS BIGINT) >= CAST(A.AUTO_INICIAL AS BIGINT) AND P.PREF_PRE = :prefijo");
    QVariantMap params{{QStringLiteral("prefijo"), prefijo}};
    // A user of a branch invoices on the authorisations of that branch and on those of every branch.
    if (fdm->sucursal != 0) {
        sql += QStringLiteral(" AND (COALESCE(A.SUCU_ID, 0) = :sucursal OR COALESCE(A.SUCU_ID, 0) = 0)");
        params.insert(QStringLiteral("sucursal"), fdm->sucursal);
    }
    bool ok = false;
    const QVariant actual = fdm->Kelvaro->scalar(sql, params, &ok);
    if (!ok)
        return false;
    if (actual.isNull()) {
        Messages::warning(QStringLiteral("No hay una autorización vigente para el prefijo ") + prefijo +
                          QStringLiteral(". Revise el rango de fechas y de numeración de la misma."));
        cierre_ventana();
        return false;
    }
    // The number is stored trimmed both in the header field and on the label.
    CFactura->setValue(QStringLiteral("FACT_NUMERO"), actual.toString().trimmed());
    LNumero->setText(actual.toString().trimmed());
    return true;
}

void Tffactpos05::asigne_fecha(const QDate &fecha)
{
    // The date is copied into f before valide_fecha, and f, not the caller's date, is what gets
    // stored.
    QDate f = fecha;
    fdm->valide_fecha(f);
    CFactura->setValue(QStringLiteral("FACT_FECHA"), f);
    const QVariant sinIva =
        fdm->Kelvaro->scalar(QStringLiteral("SELECT DIVA_FECHA FROM DIAS_IVA WHERE DIVA_FECHA = :fecha"),
                             {{QStringLiteral("fecha"), f}});
    // A DIAS_IVA row for the date marks a VAT-free day; when none exists, FACT_DIAIVA keeps the
    // "N" that nueva_factura set before calling here.
    if (sinIva.isNull())
        return;
    LDiaSinIva->show();
    LTotdiaiva->show();
    Totdiaiva->show();
    CFactura->setValue(QStringLiteral("FACT_DIAIVA"), QStringLiteral("S"));
    DiaSinIva->setText(QStringLiteral("S"));
}

// Opens a new detail row numbered one past ultimo_item, which cuente_items keeps up to date, then
// fills the line defaults and clears the entry boxes. Example: after cuente_items finds 4 as the
// highest item, the new line gets FADE_ITEM 5, quantity 1 and price 0.
void Tffactpos05::inserte_linea()
{
    // Any pending edit or insert is dropped first, so the insert always starts from browse mode.
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    CDetalle->first();
    CDetalle->insert();
    CDetalle->setValue(QStringLiteral("FACT_ID"), ticket->id());
    CDetalle->setValue(QStringLiteral("FADE_ITEM"), ultimo_item + 1);
    CDetalle->setValue(QStringLiteral("BODE_COD"), CFactura->value(QStringLiteral("BODE_COD")));
    CDetalle->setValue(QStringLiteral("LIPR_COD"), lista_precios.toInt());
    CDetalle->setValue(QStringLiteral("FADE_CANT"), 1);
    CDetalle->setValue(QStringLiteral("FADE_FACTOR"), 1);
    CDetalle->setValue(QStringLiteral("FADE_PRUNIT"), 0);
    CDetalle->setValue(QStringLiteral("FADE_CONSUMO"), 0);
    CDetalle->setValue(QStringLiteral("FADE_DEVUELTO"), 0);
    CDetalle->setValue(QStringLiteral("FADE_REMISIONADO"), 0);
    CDetalle->setValue(QStringLiteral("FADE_ANULADO"), QStringLiteral("N"));
    CDetalle->setValue(QStringLiteral("FADE_TRANSMIT"), QStringLiteral("N"));
    Codigo->clear();
    Codigo2->clear();
    Cant2->setText(QStringLiteral("1"));
    PrUnit->setText(QStringLiteral("0"));
    Desc->clear();
    TotIte->setText(QStringLiteral("0"));
}

// Reads the total and the three withholdings, lets shownAmounts decide from the ticket date and
// the self-withholder dates what is withheld, and returns the net amount. The total keeps two
// decimals, while the withheld and net amounts show as whole pesos and stay blank at zero.
Money Tffactpos05::muestre_totales()
{
    const Money total = CFactura->money(QStringLiteral("FACT_TOTAL"));
    kelvaro::till::Withholdings w;
    w.source = CFactura->money(QStringLiteral("FACT_RTFTEMONTO"));
    w.vatWithheld = CFactura->money(QStringLiteral("FACT_RTIVAMONTO"));
    w.ica = CFactura->money(QStringLiteral("FACT_RTICAMONTO"));
    // The ticket date goes to shownAmounts as text, in the format of kelvaro::dates::toText.
    const QString fecha = kelvaro::dates::toText(CFactura->value(QStringLiteral("FACT_FECHA")).toDate());
    const auto mostrado =
        kelvaro::till::shownAmounts(total, w, fecha, kelvaro::till::selfWithholderDatesFromSettings());
    Total->setText(monto(total));
    Retes->setText(pesos(mostrado.withheld));
    Neto->setText(pesos(mostrado.net));
    return mostrado.net;
}

// Three queries on the ticket's id feed the item count, the highest item number and the quantity
// total.
void Tffactpos05::cuente_items()
{
    const QVariantMap id{{QStringLiteral("id"), ticket->id()}};
    // Only lines with a positive quantity and nothing returned are counted as items.
    ContIte->setText(
        fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT COUNT(FACT_ID) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = "
                                    ":id AND FADE_CANT > 0 AND FADE_DEVUELTO = 0"),
                     id)
            .toString());
    // The maximum covers every line, returned or zero-quantity ones included, so new lines never
    // reuse a number; with no lines the null result converts to 0.
    ultimo_item =
        fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT MAX(FADE_ITEM) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = :id"),
                     id)
            .toInt();
    const Money cantidad = Money::fromVariant(fdm->Kelvaro->scalar(
        QStringLiteral(
            "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,2)) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = :id"),
        id));
    // The summed quantity, cast to two decimals in SQL, is shown with no decimals.
    Canttot->setText(kelvaro::NumberFormat{}.number(cantidad, 0));
}

void Tffactpos05::muestre_encabezado()
{
    Nit->setText(CFactura->text(QStringLiteral("TERC_NIT")).trimmed());
    NomTerc->setText(CFactura->text(QStringLiteral("FACT_NOMCLIENTE")));
    // findData gives -1 when the salesperson is not in the list, and index -1 leaves the combo
    // with no selection.
    const int vendedor = Vende->findData(CFactura->integer(QStringLiteral("VEND_COD")));
    Vende->setCurrentIndex(vendedor);
    // Each item's data is a list whose first element is the payment-method code; when several
    // items match, the last one stays selected.
    for (int i = 0; i < Lformap->count(); ++i)
        if (Lformap->itemData(i).toList().value(0).toInt() ==
            CFactura->integer(QStringLiteral("FACT_FORMAP")))
            Lformap->setCurrentIndex(i);
    DtoP->setText(CFactura->money(QStringLiteral("FACT_DTOPOR")).toPlainString());
    // With descuento_como_extra this box shows FACT_EXTRA, the same field EPropina shows below.
    DBEdit3->setText(monto(CFactura->money(config.descuento_como_extra ? QStringLiteral("FACT_EXTRA")
                                                                       : QStringLiteral("FACT_DTOMONTO"))));
    EPropina->setText(monto(CFactura->money(QStringLiteral("FACT_EXTRA"))));
    DiaSinIva->setText(CFactura->text(QStringLiteral("FACT_DIAIVA")).trimmed());
}
