/*
 * Drives sales-invoice posting end to end against a demo company. Each test inserts invoices and
 * their lines, asks fdmfact->contabilice_factura for a pending posting, and turns that posting
 * into a voucher with contabilice_pendiente. It then reads the stored rows back from both the
 * local and the NIIF book. The posting work comes in two calls in a fixed order:
 * contabilice_factura writes CONTABILIZACION and may leave error codes, and only
 * contabilice_pendiente takes a voucher number of the prefix. The cases cover the demo invoice's
 * exact lines, how errors are listed, review, numbering, units of work, the daily cash summary and
 * randomly generated invoices.
 */
#include <QDate>
#include <random>

#include "accounting/posting.h"
#include "accounting_fixture.h"
#include "platform/data/transaction.h"

using kelvaro::Money;
using kelvaro::accounting::contabilice_pendiente;
namespace data = kelvaro::data;

namespace {

// Shorthand for writing amounts in the tests. The result of Money::parse is dereferenced directly,
// so every literal passed in must be a well-formed amount.
Money m(const char *texto)
{
    return *Money::parse(QLatin1String(texto));
}

// One invoice line as written to FACTURAS_DETALLE. The tarifa is the VAT percentage (0, 5 or 19
// here), and iva is worked out by the caller, not derived from base.
struct Linea
{
    int tarifa;
    Money base; // before VAT and taxes
    Money iva;
    Money consumo;
    Money inalc;
    // Becomes the line's FADE_TOTAL. For the demo bag line only consumo is set, so its total is
    // 66.
    Money total() const { return base + iva + consumo + inalc; }
};

// An invoice header and its lines. The defaults give prefix FV, point 1 and the customer that
// withholds, so facturaDemo only fills ids, amounts and lines.
struct Factura
{
    qint64 id;
    QString prefijo = QStringLiteral("FV");
    QString numero;
    QDate fecha = QDate(2026, 4, 15);
    QString nit = QStringLiteral("900555123");
    int punto = 1;
    // Header amounts are stored as given and never checked against the lines. The last test checks
    // the receivable against total less the four withholdings.
    Money total, iva, extra, rtfte, rtiva, rtica, rtcree;
    std::vector<Linea> lineas;
};

// A voucher line as the test compares it.
struct Asiento
{
    QString cuenta;
    Money debito;
    Money credito;
    QString tercero;
    QString centro; // project-centre, empty when none
    // The defaulted equality compares all five fields, so EXPECT_EQ on vectors of Asiento fails on
    // any difference in account, amount, third party or centre, or in line order.
    bool operator==(const Asiento &) const = default;
};

// Lets GoogleTest print an Asiento when a comparison fails. It is found by argument-dependent
// lookup because it shares Asiento's namespace. Amounts are shown with four decimals.
void PrintTo(const Asiento &a, std::ostream *os)
{
    *os << a.cuenta.toStdString() << " D " << a.debito.toString(4).toStdString() << " C "
        << a.credito.toString(4).toStdString() << " " << a.tercero.toStdString() << " "
        << a.centro.toStdString();
}

class InvoicePosting : public AccountingFixture
{
protected:
    // Every test of this fixture runs on the demo company.
    InvoicePosting()
        : AccountingFixture(QStringLiteral("demo"))
    {}

    void SetUp() override
    {
        AccountingFixture::SetUp();
        // The module loads its configuration only after the base SetUp has run.
        modulo->cargue_configuracion();
    }

    // The invoice and its lines, in the caller's unit when one is given.
    void inserte(const Factura &f, data::Transaction *tx = nullptr)
    {
        // Both inserts go through the module's connection. A failing ASSERT_TRUE returns from
        // inserte only, so the calling test goes on with whatever rows were written.
        auto &c = *modulo->Kelvaro;
        // FACT_VENCE is set thirty days after the invoice date, and the receivable line's
        // DOCO_VENCE is later checked against it.
        ASSERT_TRUE(
            c.exec(QStringLiteral(
                       "INSERT INTO FACTURAS (FACT_ID, FACT_FECHA, PTVT_ID, PREF_PRE, FACT_NUMERO, TERC_NIT, "
                       "FACT_VENCE, FACT_TOTAL, FACT_IVAMONTO, FACT_EXTRA, FACT_RTFTEMONTO, FACT_RTIVAMONTO, "
                       "FACT_RTICAMONTO, FACT_RTCREEM) VALUES (:id, :fecha, :punto, :prefijo, :numero, :nit, "
                       ":vence, :total, :iva, :extra, :rtfte, :rtiva, :rtica, :rtcree)"),
                   {{QStringLiteral("id"), f.id},
                    {QStringLiteral("fecha"), f.fecha},
                    {QStringLiteral("punto"), f.punto},
                    {QStringLiteral("prefijo"), f.prefijo},
                    {QStringLiteral("numero"), f.numero},
                    {QStringLiteral("nit"), f.nit},
                    {QStringLiteral("vence"), f.fecha.addDays(30)},
                    {QStringLiteral("total"), QVariant::fromValue(f.total)},
                    {QStringLiteral("iva"), QVariant::fromValue(f.iva)},
                    {QStringLiteral("extra"), QVariant::fromValue(f.extra)},
                    {QStringLiteral("rtfte"), QVariant::fromValue(f.rtfte)},
                    {QStringLiteral("rtiva"), QVariant::fromValue(f.rtiva)},
                    {QStringLiteral("rtica"), QVariant::fromValue(f.rtica)},
                    {QStringLiteral("rtcree"), QVariant::fromValue(f.rtcree)}},
                   tx));
        // Items are numbered 1, 2, … in the order of f.lineas. Each one is stored as one unit of
        // article ART, and there is no base column, so only the line total carries the base.
        int item = 0;
        for (const Linea &l : f.lineas)
            ASSERT_TRUE(c.exec(
                QStringLiteral("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_CANT, "
                               "FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_INALCM, FADE_TOTAL) "
                               "VALUES (:id, :item, 'ART', 1, :tarifa, :iva, :consumo, :inalc, :total)"),
                {{QStringLiteral("id"), f.id},
                 {QStringLiteral("item"), ++item},
                 {QStringLiteral("tarifa"), l.tarifa},
                 {QStringLiteral("iva"), QVariant::fromValue(l.iva)},
                 {QStringLiteral("consumo"), QVariant::fromValue(l.consumo)},
                 {QStringLiteral("inalc"), QVariant::fromValue(l.inalc)},
                 {QStringLiteral("total"), QVariant::fromValue(l.total())}},
                tx));
    }

