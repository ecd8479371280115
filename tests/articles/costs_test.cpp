// Average, last, negotiated and NIIF costs from the purchase movements, and the profit of a line.
#include "articles_fixture.h"

namespace {

// Article K1 is bought twice and returned once in warehouse 01, with a box CAJA of 12 base units
// at price factor 12. Every case reads these same movements at a different date.
class Costs : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        articulo(QStringLiteral("K1"));
        unidad("K1", "CAJA", 12, 12);
        // 30 units on 10 January at local cost 100, NIIF 95 and negotiated 90, then 10 units on 10
        // February at 130 with no NIIF cost and a negotiated 120.
        compra("2026-01-10", "30", "100", "95", "90");
        compra("2026-02-10", "10", "130", "NULL", "120");
        // A sale does not price the article; a purchase return does, at what it cost.
        sql("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, MVAR_FECHA, "
            "MVAR_CANT, "
            "MVAR_COSTO) VALUES (31, 1, 'K1', '01', '2026-02-11', -4, 999)");
        // A return of 5 units at 130 with neither NIIF nor negotiated cost. It lowers the local
        // average from 20 February on.
        compra("2026-02-20", "-5", "130", "NULL", "NULL");
    }

    // Inserts a document type 21 row flagged as a purchase. The costs are SQL text, so "NULL"
    // leaves that cost empty.
    void compra(const char *fecha, const char *cantidad, const char *costo, const char *niif, const char *neg)
    {
        sql(QStringLiteral(
                "INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, MVAR_FECHA, "
                "MVAR_CANT, MVAR_COMPRA, MVAR_COSTO, MVAR_COSTONIIF, MVAR_COSTONEG) VALUES (21, 1, 'K1', "
                "'01', '%1', %2, 'S', %3, %4, %5)")
                .arg(QLatin1String(fecha), QLatin1String(cantidad), QLatin1String(costo), QLatin1String(niif),
                     QLatin1String(neg)));
    }
};

// Averages weigh each priced row by its quantity. On 15 February (30×100 + 10×130) / 40 = 107.5,
// and a box is 107.5×12 = 1290. On 1 March the return takes 5×130 off: 3650 / 35 = 104.2857. The
// NIIF average takes 130 for the second purchase: (30×95 + 10×130) / 40 = 103.75. The negotiated
// one is (30×90 + 10×120) / 40 = 97.5, and a box is 1170.
TEST_F(Costs, EachFlavourPerUnitAndBox)
{
    enum Servicio { Promedio, PromedioNiif, PromedioNeg, Ultimo, UltimoNiif, UltimoNeg };
    struct Case
    {
        const char *name;
        Servicio servicio;
        const char *unidad;
        QDate fecha;
        const char *costo;
    } cases[] = {
        {"average of the first purchase", Promedio, "UND", QDate(2026, 1, 31), "100"},
        {"average of two purchases", Promedio, "UND", QDate(2026, 2, 15), "107.5"},
        {"average of a box", Promedio, "CAJA", QDate(2026, 2, 15), "1290"},
        {"a return counts against the average", Promedio, "UND", QDate(2026, 3, 1), "104.2857"},
        {"nothing bought yet", Promedio, "UND", QDate(2026, 1, 1), "0"},
        {"NIIF average, the local cost where none was kept", PromedioNiif, "UND", QDate(2026, 2, 15),
         "103.75"},
        {"negotiated average of a box", PromedioNeg, "CAJA", QDate(2026, 2, 15), "1170"},
        {"last purchase", Ultimo, "UND", QDate(2026, 3, 1), "130"},
        {"last purchase at an earlier date", Ultimo, "CAJA", QDate(2026, 1, 31), "1200"},
        {"NIIF last", UltimoNiif, "UND", QDate(2026, 1, 31), "95"},
        {"negotiated last of a box", UltimoNeg, "CAJA", QDate(2026, 3, 1), "1440"},
        {"empty unit", Promedio, "", QDate(2026, 3, 1), "0"},
        {"empty unit, negotiated", UltimoNeg, "", QDate(2026, 3, 1), "0"},
        {"unknown unit is the base unit", Ultimo, "PACA", QDate(2026, 3, 1), "130"},
    };
    // The sale of −4 at 999 on 11 February is left out of every figure; counting it would move
    // each average after that date.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString k = QStringLiteral("K1");
        const QString u = QLatin1String(c.unidad);
        kelvaro::Money costo;
        switch (c.servicio) {
        case Promedio:
            costo = articulos->costo_promedio(k, u, c.fecha);
            break;
        case PromedioNiif:
            costo = articulos->costo_promedio_niif(k, u, c.fecha);
            break;
        case PromedioNeg:
            costo = articulos->costo_promedio_neg(k, u, c.fecha);
            break;
        // The last-cost cases work out as follows. On 1 March it is 130. Before the second
        // purchase a box is 100×12 = 1200 and the NIIF cost is 95. The negotiated box on 1 March
        // is 120×12 = 1440. An empty unit gives 0, and an unknown unit such as PACA takes factor
        // 1.
        case Ultimo:
            costo = articulos->ultimo_costo(k, u, c.fecha);
            break;
        case UltimoNiif:
            costo = articulos->ultimo_costo_niif(k, u, c.fecha);
            break;
        case UltimoNeg:
            costo = articulos->ultimo_costo_neg(k, u, c.fecha);
            break;
        }
        EXPECT_EQ(costo, m(c.costo));
    }
    // An empty article code also answers zero.
    EXPECT_EQ(articulos->costo_promedio(QString(), QStringLiteral("UND"), QDate(2026, 3, 1)), m("0"));
}

