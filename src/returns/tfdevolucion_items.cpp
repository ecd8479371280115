/*
 * Edits the detail lines of a sales return held in the CDetalle dataset. The grid calls
 * edite_celda, which moves to the row through vaya_a_linea and parses the text. It hands the value
 * to asigne_item, and regla_item then dispatches to the rule for that field; rules call
 * asigne_item in turn, so one change can cascade through several rules. Code entry either copies
 * the matching line of the returned invoice or delivery note (id_factura / id_remision, "0"
 * meaning none) or validates the code against the article master, and the quantity rule checks the
 * amount against what is still pending or against the customer's balance. CBorrar is a scratch
 * dataset shared by the lookups here, each closing it after use, and refresque_lineas rebuilds the
 * grid and its footer after each change.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <limits>

#include "accounting/tfdmfact.h"
#include "articles/line_field.h"
#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "core/window_hooks.h"
#include "platform/data/lookup.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "returns/row_editor.h"
#include "returns/tfdevolucion.h"

using kelvaro::Money;
using kelvaro::ui::Messages;

namespace {

// a x b cut (not rounded) to four decimals.
Money productoCortado(Money a, Money b)
{
    // Widens before multiplying so the product of two raw four-decimal values cannot overflow,
    // then divides by Scale once; integer division drops the rest, e.g. 1.2345 x 2.0000: 12345 x
    // 20000 / 10000 = 24690, i.e. 2.4690.
    return Money::fromRaw(kelvaro::narrowed(kelvaro::Wide(a.raw()) * b.raw() / Money::Scale));
}

bool esCero(const QVariant &v)
{
    // A null variant, an empty text and a zero amount all count as zero, so a cleared grid cell
    // and a typed 0 are treated alike by the quantity checks.
    return v.isNull() || v.toString().isEmpty() || Money::fromVariant(v).isZero();
}

QVariant dinero(Money m)
{
    return QVariant::fromValue(m);
}

// The grid columns whose text is a number; a sign anywhere but first is refused.
bool columnaNumerica(const QString &campo)
{
    // Built once; edite_celda parses only these columns as amounts and passes every other column
    // on as trimmed text.
    static const QStringList c{"DVDE_CANT", "DVDE_PRUNIT", "DVDE_DTOPORC",
                               "DVDE_DTO1", "DVDE_DTO2",   "DVDE_DTO3"};
    return c.contains(campo);
}

} // namespace

QVariant Tfdevolucion::vi(const QString &campo) const
{
    return CDetalle->value(campo);
}

// Trimmed, so a field holding only spaces reads as empty in the isEmpty checks that follow.
QString Tfdevolucion::ti(const QString &campo) const
{
    return CDetalle->value(campo).toString().trimmed();
}

Money Tfdevolucion::mi(const QString &campo) const
{
    return CDetalle->money(campo);
}

void Tfdevolucion::asigne_item(const QString &campo, const QVariant &v)
{
    // A browsing row is put into edit first; with no current row (recNo below 0) the value is
    // dropped and no rule runs.
    if (CDetalle->state() == Dataset::State::Browse) {
        if (CDetalle->recNo() < 0)
            return;
        CDetalle->edit();
    }
    // The value is stored before its rule runs because each rule reads the field back through vi,
    // ti or mi.
    CDetalle->setValue(campo, v);
    regla_item(campo);
}

void Tfdevolucion::regla_item(const QString &campo)
{
    // Dispatches one field's rule. A new unit, for example, reaches regla_cantidad, which may
    // assign DVDE_PRUNIT and so also run tarifas_ensamble and calcule_item.
    if (campo == QLatin1String("DVDE_CODBAR")) {
        entrada_codigo();
    } else if (campo == QLatin1String("DVDE_CANT") || campo == QLatin1String("DVDE_UNIDAD")) {
        regla_cantidad();
    } else if (campo == QLatin1String("LIPR_COD")) {
        precio_lista();
    } else if (campo == QLatin1String("ARTI_COD")) {
        chequeo_articulo();
    } else if (campo == QLatin1String("BODE_COD")) {
        regla_bodega();
    } else if (campo == QLatin1String("DVDE_LOTE")) {
        vence_lote();
    } else if (campo == QLatin1String("DVDE_PRUNIT")) {
        tarifas_ensamble();
        calcule_item();
    } else if (campo == QLatin1String("DVDE_DTOPORC")) {
        // Re-runs the rule of each further discount, so DVDE_DTO1 is clamped to its maximum again,
        // before one last recalculation of the line.
        for (const char *c : {"DVDE_DTO1", "DVDE_DTO2", "DVDE_DTO3"})
            regla_item(QLatin1String(c));
        calcule_item();
    } else if (campo == QLatin1String("DVDE_DTO1")) {
        const Money dto = mi(campo), tope = ajustes.maxDiscount1;
        // A zero maximum means no limit. E.g. maximum 10 and 15 typed: the message shows and 10 is
        // stored. The clamp uses setValue, not asigne_item, so this rule does not run again for
        // it.
        if (!dto.isZero() && !tope.isZero() && dto > tope) {
            Messages::info(QStringLiteral("El descuento indicado es mayor al máximo permitido"));
            CDetalle->setValue(campo, dinero(tope));
        }
        calcule_item();
    } else if (campo == QLatin1String("DVDE_DTO2") || campo == QLatin1String("DVDE_DTO3")) {
        calcule_item();
    }
}

bool Tfdevolucion::es_libre() const
{
    // A return counts as free only outside strict mode and when none of the invoice, delivery note
    // and order ids is set; only then do precio_lista, regla_cantidad and revalide_linea take
    // prices and taxes from the article master.
    return !ajustes.strict && importe(QStringLiteral("DEVT_FACTID")).isZero() &&
           importe(QStringLiteral("DEVT_REMID")).isZero() && importe(QStringLiteral("DEVT_PEDID")).isZero();
}

bool Tfdevolucion::articulo_lote() const
{
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // The line is lot-controlled when its article code is set and control_existe_articulo returns
    // "L"; poste_linea then demands a lot number for it.
    return !articulo.isEmpty() && fdmArt->control_existe_articulo(articulo) == QLatin1String("L");
}

void Tfdevolucion::nueva_linea()
{
    CDetalle->append();
    // Incremented before use, so the new line gets the number after the last one handed out;
    // serials are tied to their line by this DVDE_ITEM (see borre_linea).
    ++ultimo_item;
    auto pon = [this](const char *c, const QVariant &v) { CDetalle->setValue(QLatin1String(c), v); };
    // A header not yet saved has no DEVT_ID, so 0 is stored in its place.
    pon("DEVT_ID",
        valor(QStringLiteral("DEVT_ID")).isNull() ? QVariant(0) : valor(QStringLiteral("DEVT_ID")));
    pon("DVDE_ITEM", ultimo_item);
    pon("DVDE_ANULADO", QStringLiteral("N"));
    pon("DVDE_TRANSMIT", QStringLiteral("N"));
    // Every amount starts as zero rather than null, so the footer sums and the esCero checks begin
    // from a defined value.
    for (const char *c : {"DVDE_CANT",     "DVDE_PRUNIT", "DVDE_IVAPORC",  "DVDE_CONSUMO", "DVDE_DTOPORC",
                          "DVDE_DTOMONTO", "DVDE_DTO1",   "DVDE_DTO2",     "DVDE_DTO3",    "DVDE_DTOM1",
                          "DVDE_DTOM2",    "DVDE_DTOM3",  "DVDE_IVAMONTO", "DVDE_INALCP",  "DVDE_INACM",
                          "DVDE_IMPUPP",   "DVDE_IMPUPM", "DVDE_IMPBA",    "DVDE_TOTAL",   "PRNETO"})
        pon(c, dinero(Money()));
    pon("DEC2799", QStringLiteral("N"));
    // The line's warehouse defaults to the header's; the customer's list is set only when one is
    // known (non-zero).
    pon("BODE_COD", valor(QStringLiteral("BODE_COD")));
    if (lista_cliente != 0)
        pon("LIPR_COD", lista_cliente);
    // Clears the reference shown for the line left behind.
    Ref->clear();
    // A quantity may have decimals until an article that takes none is validated.
    fdmArt->decimales_articulo = true;
    refresque_lineas();
}

bool Tfdevolucion::poste_linea()
{
    // Nothing is pending on a browsing row, so there is nothing to post and the move may go on.
    if (CDetalle->state() == Dataset::State::Browse)
        return true;
    // 1. A line without article never reaches the return.
    if (ti(QStringLiteral("ARTI_COD")).isEmpty()) {
        // Cancel drops the pending insert or edit: an empty new line disappears and an edited one
        // falls back to its stored values.
        CDetalle->cancel();
        refresque_lineas();
        return true;
    }
    // 2.
    for (const char *c : {"DVDE_DTOPORC", "DVDE_DTOMONTO"})
        if (vi(QLatin1String(c)).isNull())
            CDetalle->setValue(QLatin1String(c), dinero(Money()));
    // 3 to 5. A refused post leaves the line as it is, in edit; the document calculation may run again.
    auto rechace = [this](const QString &mensaje) {
        Messages::info(mensaje);
        calculando = false;
        return false;
    };
    // A zero quantity is let through only when the zeroQuantities setting allows it.
    if (esCero(vi(QStringLiteral("DVDE_CANT"))) && !ajustes.zeroQuantities)
        return rechace(QStringLiteral("No puede dejar la cantidad en cero."));
    const bool lote = articulo_lote();
    if (lote && ti(QStringLiteral("DVDE_LOTE")).isEmpty())
        return rechace(QStringLiteral("Debe indicar un número de lote para el artículo."));
    // Outside strict mode a lot line without a valid expiry date takes it from the first matching
    // row of LOTES; if none is found the post is refused.
    if (!ajustes.strict && lote && !vi(QStringLiteral("LOTE_VENCE")).toDate().isValid()) {
        QDate vence;
        if (kelvaro::data::lookup(
                CBorrar,
                QStringLiteral("SELECT FIRST 1 LOTE_VENCE FROM LOTES WHERE ARTI_COD = :articulo AND "
                               "LOTE_NRO = :lote"),
                {{QStringLiteral("articulo"), ti(QStringLiteral("ARTI_COD"))},
                 {QStringLiteral("lote"), ti(QStringLiteral("DVDE_LOTE"))}}))
            vence = CBorrar->value(QStringLiteral("LOTE_VENCE")).toDate();
        // Closed whether or not a row was found, since CBorrar is reused by every other lookup
        // here.
        CBorrar->close();
        if (!vence.isValid())
            return rechace(QStringLiteral("Debe indicar la fecha de vencimiento del lote."));
        CDetalle->setValue(QStringLiteral("LOTE_VENCE"), vence);
    }
    // The totals of the return are recomputed only after a successful post, never for a refused
    // one.
    CDetalle->post();
    refresque_lineas();
    calcule_totales();
    return true;
}

void Tfdevolucion::borre_todas()
{
    // borrando_todo is raised for the whole removal and lowered afterwards; the saved memoria and
    // the serials panel are reset with it.
    borrando_todo = true;
    // A pending insert or edit is dropped first so remove acts on stored rows only.
    CDetalle->cancel();
    // Row 0 is removed until none is left, so the shifting positions after each remove never skip
    // a row.
    while (CDetalle->recordCount() > 0) {
        CDetalle->setRecNo(0);
        CDetalle->remove();
    }
    while (CSerialdoc->recordCount() > 0) {
        CSerialdoc->setRecNo(0);
        CSerialdoc->remove();
    }
    borrando_todo = false;
    memoria = {};
    AdvSeriales->hide();
    refresque_lineas();
}

bool Tfdevolucion::borre_linea()
{
    // A line not yet posted is simply dropped; puede_borrar_linea is not consulted for it.
    if (CDetalle->state() == Dataset::State::Insert) {
        CDetalle->cancel();
        refresque_lineas();
        return true;
    }
    // A pending edit is discarded before the stored row is deleted.
    if (CDetalle->state() == Dataset::State::Edit)
        CDetalle->cancel();
    // No current row: nothing is deleted and the caller is told so.
    if (CDetalle->recNo() < 0)
        return false;
    if (!puede_borrar_linea())
        return false;
    // The line's serials go with it.
    const int item = CDetalle->integer(QStringLiteral("DVDE_ITEM"));
    // Walks the serials backwards so removing row r does not move the rows still to be visited,
    // e.g. item 3 with serials at rows 0 and 4: row 4 goes first, then row 0.
    for (int r = CSerialdoc->recordCount() - 1; r >= 0; --r)
        if (CSerialdoc->value(r, CSerialdoc->fieldIndex(QStringLiteral("SEDO_ITEM"))).toInt() == item) {
            CSerialdoc->setRecNo(r);
            CSerialdoc->remove();
        }
    CDetalle->remove();
    // The line's rates go with it, then the totals are recomputed without it.
    borre_tarifas();
    calcule_totales();
    refresque_lineas();
    return true;
}

bool Tfdevolucion::vaya_a_linea(int fila)
{
    const bool insertando = CDetalle->state() == Dataset::State::Insert;
    // While inserting, the new line sits after the stored ones, at index recordCount; asking for
    // that row, or for the current stored row when not inserting, changes nothing. E.g. 3 stored
    // lines and an insert pending: row 3 is the new line.
    if ((insertando && fila == CDetalle->recordCount()) || (!insertando && fila == CDetalle->recNo()))
        return true;
    // Leaving a line posts it first; a refused post keeps the cursor where it was.
    if (CDetalle->state() != Dataset::State::Browse && !poste_linea())
        return false;
    if (!CDetalle->setRecNo(fila))
        return false;
    // The line reached has its article-dependent state (lot editors, description lock, lists,
    // taxes) set up again before the grid is refreshed.
    revalide_linea();
    refresque_lineas();
    return true;
}

bool Tfdevolucion::edite_celda(int fila, const QString &campo, const QString &texto)
{
    // A refused post of the current line cancels the whole cell edit.
    if (!vaya_a_linea(fila))
        return false;
    QVariant v = texto.trimmed();
    if (columnaNumerica(campo)) {
        const QString t = texto.trimmed();
        // A sign is allowed only as the first character: "5-" (menos = 1) is refused while "-5"
        // passes this check and Money::parse decides the rest; an empty cell counts as 0.
        const qsizetype menos = t.indexOf(QLatin1Char('-')), mas = t.indexOf(QLatin1Char('+'));
        const auto numero = t.isEmpty() ? std::optional<Money>(Money()) : Money::parse(t);
        if (menos > 0 || mas > 0 || !numero) {
            Messages::info(QStringLiteral("Caracteres incorrectos en la cantidad."));
            // calculando is cleared as in a refused post.
            calculando = false;
            return false;
        }
        v = dinero(*numero);
    } else if (campo == QLatin1String("LIPR_COD")) {
        // The list is chosen by its name.
        int codigo = 0;
        // The typed text may be a list's name or its code as text; the last match wins, and 0
        // means no list matched, so the cell is refused.
        for (const auto &[cod, nombre] : listas)
            if (nombre == texto || QString::number(cod) == texto)
                codigo = cod;
        if (codigo == 0)
            return false;
        // NOMLISTA takes the typed text first; precio_lista then puts the matching list's name in
        // it.
        CDetalle->setValue(QStringLiteral("NOMLISTA"), texto);
        v = codigo;
    } else if (campo == QLatin1String("DVDE_CODBAR") || campo == QLatin1String("DVDE_UNIDAD")) {
        // Bar codes and units are stored in upper case.
        v = texto.trimmed().toUpper();
    }
    asigne_item(campo, v);
    refresque_lineas();
    return true;
}

// ---- Code entry -----------------------------------------------------------------------------------------

void Tfdevolucion::entrada_codigo()
{
    // While a line is being filled from the returned document (llenando) or during ensamblando,
    // the writes to DVDE_CODBAR must not start code entry again.
    if (ensamblando || llenando)
        return;
    const QString codigo = ti(QStringLiteral("DVDE_CODBAR"));
    // A cleared code still recomputes the line.
    if (codigo.isEmpty()) {
        calcule_item();
        return;
    }
    // 1. "?" asks for a search.
    if (codigo.startsWith(QLatin1Char('?'))) {
        // The "?" text is cleared from the cell and the rest seeds the search, e.g. "?tornillo"
        // searches "tornillo". In strict mode with no customer stock and no delivery note, only
        // the returned invoice's articles can be picked.
        CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
        if (!ajustes.strict || ajustes.customerStock || id_remision != QLatin1String("0"))
            abra_busqueda_articulo(codigo.mid(1));
        else
            abra_articulos_facturados();
        return;
    }
    bool copiada = false; // the returned document's amounts were taken over as they are
    // An invoice takes precedence over a delivery note when both ids are set.
    const bool esFactura = id_factura != QLatin1String("0");
    if (!esFactura && id_remision == QLatin1String("0")) {
        // 4. No returned document.
        valide_libre();
    } else {
        // 2, 3. The returned invoice's (or else delivery note's) line with most still to return, under the
        // same names; a delivery note is in pesos and has no further discounts or other taxes.
        const bool hay = kelvaro::data::lookup(
            CBorrar,
            esFactura
                ? QStringLiteral(
                      "SELECT D.ARTI_COD, D.FADE_CANT CANT, D.FADE_UNIDAD UNIDAD, D.FADE_LOTE LOTE, "
                      "D.FADE_PRUNIT PRUNIT, D.FADE_DTOPORC DTOPORC, D.FADE_FACTOR FACTOR, "
                      "D.FADE_DEVUELTO DEVUELTO, D.FADE_DESC DESCRIPCION, D.BODE_COD, "
                      "D.FADE_IVAMONTO IVAMONTO, D.FADE_TOTAL TOTAL, D.FADE_DTO1 DTO1, D.FADE_DTO2 DTO2, "
                      "D.FADE_DTO3 DTO3, D.FADE_IVAPORC IVAPORC, D.FADE_TIVA TIVA, D.FADE_IMPBA IMPBA, "
                      "D.FADE_IMPUPP IMPUPP, D.FADE_IMPUPM IMPUPM, D.LIPR_COD, F.FACT_TRM TRM "
                      "FROM FACTURAS_DETALLE D JOIN FACTURAS F ON F.FACT_ID = D.FACT_ID "
                      "WHERE F.FACT_ID = :id AND D.FADE_CODBAR = :codigo "
                      "ORDER BY (D.FADE_CANT - D.FADE_DEVUELTO) DESC")
                : QStringLiteral(
                      "SELECT ARTI_COD, RVDE_CANT CANT, RVDE_UNIDAD UNIDAD, RVDE_LOTE LOTE, "
                      "RVDE_PRUNIT PRUNIT, RVDE_DTOPORC DTOPORC, RVDE_FACTOR FACTOR, "
                      "RVDE_DEVUELTO DEVUELTO, RVDE_DESC DESCRIPCION, BODE_COD, RVDE_IVAMONTO IVAMONTO, "
                      "RVDE_CONSUMO CONSUMO, RVDE_TOTAL TOTAL, RVDE_IVAPORC IVAPORC, RVDE_TIVA TIVA, "
                      "LIPR_COD FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = :id AND RVDE_CODBAR = :codigo "
                      "ORDER BY (RVDE_CANT - RVDE_DEVUELTO) DESC"),
            {{QStringLiteral("id"), (esFactura ? id_factura : id_remision).toLongLong()},
             {QStringLiteral("codigo"), codigo}});
        // A code not on the document is refused in strict mode, clearing the code; otherwise it is
        // handled as a free article.
        if (!hay) {
            CBorrar->close();
            if (ajustes.strict) {
                Messages::info(esFactura ? QStringLiteral("El artículo indicado no fue facturado.")
                                         : QStringLiteral("El artículo indicado no fue remisionado."));
                CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
            } else {
                valide_libre();
            }
        } else {
            // Only the first row, the one with most pending, is used; it is copied before CBorrar
            // is closed because every later rule reuses that dataset.
            const QVariantMap f = CBorrar->rowValues(0);
            CBorrar->close();
            auto m = [&](const char *c) { return Money::fromVariant(f.value(QLatin1String(c))); };
            // Amounts of an invoice in its own currency.
            const Money trm = m("TRM");
            // Invoice amounts are divided by its exchange rate, e.g. unit price 40,000 with TRM
            // 4,000 gives 10. With a zero TRM amounts pass unchanged; the delivery note query
            // selects no TRM column.
            auto enMoneda = [&](const char *c) { return trm.isZero() ? m(c) : m(c).divided(trm); };
            // llenando keeps the asigne_item calls below from re-entering code entry; each still
            // runs its own field rule.
            llenando = true;
            asigne_item(QStringLiteral("ARTI_COD"), f.value(QStringLiteral("ARTI_COD")));
            // The quantity offered is what is still pending, in the line's unit: (CANT x FACTOR -
            // DEVUELTO) / FACTOR, e.g. 5 boxes of 12 with 24 units already returned gives (60 -
            // 24) / 12 = 3 boxes. A zero factor leaves the quantity as it was.
            if (!m("FACTOR").isZero())
                asigne_item(QStringLiteral("DVDE_CANT"),
                            dinero((m("CANT").multiplied(m("FACTOR")) - m("DEVUELTO")).divided(m("FACTOR"))));
            fdmArt->lista_unidadesv(ti(QStringLiteral("ARTI_COD")), unidades);
            asigne_item(QStringLiteral("DVDE_UNIDAD"), f.value(QStringLiteral("UNIDAD")));
            asigne_item(QStringLiteral("DVDE_LOTE"), f.value(QStringLiteral("LOTE")));
            asigne_item(QStringLiteral("DVDE_DTOPORC"), dinero(m("DTOPORC")));
            asigne_item(QStringLiteral("LIPR_COD"), f.value(QStringLiteral("LIPR_COD")));
            // Setting the price also runs tarifas_ensamble and calcule_item.
            asigne_item(QStringLiteral("DVDE_PRUNIT"), dinero(enMoneda("PRUNIT")));
            if (esFactura)
                for (const char *c : {"DTO1", "DTO2", "DTO3"})
                    asigne_item(QStringLiteral("DVDE_") + QLatin1String(c), dinero(m(c)));
            else
                CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"), dinero(m("CONSUMO").rounded(2)));
            // Tax type and rate go in through setValue, so no field rule runs for them.
            CDetalle->setValue(QStringLiteral("DVDE_TIVA"), f.value(QStringLiteral("TIVA")));
            CDetalle->setValue(QStringLiteral("DVDE_IVAPORC"), dinero(m("IVAPORC")));
            if (m("DEVUELTO").isZero()) {
                // A line not returned before takes the document's amounts as they are.
                CDetalle->setValue(QStringLiteral("DVDE_IVAMONTO"), dinero(enMoneda("IVAMONTO").rounded(2)));
                CDetalle->setValue(QStringLiteral("DVDE_TOTAL"), dinero(enMoneda("TOTAL").rounded(2)));
                if (esFactura) {
                    CDetalle->setValue(QStringLiteral("DVDE_IMPBA"), dinero(m("IMPBA").rounded(2)));
                    CDetalle->setValue(QStringLiteral("DVDE_IMPUPP"), dinero(m("IMPUPP")));
                    CDetalle->setValue(QStringLiteral("DVDE_IMPUPM"), dinero(m("IMPUPM").rounded(2)));
                }
                // Marks the line so step 6 recalculates it with llenando raised.
                copiada = true;
            }
            CDetalle->setValue(QStringLiteral("DVDE_DESC"), f.value(QStringLiteral("DESCRIPCION")));
            // The warehouse comes last, so regla_bodega's lot check sees the article and lot
            // already copied.
            asigne_item(QStringLiteral("BODE_COD"), f.value(QStringLiteral("BODE_COD")));
            // Lot and expiry come from the document, so their editors are locked.
            Lote->setEnabled(false);
            lovence->setEnabled(false);
            llenando = false;
            ver_seriales();
        }
    }
    // 6. A line taken over as it was invoiced keeps the invoice's taxes and total.
    if (copiada) {
        // llenando is raised only around this one recalculation and lowered right after.
        llenando = true;
        calcule_item();
        llenando = false;
    } else {
        calcule_item();
    }
}

// The article's sale taxes into the line, per unit, for a return of this prefix, customer and branch.
bool Tfdevolucion::impuestos_linea(const QString &articulo)
{
    // Writes the VAT, consumption and the two other tax rates straight into the line's fields
    // through LineField; the literal 33 and the header's prefix, customer and branch are passed as
    // they are. The result is false when the taxes could not be set, which valide_libre treats as
    // a refusal.
    return fdmArt->imptos_articulovi(articulo, LineField(CDetalle, QStringLiteral("DVDE_IVAPORC")),
                                     LineField(CDetalle, QStringLiteral("DVDE_CONSUMO")),
                                     LineField(CDetalle, QStringLiteral("DVDE_IMPUPP")),
                                     LineField(CDetalle, QStringLiteral("DVDE_IMPBA")), 33,
                                     texto(QStringLiteral("PREF_PRE")), texto(QStringLiteral("TERC_NIT")),
                                     texto(QStringLiteral("DEVT_SUCURSAL")));
}

// 5. The code as an article of the master.
void Tfdevolucion::valide_libre()
{
    const QString codigo = ti(QStringLiteral("DVDE_CODBAR"));
    CDetalle->setValue(QStringLiteral("DVDE_DESC"), QVariant());
    CDetalle->setValue(QStringLiteral("DVDE_UNIDAD"), QVariant());
    // The service fills description and unit only for a code other than the line's article.
    CDetalle->setValue(QStringLiteral("ARTI_COD"), QVariant());
    // Resolves the typed code into ARTI_COD, DVDE_DESC and DVDE_UNIDAD and returns whether the
    // article takes a lot; the lot and expiry editors follow that result.
    const bool lote = fdmArt->valide_articulo(codigo, LineField(CDetalle, QStringLiteral("ARTI_COD")),
                                              LineField(CDetalle, QStringLiteral("DVDE_DESC")),
                                              LineField(CDetalle, QStringLiteral("DVDE_UNIDAD")));
    Lote->setEnabled(lote);
    lovence->setEnabled(lote);
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // No article found clears the code; an article found without description stops here but keeps
    // the code.
    if (articulo.isEmpty() || ti(QStringLiteral("DVDE_DESC")).isEmpty()) {
        if (articulo.isEmpty())
            CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
        return;
    }
    // The article's own rule checks its warehouse group and may clear ARTI_COD, hence the check
    // right after.
    regla_item(QStringLiteral("ARTI_COD"));
    if (ti(QStringLiteral("ARTI_COD")).isEmpty())
        return;
    // Any status other than "A" clears both code and article after the warning.
    if (fdmArt->estado_articulo(articulo) != QLatin1String("A")) {
        fdm->mostrar_advertencia(QStringLiteral("El artículo ") + codigo + QStringLiteral(" está inactivo."));
        CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
        CDetalle->setValue(QStringLiteral("ARTI_COD"), QVariant());
        return;
    }
    // The description is editable only for articles whose descvar_articulo allows it.
    Desc->setReadOnly(!fdmArt->descvar_articulo(articulo));
    if (!impuestos_linea(articulo)) {
        // Taxes nobody knows: the line does not go on.
        CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
        CDetalle->setValue(QStringLiteral("ARTI_COD"), QVariant());
        return;
    }
    // An exempt customer gets a zero VAT rate on the line.
    if (cliente_exento)
        CDetalle->setValue(QStringLiteral("DVDE_IVAPORC"), dinero(Money()));
    const Money cantidad = mi(QStringLiteral("DVDE_CANT"));
    // The service gives consumption and the other tax per unit; with a quantity set they are
    // scaled to the whole line, e.g. 50 per unit x 3 units x factor 1 = 150. With no quantity yet
    // they stay per unit.
    if (!cantidad.isZero()) {
        const Money base = cantidad.multiplied(mi(QStringLiteral("DVDE_FACTOR")));
        CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"),
                           dinero(mi(QStringLiteral("DVDE_CONSUMO")).multiplied(base)));
        CDetalle->setValue(QStringLiteral("DVDE_IMPBA"),
                           dinero(mi(QStringLiteral("DVDE_IMPBA")).multiplied(base)));
    }
    fdmArt->lista_unidadesv(articulo, unidades);
    // A lot article gets its unit factor and the list of lots for the base quantity; a set
    // warehouse for which bodega_lote is false gets lot "1".
    if (lote) {
        CDetalle->setValue(QStringLiteral("DVDE_FACTOR"),
                           dinero(fdmArt->factor_unidad(articulo, ti(QStringLiteral("DVDE_UNIDAD")))));
        fdmArt->lista_lotes(articulo, ti(QStringLiteral("BODE_COD")),
                            cantidad.multiplied(mi(QStringLiteral("DVDE_FACTOR"))), lotes);
        if (!ti(QStringLiteral("BODE_COD")).isEmpty() && !fdmArt->bodega_lote(ti(QStringLiteral("BODE_COD"))))
            asigne_item(QStringLiteral("DVDE_LOTE"), QStringLiteral("1"));
    }
    // The customer's list when the article has a price in it, else the first of its lists.
    cargue_listas_articulo();
    if (!listas.isEmpty()) {
        // E.g. lists 2, 5 and 7: customer list 5 gives 5, customer list 9 gives 2.
        int lista = listas.first().first;
        for (const auto &l : listas)
            if (l.first == lista_cliente)
                lista = lista_cliente;
        asigne_item(QStringLiteral("LIPR_COD"), lista);
    }
}

void Tfdevolucion::cargue_listas_articulo()
{
    // Cleared first, so a line without article leaves no lists.
    listas.clear();
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    if (articulo.isEmpty())
        return;
    // Lists that hold the article at the return's date, the current time and the branch, in
    // CODLISTA order.
    lista(CBorrar,
          QStringLiteral(
              "SELECT CODLISTA, NOMLISTA FROM LISTAS_ARTICULO(:articulo, :fecha, 0, :vigentes, :hora, "
              ":sucursal) ORDER BY CODLISTA"),
          {{QStringLiteral("articulo"), articulo},
           {QStringLiteral("fecha"), valor(QStringLiteral("DEVT_FECHA")).toDate()},
           {QStringLiteral("vigentes"), ajustes.currentListsOnly ? QStringLiteral("N") : QStringLiteral("S")},
           {QStringLiteral("hora"), kelvaro::Clock::now().time()},
           {QStringLiteral("sucursal"), fdm->sucursal}});
    // Column 0 is the list code, column 1 its name.
    for (int r = 0; r < CBorrar->recordCount(); ++r)
        listas.append({CBorrar->value(r, 0).toInt(), CBorrar->value(r, 1).toString()});
    CBorrar->close();
}

// ---- Quantity and unit
// -------------------------------------------------------------------------------------

void Tfdevolucion::regla_cantidad()
{
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // 1. The price of one base unit, kept across a change of unit.
    std::optional<Money> porBase;
    // E.g. price 24,000 for a box of factor 12 gives 2,000 per base unit; a switch to a unit of
    // factor 6 then sets 12,000 in step 5. With a zero factor no conversion is made.
    if (!mi(QStringLiteral("DVDE_FACTOR")).isZero())
        porBase = mi(QStringLiteral("DVDE_PRUNIT")).divided(mi(QStringLiteral("DVDE_FACTOR")));
    // 2.
    fdmArt->valide_unidad(articulo, LineField(CDetalle, QStringLiteral("DVDE_UNIDAD")));
    CDetalle->setValue(QStringLiteral("DVDE_FACTOR"),
                       dinero(fdmArt->factor_unidad(articulo, ti(QStringLiteral("DVDE_UNIDAD")))));
    // 3. Taxes.
    const QVariant cantidadTexto = vi(QStringLiteral("DVDE_CANT"));
    // A lambda, so each use reads the quantity and factor as they are at that moment.
    auto base = [this] {
        return mi(QStringLiteral("DVDE_CANT")).multiplied(mi(QStringLiteral("DVDE_FACTOR")));
    };
    // A free return takes its taxes from the article master and scales them to the base quantity,
    // which needs a non-zero quantity.
    if (es_libre()) {
        impuestos_linea(articulo);
        if (cliente_exento)
            CDetalle->setValue(QStringLiteral("DVDE_IVAPORC"), dinero(Money()));
        if (!esCero(cantidadTexto)) {
            CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"),
                               dinero(mi(QStringLiteral("DVDE_CONSUMO")).multiplied(base()).rounded(2)));
            CDetalle->setValue(QStringLiteral("DVDE_IMPBA"),
                               dinero(mi(QStringLiteral("DVDE_IMPBA")).multiplied(base()).rounded(2)));
        }
    } else {
        // The consumption tax in proportion to the returned document's line.
        auto proporcion = [&](const QString &sql, const QString &id) {
            // Consumption per base unit of the document line times the base units returned, e.g.
            // 600 over 12 base units with 3 returned gives 150. A document line with zero units
            // leaves the line's consumption as it was.
            if (kelvaro::data::lookup(
                    CBorrar, sql,
                    {{QStringLiteral("id"), id.toLongLong()}, {QStringLiteral("articulo"), articulo}})) {
                const Money consumo = Money::fromVariant(CBorrar->value(0, 0));
                const Money unidades = Money::fromVariant(CBorrar->value(0, 1));
                if (!unidades.isZero())
                    CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"),
                                       dinero(consumo.divided(unidades).multiplied(base()).rounded(2)));
            }
            CBorrar->close();
        };
        // When both ids are set both lookups run, the delivery note's last.
        if (id_factura != QLatin1String("0"))
            proporcion(
                QStringLiteral("SELECT FIRST 1 FADE_CONSUMO, FADE_CANT * FADE_FACTOR FROM FACTURAS_DETALLE "
                               "WHERE FACT_ID = :id AND ARTI_COD = :articulo AND FADE_CANT <> 0"),
                id_factura);
        if (id_remision != QLatin1String("0"))
            proporcion(
                QStringLiteral("SELECT FIRST 1 RVDE_CONSUMO, RVDE_CANT * RVDE_FACTOR FROM "
                               "REMISIONES_VENTA_DETALLE WHERE REVT_ID = :id AND ARTI_COD = :articulo AND "
                               "RVDE_CANT <> 0"),
                id_remision);
    }
    // 5. A change of unit converts the price.
    if (porBase)
        asigne_item(QStringLiteral("DVDE_PRUNIT"),
                    dinero(porBase->multiplied(mi(QStringLiteral("DVDE_FACTOR"))).rounded(2)));
    // 6.
    if (!esCero(vi(QStringLiteral("DVDE_CANT")))) {
        // Quantity checks run only for a non-zero quantity; a zero one goes straight to the
        // serials and recalculation.
        Money cantidad = mi(QStringLiteral("DVDE_CANT"));
        // An article that takes no decimals has a fractional quantity rounded by roundEven to zero
        // decimals before the checks.
        if (!fdmArt->decimales_articulo && cantidad.fractionRaw() != 0) {
            cantidad = kelvaro::returns::roundEven(cantidad, 0);
            CDetalle->setValue(QStringLiteral("DVDE_CANT"), dinero(cantidad));
        }
        const QString codbar = ti(QStringLiteral("DVDE_CODBAR"));
        // A negative quantity goes on only when negativeQuantities is set; otherwise it is refused
        // and set to zero at the end.
        if (cantidad > Money() || ajustes.negativeQuantities) {
            // The request in base units, compared with the pending base units summed over the
            // invoice's lines with this bar code.
            const Money pedida = cantidad.multiplied(mi(QStringLiteral("DVDE_FACTOR")));
            if (id_factura != QLatin1String("0")) {
                const Money pendiente = Money::fromVariant(fdm->Kelvaro->scalar(
                    QStringLiteral(
                        "SELECT CAST(SUM(FADE_CANT * FADE_FACTOR - FADE_DEVUELTO) AS NUMERIC(18,4)) "
                        "FROM FACTURAS_DETALLE WHERE FACT_ID = :id AND FADE_CANT > 0 AND FADE_CODBAR = "
                        ":codbar"),
                    {{QStringLiteral("id"), id_factura.toLongLong()}, {QStringLiteral("codbar"), codbar}}));
                // Up to a hundredth of a base unit more than invoiced is let through.
                if (pedida - pendiente < Money::fromRaw(100)) {
                    // Within the pending quantity the factor is read again; over it outside strict
                    // mode the quantity is kept as typed.
                    CDetalle->setValue(
                        QStringLiteral("DVDE_FACTOR"),
                        dinero(fdmArt->factor_unidad(articulo, ti(QStringLiteral("DVDE_UNIDAD")))));
                } else if (ajustes.strict) {
                    Messages::info(QStringLiteral("La cantidad devuelta (") + pedida.toPlainString() +
                                   QStringLiteral(") es mayor que la facturada (") +
                                   pendiente.toPlainString() + QStringLiteral(")."));
                    // Zero runs regla_cantidad again, which skips the checks and only
                    // recalculates, before this call returns.
                    asigne_item(QStringLiteral("DVDE_CANT"), dinero(Money()));
                    return;
                }
            } else if (id_remision != QLatin1String("0")) {
                const Money pendiente = Money::fromVariant(fdm->Kelvaro->scalar(
                    QStringLiteral(
                        "SELECT CAST(SUM(RVDE_CANT * RVDE_FACTOR - RVDE_DEVUELTO) AS NUMERIC(18,4)) "
                        "FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = :id AND RVDE_CANT > 0 AND "
                        "RVDE_CODBAR = :codbar"),
                    {{QStringLiteral("id"), id_remision.toLongLong()}, {QStringLiteral("codbar"), codbar}}));
                // Here the request is cut to four decimals and no tolerance is allowed, e.g. 36
                // pending and 3.0001 boxes of 12: 36.0012 is over.
                if (pendiente < productoCortado(cantidad, mi(QStringLiteral("DVDE_FACTOR")))) {
                    if (ajustes.strict) {
                        Messages::info(QStringLiteral("La cantidad devuelta es mayor que la remisionada."));
                        asigne_item(QStringLiteral("DVDE_CANT"), dinero(Money()));
                        return;
                    }
                } else {
                    CDetalle->setValue(
                        QStringLiteral("DVDE_FACTOR"),
                        dinero(fdmArt->factor_unidad(articulo, ti(QStringLiteral("DVDE_UNIDAD")))));
                }
            } else {
                if (ajustes.customerStock) {
                    const Money saldo = Money::fromVariant(fdm->Kelvaro->scalar(
                        QStringLiteral(
                            "SELECT SALDO FROM SALDO_TERCERO_FECHA(:articulo, :nit, :sucursal, :fecha)"),
                        {{QStringLiteral("articulo"), articulo},
                         {QStringLiteral("nit"), texto(QStringLiteral("TERC_NIT"))},
                         {QStringLiteral("sucursal"), texto(QStringLiteral("DEVT_SUCURSAL"))},
                         {QStringLiteral("fecha"), valor(QStringLiteral("DEVT_FECHA")).toDate()}}));
                    // The customer's balance at the return's date limits the quantity only in
                    // strict mode.
                    if (ajustes.strict &&
                        saldo < productoCortado(cantidad, mi(QStringLiteral("DVDE_FACTOR")))) {
                        Messages::info(QStringLiteral("La cantidad devuelta es mayor que la remisionada."));
                        asigne_item(QStringLiteral("DVDE_CANT"), dinero(Money()));
                        return;
                    }
                }
                // The price of the customer branch's list; a branch without a list of its own keeps the
                // line's, so a customer without branches does not get a price of 0.
                int lista = vi(QStringLiteral("LIPR_COD")).toInt();
                const QVariant deSucursal = fdm->Kelvaro->scalar(
                    QStringLiteral("SELECT LIPR_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :nit AND "
                                   "CLCU_COD = :sucursal"),
                    {{QStringLiteral("nit"), texto(QStringLiteral("TERC_NIT"))},
                     {QStringLiteral("sucursal"), texto(QStringLiteral("DEVT_SUCURSAL"))}});
                // A null result or a list code of 0 keeps the line's list.
                if (!deSucursal.isNull() && deSucursal.toInt() != 0)
                    lista = deSucursal.toInt();
                // The price row's consumption tax, per unit, when it has one; the line's, already of the
                // whole line, is not multiplied again.
                const Money ninguno = Money::fromRaw(std::numeric_limits<int64_t>::min());
                // The lowest int64 is used as a marker; if consumo still equals it after
                // precio_articulo, the line's consumption is left alone.
                Money consumo = ninguno;
                // lista and consumo are locals here, so the list chosen for the price is not
                // written back to the line.
                const Money precio = fdmArt->precio_articulo(
                    articulo, ti(QStringLiteral("DVDE_UNIDAD")), LineField(lista), LineField(consumo),
                    cantidad, valor(QStringLiteral("PTVT_ID")).toInt(), importe(QStringLiteral("DEVT_TRM")));
                // Assigning the price runs tarifas_ensamble and calcule_item before the exempt VAT
                // is taken out.
                asigne_item(QStringLiteral("DVDE_PRUNIT"), dinero(precio.rounded(2)));
                // As the list's own price: an exempt customer is not credited the VAT it never paid.
                quite_iva_exento();
                if (consumo != ninguno && !esCero(vi(QStringLiteral("DVDE_CANT"))))
                    CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"),
                                       dinero(consumo.multiplied(base()).rounded(2)));
            }
        } else {
            // A negative quantity without negativeQuantities is refused and reset with setValue,
            // so no rule re-runs for it.
            Messages::info(QStringLiteral("La cantidad no puede ser negativa."));
            CDetalle->setValue(QStringLiteral("DVDE_CANT"), dinero(Money()));
        }
    }
    // 7.
    ver_seriales();
    calcule_item();
}

// ---- Price list, article, warehouse, lot
// ---------------------------------------------------------------------

void Tfdevolucion::precio_lista()
{
    // NOMLISTA follows the chosen code even when the return is tied to a document; only a free
    // return is repriced.
    for (const auto &[cod, nombre] : listas)
        if (cod == vi(QStringLiteral("LIPR_COD")).toInt())
            CDetalle->setValue(QStringLiteral("NOMLISTA"), nombre);
    if (!es_libre())
        return;
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    if (articulo.isEmpty())
        return;
    // Unlike regla_cantidad, the line's own list and consumption fields are passed as LineFields;
    // the price is rounded to two decimals.
    const Money precio = fdmArt->precio_articulo(
        articulo, ti(QStringLiteral("DVDE_UNIDAD")), LineField(CDetalle, QStringLiteral("LIPR_COD")),
        LineField(CDetalle, QStringLiteral("DVDE_CONSUMO")), mi(QStringLiteral("DVDE_CANT")),
        valor(QStringLiteral("PTVT_ID")).toInt(), importe(QStringLiteral("DEVT_TRM")));
    asigne_item(QStringLiteral("DVDE_PRUNIT"), dinero(precio.rounded(2)));
    quite_iva_exento();
}

// A VAT-exempt customer on a return whose prices include taxes: the VAT comes out of the list's price.
void Tfdevolucion::quite_iva_exento()
{
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // Runs only for an exempt customer, prices including taxes ("S") and an article set.
    if (!cliente_exento || texto(QStringLiteral("DEVT_IVAINC")) != QLatin1String("S") || articulo.isEmpty())
        return;
    // The article's own rates, per unit; the line keeps its amounts.
    Money iva, consumo, ultra, azucaradas;
    fdmArt->imptos_articulovi(articulo, LineField(iva), LineField(consumo), LineField(ultra),
                              LineField(azucaradas), 33, texto(QStringLiteral("PREF_PRE")),
                              texto(QStringLiteral("TERC_NIT")), texto(QStringLiteral("DEVT_SUCURSAL")));
    const int r = fdmArt->redondeo_articulo(articulo, vi(QStringLiteral("LIPR_COD")).toInt());
    // Raw units throughout: cien is 100 at Scale and base is 100 plus the VAT rate.
    const kelvaro::Wide cien = kelvaro::Wide(100) * Money::Scale;
    const kelvaro::Wide base = cien + iva.raw();
    // p = ((price - consumption) x 100 + consumption x (100 + VAT)) / (100 + VAT), i.e. the VAT
    // leaves only the part without consumption. E.g. 11,900 with VAT 19 and no consumption: 11,900
    // x 100 / 119 = 10,000.
    const kelvaro::Ratio p{kelvaro::Wide((mi(QStringLiteral("DVDE_PRUNIT")) - consumo).raw()) * cien +
                               kelvaro::Wide(consumo.raw()) * base,
                           base};
    // The article's rounding for the line's list applies; r equal to 5 goes through
    // redondeo_a_cincuenta, any other through roundEven with r decimals.
    const Money sinIva = r == 5 ? TfdmArt::redondeo_a_cincuenta(kelvaro::stored(p), Money())
                                : kelvaro::returns::roundEven(p, r);
    asigne_item(QStringLiteral("DVDE_PRUNIT"), dinero(sinIva.rounded(2)));
    // The VAT rate is zeroed after the price so calcule_item adds no VAT back.
    CDetalle->setValue(QStringLiteral("DVDE_IVAPORC"), dinero(Money()));
    calcule_item();
}

void Tfdevolucion::muestre_ref()
{
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    if (articulo.isEmpty()) {
        Ref->clear();
        return;
    }
    // When the typed code is the article code itself, the reference shows the article's bar code;
    // otherwise it shows the article code.
    Ref->setText(ti(QStringLiteral("DVDE_CODBAR")) == articulo ? fdmArt->barras_articulo(articulo)
                                                               : articulo);
}

void Tfdevolucion::chequeo_articulo()
{
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    if (articulo.isEmpty())
        return;
    // With warehouse groups on, an article outside the warehouse's group clears both code and
    // article.
    if (ajustes.warehouseGroups && !fdmArt->grupo_bodega(articulo, ti(QStringLiteral("BODE_COD")))) {
        Messages::info(QStringLiteral("Artículo no válido en la bodega ") + ti(QStringLiteral("BODE_COD")));
        CDetalle->setValue(QStringLiteral("DVDE_CODBAR"), QVariant());
        CDetalle->setValue(QStringLiteral("ARTI_COD"), QVariant());
        return;
    }
    muestre_ref();
    // The article row is read only when one of the two settings needs it.
    if (!ajustes.calc.decree2799 && !ajustes.calc.nationalConsumptionTax)
        return;
    if (kelvaro::data::lookup(
            CBorrar,
            QStringLiteral("SELECT ARTI_DEC2799, ARTI_INALC FROM ARTICULO WHERE ARTI_COD = :articulo"),
            {{QStringLiteral("articulo"), articulo}})) {
        // DEC2799 is "S" only on an exact "S" from the article; anything else, null included,
        // gives "N".
        if (ajustes.calc.decree2799)
            CDetalle->setValue(QStringLiteral("DEC2799"),
                               CBorrar->text(QStringLiteral("ARTI_DEC2799")) == QLatin1String("S")
                                   ? QStringLiteral("S")
                                   : QStringLiteral("N"));
        if (ajustes.calc.nationalConsumptionTax)
            CDetalle->setValue(QStringLiteral("DVDE_INALCP"),
                               dinero(CBorrar->money(QStringLiteral("ARTI_INALC"))));
    }
    CBorrar->close();
}

void Tfdevolucion::regla_bodega()
{
    const QString bodega = ti(QStringLiteral("BODE_COD"));
    if (bodega.isEmpty())
        return;
    // A lot article in a warehouse for which bodega_lote is false gets lot "1".
    if (articulo_lote() && !fdmArt->bodega_lote(bodega))
        asigne_item(QStringLiteral("DVDE_LOTE"), QStringLiteral("1"));
    ver_seriales();
}

void Tfdevolucion::vence_lote()
{
    const QString lote = ti(QStringLiteral("DVDE_LOTE"));
    if (lote.isEmpty() || !articulo_lote())
        return;
    // The expiry of the first matching lot is copied when valid.
    if (kelvaro::data::lookup(
            CBorrar,
            QStringLiteral("SELECT FIRST 1 LOTE_VENCE FROM LOTES WHERE ARTI_COD = :articulo AND "
                           "LOTE_NRO = :lote"),
            {{QStringLiteral("articulo"), ti(QStringLiteral("ARTI_COD"))}, {QStringLiteral("lote"), lote}})) {
        const QDate vence = CBorrar->value(QStringLiteral("LOTE_VENCE")).toDate();
        if (vence.isValid())
            CDetalle->setValue(QStringLiteral("LOTE_VENCE"), vence);
    } else if (!fdmArt->bodega_lote(ti(QStringLiteral("BODE_COD")))) {
        // A lot not found, in a warehouse for which bodega_lote is false, gets the fixed expiry
        // written here.
        CDetalle->setValue(QStringLiteral("LOTE_VENCE"), QDate(9999, 12, 31));
    }
    CBorrar->close();
}

// ---- Re-validation when the cursor reaches a line ---------------------------------------------------------

void Tfdevolucion::revalide_linea()
{
    const bool sinLineas = CDetalle->recordCount() == 0;
    // Currency and exchange rate are editable only while the return has no lines.
    CMoneda->setEnabled(sinLineas);
    ETrm->setEnabled(sinLineas);
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // Nothing more is done before the header is posted, for a line without article, or for a new
    // line.
    if (!encabezado_posteado || articulo.isEmpty() || CDetalle->state() == Dataset::State::Insert)
        return;
    // Raised around the revalidation and lowered at the end; the early return above never touches
    // it.
    fdm->sin_mensaje_espera = true;
    muestre_ref();
    // The row goes into edit because the steps below write to it; it stays in edit until
    // poste_linea or borre_linea ends it.
    CDetalle->edit();
    const bool lote = fdmArt->valide_articulo(
        ti(QStringLiteral("DVDE_CODBAR")), LineField(CDetalle, QStringLiteral("ARTI_COD")),
        LineField(CDetalle, QStringLiteral("DVDE_DESC")), LineField(CDetalle, QStringLiteral("DVDE_UNIDAD")));
    Lote->setEnabled(lote);
    lovence->setEnabled(lote);
    Desc->setReadOnly(!fdmArt->descvar_articulo(articulo));
    cargue_listas_articulo();
    // A line without list takes the article's first list.
    if (!listas.isEmpty() && esCero(vi(QStringLiteral("LIPR_COD"))))
        asigne_item(QStringLiteral("LIPR_COD"), listas.first().first);
    // Unlike valide_libre this scales even with a zero quantity, e.g. base 0 makes consumption and
    // the other tax 0.
    if (es_libre()) {
        impuestos_linea(articulo);
        const Money base = mi(QStringLiteral("DVDE_CANT")).multiplied(mi(QStringLiteral("DVDE_FACTOR")));
        CDetalle->setValue(QStringLiteral("DVDE_CONSUMO"),
                           dinero(mi(QStringLiteral("DVDE_CONSUMO")).multiplied(base).rounded(2)));
        CDetalle->setValue(QStringLiteral("DVDE_IMPBA"),
                           dinero(mi(QStringLiteral("DVDE_IMPBA")).multiplied(base).rounded(2)));
    }
    if (cliente_exento)
        CDetalle->setValue(QStringLiteral("DVDE_IVAPORC"), dinero(Money()));
    if (!esCero(vi(QStringLiteral("DVDE_CANT"))))
        fdmArt->lista_unidadesv(articulo, unidades);
    if (lote) {
        CDetalle->setValue(QStringLiteral("DVDE_FACTOR"),
                           dinero(fdmArt->factor_unidad(articulo, ti(QStringLiteral("DVDE_UNIDAD")))));
        fdmArt->lista_lotes(articulo, ti(QStringLiteral("BODE_COD")),
                            mi(QStringLiteral("DVDE_CANT")).multiplied(mi(QStringLiteral("DVDE_FACTOR"))),
                            lotes);
    }
    fdm->sin_mensaje_espera = false;
}

// ---- Other windows
// ---------------------------------------------------------------------------------------------

void Tfdevolucion::abra_busqueda_articulo(const QString &texto)
{
    // The search text and the current article go through fdm and fdmArt fields before the window
    // is opened.
    fdm->desde_documento = true;
    fdmArt->texto_busqueda = texto;
    if (!ti(QStringLiteral("ARTI_COD")).isEmpty())
        fdm->articulo_sel = ti(QStringLiteral("ARTI_COD"));
    kelvaro::core::abrir_ventana(QStringLiteral("TFBuscarti"), this);
}

void Tfdevolucion::abra_articulos_facturados()
{
    // Invoice first, then delivery note, each with its own document type code in tipodoc_ref; with
    // neither the user is asked for the full number.
    if (id_factura != QLatin1String("0")) {
        fdmfact->id_documento = id_factura;
        fdm->tipodoc_ref = QStringLiteral("31");
    } else if (id_remision != QLatin1String("0")) {
        fdmfact->id_documento = id_remision;
        fdm->tipodoc_ref = QStringLiteral("32");
    } else {
        Messages::info(QStringLiteral("Debe indicar el número completo de la factura/remisión de venta."));
        return;
    }
    kelvaro::core::abrir_ventana(QStringLiteral("Tfartifact"), this);
}

void Tfdevolucion::refresque_lineas()
{
    // Both models are refreshed so the grid shows what the datasets now hold.
    ModeloLineas->refresh();
    ModeloSeriales->refresh();
    // The grid's footer: the lines and their sums.
    Money cantidad, iva, consumo, total;
    int lineas = 0;
    // Sums every row of the model, so the footer counts the line being edited as the model shows
    // it.
    for (int f = 0; f < ModeloLineas->rowCount(); ++f) {
        ++lineas;
        cantidad += Money::fromVariant(ModeloLineas->value(f, QStringLiteral("DVDE_CANT")));
        iva += Money::fromVariant(ModeloLineas->value(f, QStringLiteral("DVDE_IVAMONTO")));
        consumo += Money::fromVariant(ModeloLineas->value(f, QStringLiteral("DVDE_CONSUMO")));
        total += Money::fromVariant(ModeloLineas->value(f, QStringLiteral("DVDE_TOTAL")));
    }
    const kelvaro::NumberFormat nf;
    LLineas->setText(
        QStringLiteral("Items: %1    Cantidad: %2    IVA: %3    Consumo: %4    Total: %5")
            .arg(lineas)
            .arg(nf.number(cantidad, 2), nf.number(iva, 2), nf.number(consumo, 2), nf.number(total, 2)));
    // A line is shown while inserting or editing, or when a stored row is current.
    const bool hay = CDetalle->state() != Dataset::State::Browse || CDetalle->recNo() >= 0;
    // Signals from Desc are blocked so setting its text emits no change signals back into the
    // line.
    const QSignalBlocker b(Desc);
    Desc->setText(hay ? vi(QStringLiteral("DVDE_DESC")).toString() : QString());
    if (!hay)
        Ref->clear();
}
