/*
 * Computes the current line's derived amounts and the document's totals by copying the datasets
 * into the calculation's plain structures (ReturnLine, ReturnHeader, WithholdingFacts), calling
 * the return_amounts functions and writing the results back with setValue, so no header or line
 * rule runs. calcule_item only acts on a CDetalle record in edit. calcule_totales reads every
 * line, the header's amounts and the invoice, customer and article withholding data, using CBorrar
 * for one lookup at a time and closing it after each. The calculando flag keeps the totals from
 * starting again while their own writes are made. regla_moneda and regla_flete only fill the
 * exchange rate, the rounding digit and the freight value.
 */
#include <QLineEdit>

#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/data/lookup.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "returns/tfdevolucion.h"

using kelvaro::Money;
using namespace kelvaro::returns;

namespace {

// Wraps a Money in a QVariant so setValue stores the typed amount rather than a plain number.
QVariant dinero(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

// The stored settings with prices-with-taxes taken from the header: any DEVT_IVAINC other than
// exactly "N", an empty one included, counts as prices with taxes.
CalcSettings Tfdevolucion::ajustes_calculo() const
{
    CalcSettings s = ajustes.calc;
    s.pricesWithTaxes = texto(QStringLiteral("DEVT_IVAINC")) != QLatin1String("N");
    return s;
}

// One line as the calculation reads it, from a row or from the line being typed.
static ReturnLine lineaDe(const std::function<QVariant(const QString &)> &v)
{
    // The getter v hides where a value comes from: the record in edit, or a stored row by index.
    // Every amount is read through Money::fromVariant, and DEC2799 is true only for exactly "S".
    auto m = [&](const char *c) { return Money::fromVariant(v(QLatin1String(c))); };
    ReturnLine l;
    l.article = v(QStringLiteral("ARTI_COD")).toString().trimmed();
    l.reference = v(QStringLiteral("DVDE_REFERENCIA")).toString().trimmed();
    l.quantity = m("DVDE_CANT");
    l.price = m("DVDE_PRUNIT");
    l.discountPct = m("DVDE_DTOPORC");
    l.dto1 = m("DVDE_DTO1");
    l.dto2 = m("DVDE_DTO2");
    l.dto3 = m("DVDE_DTO3");
    l.vatPct = m("DVDE_IVAPORC");
    l.consumption = m("DVDE_CONSUMO");
    l.sugaryDrinks = m("DVDE_IMPBA");
    l.nationalPct = m("DVDE_INALCP");
    l.ultraPct = m("DVDE_IMPUPP");
    l.decree2799 = v(QStringLiteral("DEC2799")).toString() == QLatin1String("S");
    l.discountPerUnit = m("DVDE_DTOMONTO");
    l.dtom1 = m("DVDE_DTOM1");
    l.dtom2 = m("DVDE_DTOM2");
    l.dtom3 = m("DVDE_DTOM3");
    l.netPrice = m("PRNETO");
    l.vat = m("DVDE_IVAMONTO");
    l.national = m("DVDE_INACM");
    l.ultra = m("DVDE_IMPUPM");
    l.total = m("DVDE_TOTAL");
    return l;
}

void Tfdevolucion::calcule_item()
{
    // In Browse no line is being typed, so there is no record to write into.
    if (CDetalle->state() == Dataset::State::Browse)
        return;
    ReturnLine l = lineaDe([this](const QString &c) { return CDetalle->value(c); });
    // A line with no article rounds to digit 0; otherwise the digit is the article's rounding for
    // the line's price list LIPR_COD.
    l.priceDigit = l.article.isEmpty()
                       ? 0
                       : fdmArt->redondeo_articulo(l.article, vi(QStringLiteral("LIPR_COD")).toInt());
    kelvaro::returns::calcule_item(l, ajustes_calculo(), llenando);
    auto pon = [this](const char *c, Money m) { CDetalle->setValue(QLatin1String(c), dinero(m)); };
    pon("DVDE_DTOMONTO", l.discountPerUnit);
    pon("DVDE_DTOM1", l.dtom1);
    pon("DVDE_DTOM2", l.dtom2);
    pon("DVDE_DTOM3", l.dtom3);
    pon("PRNETO", l.netPrice);
    // While a line is being filled from the returned document, only the discounts and the net
    // price are rewritten; the VAT, consumption, ultra-processed and total columns keep whatever
    // they already hold.
    if (llenando)
        return;
    pon("DVDE_IVAMONTO", l.vat);
    pon("DVDE_INACM", l.national);
    pon("DVDE_IMPUPM", l.ultra);
    pon("DVDE_TOTAL", l.total);
}

std::vector<ReturnLine> Tfdevolucion::lineas_calculo() const
{
    std::vector<ReturnLine> lineas;
    // Only in Edit is the current row read as the line being typed; every other row is read by its
    // index.
    const bool editando = CDetalle->state() == Dataset::State::Edit;
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        if (editando && r == CDetalle->recNo())
            lineas.push_back(lineaDe([this](const QString &c) { return CDetalle->value(c); }));
        else
            lineas.push_back(
                lineaDe([this, r](const QString &c) { return CDetalle->value(r, CDetalle->fieldIndex(c)); }));
    }
    return lineas;
}

void Tfdevolucion::calcule_totales()
{
    // The calculation writes header columns whose rules would start it again.
    if (calculando || !CFactura->isOpen())
        return;
    // Set before the first setValue and cleared only on the last line; no return lies between
    // them.
    calculando = true;
    const CalcSettings s = [this] {
        CalcSettings c = ajustes_calculo();
        // The footer discount follows the sum of item discounts only when the setting reads
        // exactly "SI".
        c.footerDiscountIsLineSum =
            fdm->configuracion(
                QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                QStringLiteral("DESCUENTO PIE DEVOLUCION IGUAL A SUMA DE DESCUENTOS POR ITEM")) ==
            QLatin1String("SI");
        return c;
    }();
    std::vector<ReturnLine> lineas = lineas_calculo();

    ReturnHeader h;
    h.date = valor(QStringLiteral("DEVT_FECHA")).toDate();
    // True only when the header's point of sale is found and its PTVT_DEC2799 is "S"; locate also
    // moves CPtosventa's current record.
    h.pointDecree2799 =
        CPtosventa->locate(QStringLiteral("PTVT_ID"), valor(QStringLiteral("PTVT_ID")).toInt()) &&
        CPtosventa->text(QStringLiteral("PTVT_DEC2799")) == QLatin1String("S");
    auto m = [this](const char *c) { return importe(QLatin1String(c)); };
    h.discountPct = m("DEVT_DTOPOR");
    h.discount = m("DEVT_DTOMONTO");
    h.additional = m("DEVT_ADICIONAL");
    h.extra = m("DEVT_EXTRA");
    h.vat = m("DEVT_IVAMONTO");
    h.rtftePct = m("DEVT_RTFTEPORC");
    h.rtfte = m("DEVT_RTFTEMONTO");
    h.rtivaPct = m("DEVT_RTIVAPORC");
    h.rtiva = m("DEVT_RTIVAMONTO");
    h.rticaPct = m("DEVT_RTICAPORC");
    h.rtica = m("DEVT_RTICAMONTO");
    h.rtcreePct = m("DEVT_RTCREE");
    h.rtcree = m("DEVT_RTCREEM");
    h.dtoit1 = m("DEVT_DTOIT1");
    h.dtoit2 = m("DEVT_DTOIT2");
    h.dtoit3 = m("DEVT_DTOIT3");

    WithholdingFacts f;
    // hasInvoice comes from the accepted invoice id alone; invoiceFound and the invoice's
    // withholdings are set only when FACTURAS returns the row, otherwise they keep their defaults.
    f.hasInvoice = id_factura != QLatin1String("0");
    if (f.hasInvoice) {
        if (kelvaro::data::lookup(
                CBorrar,
                QStringLiteral("SELECT FACT_RTFTEMONTO, FACT_RTCREEM, FACT_RTICAMONTO, FACT_RTIVAMONTO "
                               "FROM FACTURAS WHERE FACT_ID = :id"),
                {{QStringLiteral("id"), id_factura.toLongLong()}})) {
            f.invoiceFound = true;
            f.invoiceSource = CBorrar->money(QStringLiteral("FACT_RTFTEMONTO"));
            f.invoiceCree = CBorrar->money(QStringLiteral("FACT_RTCREEM"));
            f.invoiceIca = CBorrar->money(QStringLiteral("FACT_RTICAMONTO"));
            f.invoiceVat = CBorrar->money(QStringLiteral("FACT_RTIVAMONTO"));
        }
        // CBorrar is closed after each lookup, found or not, so the next lookup starts on a closed
        // dataset.
        CBorrar->close();
    }
    const QString nit = texto(QStringLiteral("TERC_NIT"));
    if (!nit.isEmpty() &&
        kelvaro::data::lookup(
            CBorrar, QStringLiteral("SELECT CLIE_RTEFTE, CLIE_RTCREE FROM CLIENTES WHERE TERC_NIT = :nit"),
            {{QStringLiteral("nit"), nit}})) {
        f.customerSource = CBorrar->money(QStringLiteral("CLIE_RTEFTE"));
        f.customerCree = CBorrar->money(QStringLiteral("CLIE_RTCREE"));
    }
    CBorrar->close();
    // Each article's withholding rates, read once for this calculation.
    QStringList articulos;
    // Each distinct, non-empty article is listed once, and only when withholdings go by article;
    // the freight article is added whenever one is set. Lines A, B, A with freight article F give
    // A, B, F: three lookups.
    if (s.withholdingsPerArticle)
        for (const ReturnLine &l : lineas)
            if (!l.article.isEmpty() && !articulos.contains(l.article))
                articulos << l.article;
    if (!s.freightArticle.isEmpty() && !articulos.contains(s.freightArticle))
        articulos << s.freightArticle;
    for (const QString &a : articulos) {
        // An article without a CONTABIL_ARTICULO row is still inserted, with default rates.
        ArticleRates t;
        if (kelvaro::data::lookup(
                CBorrar,
                QStringLiteral("SELECT COAR_RTFTE, COAR_RTBASE, COAR_RTCREE, COAR_RTICA, COAR_RTICAB "
                               "FROM CONTABIL_ARTICULO WHERE ARTI_COD = :articulo"),
                {{QStringLiteral("articulo"), a}})) {
            t.sourcePct = CBorrar->money(QStringLiteral("COAR_RTFTE"));
            t.sourceBase = CBorrar->money(QStringLiteral("COAR_RTBASE"));
            t.creePct = CBorrar->money(QStringLiteral("COAR_RTCREE"));
            t.icaPerMil = CBorrar->money(QStringLiteral("COAR_RTICA"));
            t.icaBase = CBorrar->money(QStringLiteral("COAR_RTICAB"));
        }
        CBorrar->close();
        f.rates.insert(a, t);
    }

    // h.total, h.sugaryDrinks, h.ultra and h.decree2799 are never set before this call, so what is
    // written back for them is what the calculation leaves in h.
    const ReturnTotals t = kelvaro::returns::calcule_totales(lineas, h, memoria, s, f);
    if (t.discountTooLarge)
        kelvaro::ui::Messages::info(QStringLiteral("Descuento mayor que el total."));
    // setValue rather than asigne: most of these columns are in the header's totals rule, which
    // would call the calculation again.
    auto pon = [this](const char *c, Money v) { CFactura->setValue(QLatin1String(c), dinero(v)); };
    pon("DEVT_DTOMONTO", h.discount);
    pon("DEVT_IVAMONTO", h.vat);
    pon("DEVT_IMPBA", h.sugaryDrinks);
    pon("DEVT_IMPUP", h.ultra);
    pon("DEVT_DEC2799", h.decree2799);
    pon("DEVT_DTOIT1", h.dtoit1);
    pon("DEVT_DTOIT2", h.dtoit2);
    pon("DEVT_DTOIT3", h.dtoit3);
    pon("DEVT_TOTAL", h.total);
    pon("DEVT_RTFTEMONTO", h.rtfte);
    pon("DEVT_RTIVAMONTO", h.rtiva);
    pon("DEVT_RTICAMONTO", h.rtica);
    pon("DEVT_RTCREEM", h.rtcree);
    // The subtotal, net and national consumption have no header column and are shown from t;
    // muestre_encabezado then refreshes the boxes from the columns just written.
    muestre_totales(t);
    muestre_encabezado();
    calculando = false;
}

void Tfdevolucion::muestre_totales(const ReturnTotals &t)
{
    const kelvaro::NumberFormat nf;
    Subtotal->setText(nf.number(t.merchandise, 2));
    EInalc->setText(nf.number(t.nationalConsumption, 2));
    // Without a net from the calculation, the box keeps its previous text.
    if (t.net)
        Neto->setText(nf.number(*t.net, 2));
}

// A change of currency takes the day's rate and the digit its totals round to; it computes nothing.
void Tfdevolucion::regla_moneda()
{
    // When the rate is not asked for, neither the rate nor the document's rounding digit is
    // touched.
    if (!ajustes.askExchangeRate)
        return;
    const Money trm = importe(QStringLiteral("DEVT_TRM"));
    // Only a rate of zero or 1 is replaced, so a rate the user typed stays. With no row for that
    // currency and date, or a zero rate, it becomes 1; otherwise the day's rate rounded to 2
    // decimals.
    if (trm.isZero() || trm == Money::fromInt(1)) {
        const QVariant tasa = fdm->Kelvaro->scalar(
            QStringLiteral(
                "SELECT TACA_VALOR FROM TASA_CAMBIO_MONEDA WHERE TIMO_COD = :moneda AND TACA_FECHA = :fecha"),
            {{QStringLiteral("moneda"), valor(QStringLiteral("DEVT_MONEDA")).toInt()},
             {QStringLiteral("fecha"), valor(QStringLiteral("DEVT_FECHA")).toDate()}});
        const Money valorTasa = Money::fromVariant(tasa);
        CFactura->setValue(
            QStringLiteral("DEVT_TRM"),
            dinero(tasa.isNull() || valorTasa.isZero() ? Money::fromInt(1) : valorTasa.rounded(2)));
    }
    // The digit depends on the final rate, roundForeignTotals and the configured multiple; a value
    // that is not a number reads as 0 through toInt.
    ajustes.calc.documentDigit =
        digitForCurrency(importe(QStringLiteral("DEVT_TRM")), ajustes.roundForeignTotals,
                         fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                            QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"))
                             .trimmed()
                             .toInt());
}

// Billing freight takes the customer branch's monthly value; the freight does not enter the totals here.
void Tfdevolucion::regla_flete()
{
    const QString nit = texto(QStringLiteral("TERC_NIT"));
    // Only with freight billed ("S") and a customer; when the branch has no row, DEVT_VRFLETE
    // keeps its value.
    if (texto(QStringLiteral("DEVT_FLETE")) != QLatin1String("S") || nit.isEmpty())
        return;
    const QVariant v = fdm->Kelvaro->scalar(
        QStringLiteral(
            "SELECT CLSU_VALORMES FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :nit AND CLCU_COD = :sucursal"),
        {{QStringLiteral("nit"), nit}, {QStringLiteral("sucursal"), texto(QStringLiteral("DEVT_SUCURSAL"))}});
    if (!v.isNull())
        CFactura->setValue(QStringLiteral("DEVT_VRFLETE"), dinero(Money::fromVariant(v).rounded(2)));
}
