/*
 * Builds the JSON invoice body for the DATAICO provider from the invoice's fields and rows, then
 * sends it. body reads every value through the ProviderSend helpers (text, amount, factura,
 * cliente, ciudad). It writes one object holding actions, the invoice header, numbering, customer,
 * charges and items. send posts it with sendForKey and stores the returned key, together with the
 * provider's uuid when that is a valid id.
 */
#include "einvoice/providers/dataico.h"

#include "einvoice/providers/provider_answers.h"
#include "platform/data/connection.h"
#include "platform/json/json_writer.h"

namespace kelvaro::einvoice {

namespace {

// yyyy/mm/dd as dd/mm/yyyy.
QString dayFirst(const QString &text)
{
    // Picks characters by position: from yyyy/mm/dd, mid(8, 2) is dd, mid(5, 2) is mm and left(4)
    // is yyyy; a shorter text gives empty pieces.
    return text.mid(8, 2) + QLatin1Char('/') + text.mid(5, 2) + QLatin1Char('/') + text.left(4);
}

} // namespace

DataicoSend::DataicoSend(const DispatchContext &context, const Authorisation &autorizacion)
    : ProviderSend(context, autorizacion, QStringLiteral("DATAICO"))
{}

QString DataicoSend::body() const
{
    using json::decimal;
    const QString orden = factura(QStringLiteral("FACT_ORDENCLI")).toString();
    QString medio =
        m.db->scalar(QStringLiteral("SELECT FOPA_NOMBREFE FROM FORMAS_PAGO WHERE FOPA_NOM = :nom"),
                     {{QStringLiteral("nom"), text("FORMAP")}})
            .toString();
    // A payment form not found, or one with no FOPA_NOMBREFE, goes as INSTRUMENTO_NO_DEFINIDO.
    if (medio.isEmpty())
        medio = QStringLiteral("INSTRUMENTO_NO_DEFINIDO");
    const bool contado = factura(QStringLiteral("FACT_CONTADO")).toString() == QLatin1String("S");
    const ClienteFe c = cliente();
    const CiudadFe ciu = ciudad();
    const QString fecha = dayFirst(text("FECHA"));

    json::Writer w;
    w.beginObject();
    w.beginObject(QStringLiteral("actions"));
    w.boolean(QStringLiteral("send_dian"), true);
    w.boolean(QStringLiteral("send_email"), true);
    w.endObject();
    w.beginObject(QStringLiteral("invoice"));
    // Debug mode sends to the test environment.
    w.string(QStringLiteral("env"), m.modo_debug ? QStringLiteral("PRUEBAS") : QStringLiteral("PRODUCCION"));
    w.string(QStringLiteral("dataico_account_id"), a.token_empresa);
    // The number goes as digits without leading zeros: 000123 gives 123, and text that is not a
    // whole number gives 0.
    w.number(QStringLiteral("number"), QString::number(m_numero.toLongLong()));
    w.string(QStringLiteral("issue_date"), fecha);
    w.string(QStringLiteral("payment_date"), fecha);
    if (!orden.isEmpty())
        w.string(QStringLiteral("order_reference"), orden);
    w.string(QStringLiteral("invoice_type_code"), QStringLiteral("FACTURA_VENTA"));
    w.string(QStringLiteral("payment_means"), medio);
    w.string(QStringLiteral("payment_means_type"),
             contado ? QStringLiteral("DEBITO") : QStringLiteral("CREDITO"));
    w.beginObject(QStringLiteral("numbering"));
    w.string(QStringLiteral("resolution_number"), text("AUTORIZACION"));
    w.string(QStringLiteral("prefix"), m_prefijo);
    w.boolean(QStringLiteral("flexible"), true);
    w.endObject();
    if (!text("OBS").isEmpty())
        w.beginArray(QStringLiteral("notes")).string(text("OBS")).endArray();

    w.beginObject(QStringLiteral("customer"));
    w.string(QStringLiteral("email"), c.correo());
    w.string(QStringLiteral("phone"), text("TELEFONO"));
    w.string(QStringLiteral("party_identification_type"), c.codigo_shd);
    w.string(QStringLiteral("party_identification"), text("NIT"));
    w.string(QStringLiteral("party_type"), c.natur == QLatin1String("N")
                                               ? QStringLiteral("PERSONA_NATURAL")
                                               : QStringLiteral("PERSONA_JURIDICA"));
    w.string(QStringLiteral("tax_level_code"), QStringLiteral("RESPONSABLE_DE_IVA"));
    w.string(QStringLiteral("regimen"), QStringLiteral("ORDINARIO"));
    // Department and city both come from one city code: 12345 gives department 12 and city 345.
    w.string(QStringLiteral("department"), ciu.codigo.left(2));
    w.string(QStringLiteral("city"), ciu.codigo.right(3));
    w.string(QStringLiteral("address_line"), c.direccion);
    w.string(QStringLiteral("country_code"), ciu.pais_codigo);
    w.string(QStringLiteral("company_name"), c.nombre);
    w.string(QStringLiteral("first_name"), c.nombres());
    w.string(QStringLiteral("family_name"), c.apellidos());
    w.endObject();

    const Money descuento = amount("DTOMONTO");
    const Money adicional = amount("ADICIONAL");
    // The charges array appears only when there is a discount or an additional value, and it holds
    // one entry for each one that is not zero.
    if (!descuento.isZero() || !adicional.isZero()) {
        w.beginArray(QStringLiteral("charges"));
        const auto charge = [&w](const Money &base, const QString &razon, bool esDescuento) {
            w.beginObject();
            w.number(QStringLiteral("base-amount"), decimal(base));
            w.string(QStringLiteral("reason"), razon);
            w.boolean(QStringLiteral("discount"), esDescuento);
            w.endObject();
        };
        if (!descuento.isZero())
            charge(descuento, QStringLiteral("Descuento"), true);
        if (!adicional.isZero())
            charge(adicional, QStringLiteral("Valor Adicional"), false);
        w.endArray();
    }

    w.beginArray(QStringLiteral("items"));
    // One item per row, from row 0 up to rows() minus 1, each with its own taxes array.
    for (int i = 0; i < rows(); ++i) {
        w.beginObject();
        w.string(QStringLiteral("sku"), text("ARTICULO", i));
        w.number(QStringLiteral("quantity"), decimal(amount("CANT", i)));
        w.string(QStringLiteral("description"), text("ARTIDES", i));
        w.string(QStringLiteral("measuring-unit"), QStringLiteral("94"));
        w.number(QStringLiteral("price"), decimal(amount("PRSINIVA", i)));
        // original_price, carrying the unit price, is written only when the price without IVA is
        // zero.
        if (amount("PRSINIVA", i).isZero())
            w.number(QStringLiteral("original_price"), decimal(amount("PRUNIT", i)));
        if (!amount("DTOITPORC", i).isZero())
            w.number(QStringLiteral("discount-rate"), decimal(amount("DTOITPORC", i)));
        w.beginArray(QStringLiteral("taxes"));
        const Money bolsa = amount("IMPBOLSA", i);
        // An IVA entry is written unless the row has bag tax and no IVA amount, so a row with only
        // bag tax lists just that tax.
        if (bolsa.isZero() || !amount("IVAITMONTO", i).isZero()) {
            w.beginObject();
            w.string(QStringLiteral("tax-category"), QStringLiteral("IVA"));
            w.number(QStringLiteral("tax-rate"), decimal(amount("IVAPORC", i)));
            w.endObject();
        }
        const auto tax = [&w](const QString &categoria, const Money &monto) {
            w.beginObject();
            w.string(QStringLiteral("tax-category"), categoria);
            // Two decimals and a leading zero below one: 0.50.
            w.number(QStringLiteral("tax-amount"), json::fixed(monto, 2));
            w.endObject();
        };
        // Consumption tax and bag tax go as amounts, and only when they are not zero.
        if (!amount("CONSUMO", i).isZero())
            tax(QStringLiteral("IMP_CONSUMO_LICOR"), amount("CONSUMO", i));
        if (!bolsa.isZero())
            tax(QStringLiteral("IMP_BOLSA_PLASTICA"), bolsa);
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
    w.endObject();
    return w.text();
}

void DataicoSend::send()
{
    QString cufe;
    const auto r = sendForKey(body(), cufe);
    // When sendForKey gives no answer, nothing is stored.
    if (!r)
        return;
    // The provider's id goes with the key when it is one; an id that is not leaves the column alone.
    const QString uuid = answers::jsonString(r->body, QStringLiteral("uuid"));
    storeKey(cufe, answers::isProviderId(uuid) ? std::optional<QString>(uuid) : std::nullopt);
}

} // namespace kelvaro::einvoice
