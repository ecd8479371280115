/*
 * Table-driven checks of the documents built for three providers: Facturatech's CR LF-separated
 * XML, Dataico's JSON body and DianKelvaro's JSON body, all made from the demo invoice. Each Caso
 * arranges a change in the database or in the print rows (through header and item from the
 * fixture). check() then resets to the baseline, applies the change, builds the document through
 * contexto() and reads every expected value by path. Values are read with xmlAt or jsonAt, and raw
 * pieces are matched against the document's text as written. A last test confirms that the es_CO
 * run really has a decimal-comma locale, which the number-format checks rely on.
 */
#include <QLocale>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "einvoice/providers/dataico.h"
#include "einvoice/providers/dian_kelvaro.h"
#include "einvoice/providers/facturatech.h"
#include "provider_fixture.h"

using namespace kelvaro;
using test::jsonAt;
using test::xmlAt;

namespace {

// One expected value: a path of element or member names, and the text xmlAt or jsonAt must return
// there.
struct Valor
{
    const char *path;
    QString expected; // "-": absent
};

// One case of a table: what it changes (in the database or the print rows) and what the document then
// holds; `raw` are pieces the document's text must hold as written (numbers keep their zeros there).
struct Caso
{
    const char *name;
    // May be empty; check() skips it, leaving the baseline invoice alone.
    std::function<void()> arrange;
    std::vector<Valor> values;
    // Needed where the parsed reading loses formatting, for example jsonAt prints 250.5 while the
    // text must read 250.50.
    QStringList raw = {};
};

class ProviderPayloadTest : public test::ProvidersFixture
{
protected:
    // Every case starts from the demo invoice as it was.
    void baseline()
    {
        // The fixture's members live for a whole TEST_F, so the row changes and the debug flag
        // from the previous case must be dropped here.
        cambios.clear();
        debug = false;
        // Puts back every customer field a case may alter: type, country, liability, e-invoicing
        // address and name.
        sql(QStringLiteral("UPDATE TERCEROS SET TERC_TIPOID = 'J', PAIS_ID = '169', TERC_RESPRUT = 'O-13', "
                           "TERC_EMAILFE = 'fe@tiendaesquina.example', TERC_NOM = 'TIENDA LA ESQUINA S.A.S.' "
                           "WHERE TERC_NIT = '900555123'"));
        // Contingency off, currency 1 at rate 1, and the option that takes the customer's name
        // from the observations set to NO; the cases that turn each one on rely on this starting
        // point.
        sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'N' WHERE PREF_PRE = 'FV'"));
        sql(QStringLiteral("UPDATE FACTURAS SET FACT_MONEDA = 1, FACT_TRM = 1 WHERE FACT_ID = 7001"));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA"),
                QStringLiteral("NO"));
    }

    // document is called after arrange, so contexto() reloads the print rows with this case's
    // changes. It returns the document's text and a reader from path to value.
    template<typename Document>
    void check(const std::vector<Caso> &cases, Document document)
    {
        for (const Caso &c : cases) {
            SCOPED_TRACE(c.name);
            baseline();
            if (c.arrange)
                c.arrange();
            const auto [text, read] = document();
            for (const Valor &v : c.values)
                EXPECT_EQ(read(QLatin1String(v.path)), v.expected) << v.path;
            for (const QString &piece : c.raw)
                EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n" << text.toStdString();
            // Every case also requires tomarMensajes() to come back empty once the document is
            // built.
            EXPECT_EQ(tomarMensajes(), QStringList());
        }
    }
    // Lets the arrange lambdas, which capture this, run SQL through the fixture.
    void sqlCase(const QString &s) { sql(s); }
};

