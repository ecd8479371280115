#include "day_fixture.h"

using namespace kelvaro;

namespace {

// A day at the demo point, put into the database as the till and the return entry store it:
//   A  salesperson 1, FV: rice 2 x 5,000 (VAT 476), beans 9,975 (VAT 475), a bag 66 (consumption 66);
//      cash 20,041.
//   B  salesperson 1, FV: rice 5,000 (VAT 238) on a debit card; annulled afterwards.
//   C  salesperson 2, FV: bananas 0.75 x 13,300, rice 5,000 (VAT 238) and the same rice returned inside
//      the ticket; 100 withheld at source; 5,000 cash and 4,875 on credit.
//   D  salesperson 2, FC (the contingency prefix): beans 9,975 (VAT 475), cash.
//   E  salesperson 1, FV, the day before: rice 5,000.
// Returns of prefix DV: 000001 (salesperson 2) of invoice C, two lines: rice 5,000 (VAT 238) and beans
// 9,975 (VAT 475); 000002 annulled; 000003 (salesperson 1) of no invoice: half a kilo of bananas; 000004
// of the day before. The point's register moved 50,000 and 20,000 out in one transfer; another, annulled,
// moved 99,000.
class DayReportProcedures : public test::DayFixture
{
protected:
    void SetUp() override
    {
        DayFixture::SetUp();
        facturaC = factura({2,
                            "FV",
                            {{"10189", "0.75", "13300", "0"},
                             {"10001", "1", "5000", "238"},
                             {"10001", "-1", "5000", "-238"}},
                            {{1, "5000"}, {4, "4875"}},
                            "100"});
        factura(
            {1,
             "FV",
             {{"10001", "2", "5000", "476"}, {"10005", "1", "9975", "475"}, {"BOLSA", "1", "66", "0", "66"}},
             {{1, "20041"}}});
        anule(factura({1, "FV", {{"10001", "1", "5000", "238"}}, {{2, "5000"}}}));
        factura({2, "FC", {{"10005", "1", "9975", "475"}}, {{1, "9975"}}});
        factura({1, "FV", {{"10001", "1", "5000", "238"}}, {{1, "5000"}}, "0", hoy().addDays(-1)});

        devolucion(
            {1, "000001", 2, facturaC, {{"10001", "1", "5000", "238"}, {"10005", "1", "9975", "475"}}});
        devolucion({2, "000002", 1, facturaC, {{"10001", "1", "5000", "238"}}, "S"});
        devolucion({3, "000003", 1, 0, {{"10189", "0.5", "13300", "0"}}});
        devolucion({4, "000004", 1, 0, {{"10001", "1", "5000", "238"}}, "N", hoy().addDays(-1)});
        // A line whose taxes nobody filled in still counts as 0.
        sql(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_IVAMONTO = NULL, DVDE_CONSUMO = NULL "
                           "WHERE DEVT_ID = 3"));

        sql(QStringLiteral("INSERT INTO TRASLADOS_CAJA (TRCJ_ID, PREF_PRE, TRCJ_NUMERO, TRCJ_FECHA, CAJA_ID) "
                           "VALUES (7, 'TR', '000001', '2026-06-15', 1)"));
        sql(QStringLiteral(
            "INSERT INTO TRASLADOS_CAJA_DET (TRCJ_ID, TRCD_ITEM, TRCD_MONTO) VALUES (7, 1, 50000)"));
        sql(QStringLiteral(
            "INSERT INTO TRASLADOS_CAJA_DET (TRCJ_ID, TRCD_ITEM, TRCD_MONTO) VALUES (7, 2, 20000)"));
        sql(QStringLiteral("INSERT INTO TRASLADOS_CAJA (TRCJ_ID, PREF_PRE, TRCJ_NUMERO, TRCJ_FECHA, CAJA_ID, "
                           "TRCJ_ANULADO) VALUES (8, 'TR', '000002', '2026-06-15', 1, 'S')"));
        sql(QStringLiteral(
            "INSERT INTO TRASLADOS_CAJA_DET (TRCJ_ID, TRCD_ITEM, TRCD_MONTO) VALUES (8, 1, 99000)"));
    }

    // Every column of every row, read through the program's dataset; numbers as Money, the rest as text.
    std::vector<QVariantMap> filas(const QString &statement)
    {
        auto ds = consulta(statement);
        std::vector<QVariantMap> out;
        for (ds->first(); !ds->eof(); ds->next()) {
            QVariantMap row;
            for (const QString &c : ds->fieldNames())
                row.insert(c, ds->value(c));
            out.push_back(row);
        }
        return out;
    }