    // What the point of sale does after it closed a ticket, when it posts invoices on line: the
    // interface of the prefix, the posting, and (no review asked) the voucher at once.
    qint64 contabilice_en_linea(const Factura &f)
    {
        // Unless the POS switch reads SI, nothing is posted and 0 is returned. The second test
        // relies on this to show that a closed ticket leaves no voucher.
        if (modulo->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                                  QStringLiteral("CONTABILIZAR FACTURAS EN LINEA")) != QLatin1String("SI"))
            return 0;
        // Opens the interface for document type 31 and the invoice's prefix. A result of 0 ends
        // the on-line posting.
        const qint64 interfaz = fdmfact->abre_interfaz(31, f.prefijo, true);
        if (interfaz == 0)
            return 0;
        // Returns the id of the pending posting it wrote, or 0 when the invoice could not be
        // posted.
        const qint64 idcnt = fdmfact->contabilice_factura(f.id, interfaz, f.fecha);
        // When the posting left errors, the module asks for review. The pending posting then stays
        // in CONTABILIZACION for the user instead of becoming a voucher.
        if (idcnt == 0 || modulo->revisar_contabilizacion)
            return 0;
        // Turns the pending posting into a voucher and returns its ENCO_CONSEC, or 0 when it is
        // refused.
        return contabilice_pendiente(*modulo->Kelvaro, idcnt);
    }

    // Reads one voucher's lines from the given book table in CODE_ITEM order, so the expected
    // vectors must list lines in the order the posting wrote them.
    std::vector<Asiento> lineas(const char *tabla, qint64 consec)
    {
        std::vector<Asiento> out;
        auto ds = consulta(
            QStringLiteral("SELECT CUEN_COD, CODE_DEBITO, CODE_CREDITO, TERC_NIT, PROY_COD, CENT_COD "
                           "FROM %1 WHERE ENCO_CONSEC = %2 ORDER BY CODE_ITEM")
                .arg(QLatin1String(tabla))
                .arg(consec));
        for (int r = 0; r < ds->recordCount(); ++r) {
            // The centre is compared as project and centre joined by a hyphen: project COME and
            // centre PV01 give COME-PV01. A line with no project compares with an empty centre,
            // whatever CENT_COD holds.
            const QString proyecto = ds->value(r, 4).toString();
            out.push_back(
                {ds->value(r, 0).toString(), Money::fromVariant(ds->value(r, 1)),
                 Money::fromVariant(ds->value(r, 2)), ds->value(r, 3).toString(),
                 proyecto.isEmpty() ? QString() : proyecto + QLatin1Char('-') + ds->value(r, 5).toString()});
        }
        return out;
    }

    // The error codes a posting left, in order.
    QStringList codigos(int tipo, qint64 id)
    {
        QStringList out;
        // ERRO_ID order is the order in which the posting wrote the codes, so a case expecting CTA
        // then DES fails if they come reversed.
        auto ds = consulta(
            QStringLiteral("SELECT ERRO_CODIGO FROM ERRORES WHERE ERRO_TIPODOC = %1 AND ERRO_IDDOC = "
                           "%2 ORDER BY ERRO_ID")
                .arg(tipo)
                .arg(id));
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, 0).toString();
        return out;
    }
};

// A credit sale of the demo shop: two lines at 19%, one at 5%, one excluded and a bag with its
// consumption tax; the customer withholds income tax (2.5%), VAT (15%) and ICA (9.66 per thousand).
Factura facturaDemo(qint64 id)
{
    Factura f;
    f.id = id;
    // The number is the id padded to eight digits: 700 gives 00000700. The voucher carries it as
    // ENCO_REFER and the receivable as its document number.
    f.numero = QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'));
    // The bases add up to 180000 and the VAT to 19000 + 9500 + 1000 = 29500. The bag adds a
    // consumption tax of 66 with no base.
    f.lineas = {{19, m("100000"), m("19000"), {}, {}},
                {19, m("50000"), m("9500"), {}, {}},
                {5, m("20000"), m("1000"), {}, {}},
                {0, m("10000"), {}, {}, {}},
                {0, {}, {}, m("66"), {}}};
    f.iva = m("29500");
    // The total is 180000 + 29500 + 66 = 209566.
    f.total = m("209566");
    // Traced: 2.5% of 180000 is 4500, 15% of 29500 is 4425, and 9.66 per thousand of 180000 is
    // 1738.8. That leaves the customer owing 209566 − 10663.8 = 198902.2.
    f.rtfte = m("4500");
    f.rtiva = m("4425");
    f.rtica = m("1738.8");
    return f;
}