TEST_F(ProviderPayloadTest, FacturatechDocument)
{
    // The customer name from the baseline, expected wherever no case overrides it.
    const QString cliente = QStringLiteral("TIENDA LA ESQUINA S.A.S.");
    // Several elements at one path are joined by "|" in order, so ITE_1 "1|2" means two items.
    // Worked totals: the bases are 100000 at 19% and 40000 at 5%, taxes are 19000 + 2000 = 21000
    // (TIM_2), TOT_1 is 140000, and TOT_5 is 140000 + 21000 = 161000. Item 1 is 10 units at
    // 4000.000, which gives the 40000 base at 5%.
    const std::vector<Caso> cases = {
        {"the demo invoice",
         {},
         {{"ENC/ENC_1", "INVOIC"},
          {"ENC/ENC_2", "900123456"},
          {"ENC/ENC_3", "900555123"},
          {"ENC/ENC_6", "FV123"},
          {"ENC/ENC_7", "2026-05-14"},
          {"ENC/ENC_8", "09:05:07-05:00"},
          {"ENC/ENC_9", "01"},
          {"ENC/ENC_10", "COP"},
          {"ENC/ENC_15", "2"},
          {"ENC/ENC_20", "1"},
          {"ENC/ENC_21", "10"},
          {"EMI/EMI_6", "Comercializadora Demo S.A.S."},
          {"EMI/EMI_11", "11"},
          {"EMI/EMI_19", "BOGOTA D.C."},
          {"EMI/EMI_22", "7"},
          {"EMI/DFE/DFE_7", "BOGOTA D.C."},
          {"EMI/GTE/GTE_2", "IVA"},
          {"ADQ/ADQ_1", "1"},
          {"ADQ/ADQ_3", "31"},
          {"ADQ/ADQ_6", cliente},
          {"ADQ/ADQ_8", "-"},
          {"ADQ/ADQ_23", "11001"},
          {"ADQ/ADQ_22", "4"},
          {"ADQ/TCR/TCR_1", "O-13"},
          {"ADQ/CDA/CDA_4", "compras@tiendaesquina.example"},
          {"DSC/DSC_1", "-"},
          {"TOT/TOT_1", "140000.00"},
          {"TOT/TOT_5", "161000.00"},
          {"TOT/TOT_7", "161000.00"},
          {"DRF/DRF_1", "18760000001"},
          {"DRF/DRF_2", "2025-01-01"},
          {"DRF/DRF_3", "2035-12-31"},
          {"DRF/DRF_5", "1"},
          {"DRF/DRF_6", "5000000"},
          {"TIM/TIM_1", "false"},
          {"TIM/TIM_2", "21000.00"},
          {"TIM/IMP/IMP_2", "100000.00|40000.00"},
          {"TIM/IMP/IMP_4", "19000.00|2000.00"},
          {"TIM/IMP/IMP_6", "19.00|5.00"},
          {"TDC/TDC_1", "-"},
          {"MEP/MEP_1", "1"},
          {"MEP/MEP_2", "2"},
          {"MEP/MEP_3", "2026-06-13"},
          {"ITE/ITE_1", "1|2"},
          {"ITE/ITE_18", "10001|10069"},
          {"ITE/ITE_3", "10.00|2.00"},
          {"ITE/ITE_7", "4000.000|50000.000"},
          {"ITE/ITE_27", "10|2"},
          {"ITE/IAE/IAE_2", "999|999"},
          {"ITE/TII/IIM/IIM_6", "5.00|19.00"},
          {"ITE/IPA/IPA_2", "-"},
          {"ORC/ORC_1", "OC-77"},
          {"ORC/ORC_2", "2026-05-14"},
          {"NOT/NOT_1", "Codigo:2|ANA MARIA RUIZ|ENTREGAR EN BODEGA"}}},
        {"a natural person names given names and surnames",
         [this] {
             // A natural person (TERC_TIPOID 'C') gets person type 2 and document type 13. Given
             // names go to ADQ_8, where an empty second name adds nothing, and surnames go to
             // ADQ_9 joined by a space.
             sqlCase(QStringLiteral(
                 "UPDATE TERCEROS SET TERC_TIPOID = 'C', TERC_NOMBRE1 = 'ANA', TERC_NOMBRE2 = '', "
                 "TERC_APELLIDO1 = 'RUIZ', TERC_APELLIDO2 = 'PAEZ' WHERE TERC_NIT = '900555123'"));
         },
         {{"ADQ/ADQ_1", "2"},
          {"ADQ/ADQ_3", "13"},
          {"ADQ/ADQ_8", "ANA"},
          {"ADQ/ADQ_9", "RUIZ PAEZ"},
          {"ADQ/ADQ_24", "900555123"}}},
        {"a contingency range at home",
         [this] {
             // A contingency range turns ENC_9 from 01 into 03.
             sqlCase(
                 QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FV'"));
         },
         {{"ENC/ENC_9", "03"}}},
        {"a foreign customer on a contingency range",
         [this] {
             // The same contingency range with the customer in another country gives 02 instead of
             // 03.
             sqlCase(
                 QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FV'"));
             sqlCase(QStringLiteral("UPDATE TERCEROS SET PAIS_ID = '249' WHERE TERC_NIT = '900555123'"));
         },
         {{"ENC/ENC_9", "02"}}},
        {"in dollars at 4,000",
         [this] {
             // At a rate of 4000 the exchange group converts the totals: 140000 / 4000 = 35.00 and
             // 161000 / 4000 = 40.25.
             sqlCase(
                 QStringLiteral("UPDATE FACTURAS SET FACT_MONEDA = 2, FACT_TRM = 4000 WHERE FACT_ID = 7001"));
         },
         {{"ENC/ENC_10", "USD"},
          {"TDC/TDC_1", "USD"},
          {"TDC/TDC_3", "4000"},
          {"TDC/TDCE/TDCE_1", "35.00"},
          {"TDC/TDCE/TDCE_2", "0.00"},
          {"TDC/TDCE/TDCE_13", "40.25"},
          {"TOT/TOT_2", "USD"}}},
        {"a currency at rate 0 has no exchange group",
         [this] {
             // A rate of 0 keeps USD as the currency but leaves out the TDC group entirely.
             sqlCase(
                 QStringLiteral("UPDATE FACTURAS SET FACT_MONEDA = 2, FACT_TRM = 0 WHERE FACT_ID = 7001"));
         },
         {{"ENC/ENC_10", "USD"}, {"TDC/TDC_1", "-"}}},
        {"a general discount",
         [this] {
             // A 10000 discount lowers TOT_1 from 140000 to 130000, while DSC_7 keeps 140000 as
             // the discount's base.
             header("DTOMONTO", QVariant::fromValue(Money::fromInt(10000)));
             header("DTOPORC", QVariant::fromValue(*Money::parse(QStringLiteral("6.25"))));
         },
         {{"DSC/DSC_2", "6.25"},
          {"DSC/DSC_3", "10000"},
          {"DSC/DSC_7", "140000"},
          {"TOT/TOT_1", "130000.00"},
          {"TOT/TOT_7", "171000.00"}}},
        {"an excluded base comes first",
         [this] { header("SUMAEX", QVariant::fromValue(Money::fromInt(5000))); },
         {{"TIM/IMP/IMP_2", "5000.00|100000.00|40000.00"}, {"TIM/IMP/IMP_6", "0.00|19.00|5.00"}}},
        {"a free item without a price",
         [this] {
             // Zero net and unit prices mark the first item as free, which adds an IPA group with
             // a reference price.
             item(0, "PRSINIVA", QVariant::fromValue(Money()));
             item(0, "PRUNIT", QVariant::fromValue(Money()));
         },
         {{"ITE/IPA/IPA_1", "01"}, {"ITE/IPA/IPA_2", "1.00"}}},
        {"a bag alone on its line has no VAT group",
         [this] {
             // The second line has no subtotal but has a bag tax, so its only tax is type 22,
             // while the first line keeps its VAT group 01.
             item(1, "SUBTOTIT", QVariant::fromValue(Money()));
             item(1, "IMPBOLSA", QVariant::fromValue(Money::fromInt(66)));
         },
         {{"ITE/TII/IIM/IIM_1", "01|22"}, {"ITE/TII/IIM/IIM_9", "33.00"}}},
        {"a line with nothing still has its VAT group",
         [this] { item(0, "SUBTOTIT", QVariant::fromValue(Money())); },
         {{"ITE/TII/IIM/IIM_1", "01|01"}, {"ITE/TII/IIM/IIM_4", "0.00|100000.00"}}},
        {"the customer's name from the observations",
         [this] {
             // With the option on, the name is taken between "NOMBRE:" and the next colon, here
             // "Ana Ruiz", and it also fills ILA_1.
             setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                     QStringLiteral("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA"),
                     QStringLiteral("SI"));
             header("OBS", QStringLiteral("PAGO: contado NOMBRE:Ana Ruiz:fin"));
         },
         {{"ADQ/ADQ_6", "Ana Ruiz"}, {"ADQ/ILA/ILA_1", "Ana Ruiz"}}},
        {"a name without its closing colon leaves the customer's",
         [this] {
             setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                     QStringLiteral("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA"),
                     QStringLiteral("SI"));
             // With no colon after the name, the observation is ignored and the customer's own
             // name stays.
             header("OBS", QStringLiteral("NOMBRE:Ana Ruiz"));
         },
         {{"ADQ/ADQ_6", cliente}}},
        {"no observations, one note",
         [this] { header("OBS", QString()); },
         {{"NOT/NOT_1", "Codigo:2|ANA MARIA RUIZ"}}},
        {"ICA withheld per thousand",
         [this] {
             // The ICA rate 6.9 is per thousand, so it is sent as 0.6900 percent in a third tax
             // entry, with TIM_1 true for a withholding.
             header("RTEICAPORC", QVariant::fromValue(*Money::parse(QStringLiteral("6.9"))));
             header("RTEICAMONTO", QVariant::fromValue(Money::fromInt(966)));
         },
         {{"TIM/TIM_1", "false|true"},
          {"TIM/IMP/IMP_1", "01|01|07"},
          {"TIM/IMP/IMP_6", "19.00|5.00|0.6900"}}},
        {"debug mode", [this] { debug = true; }, {{"ENC/ENC_20", "2"}}},
        {"a name with the characters XML escapes, on one line",
         [this] {
             // The CR LF between the two parts reads back as one space. The raw piece shows &, <,
             // > and the double quote written as entities.
             sqlCase(
                 QStringLiteral("UPDATE TERCEROS SET TERC_NOM = 'A & B' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                                "|| '<S.A.S.> \"C\"' WHERE TERC_NIT = '900555123'"));
         },
         {{"ADQ/ADQ_6", "A & B <S.A.S.> \"C\""}},
         {QStringLiteral("<ADQ_6>A &amp; B &lt;S.A.S.&gt; &quot;C&quot;</ADQ_6>")}},
    };
    check(cases, [this] {
        const QByteArray doc = einvoice::FacturatechSend(contexto(), autorizacion).document();
        // The provider's layout: no declaration, one element per line, every line ended by CR LF.
        EXPECT_TRUE(doc.startsWith("<FACTURA>\r\n"));
        EXPECT_TRUE(doc.endsWith("</FACTURA>\r\n"));
        // Equal counts mean every LF is preceded by a CR, so no line ends with a bare LF.
        EXPECT_EQ(doc.count("\r\n"), doc.count('\n'));
        // A separate pass with QXmlStreamReader reports well-formedness errors that parseXml might
        // not.
        QXmlStreamReader wellFormed(doc);
        while (!wellFormed.atEnd())
            wellFormed.readNext();
        EXPECT_FALSE(wellFormed.hasError()) << wellFormed.errorString().toStdString();
        const test::XmlNode root = test::parseXml(doc);
        EXPECT_EQ(root.childNames(), QStringList{QStringLiteral("FACTURA")});
        // An empty node stands in when the root is missing, so every read then gives "-" instead
        // of touching an empty list.
        const test::XmlNode factura = root.children.empty() ? test::XmlNode{} : root.children.front();
        return std::pair{QString::fromUtf8(doc),
                         std::function<QString(const QString &)>(
                             [factura](const QString &p) { return xmlAt(factura, p); })};
    });
}

TEST_F(ProviderPayloadTest, DataicoDocument)
{
    // Dates read dd/MM/yyyy, the number carries no prefix, and city code 11001 is split into
    // department 11 and city 001. The "|" in the last description is part of one string, because
    // jsonAt returns a single value.
    const std::vector<Caso> cases = {
        {"the demo invoice",
         {},
         {{"actions/send_dian", "true"},
          {"actions/send_email", "true"},
          {"invoice/env", "PRODUCCION"},
          {"invoice/dataico_account_id", QString::fromLatin1(Token)},
          {"invoice/number", "123"},
          {"invoice/issue_date", "14/05/2026"},
          {"invoice/payment_date", "14/05/2026"},
          {"invoice/order_reference", "OC-77"},
          {"invoice/invoice_type_code", "FACTURA_VENTA"},
          {"invoice/payment_means", "INSTRUMENTO_NO_DEFINIDO"},
          {"invoice/payment_means_type", "CREDITO"},
          {"invoice/numbering/resolution_number", "18760000001"},
          {"invoice/numbering/prefix", "FV"},
          {"invoice/numbering/flexible", "true"},
          {"invoice/notes/0", "ENTREGAR EN BODEGA"},
          {"invoice/customer/email", "fe@tiendaesquina.example"},
          {"invoice/customer/phone", "601 555 0133"},
          {"invoice/customer/party_identification", "900555123"},
          {"invoice/customer/party_type", "PERSONA_JURIDICA"},
          {"invoice/customer/department", "11"},
          {"invoice/customer/city", "001"},
          {"invoice/customer/country_code", "CO"},
          {"invoice/customer/company_name", "TIENDA LA ESQUINA S.A.S."},
          {"invoice/charges", "-"},
          {"invoice/items", "[2]"},
          {"invoice/items/0/sku", "10001"},
          {"invoice/items/0/quantity", "10"},
          {"invoice/items/0/measuring-unit", "94"},
          {"invoice/items/0/price", "4000"},
          {"invoice/items/0/original_price", "-"},
          {"invoice/items/0/discount-rate", "-"},
          {"invoice/items/0/taxes/0/tax-category", "IVA"},
          {"invoice/items/0/taxes/0/tax-rate", "5"},
          {"invoice/items/1/description", "JABON 3|1 PROMO 20%"}}},
        {"number 000045",
         [this] { header("NUMERO", QStringLiteral("000045")); },
         {{"invoice/number", "45"}},
         {QStringLiteral("\"number\": 45,")}},
        {"debug mode", [this] { debug = true; }, {{"invoice/env", "PRUEBAS"}}},
        {"no e-invoicing address: the customer's own",
         [this] {
             // A NULL e-invoicing address falls back to the customer's general one.
             sqlCase(QStringLiteral("UPDATE TERCEROS SET TERC_EMAILFE = NULL WHERE TERC_NIT = '900555123'"));
         },
         {{"invoice/customer/email", "compras@tiendaesquina.example"}}},
        {"an empty e-invoicing address is sent empty",
         [this] {
             // An empty string is not NULL, so it is sent as it stands, with no fallback.
             sqlCase(QStringLiteral("UPDATE TERCEROS SET TERC_EMAILFE = '' WHERE TERC_NIT = '900555123'"));
         },
         {{"invoice/customer/email", ""}}},
        {"a discount and a charge, the discount first",
         [this] {
             // The discount is listed before the added charge, each with its own discount flag.
             header("DTOMONTO", QVariant::fromValue(Money::fromInt(1000)));
             header("ADICIONAL", QVariant::fromValue(Money::fromInt(500)));
         },
         {{"invoice/charges", "[2]"},
          {"invoice/charges/0/reason", "Descuento"},
          {"invoice/charges/0/base-amount", "1000"},
          {"invoice/charges/0/discount", "true"},
          {"invoice/charges/1/reason", "Valor Adicional"},
          {"invoice/charges/1/discount", "false"}}},
        {"a free item carries its price, a discounted one its rate",
         [this] {
             // The free item still reports its original price of 4000, and the second item's 20%
             // item discount becomes its discount-rate.
             item(0, "PRSINIVA", QVariant::fromValue(Money()));
             item(1, "DTOITPORC", QVariant::fromValue(Money::fromInt(20)));
         },
         {{"invoice/items/0/original_price", "4000"},
          {"invoice/items/0/discount-rate", "-"},
          {"invoice/items/1/discount-rate", "20"}}},
        {"a bag without VAT: consumption and bag, no VAT",
         [this] {
             // With no VAT the second item lists only the consumption tax and the bag tax. The raw
             // pieces show both amounts written with two decimals.
             item(1, "IVAITMONTO", QVariant::fromValue(Money()));
             item(1, "IMPBOLSA", QVariant::fromValue(Money::fromInt(66)));
             item(1, "CONSUMO", QVariant::fromValue(*Money::parse(QStringLiteral("250.5"))));
         },
         {{"invoice/items/1/taxes", "[2]"},
          {"invoice/items/1/taxes/0/tax-category", "IMP_CONSUMO_LICOR"},
          {"invoice/items/1/taxes/1/tax-category", "IMP_BOLSA_PLASTICA"}},
         {QStringLiteral("\"tax-amount\": 250.50"), QStringLiteral("\"tax-amount\": 66.00")}},
        {"a consumption tax of one half",
         [this] { item(0, "CONSUMO", QVariant::fromValue(*Money::parse(QStringLiteral("0.5")))); },
         {{"invoice/items/0/taxes/1/tax-amount", "0.5"}},
         {QStringLiteral("\"tax-amount\": 0.50")}},
        {"free text with quotes and line breaks reads back",
         [this] { item(0, "ARTIDES", QStringLiteral("ARROZ \"EXTRA\"\r\n500 G \\ 2")); },
         {{"invoice/items/0/description", "ARROZ \"EXTRA\"\r\n500 G \\ 2"},
          {"invoice/items/0/sku", "10001"}}},
    };
    // The reader parses the body once and answers every path from that parsed object.
    check(cases, [this] {
        const QString body = einvoice::DataicoSend(contexto(), autorizacion).body();
        const QJsonObject o = test::parseJson(body);
        return std::pair{
            body, std::function<QString(const QString &)>([o](const QString &p) { return jsonAt(o, p); })};
    });
}

TEST_F(ProviderPayloadTest, DianKelvaroDocument)
{
    const std::vector<Caso> cases = {
        {"the demo invoice",
         {},
         {{"number", "123"},
          {"prefix", "FV"},
          {"type_document_id", "1"},
          {"date", "2026-05-14"},
          {"time", "09:05:07"},
          {"resolution_number", "18760000001"},
          {"order_reference", "OC-77"},
          {"send_email", "true"},
          {"customer/identification_number", "900555123"},
          {"customer/dv", "4"},
          {"customer/name", "TIENDA LA ESQUINA S.A.S."},
          {"customer/email", "fe@tiendaesquina.example"},
          {"customer/type_organization_id", "1"},
          {"customer/type_liability_id", "7"},
          {"customer/municipality_id", "149"},
          {"payment_form/0/payment_method_id", "1"},
          {"payment_form/0/payment_form_id", "2"},
          {"payment_form/0/payment_due_date", "2026-06-13"},
          {"payment_form/0/duration_measure", "30"},
          {"previous_balance", "0"},
          {"legal_monetary_totals/line_extension_amount", "140000"},
          {"legal_monetary_totals/payable_amount", "161000"},
          {"allowance_charges", "-"},
          {"tax_totals", "[2]"},
          {"tax_totals/0/percent", "19"},
          {"tax_totals/0/taxable_amount", "100000"},
          {"tax_totals/1/percent", "5"},
          {"tax_totals/1/tax_amount", "2000"},
          {"with_holding_tax_total", "-"},
          {"notes", "ENTREGAR EN BODEGA"},
          {"invoice_lines", "[2]"},
          {"invoice_lines/0/code", "10001"},
          {"invoice_lines/0/unit_measure_id", "70"},
          {"invoice_lines/0/free_of_charge_indicator", "false"},
          {"invoice_lines/0/price_amount", "4000"},
          {"invoice_lines/0/line_extension_amount", "40000"},
          {"invoice_lines/0/tax_totals/0/percent", "5"},
          {"invoice_lines/0/tax_totals/0/tax_amount", "2000"},
          {"invoice_lines/0/allowance_charges", "-"}},
         {QStringLiteral("\"tax_amount\": 19000.00"), QStringLiteral("\"taxable_amount\": 40000.00")}},
        {"debug mode puts a 9 before the number", [this] { debug = true; }, {{"number", "9123"}}},
        {"a natural person has no check digit",
         [this] {
             // A natural person changes the organisation type to 2 and leaves out dv altogether.
             sqlCase(QStringLiteral("UPDATE TERCEROS SET TERC_TIPOID = 'C' WHERE TERC_NIT = '900555123'"));
         },
         {{"customer/type_organization_id", "2"}, {"customer/dv", "-"}}},
        {"O-23 is liability 14",
         [this] {
             sqlCase(
                 QStringLiteral("UPDATE TERCEROS SET TERC_RESPRUT = 'O-23' WHERE TERC_NIT = '900555123'"));
         },
         {{"customer/type_liability_id", "14"}}},
        {"a liability outside the table goes as it is",
         [this] {
             // An unknown liability code such as O-99 passes through unchanged instead of being
             // mapped.
             sqlCase(
                 QStringLiteral("UPDATE TERCEROS SET TERC_RESPRUT = 'O-99' WHERE TERC_NIT = '900555123'"));
         },
         {{"customer/type_liability_id", "O-99"}}},
        {"a discount and a charge, the discount first",
         [this] {
             // The charge's base is the invoice's 140000 subtotal, and the discount again comes
             // first.
             header("DTOMONTO", QVariant::fromValue(Money::fromInt(1000)));
             header("ADICIONAL", QVariant::fromValue(Money::fromInt(500)));
         },
         {{"allowance_charges", "[2]"},
          {"allowance_charges/0/discount_id", "1"},
          {"allowance_charges/0/charge_indicator", "false"},
          {"allowance_charges/0/amount", "1000"},
          {"allowance_charges/1/allowance_charge_reason", "Valor adicional"},
          {"allowance_charges/1/charge_indicator", "true"},
          {"allowance_charges/1/base_amount", "140000"}}},
        {"only exempt items",
         [this] {
             // With only exempt sales there is one tax total at 0% on the 140000 base, with a tax
             // amount of 0.00.
             header("SUMA2", QVariant::fromValue(Money()));
             header("SUMA3", QVariant::fromValue(Money()));
             header("SUMAEX", QVariant::fromValue(Money::fromInt(140000)));
         },
         {{"tax_totals", "[1]"}, {"tax_totals/0/percent", "0"}, {"tax_totals/0/taxable_amount", "140000"}},
         {QStringLiteral("\"tax_amount\": 0.00")}},
        {"an item given away",
         [this] { item(0, "PRUNIT", QVariant::fromValue(Money())); },
         {{"invoice_lines/0/free_of_charge_indicator", "true"}}},
        {"a consumption tax of one half per unit",
         [this] { item(0, "CONSUMO", QVariant::fromValue(Money::fromInt(5))); },
         {{"invoice_lines/0/tax_totals/1/tax_id", "2"},
          {"invoice_lines/0/tax_totals/1/per_unit_amount", "0.5"}},
         {QStringLiteral("\"per_unit_amount\": 0.50")}},
        {"an item discount",
         [this] {
             // 10% of the line's 100000 base is the 5000 discount.
             item(1, "DTOITPORC", QVariant::fromValue(Money::fromInt(10)));
             item(1, "DTOITMONTO", QVariant::fromValue(Money::fromInt(5000)));
         },
         {{"invoice_lines/1/allowance_charges/0/multiplier_factor_numeric", "10"},
          {"invoice_lines/1/allowance_charges/0/amount", "5000"},
          {"invoice_lines/1/allowance_charges/0/base_amount", "100000"}}},
        {"withholdings",
         [this] {
             // 2.5% of the 140000 subtotal is 3500; the withholding is reported as tax 6.
             header("RTEFTEMONTO", QVariant::fromValue(Money::fromInt(3500)));
             header("RTEFTEPORC", QVariant::fromValue(*Money::parse(QStringLiteral("2.5"))));
         },
         {{"with_holding_tax_total", "[1]"},
          {"with_holding_tax_total/0/tax_id", "6"},
          {"with_holding_tax_total/0/percent", "2.5"},
          {"with_holding_tax_total/0/taxable_amount", "140000"}}},
    };
    check(cases, [this] {
        const QString body = einvoice::DianKelvaroSend(contexto(), autorizacion).body();
        // The body starts with CR LF before its opening brace; JSON allows that leading
        // whitespace, so the parse still works.
        EXPECT_TRUE(body.startsWith(QStringLiteral("\r\n{\r\n")));
        const QJsonObject o = test::parseJson(body);
        return std::pair{
            body, std::function<QString(const QString &)>([o](const QString &p) { return jsonAt(o, p); })};
    });
}

// The run of the tests above under a Colombian locale (decimal comma) must see that locale, or it proves
// nothing about numbers keeping their point.
TEST(ProviderPayloadLocale, TheColombianRunSeesItsLocale)
{
    // Only the run started with LC_ALL set to es_CO checks the locale; other runs skip this test.
    if (!qgetenv("LC_ALL").startsWith("es_CO"))
        GTEST_SKIP() << "only in the es_CO run";
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    // Qt's locale must really print 0.5 as 0,5 here, or the point-keeping checks in the payload
    // tests would pass without testing anything.
    EXPECT_EQ(QLocale().toString(0.5), QStringLiteral("0,5"));
}

} // namespace