TEST_F(Costs, NegotiatedCostOfABoxOfTwelve)
{
    articulo(QStringLiteral("N1"));
    unidad("N1", "CAJA", 12, 12);
    sql("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, MVAR_FECHA, "
        "MVAR_CANT, "
        "MVAR_COMPRA, MVAR_COSTO, MVAR_COSTONEG) VALUES (21, 2, 'N1', '01', '2026-03-01', 24, 'S', 110, "
        "100)");
    // The negotiated 100 is used, not the local 110: 100 × 12 = 1200 for the box.
    EXPECT_EQ(articulos->costo_promedio_neg(QStringLiteral("N1"), QStringLiteral("CAJA"), QDate(2026, 3, 14)),
              m("1200"));
}

TEST_F(Costs, ProfitOfTheLine)
{
    articulo(QStringLiteral("U1"));
    sql("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, MVAR_FECHA, "
        "MVAR_CANT, "
        "MVAR_COMPRA, MVAR_COSTO) VALUES (21, 3, 'U1', '01', '2026-03-01', 10, 'S', 1000)");
    // Profit is quantity × (price − cost): 2 × (1500 − 1190) = 620, 2 × (1500 − 1000) = 1000
    // without VAT, and 3 × (900 − 1000) = −300 at a loss.
    struct Case
    {
        const char *name;
        const char *con_iva, *cantidad, *precio;
        const char *costo, *utilidad;
    } cases[] = {
        {"prices with VAT: the cost with VAT", "S", "2", "1500", "1190", "620"},
        {"prices without VAT", "N", "2", "1500", "1000", "1000"},
        {"no quantity: no profit, the cost still written", "S", "0", "1500", "1190", "0"},
        {"selling at a loss", "N", "3", "900", "1000", "-300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at −1, so a case only passes if the service writes each of them.
        kelvaro::Money costo = m("-1"), utilidad = m("-1");
        articulos->utilidad_doc(QStringLiteral("U1"), QStringLiteral("UND"), QDate(2026, 3, 14),
                                m(c.cantidad), m(c.precio), costo, utilidad, QLatin1String(c.con_iva));
        EXPECT_EQ(costo, m(c.costo));
        EXPECT_EQ(utilidad, m(c.utilidad));
    }
}

} // namespace