    static Money num(const QVariantMap &row, const char *column)
    {
        const QVariant value = row.value(QString::fromLatin1(column));
        EXPECT_FALSE(value.isNull()) << column << " is null";
        return Money::fromVariant(value);
    }

    qint64 facturaC = 0;
};

// The close by salesperson of FV: one row per salesperson, each with its own figures and the point's
// totals; the FC invoice, the day before, the annulled return and the annulled transfer stay out.
TEST_F(DayReportProcedures, CloseBySalespersonSumsEachSalespersonAndThePoint)
{
    const auto rows = filas(QStringLiteral("SELECT * FROM CIERRE_FACTURACION_VEND('2026-06-15', 1, 'FV')"));
    ASSERT_EQ(rows.size(), 2u);
    struct Esperado
    {
        const char *columna;
        const char *vendedor1;
        const char *vendedor2;
    };
    // Salesperson 1: ticket A, B annulled, return 000003 (no invoice: the point's own prefix FV).
    // Salesperson 2: ticket C and return 000001 of it.
    const std::vector<Esperado> esperados = {
        {"NROFAC", "1", "1"},
        {"NROITE", "3", "3"},
        {"NRODEV", "1", "2"},
        {"NROFACTANUL", "1", "0"},
        {"BASEFAC", "19024", "9975"}, // 9,524 + 9,500 + 0 | 9,975 + 4,762 - 4,762
        {"IVAFAC", "951", "0"},
        {"TOTALFAC", "20041", "9975"},
        {"BASEDEV", "6650", "14262"}, // | 4,762 + 9,500
        {"IVADEV", "0", "713"},
        {"TOTALDEV", "6650", "14975"},
        {"BASENETO", "12374", "-4287"},
        {"IVANETO", "951", "-713"},
        {"TOTALNETO", "13391", "-5000"},
        {"FORMAP1", "20041", "5000"},
        {"FORMAP2", "0", "0"}, // the debit card paid the annulled invoice
        {"FORMAP4", "0", "4875"},
        {"FORMAP15", "0", "0"},
        {"CARTERA", "0", "4875"},
        {"RETES", "0", "100"},
        {"IVANUL", "238", "0"},
        {"TOTALFACANUL", "5000", "0"},
    };
    EXPECT_EQ(rows[0].value(QStringLiteral("CODVEND")).toInt(), 1);
    EXPECT_EQ(rows[1].value(QStringLiteral("CODVEND")).toInt(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("NOMVEND")).toString(), QStringLiteral("VENDEDOR GENERAL"));
    for (const Esperado &e : esperados) {
        SCOPED_TRACE(e.columna);
        EXPECT_EQ(num(rows[0], e.columna), m(e.vendedor1));
        EXPECT_EQ(num(rows[1], e.columna), m(e.vendedor2));
        // The point's total, the same on both rows, is the salespeople's sum.
        const QByteArray total = QByteArray("T") + e.columna;
        for (const QVariantMap &row : rows)
            EXPECT_EQ(num(row, total.constData()), m(e.vendedor1) + m(e.vendedor2));
    }
    for (const QVariantMap &row : rows) {
        EXPECT_EQ(row.value(QStringLiteral("PUNTOVTA")).toString(), QStringLiteral("PUNTO DE VENTA 1"));
        EXPECT_EQ(num(row, "TRASLADO"), m("70000"));
        // No number comes back empty.
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.key() != QLatin1String("PUNTOVTA") && it.key() != QLatin1String("NOMVEND")) {
                EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
            }
        }
    }

    // The contingency prefix closes apart: D alone, and no return (000003 counts with the point's prefix).
    const auto fc = filas(QStringLiteral("SELECT * FROM CIERRE_FACTURACION_VEND('2026-06-15', 1, 'FC')"));
    ASSERT_EQ(fc.size(), 1u);
    EXPECT_EQ(fc[0].value(QStringLiteral("CODVEND")).toInt(), 2);
    EXPECT_EQ(num(fc[0], "TTOTALFAC"), m("9975"));
    EXPECT_EQ(num(fc[0], "TNRODEV"), m("0"));
    EXPECT_EQ(num(fc[0], "TTOTALNETO"), m("9975"));

    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM CIERRE_FACTURACION_VEND('2026-06-16', 1, 'FV')")).empty())
        << "a day without documents has no salesperson";
}