TEST_F(InvoicePosting, ADemoInvoicePostsOnLineToABalancedVoucherInBothBooks)
{
    // On-line posting is switched on for this test only. The next test leaves the switch unset and
    // gets no voucher.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
            QStringLiteral("CONTABILIZAR FACTURAS EN LINEA"), QStringLiteral("SI"));
    const Factura f = facturaDemo(700);
    inserte(f);

    const qint64 consec = contabilice_en_linea(f);
    ASSERT_NE(consec, 0);

    // Found by its source document, as "F11:Contabilidad" and the invoice print look for it.
    auto encabezado =
        consulta(QStringLiteral("SELECT ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                                "ENCO_REFER FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND "
                                "ENCO_IDREF = 700"));
    // Exactly one header points back at invoice 700. Its voucher type and prefix are both FV, and
    // it took the prefix's first number.
    ASSERT_EQ(encabezado->recordCount(), 1);
    EXPECT_EQ(encabezado->value(0, 0).toLongLong(), consec);
    EXPECT_EQ(encabezado->value(0, 1).toString(), QStringLiteral("FV"));
    EXPECT_EQ(encabezado->value(0, 2).toString(), QStringLiteral("FV"));
    EXPECT_EQ(encabezado->value(0, 3).toString(), QStringLiteral("000001"));
    EXPECT_EQ(encabezado->value(0, 4).toString(), QStringLiteral("20260415"));
    EXPECT_EQ(encabezado->value(0, 5).toString(), QStringLiteral("00000700"));

    const QString cliente = QStringLiteral("900555123");
    const QString pv = QStringLiteral("COME-PV01");
    // In the local book the debits 198902.2 + 4500 + 1738.8 + 4425 and the credits 66 + 28500 +
    // 1000 + 150000 + 20000 + 10000 both come to 209566. The 19% VAT is 19000 + 9500 = 28500, the
    // two 19% bases make the 150000 income line, and only income lines carry the project-centre.
    const std::vector<Asiento> local = {
        {QStringLiteral("130505"), m("198902.2"), {}, cliente, {}},
        {QStringLiteral("135515"), m("4500"), {}, cliente, {}},
        {QStringLiteral("135518"), m("1738.8"), {}, cliente, {}},
        {QStringLiteral("135517"), m("4425"), {}, cliente, {}},
        {QStringLiteral("249510"), {}, m("66"), cliente, {}},
        {QStringLiteral("24080501"), {}, m("28500"), cliente, {}},
        {QStringLiteral("24080502"), {}, m("1000"), cliente, {}},
        {QStringLiteral("413505"), {}, m("150000"), cliente, pv},
        {QStringLiteral("413510"), {}, m("20000"), cliente, pv},
        {QStringLiteral("413515"), {}, m("10000"), cliente, pv},
    };
    EXPECT_EQ(lineas("COMPROBANTE_DETALLE", consec), local);
    // The NIIF book has the same amounts in the same order on its own accounts. The 19% and 5%
    // incomes both go to 41350501 yet stay separate lines.
    const std::vector<Asiento> niif = {
        {QStringLiteral("13050501"), m("198902.2"), {}, cliente, {}},
        {QStringLiteral("13551501"), m("4500"), {}, cliente, {}},
        {QStringLiteral("13551801"), m("1738.8"), {}, cliente, {}},
        {QStringLiteral("13551701"), m("4425"), {}, cliente, {}},
        {QStringLiteral("24950502"), {}, m("66"), cliente, {}},
        {QStringLiteral("24080501"), {}, m("28500"), cliente, {}},
        {QStringLiteral("24080502"), {}, m("1000"), cliente, {}},
        {QStringLiteral("41350501"), {}, m("150000"), cliente, pv},
        {QStringLiteral("41350501"), {}, m("20000"), cliente, pv},
        {QStringLiteral("41350502"), {}, m("10000"), cliente, pv},
    };
    EXPECT_EQ(lineas("COMPROBANTE_DETALLE_NIIF", consec), niif);

    // The receivable line creates the invoice as a document due with the invoice.
    auto cartera =
        consulta(QStringLiteral("SELECT CODE_TIPONUE, CNDE_DOCNUMERO, DOCO_VENCE FROM COMPROBANTE_DETALLE "
                                "WHERE ENCO_CONSEC = %1 AND CUEN_COD = '130505'")
                     .arg(consec));
    // CODE_TIPONUE 31 and the padded invoice number make the receivable a document of its own, due
    // with the invoice.
    EXPECT_EQ(cartera->value(0, 0).toInt(), 31);
    EXPECT_EQ(cartera->value(0, 1).toString(), QStringLiteral("00000700"));
    EXPECT_EQ(cartera->value(0, 2).toString(), QStringLiteral("20260515"));
    // The pending posting was consumed and the numbering moved on.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'FV' AND PRCO_PREF = "
                             "'FV'"))
            .toString(),
        QStringLiteral("000002"));
    // The invoice print reads the same lines.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM IMPR_CONTABILIZACION(31, 700, 'C')")).toInt(), 10);
}

