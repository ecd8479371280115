/*
 * Builds the invoice as one JSON document from the print rows, the invoice record and a few
 * lookups, then posts it and stores the key the provider returns. body() writes the fields in a
 * fixed order through a json::Writer: header, customer, payment, totals, charges, taxes,
 * withholdings, notes and then one object per print row. Optional sections are written only when
 * their amounts are not zero. send() calls body() and passes the result to sendForKey();
 * storeKey() runs only when that call reports success.
 */
#include "einvoice/providers/dian_kelvaro.h"

#include "platform/data/connection.h"
#include "platform/json/json_writer.h"

namespace kelvaro::einvoice {

DianKelvaroSend::DianKelvaroSend(const DispatchContext &context, const Authorisation &autorizacion)
    : ProviderSend(context, autorizacion, QStringLiteral("DIANKelvaro"))
{}

QString DianKelvaroSend::liability(const QString &respRut)
{
    // The map is built on the first call and reused after that. Codes that are not in it pass
    // through unchanged: "R-99-PN" becomes "117", while "O-99" stays "O-99".
    static const QHash<QString, QString> codes{{QStringLiteral("R-99-PN"), QStringLiteral("117")},
                                               {QStringLiteral("O-47"), QStringLiteral("112")},
                                               {QStringLiteral("O-23"), QStringLiteral("14")},
                                               {QStringLiteral("O-15"), QStringLiteral("9")},
                                               {QStringLiteral("O-13"), QStringLiteral("7")}};
    return codes.value(respRut, respRut);
}

QString DianKelvaroSend::body() const
{
    using json::decimal;
    using json::fixed;
    // c and ciu are read once here and used by the customer block below.
    const ClienteFe c = cliente();
    const CiudadFe ciu = ciudad();
    // Any natur other than "N", including empty, counts as organisation "1", and only that case
    // sends "dv".
    const QString organizacion = c.natur == QLatin1String("N") ? QStringLiteral("2") : QStringLiteral("1");
    const QString orden = factura(QStringLiteral("FACT_ORDENCLI")).toString();
    // The payment form's name is looked up in FORMAS_PAGO. When no row or no code comes back, the
    // method falls back to "1".
    QString metodo =
        m.db->scalar(QStringLiteral("SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = :nom"),
                     {{QStringLiteral("nom"), text("FORMAP")}})
            .toString();
    if (metodo.isEmpty())
        metodo = QStringLiteral("1");
    const bool contado = factura(QStringLiteral("FACT_CONTADO")).toString() == QLatin1String("S");
    const TarifaFe iva19 = tarifa(19);
    const TarifaFe iva5 = tarifa(5);
    // An empty DIASVENCE is sent as "0", so duration_measure is always a number.
    QString dias = text("DIASVENCE");
    if (dias.isEmpty())
        dias = QStringLiteral("0");

    json::Writer w;
    w.beginObject();
    // In debug mode a "9" goes in front of the number. For example, m_numero "00123" becomes 123
    // and is sent as "9123".
    w.number(QStringLiteral("number"),
             (m.modo_debug ? QStringLiteral("9") : QString()) + QString::number(m_numero.toLongLong()));
    w.string(QStringLiteral("prefix"), m_prefijo);
    w.string(QStringLiteral("type_document_id"), QStringLiteral("1"));
    w.string(QStringLiteral("date"), isoDate(text("FECHA")));
    w.string(QStringLiteral("time"), text("HORA"));
    w.string(QStringLiteral("resolution_number"), text("AUTORIZACION"));
    if (!orden.isEmpty())
        w.string(QStringLiteral("order_reference"), orden);
    w.string(QStringLiteral("send_email"), QStringLiteral("true"));

    w.beginObject(QStringLiteral("customer"));
    w.string(QStringLiteral("identification_number"), text("NIT"));
    if (organizacion == QLatin1String("1"))
        w.string(QStringLiteral("dv"), text("DV"));
    w.string(QStringLiteral("name"), c.nombre);
    w.string(QStringLiteral("phone"), text("TELEFONO"));
    w.string(QStringLiteral("address"), c.direccion);
    w.string(QStringLiteral("email"), c.correo());
    w.string(QStringLiteral("type_document_identification"), c.nombre_fe);
    w.string(QStringLiteral("type_organization_id"), organizacion);
    w.string(QStringLiteral("type_regime_id"), QStringLiteral("1"));
    w.string(QStringLiteral("merchant_registration"), QStringLiteral("0000-00"));
    w.string(QStringLiteral("type_liability_id"), liability(c.resp_rut));
    w.string(QStringLiteral("municipality_id"), ciu.codigo_proveedor);
    w.endObject();

    // payment_form is an array holding a single object. Writer calls chain, so the object must be
    // closed before the array.
    w.beginArray(QStringLiteral("payment_form")).beginObject();
    w.string(QStringLiteral("payment_method_id"), metodo);
    w.string(QStringLiteral("payment_form_id"), contado ? QStringLiteral("1") : QStringLiteral("2"));
    w.string(QStringLiteral("payment_due_date"), isoDate(text("VENCE")));
    w.number(QStringLiteral("duration_measure"), dias);
    w.endObject().endArray();
    w.string(QStringLiteral("previous_balance"), QStringLiteral("0"));

    // tax_exclusive_amount repeats the line extension. payable_amount repeats TOTALFAC.
    const Money subtotal = amount("SUBTOTAL");
    w.beginObject(QStringLiteral("legal_monetary_totals"));
    w.number(QStringLiteral("line_extension_amount"), decimal(subtotal));
    w.number(QStringLiteral("tax_exclusive_amount"), decimal(subtotal));
    w.number(QStringLiteral("tax_inclusive_amount"), decimal(amount("TOTALFAC")));
    w.number(QStringLiteral("charge_total_amount"), decimal(amount("ADICIONAL")));
    w.number(QStringLiteral("payable_amount"), decimal(amount("TOTALFAC")));
    w.number(QStringLiteral("allowance_total_amount"), decimal(amount("DTOMONTO")));
    w.endObject();

    const Money descuento = amount("DTOMONTO");
    const Money adicional = amount("ADICIONAL");
    // The array appears only when there is a discount or an additional value. Each entry takes the
    // invoice subtotal as its base: the discount as id 1 with charge_indicator false, the
    // additional value as id 2 with charge_indicator true.
    if (!descuento.isZero() || !adicional.isZero()) {
        w.beginArray(QStringLiteral("allowance_charges"));
        const auto charge = [&](int id, bool cargo, const QString &razon, const Money &monto) {
            w.beginObject();
            w.number(QStringLiteral("discount_id"), json::integer(id));
            w.boolean(QStringLiteral("charge_indicator"), cargo);
            w.string(QStringLiteral("allowance_charge_reason"), razon);
            w.number(QStringLiteral("amount"), decimal(monto));
            w.number(QStringLiteral("base_amount"), decimal(subtotal));
            w.endObject();
        };
        if (!descuento.isZero())
            charge(1, false, QStringLiteral("Descuento pie de factura"), descuento);
        if (!adicional.isZero())
            charge(2, true, QStringLiteral("Valor adicional"), adicional);
        w.endArray();
    }

    // tax_totals always opens, even when every entry is skipped. IVA rates are sent with two
    // decimals. Exempt sales (SUMAEX) go in as rate 0 with a tax of "0.00".
    w.beginArray(QStringLiteral("tax_totals"));
    const auto tax = [&](const QString &monto, int porcentaje, const QString &base) {
        w.beginObject();
        w.number(QStringLiteral("tax_id"), QStringLiteral("1"));
        w.number(QStringLiteral("tax_amount"), monto);
        w.number(QStringLiteral("percent"), json::integer(porcentaje));
        w.number(QStringLiteral("taxable_amount"), base);
        w.endObject();
    };
    if (!iva19.base.isZero())
        tax(fixed(iva19.iva, 2), 19, fixed(iva19.base, 2));
    if (!iva5.base.isZero())
        tax(fixed(iva5.iva, 2), 5, fixed(iva5.base, 2));
    if (!amount("SUMAEX").isZero())
        tax(QStringLiteral("0.00"), 0, decimal(amount("SUMAEX")));
    w.endArray();

    struct Retencion
    {
        int id;
        const char *monto, *porcentaje, *base;
    };
    // Each row gives the withholding id and the print columns for its amount, its rate and its
    // base. RTEIVA takes IVAMONTO as its base; the other two take SUBTOTAL.
    static const Retencion retenciones[] = {{6, "RTEFTEMONTO", "RTEFTEPORC", "SUBTOTAL"},
                                            {5, "RTEIVAMONTO", "RTEIVAPORC", "IVAMONTO"},
                                            {7, "RTEICAMONTO", "RTEICAPORC", "SUBTOTAL"}};
    // The first pass only decides whether the array is needed at all. The second pass skips every
    // withholding whose amount is zero.
    bool retenida = false;
    for (const Retencion &r : retenciones)
        retenida = retenida || !amount(r.monto).isZero();
    if (retenida) {
        w.beginArray(QStringLiteral("with_holding_tax_total"));
        for (const Retencion &r : retenciones) {
            if (amount(r.monto).isZero())
                continue;
            w.beginObject();
            w.number(QStringLiteral("tax_id"), json::integer(r.id));
            w.number(QStringLiteral("tax_amount"), decimal(amount(r.monto)));
            w.number(QStringLiteral("percent"), decimal(amount(r.porcentaje)));
            w.number(QStringLiteral("taxable_amount"), decimal(amount(r.base)));
            w.endObject();
        }
        w.endArray();
    }
    if (!text("OBS").isEmpty())
        w.string(QStringLiteral("notes"), text("OBS"));

    w.beginArray(QStringLiteral("invoice_lines"));
    // One object is written per print row, with no rows skipped.
    for (int i = 0; i < rows(); ++i) {
        const Money cant = amount("CANT", i);
        const Money prunit = amount("PRUNIT", i);
        w.beginObject();
        w.number(QStringLiteral("type_item_identification_id"), QStringLiteral("4"));
        w.string(QStringLiteral("code"), text("ARTICULO", i));
        w.string(QStringLiteral("description"), text("ARTIDES", i));
        w.number(QStringLiteral("base_quantity"), decimal(cant));
        w.number(QStringLiteral("invoiced_quantity"), decimal(cant));
        w.string(QStringLiteral("unit_measure_id"), QStringLiteral("70"));
        // A line counts as free of charge when PRUNIT is zero.
        w.boolean(QStringLiteral("free_of_charge_indicator"), prunit.isZero());
        w.number(QStringLiteral("price_amount"), decimal(prunit));
        w.number(QStringLiteral("line_extension_amount"), decimal(amount("SUBTOTIT", i)));
        // The discount object is written only when the line has a discount rate. Its base is
        // quantity times unit price, so 3 × 10.00 gives 30.00.
        if (!amount("DTOITPORC", i).isZero()) {
            w.beginArray(QStringLiteral("allowance_charges")).beginObject();
            w.boolean(QStringLiteral("charge_indicator"), false);
            w.string(QStringLiteral("allowance_charge_reason"), QStringLiteral("Descuento por item"));
            w.number(QStringLiteral("multiplier_factor_numeric"), decimal(amount("DTOITPORC", i)));
            w.number(QStringLiteral("amount"), decimal(amount("DTOITMONTO", i)));
            w.number(QStringLiteral("base_amount"), decimal(cant.multiplied(prunit)));
            w.endObject().endArray();
        }
        w.beginArray(QStringLiteral("tax_totals"));
        w.beginObject();
        w.number(QStringLiteral("tax_id"), QStringLiteral("1"));
        w.number(QStringLiteral("percent"), decimal(amount("IVAPORC", i)));
        w.number(QStringLiteral("tax_amount"), decimal(amount("IVAITMONTO", i)));
        w.number(QStringLiteral("taxable_amount"), decimal(amount("SUBTOTIT", i)));
        w.endObject();
        // Per-unit taxes share the line's tax_totals array with the IVA entry. The amount per unit
        // is the line tax divided by the quantity at two decimals: 150 over 3 units gives 50.00.
        // CONSUMO uses id 2 and IMPBOLSA uses id 10.
        const auto perUnit = [&](int id, const Money &monto) {
            w.beginObject();
            w.number(QStringLiteral("tax_id"), json::integer(id));
            w.number(QStringLiteral("unit_measure_id"), QStringLiteral("70"));
            w.number(QStringLiteral("tax_amount"), decimal(monto));
            w.number(QStringLiteral("per_unit_amount"), fixed(monto.divided(cant), 2));
            w.number(QStringLiteral("base_unit_measure"), QStringLiteral("1"));
            w.endObject();
        };
        if (!amount("CONSUMO", i).isZero())
            perUnit(2, amount("CONSUMO", i));
        if (!amount("IMPBOLSA", i).isZero())
            perUnit(10, amount("IMPBOLSA", i));
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
    // Each line of the document opens with a line break, the first one too.
    return QStringLiteral("\r\n") + w.text();
}

// Nothing is stored unless sendForKey succeeds and fills cufe.
void DianKelvaroSend::send()
{
    QString cufe;
    if (sendForKey(body(), cufe))
        storeKey(cufe);
}

} // namespace kelvaro::einvoice