// The returns of the day: each stored line of the point's returns of the date, in return and line order,
// the annulled return and the day before left out; empty amounts come back as 0.
TEST_F(DayReportProcedures, DayReturnsListEveryReturnedLine)
{
    const auto rows = filas(QStringLiteral("SELECT * FROM DETALLE_DEVOLUCIONES_POS('2026-06-15', 1)"));
    struct Esperada
    {
        const char *numero;
        int item;
        const char *articulo, *descripcion, *cantidad, *precio, *iva, *total;
    };
    const std::vector<Esperada> esperadas = {
        {"000001", 1, "10001", "ARROZ LA ABUNDANCIA 500 G", "1", "5000", "238", "5000"},
        {"000001", 2, "10005", "FRIJOL AGUA CLARA 500 G", "1", "9975", "475", "9975"},
        {"000003", 1, "10189", "BANANO X KG", "0.5", "13300", "0", "6650"},
    };
    ASSERT_EQ(rows.size(), esperadas.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows[i];
        const Esperada &e = esperadas[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.value(QStringLiteral("PREF")).toString(), QStringLiteral("DV"));
        EXPECT_EQ(r.value(QStringLiteral("NUMERO")).toString(), QString::fromLatin1(e.numero));
        EXPECT_EQ(r.value(QStringLiteral("ITEM")).toInt(), e.item);
        EXPECT_EQ(r.value(QStringLiteral("ARTICULO")).toString(), QString::fromLatin1(e.articulo));
        EXPECT_EQ(r.value(QStringLiteral("ARTIDES")).toString(), QString::fromLatin1(e.descripcion));
        EXPECT_EQ(r.value(QStringLiteral("UNIDAD")).toString(), QStringLiteral("UND"));
        EXPECT_EQ(num(r, "CANT"), m(e.cantidad));
        EXPECT_EQ(num(r, "PRUNIT"), m(e.precio));
        EXPECT_EQ(num(r, "IVAMONTO"), m(e.iva));
        EXPECT_EQ(num(r, "TOTAL"), m(e.total));
    }
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM DETALLE_DEVOLUCIONES_POS('2026-06-15', 2)")).empty())
        << "another point has no returns";
}

// Sales by article: the standing invoices of the point and date, every prefix, summed by article; the
// rice returned inside ticket C nets its sale there, the annulled invoice and the day before stay out.
// The sums are the day's invoices.
TEST_F(DayReportProcedures, SalesByArticleNetTheReturnsInsideTickets)
{
    const auto rows = filas(QStringLiteral("SELECT * FROM RESUMEN_VENTAS_ARTICULO('2026-06-15', 1)"));
    struct Esperada
    {
        const char *articulo, *descripcion, *cantidad, *iva, *consumo, *total;
    };
    const std::vector<Esperada> esperadas = {
        {"10001", "ARROZ LA ABUNDANCIA 500 G", "2", "476", "0", "10000"},
        {"10005", "FRIJOL AGUA CLARA 500 G", "2", "950", "0", "19950"},
        {"10189", "BANANO X KG", "0.75", "0", "0", "9975"},
        {"BOLSA", "BOLSA PLASTICA", "1", "0", "66", "66"},
    };
    ASSERT_EQ(rows.size(), esperadas.size());
    Money suma;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantMap &r = rows[i];
        const Esperada &e = esperadas[i];
        SCOPED_TRACE(e.articulo);
        EXPECT_EQ(r.value(QStringLiteral("ARTICULO")).toString(), QString::fromLatin1(e.articulo));
        EXPECT_EQ(r.value(QStringLiteral("DESCRIPCION")).toString(), QString::fromLatin1(e.descripcion));
        EXPECT_EQ(num(r, "CANT"), m(e.cantidad));
        EXPECT_EQ(num(r, "IVA"), m(e.iva));
        EXPECT_EQ(num(r, "CONSUMO"), m(e.consumo));
        EXPECT_EQ(num(r, "TOTAL"), m(e.total));
        suma += num(r, "TOTAL");
    }
    const Money facturas = Money::fromVariant(valor(
        QStringLiteral("SELECT SUM(FACT_TOTAL) FROM FACTURAS WHERE PTVT_ID = 1 AND FACT_FECHA = '2026-06-15' "
                       "AND FACT_ANULADO = 'N'")));
    EXPECT_EQ(suma, facturas);
    EXPECT_EQ(suma, m("39991"));
}

} // namespace