TEST_F(InvoicePosting, WithoutOnLinePostingTheClosedTicketLeavesNoVoucher)
{
    const Factura f = facturaDemo(701);
    inserte(f);
    // Without the switch, contabilice_en_linea stops before opening the interface, so neither a
    // pending posting nor a voucher exists.
    EXPECT_EQ(contabilice_en_linea(f), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
}

// What cannot be posted is listed, and a voucher that would not balance, or that posts where no line may
// go, is never stored.
TEST_F(InvoicePosting, WhatCannotBePostedIsListedAndNeverStored)
{
    // Each case breaks one thing with preparacion and posts a fresh invoice. It then checks the
    // error codes and whether a pending posting and a voucher result. Finally deshacer restores
    // the data so the next case starts from the demo setup.
    struct Caso
    {
        const char *nombre;
        const char *preparacion; // %1: the invoice
        const char *deshacer;
        QStringList errores;
        bool pendiente;   // a pending posting is written
        bool registrable; // CONTABILIZA_PENDIENTE turns it into a voucher
        // False only where the NIIF book must stay empty: an opening year that is not a number, or
        // one later than the invoice's year.
        bool libro_niif = true;
    } casos[] = {
        {"an amount without account unbalances the book",
         "DELETE FROM INTERFAZ_VENTAS_NIIF WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'IVA' AND INVC_TARIFA = 5",
         "INSERT INTO INTERFAZ_VENTAS_NIIF VALUES (1, 'IVA', 5, '24080502', NULL, NULL)",
         {QStringLiteral("CTA"), QStringLiteral("DES")},
         true,
         false},
        {"an account with auxiliaries",
         "UPDATE INTERFAZ_VENTAS_CTAS SET CUEN_COD = '240805' WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'IVA' "
         "AND "
         "INVC_TARIFA = 19",
         "UPDATE INTERFAZ_VENTAS_CTAS SET CUEN_COD = '24080501' WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'IVA' "
         "AND "
         "INVC_TARIFA = 19",
         {QStringLiteral("AFE")},
         true,
         false},
        {"an inactive account",
         "UPDATE CUENTAS SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = '135515'",
         "UPDATE CUENTAS SET CUEN_ACTIVA = 'S' WHERE CUEN_COD = '135515'",
         {QStringLiteral("AFE")},
         true,
         false},
        {"an account above the subaccount level",
         "INSERT INTO INTERFAZ_VENTAS_CTAS VALUES (1, 'VENTAS', 0, '4135', 'COME', 'PV01')",
         "DELETE FROM INTERFAZ_VENTAS_CTAS WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'VENTAS' AND INVC_TARIFA = "
         "0",
         {QStringLiteral("AFE")},
         true,
         false},
        {"a centre the income account asks for does not exist",
         "UPDATE INTERFAZ_VENTAS_CTAS SET CENT_COD = 'XX' WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'VENTAS' AND "
         "INVC_TARIFA = 5",
         "UPDATE INTERFAZ_VENTAS_CTAS SET CENT_COD = 'PV01' WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'VENTAS' "
         "AND "
         "INVC_TARIFA = 5",
         {QStringLiteral("CEN")},
         true,
         false},
        {"the NIIF opening year is not a year",
         "UPDATE CONFIGURACION SET CONF_VALOR = 'NIIF' WHERE CONF_PROPIEDAD = 'ANO BALANCE DE APERTURA NIIF'",
         "UPDATE CONFIGURACION SET CONF_VALOR = '2016' WHERE CONF_PROPIEDAD = 'ANO BALANCE DE APERTURA NIIF'",
         {QStringLiteral("NIIF")},
         true,
         true,
         false},
        {"before the NIIF opening year only the local book",
         "UPDATE CONFIGURACION SET CONF_VALOR = '2027' WHERE CONF_PROPIEDAD = 'ANO BALANCE DE APERTURA NIIF'",
         "UPDATE CONFIGURACION SET CONF_VALOR = '2016' WHERE CONF_PROPIEDAD = 'ANO BALANCE DE APERTURA NIIF'",
         {},
         true,
         true,
         false},
        {"a voided invoice",
         "UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = %1",
         nullptr,
         {QStringLiteral("DOC")},
         false,
         false},
        {"an interface of another document type",
         "UPDATE INTERFAZ_VENTAS SET TIDO_COD = 33 WHERE INVE_ID = 1",
         "UPDATE INTERFAZ_VENTAS SET TIDO_COD = 31 WHERE INVE_ID = 1",
         {QStringLiteral("INT")},
         false,
         false},
    };
    // Each case gets its own invoice, from 711 on. That is why the voided case needs no undo: its
    // invoice is never used again.
    qint64 id = 710;
    for (const Caso &c : casos) {
        const Factura f = facturaDemo(++id);
        inserte(f);
        // Only the voided-invoice statement has %1, and the invoice id is put there.
        sql(QString::fromUtf8(c.preparacion).arg(id));

        // Posts directly with interface 1, bypassing contabilice_en_linea, so every case is
        // checked whatever the POS switch says.
        const qint64 idcnt = fdmfact->contabilice_factura(f.id, 1, f.fecha);

        // A missing NIIF account gives CTA and DES. An inactive account, one above subaccount
        // level or one with auxiliaries gives AFE. A voided invoice or an interface of another
        // document type writes no pending posting at all.
        EXPECT_EQ(codigos(31, f.id), c.errores) << c.nombre;
        // A posting with errors shows a single message, however many codes it wrote.
        EXPECT_EQ(tomarMensajes().size(), c.errores.isEmpty() ? 0 : 1) << c.nombre;
        EXPECT_EQ(idcnt != 0, c.pendiente) << c.nombre;
        EXPECT_EQ(valor(QStringLiteral(
                            "SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 31 AND CNTB_IDREF "
                            "= %1")
                            .arg(id))
                      .toInt(),
                  c.pendiente ? 1 : 0)
            << c.nombre;
        if (idcnt) {
            // Any error code sets the module's review flag. This includes the case of an opening
            // year that is not a number, where the voucher can still be stored.
            EXPECT_EQ(modulo->revisar_contabilizacion, !c.errores.isEmpty()) << c.nombre;
            const qint64 consec = contabilice_pendiente(*modulo->Kelvaro, idcnt);
            EXPECT_EQ(consec != 0, c.registrable) << c.nombre;
            // A refused voucher reports exactly one error and stores no header.
            EXPECT_EQ(tomarErrores().size(), c.registrable ? 0u : 1u) << c.nombre;
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_IDREF = %1")
                          .arg(id))
                    .toInt(),
                c.registrable ? 1 : 0)
                << c.nombre;
            if (consec) {
                // The NIIF book gets lines only when the opening year is readable and not after
                // the invoice's year. With 2027 the invoice keeps only the local book.
                EXPECT_EQ(valor(QStringLiteral(
                                    "SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = %1")
                                    .arg(consec))
                                  .toInt() > 0,
                          c.libro_niif)
                    << c.nombre;
            }
        }
        if (c.deshacer)
            sql(QString::fromUtf8(c.deshacer));
    }
}

TEST_F(InvoicePosting, AReviewedPostingThatNoLongerBalancesIsRefusedWithItsDifference)
{
    const Factura f = facturaDemo(720);
    inserte(f);
    // Posting directly leaves the pending posting in place, so the test can change it before it
    // becomes a voucher, as a user's review would.
    const qint64 idcnt = fdmfact->contabilice_factura(f.id, 1, f.fecha);
    ASSERT_NE(idcnt, 0);
    // The user's correction in the review leaves the local book 100 short on the credit side.
    sql(QStringLiteral(
            "UPDATE CONTABILIZACION_DET SET CNDE_CREDITOS = CNDE_CREDITOS - 100 WHERE CNTB_ID = %1 AND "
            "CNDE_CUENTA = '413515'")
            .arg(idcnt));
    // Debits stay at 209566 while credits fall to 209466, so the refusal names a difference of
    // 100. The pending posting survives and the prefix number is left at 000001.
    EXPECT_EQ(contabilice_pendiente(*modulo->Kelvaro, idcnt), 0);
    const auto e = tomarErrores();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(
        e[0].message.contains(QStringLiteral("El comprobante no cuadra: débitos 209566.0000, créditos "
                                             "209466.0000, diferencia 100.0000")))
        << e[0].message.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 1) << "still pending";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'FV' AND PRCO_PREF = "
                             "'FV'"))
            .toString(),
        QStringLiteral("000001"))
        << "no number taken";
}

TEST_F(InvoicePosting, APostingAgainReplacesThePendingOneAndNumbersSkipTakenVouchers)
{
    const Factura a = facturaDemo(730);
    const Factura b = facturaDemo(731);
    inserte(a);
    inserte(b);
    // A voucher typed by hand already holds number 000002 of the prefix.
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO) VALUES "
        "(900, 'FV', 'FV', '000002')"));
    const qint64 primera = fdmfact->contabilice_factura(a.id, 1, a.fecha);
    // Posting invoice 730 twice gives two ids but leaves a single pending row. The first id no
    // longer exists, and turning it into a voucher fails with one error.
    const qint64 segunda = fdmfact->contabilice_factura(a.id, 1, a.fecha);
    EXPECT_NE(primera, segunda);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_IDREF = 730")).toInt(),
              1);
    EXPECT_EQ(contabilice_pendiente(*modulo->Kelvaro, primera), 0) << "the replaced posting is gone";
    ASSERT_EQ(tomarErrores().size(), 1u);
    // Numbers are taken only when a voucher is stored, and they skip the hand-typed 000002.
    // Invoice 730 takes 000001, invoice 731 takes 000003, and the counter ends at 000004.
    const qint64 va = contabilice_pendiente(*modulo->Kelvaro, segunda);
    const qint64 vb = contabilice_pendiente(*modulo->Kelvaro, fdmfact->contabilice_factura(b.id, 1, b.fecha));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = %1").arg(va))
            .toString(),
        QStringLiteral("000001"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = %1").arg(vb))
            .toString(),
        QStringLiteral("000003"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'FV' AND PRCO_PREF = "
                             "'FV'"))
            .toString(),
        QStringLiteral("000004"));
}

// A document, its posting and its voucher are one unit of work: undone together when the save fails
// after the posting, stored together when it commits. What the posting has to say is left to the caller
// and shown once the unit has ended, never while its rows are locked.
TEST_F(InvoicePosting, TheInvoiceItsPostingAndItsVoucherAreOneUnit)
{
    // Pointing the 19% VAT interface at 240805, an account with auxiliaries, makes the posting
    // leave AFE. Here %1 is the account to set, and 24080501 is put back after each case.
    const char *sinAuxiliar = "UPDATE INTERFAZ_VENTAS_CTAS SET CUEN_COD = '%1' WHERE INVE_ID = 1 AND "
                              "INVC_CONCEPTO = 'IVA' AND INVC_TARIFA = 19";
    struct Caso
    {
        const char *nombre;
        bool con_errores;    // the interface posts to an account with auxiliaries
        bool falla_al_final; // the save fails after its posting (a later statement of the unit)
    } casos[] = {
        {"a clean posting whose save then fails", false, true},
        {"a clean posting stored with its voucher", false, false},
        {"a posting with errors whose save then fails", true, true},
        {"a posting with errors stored for review", true, false},
    };
    // Invoices 761 to 764 are used. Only the second case both commits and posts cleanly, so
    // exactly one prefix number is taken.
    qint64 id = 760;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.con_errores)
            sql(QString::fromLatin1(sinAuxiliar).arg(QStringLiteral("240805")));
        const Factura f = facturaDemo(++id);
        kelvaro::accounting::ResultadoContable r;
        qint64 consec = 0;
        // The unit commits only when the lambda returns true. Otherwise the invoice rows, the
        // pending posting and any voucher written through tx are all undone, as the counts below
        // check.
        const bool guardado = data::runUnit(*modulo->Kelvaro, [&](data::Transaction &tx) {
            // Reset inside the lambda, so consec reflects only this run of the unit.
            consec = 0;
            inserte(f, &tx);
            // The overload that takes the unit returns the id together with any message instead of
            // showing it. Nothing may appear while the unit's rows are locked.
            r = fdmfact->contabilice_factura(tx, f.id, 1, f.fecha);
            EXPECT_TRUE(tomarMensajes().isEmpty()) << "nothing is shown inside the unit";
            // A posting that left a message stays pending for review. Only a clean one becomes a
            // voucher inside the same unit.
            if (r.idcnt != 0 && r.mensaje.isEmpty())
                consec = contabilice_pendiente(tx, r.idcnt);
            // A false return stands for a later statement of the save failing, which must take the
            // invoice and its posting with it.
            return !c.falla_al_final &&
                   modulo->Kelvaro->exec(
                       QStringLiteral("UPDATE FACTURAS SET FACT_OBS = 'ok' WHERE FACT_ID = :id"),
                       {{QStringLiteral("id"), f.id}}, &tx);
        });
        if (c.con_errores)
            sql(QString::fromLatin1(sinAuxiliar).arg(QStringLiteral("24080501")));
        EXPECT_EQ(guardado, !c.falla_al_final);
        ASSERT_NE(r.idcnt, 0);
        EXPECT_EQ(r.mensaje.isEmpty(), !c.con_errores) << r.mensaje.toStdString();
        EXPECT_EQ(consec != 0, !c.con_errores);
        const auto cuantos = [&](const char *consulta_) {
            return valor(QString::fromLatin1(consulta_).arg(f.id)).toInt();
        };
        // Nothing of the invoice survives a failed save. A kept invoice has 5 lines and either a
        // pending posting (with errors) or a voucher (clean), never both.
        const bool queda = !c.falla_al_final;
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM FACTURAS WHERE FACT_ID = %1"), queda ? 1 : 0);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM FACTURAS_DETALLE WHERE FACT_ID = %1"), queda ? 5 : 0);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_IDREF = %1"),
                  queda && c.con_errores ? 1 : 0);
        EXPECT_EQ(cuantos("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_IDREF = %1"),
                  queda && !c.con_errores ? 1 : 0);
        EXPECT_EQ(codigos(31, f.id),
                  queda && c.con_errores ? QStringList{QStringLiteral("AFE")} : QStringList());
        // The result is shown only after the unit has ended. A clean result shows nothing, and one
        // with errors shows its message exactly once.
        TfdmArea::muestre(r);
        EXPECT_EQ(tomarMensajes(), c.con_errores ? QStringList{r.mensaje} : QStringList());
    }
    // Only the voucher that was stored took a number of the prefix.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'FV' AND PRCO_PREF = "
                             "'FV'"))
            .toString(),
        QStringLiteral("000002"));
}

TEST_F(InvoicePosting, TwoTillsPostingOnTheirOwnConnectionsTakeDifferentNumbers)
{
    inserte(facturaDemo(735));
    inserte(facturaDemo(736));
    // A second connection to the same company stands for another till.
    auto caja2 = dbs.openCompany(QStringLiteral("Caja2"));
    // Both tills propose number 000001 before either posting is turned into a voucher; the second posts
    // inside a unit of its own connection, as a save on that till does.
    const qint64 a = fdmfact->contabilice_factura(735, 1, QDate(2026, 4, 15));
    qint64 b = 0;
    ASSERT_TRUE(data::runUnit(*caja2, [&](data::Transaction &tx) {
        b = fdmfact->contabilice_factura(tx, 736, 1, QDate(2026, 4, 15)).idcnt;
        return b != 0;
    }));
    // Both pending postings carry CNTB_NUMERO 000001, since neither has yet taken a voucher
    // number.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_NUMERO = '000001'")).toInt(),
        2);
    // The number is settled when the voucher is stored. The second till's posting becomes a
    // voucher first and takes 000001, so the first till's gets 000002.
    const qint64 vb = contabilice_pendiente(*caja2, b);
    const qint64 va = contabilice_pendiente(*modulo->Kelvaro, a);
    ASSERT_NE(va, 0);
    ASSERT_NE(vb, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_IDREF = 736"))
                  .toString(),
              QStringLiteral("000001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_IDREF = 735"))
                  .toString(),
              QStringLiteral("000002"));
}

TEST_F(InvoicePosting, TheDaysCashSalesOfThePointPostOnceInOneSummary)
{
    // Invoices 740 and 741 belong in the summary. Invoice 742 is from the day before, 743 is
    // posted on its own first and 744 comes from point 2, so none of these three may be summed.
    Factura contado = facturaDemo(740);
    contado.nit = QStringLiteral("222222222222");
    // The cash customer withholds nothing, so its receivable is the full 209566.
    contado.rtfte = contado.rtiva = contado.rtica = Money();
    Factura otroCliente = facturaDemo(741);
    Factura otroDia = facturaDemo(742);
    otroDia.fecha = otroDia.fecha.addDays(-1);
    Factura yaContabilizada = facturaDemo(743);
    Factura otroPunto = facturaDemo(744);
    otroPunto.punto = 2;
    for (const Factura &f : {contado, otroCliente, otroDia, yaContabilizada, otroPunto})
        inserte(f);
    ASSERT_NE(
        contabilice_pendiente(*modulo->Kelvaro, fdmfact->contabilice_factura(743, 1, yaContabilizada.fecha)),
        0);

    // Calls the database procedure for the day's summary of prefix FV. It returns one row, and IDC
    // is the pending posting to turn into a voucher.
    const auto resumen = [&] {
        return corra(QStringLiteral("SELECT VER, IDC, NERROR FROM CONTABIL_FACTURAS_CONTADO('2026/04/15', "
                                    "'222222222222', 'FV', 1, 1)"));
    };
    auto r = resumen();
    ASSERT_EQ(r->recordCount(), 1);
    const qint64 idc = r->value(0, 1).toLongLong();
    EXPECT_EQ(r->value(0, 2).toInt(), 0);
    ASSERT_NE(idc, 0);
    const qint64 consec = contabilice_pendiente(*modulo->Kelvaro, idc);
    ASSERT_NE(consec, 0);
    // The summary's voucher is found by reference type 120 and the id of the pending posting.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 120 AND "
                             "ENCO_IDREF = %1")
                  .arg(idc))
            .toLongLong(),
        consec);
    // Each customer's receivable on its line; the rest of the two invoices added up.
    auto clientes =
        consulta(QStringLiteral("SELECT TERC_NIT, CODE_DEBITO FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC "
                                "= %1 AND CUEN_COD = '130505' ORDER BY TERC_NIT")
                     .arg(consec));
    // There is one receivable line per customer: 209566 for the cash customer and 198902.2 for the
    // one that withholds.
    ASSERT_EQ(clientes->recordCount(), 2);
    EXPECT_EQ(clientes->value(0, 0).toString(), QStringLiteral("222222222222"));
    EXPECT_EQ(Money::fromVariant(clientes->value(0, 1)), m("209566"));
    EXPECT_EQ(clientes->value(1, 0).toString(), QStringLiteral("900555123"));
    EXPECT_EQ(Money::fromVariant(clientes->value(1, 1)), m("198902.2"));
    // Both invoices' 19% income is added into 413505: 150000 × 2 = 300000.
    EXPECT_EQ(
        Money::fromVariant(valor(QStringLiteral("SELECT SUM(CODE_CREDITO) FROM COMPROBANTE_DETALLE WHERE "
                                                "ENCO_CONSEC = %1 AND CUEN_COD = '413505'")
                                     .arg(consec))),
        m("300000"));
    // In each book the summary's debits and credits must net to zero.
    for (const char *libro : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
        EXPECT_EQ(Money::fromVariant(
                      valor(QStringLiteral("SELECT SUM(CODE_DEBITO) - SUM(CODE_CREDITO) FROM %1 WHERE "
                                           "ENCO_CONSEC = %2")
                                .arg(QLatin1String(libro))
                                .arg(consec))),
                  Money())
            << libro;

    // Nothing is left to post for the day, and an invoice of the summary is not posted alone.
    r = resumen();
    // A second call finds nothing left and no errors. Posting invoice 740 on its own now fails
    // with RES and one message.
    EXPECT_EQ(r->value(0, 1).toLongLong(), 0);
    EXPECT_EQ(r->value(0, 2).toInt(), 0);
    EXPECT_EQ(fdmfact->contabilice_factura(740, 1, contado.fecha), 0);
    EXPECT_EQ(codigos(31, 740), QStringList{QStringLiteral("RES")});
    ASSERT_EQ(tomarMensajes().size(), 1u);
}

TEST_F(InvoicePosting, ASummaryWithErrorsKeepsNothingSoTheDayCanBePostedOnceMended)
{
    inserte(facturaDemo(750));
    // Removing the RTEICA account leaves the ICA withholding with nowhere to go.
    sql(QStringLiteral("DELETE FROM INTERFAZ_VENTAS_CTAS WHERE INVE_ID = 1 AND INVC_CONCEPTO = 'RTEICA'"));
    const QString resumen = QStringLiteral("SELECT IDC, NERROR FROM CONTABIL_FACTURAS_CONTADO('2026/04/15', "
                                           "'222222222222', 'FV', 1, 1)");
    // The summary reports two errors, CTA and DES, under document 120 with id 1. It keeps neither
    // a pending posting nor RESUMEN_VENTAS_CONTADO rows.
    auto r = corra(resumen);
    EXPECT_EQ(r->value(0, 0).toLongLong(), 0);
    EXPECT_EQ(r->value(0, 1).toInt(), 2);
    EXPECT_EQ(codigos(120, 1), (QStringList{QStringLiteral("CTA"), QStringLiteral("DES")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RESUMEN_VENTAS_CONTADO")).toInt(), 0);

    // With the account back, the same call posts the day and clears the earlier error codes.
    sql(QStringLiteral("INSERT INTO INTERFAZ_VENTAS_CTAS VALUES (1, 'RTEICA', -1, '135518', NULL, NULL)"));
    r = corra(resumen);
    EXPECT_NE(r->value(0, 0).toLongLong(), 0);
    EXPECT_EQ(r->value(0, 1).toInt(), 0);
    EXPECT_TRUE(codigos(120, 1).isEmpty());
}

// Many invoices of every shape: each posts to one voucher that balances in each book, posts only to
// accounts that take postings, and carries the invoice's VAT and receivable exactly.
TEST_F(InvoicePosting, EveryGeneratedInvoicePostsToABalancedVoucherOnPostableAccounts)
{
    // A fixed seed makes every run generate the same 150 invoices.
    std::mt19937 azar(20260415);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const int tarifas[] = {0, 5, 19};
    const int n = 150;
    std::vector<Factura> facturas;
    for (int k = 0; k < n; ++k) {
        Factura f;
        f.id = 1000 + k;
        f.numero = QStringLiteral("%1").arg(f.id, 8, 10, QLatin1Char('0'));
        // About one invoice in four uses prefix FC, posted through its own interface below. About
        // half go to the customer that withholds.
        f.prefijo = entre(0, 3) == 0 ? QStringLiteral("FC") : QStringLiteral("FV");
        f.nit = entre(0, 1) ? QStringLiteral("900555123") : QStringLiteral("79555123");
        Money subtotal, ivaLineas;
        const int lineas = entre(1, 6);
        for (int l = 0; l < lineas; ++l) {
            Linea x;
            x.tarifa = tarifas[entre(0, 2)];
            x.base = Money::fromRaw(qint64(entre(1, 5000000)) * 100); // cents up to 50,000.00
            // About one line in six is negated as a returned item. This can make the subtotal zero
            // or negative.
            if (entre(0, 5) == 0)
                x.base = -x.base; // a returned item
            // Line VAT is rounded to two decimals: a base of 12345.67 at 19% gives 2345.6773,
            // stored as 2345.68.
            x.iva = x.base.multiplied(Money::fromInt(x.tarifa)).divided(Money::fromInt(100)).rounded(2);
            if (entre(0, 4) == 0)
                x.consumo = Money::fromInt(entre(20, 100));
            if (entre(0, 6) == 0)
                x.inalc = x.base.multiplied(Money::fromInt(8)).divided(Money::fromInt(100)).rounded(2);
            // Consumption tax is part of the subtotal that the discount and withholdings apply to.
            // The inalc amounts are added to the total alone.
            subtotal += x.base + x.consumo;
            ivaLineas += x.iva;
            f.lineas.push_back(x);
        }
        // A footer discount lowers the invoice's VAT in proportion and comes off the total.
        Money descuento;
        // A discount of 1% to 10% is taken only from a positive subtotal.
        if (entre(0, 2) == 0 && subtotal > Money())
            descuento =
                subtotal.multiplied(Money::fromInt(entre(1, 10))).divided(Money::fromInt(100)).rounded(2);
        // Invoice VAT is the lines' VAT scaled by what remains after the discount. Line VAT of
        // 19000 on a subtotal of 100000 with a 10000 discount gives 19000 × 90000 / 100000 =
        // 17100. A zero subtotal gives no VAT instead of a division by zero.
        f.iva = subtotal.isZero() ? Money()
                                  : ivaLineas.multiplied(subtotal - descuento).divided(subtotal).rounded(2);
        // About one invoice in four gets a negative extra of 1 to 49.
        f.extra = entre(0, 3) == 0 ? Money::fromInt(-entre(1, 49)) : Money();
        Money inalc;
        for (const Linea &x : f.lineas)
            inalc += x.inalc;
        f.total = subtotal - descuento + f.iva + f.extra + inalc;
        // Only the customer that withholds has withholdings, and only on a positive total. The
        // rates are the demo invoice's, sometimes with a further 0.4% rounded to whole units.
        if (f.nit == QLatin1String("900555123") && f.total > Money()) {
            f.rtfte = subtotal.multiplied(m("0.025")).rounded(2);
            f.rtiva = f.iva.multiplied(m("0.15")).rounded(2);
            f.rtica = subtotal.multiplied(m("0.00966")).rounded(2);
            f.rtcree = entre(0, 3) == 0 ? subtotal.multiplied(m("0.004")).rounded(0) : Money();
        }
        inserte(f);
        facturas.push_back(f);
    }

    for (const Factura &f : facturas) {
        // Each invoice posts through the interface of its own prefix. Any error sets the review
        // flag, and the test stops there, printing the collected messages.
        const qint64 interfaz = fdmfact->abre_interfaz(31, f.prefijo, true);
        const qint64 idcnt = fdmfact->contabilice_factura(f.id, interfaz, f.fecha);
        ASSERT_NE(idcnt, 0) << f.id;
        ASSERT_FALSE(modulo->revisar_contabilizacion)
            << f.id << " " << tomarMensajes().join(QLatin1Char('|')).toStdString();
        ASSERT_NE(contabilice_pendiente(*modulo->Kelvaro, idcnt), 0) << f.id;
    }

    // There must be exactly n vouchers, each pointing at a different invoice.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31")).toInt(),
        n);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT ENCO_IDREF) FROM COMPROBANTE_ENCABEZADO")).toInt(),
              n);
    // In each book every voucher must balance and have at least one line, and no line may sit on
    // both sides.
    for (const char *libro : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
        EXPECT_EQ(valor(QStringLiteral(
                            "SELECT COUNT(*) FROM (SELECT ENCO_CONSEC FROM %1 GROUP BY ENCO_CONSEC HAVING "
                            "SUM(CODE_DEBITO) <> SUM(CODE_CREDITO)) D")
                            .arg(QLatin1String(libro)))
                      .toInt(),
                  0)
            << libro << " vouchers that do not balance";
        EXPECT_EQ(
            valor(QStringLiteral(
                      "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO E WHERE NOT EXISTS (SELECT 1 FROM %1 "
                      "D WHERE D.ENCO_CONSEC = E.ENCO_CONSEC)")
                      .arg(QLatin1String(libro)))
                .toInt(),
            0)
            << libro << " vouchers without lines";
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE_DEBITO <> 0 AND CODE_CREDITO <> 0")
                            .arg(QLatin1String(libro)))
                      .toInt(),
                  0)
            << libro << " lines with both sides";
    }
    // VALIDE_CUENTA_C and VALIDE_CUENTA_NIIF_C report a non-zero NERROR for an account that cannot
    // take postings, and none of the used accounts may do so.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT CUEN_COD FROM COMPROBANTE_DETALLE) C, "
                             "VALIDE_CUENTA_C(C.CUEN_COD) V WHERE V.NERROR <> 0"))
            .toInt(),
        0)
        << "local accounts that take no postings";
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT COUNT(*) FROM (SELECT DISTINCT CUEN_COD FROM COMPROBANTE_DETALLE_NIIF) C, "
                        "VALIDE_CUENTA_NIIF_C(C.CUEN_COD) V WHERE V.NERROR <> 0"))
                  .toInt(),
              0)
        << "NIIF accounts that take no postings";
    // The VAT posted is the invoice's and the receivable is what the customer owes, in both books.
    for (const Factura &f : facturas) {
        // Sums credit minus debit of one invoice's voucher over accounts starting with the given
        // prefix. Accounts under 2408 hold the VAT, so that sum must equal f.iva.
        const QString porLibro = QStringLiteral("SELECT COALESCE(SUM(D.CODE_CREDITO - D.CODE_DEBITO), 0) "
                                                "FROM COMPROBANTE_ENCABEZADO E JOIN %1 D ON "
                                                "D.ENCO_CONSEC = E.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 31 AND "
                                                "E.ENCO_IDREF = %2 AND D.CUEN_COD STARTING "
                                                "WITH '%3'");
        for (const char *libro : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
            // The receivable account differs by book: 13050501 in NIIF and 130505 in the local
            // book.
            const QString cartera = QLatin1String(libro).endsWith(QLatin1String("NIIF"))
                                        ? QStringLiteral("13050501")
                                        : QStringLiteral("130505");
            EXPECT_EQ(Money::fromVariant(
                          valor(porLibro.arg(QLatin1String(libro)).arg(f.id).arg(QStringLiteral("2408")))),
                      f.iva)
                << f.id << libro;
            // The receivable is a debit, so the credit-minus-debit sum is negated before it is
            // compared with the total less all four withholdings.
            EXPECT_EQ(-Money::fromVariant(valor(porLibro.arg(QLatin1String(libro)).arg(f.id).arg(cartera))),
                      f.total - f.rtfte - f.rtiva - f.rtica - f.rtcree)
                << f.id << libro;
        }
    }
}

} // namespace
