// Units and factors, batches, and the stock check of a document line, over movements the tests insert.
#include "articles_fixture.h"

namespace {

// Fixed check date used by every test, so the date-bounded results never depend on the day the
// tests run. In the stock check it is also the day of each article's second movement.
const QDate kHoy(2026, 3, 14);

// Fixture shared by the stock tests. It adds group G1 with subgroup S1 (SUBG_VALEX 'S') and S2
// ('N'), and brand M1 ('S') and M2 ('N'). The brand and subgroup policy cases of the stock check
// rely on these flags.
class Stock : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        sql("INSERT INTO GRUPO (GRUP_COD, GRUP_NOM) VALUES ('G1', 'ABARROTES')");
        sql("INSERT INTO SUBGRUPO (GRUP_COD, SUBG_COD, SUBG_NOM, SUBG_VALEX) VALUES ('G1', 'S1', 'GRANOS', "
            "'S')");
        sql("INSERT INTO SUBGRUPO (GRUP_COD, SUBG_COD, SUBG_NOM, SUBG_VALEX) VALUES ('G1', 'S2', 'LIBRES', "
            "'N')");
        sql("INSERT INTO MARCAS (MARC_COD, MARC_NOM, MARC_VALEX) VALUES ('M1', 'VALIDADA', 'S')");
        sql("INSERT INTO MARCAS (MARC_COD, MARC_NOM, MARC_VALEX) VALUES ('M2', 'LIBRE', 'N')");
    }

    // Writes user CAJERO's row for the given module with 'S' or 'N' in the last column. UPDATE OR
    // INSERT lets the stock-check loop flip the same row case after case instead of adding
    // duplicates.
    void derecho_existencias(const QString &modulo_, bool si)
    {
        sql(QStringLiteral("UPDATE OR INSERT INTO ACCESO_USUARIO VALUES ('CAJERO', '%1', 4, '%2')")
                .arg(modulo_, si ? QStringLiteral("S") : QStringLiteral("N")));
    }
};

TEST_F(Stock, UnitsAndFactors)
{
    articulo(QStringLiteral("U1"));
    // PACA is given different quantity and price factors (24 and 23). Its position in the unit
    // list shows the list is ordered by the quantity factor, 12 before 24.
    unidad("U1", "PACA", 24, 23);
    unidad("U1", "CAJA", 12, 12);
    // BULTO is inactive. The test expects it to be left out of the unit list and rejected by
    // valide_unidad, yet factor_unidad still answers its factor of 50.
    sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_ACTIVA) "
        "VALUES ('U1', 'BULTO', 50, 50, 'N')");
    // U0 has an empty main unit, so valide_unidad has nothing to fall back to and the expected
    // result for it is an empty unit.
    sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD) VALUES ('U0', 'SIN UNIDAD', '')");

    // The list starts with a leftover entry to prove lista_unidades replaces the list rather than
    // appending to it.
    QStringList unidades{QStringLiteral("stale")};
    articulos->lista_unidades(QStringLiteral("U1"), unidades);
    EXPECT_EQ(unidades, (QStringList{"UND", "CAJA", "PACA"}))
        << "main unit first, then by size, inactive left out";
    // An unknown article must also clear the list, not leave the previous three units in it.
    articulos->lista_unidades(QStringLiteral("ZZ"), unidades);
    EXPECT_TRUE(unidades.isEmpty());

    struct Factor
    {
        const char *codigo, *unidad, *factor;
    } factores[] = {{"U1", "UND", "1"}, {"U1", "CAJA", "12"}, {"U1", "BULTO", "50"}, {"U1", "KILO", "1"},
                    {"U1", "", "1"},    {"", "CAJA", "1"},    {"ZZ", "CAJA", "1"}};
    // The main unit, an unknown unit (KILO), an empty unit, an empty article and an unknown
    // article all give factor 1. Only CAJA (12) and the inactive BULTO (50) give their stored
    // factor.
    for (const Factor &f : factores)
        EXPECT_EQ(articulos->factor_unidad(QLatin1String(f.codigo), QLatin1String(f.unidad)), m(f.factor))
            << f.codigo << " " << f.unidad;

    struct Unidad
    {
        const char *codigo, *antes, *despues;
    } unidadesLinea[] = {{"U1", "CAJA", "CAJA"}, {"U1", "caja", "UND"}, {"U1", "BOLSA", "UND"},
                         {"U1", "BULTO", "UND"}, {"U1", "", ""},        {"U0", "CAJA", ""},
                         {"", "CAJA", "CAJA"}};
    // valide_unidad matches case-sensitively. "caja" and unknown or inactive units are replaced by
    // the main unit UND. An empty unit stays empty, and with an empty article the unit is left as
    // given.
    for (const Unidad &u : unidadesLinea) {
        QString unidad = QLatin1String(u.antes);
        articulos->valide_unidad(QLatin1String(u.codigo), unidad);
        EXPECT_EQ(unidad, QLatin1String(u.despues)) << u.codigo << " " << u.antes;
    }
}

TEST_F(Stock, WeightAndVolumeOfTheLine)
{
    // W1 stores weight 500 and dimensions 10, 20 and 5. The expected results count each base unit
    // as 0.5 of weight and 1 of volume, that is 500 and 10*20*5 = 1000 each divided by 1000.
    articulo(QStringLiteral("W1"), QStringLiteral("ARTI_PESO, ARTI_ANCHO, ARTI_LARGO, ARTI_ALTO"),
             QStringLiteral("500, 10, 20, 5"));
    // With CAJA worth 12 units, 3 boxes are 36 units, giving 36*0.5 = 18 of weight and 36*1 = 36
    // of volume. 1.5 UND give 0.75 and 1.5.
    unidad("W1", "CAJA", 12, 12);
    // NULL weight and width on W2 must give 0 for both results, as must the unknown article ZZ.
    articulo(QStringLiteral("W2"), QStringLiteral("ARTI_PESO, ARTI_ANCHO"), QStringLiteral("NULL, NULL"));
    struct Case
    {
        const char *codigo, *unidad, *cantidad;
        double peso, volumen;
    } cases[] = {{"W1", "CAJA", "3", 18.0, 36.0},
                 {"W1", "UND", "1.5", 0.75, 1.5},
                 {"W2", "UND", "4", 0, 0},
                 {"ZZ", "UND", "4", 0, 0}};
    for (const Case &c : cases) {
        // Both outputs start at -1, so the zero cases prove the method writes them instead of
        // leaving them untouched.
        double peso = -1, volumen = -1;
        articulos->peso_y_volumen(QLatin1String(c.codigo), QLatin1String(c.unidad), m(c.cantidad), peso,
                                  volumen);
        EXPECT_DOUBLE_EQ(peso, c.peso) << c.codigo << " " << c.unidad;
        EXPECT_DOUBLE_EQ(volumen, c.volumen) << c.codigo << " " << c.unidad;
    }
}

// C1 is kept by batch (ARTI_EXIST 'L'). In warehouse 01, L1 holds 30 and expires 2026/12/01, while
// L2 holds 10-4 = 6 and expires 2026/06/01. Warehouse 02 holds 5 more of L2. D1 is kept by batch
// but has no movements at all.
class Batches : public Stock
{
protected:
    void SetUp() override
    {
        Stock::SetUp();
        articulo(QStringLiteral("C1"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'L'"));
        unidad("C1", "CAJA", 12, 12);
        movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 1, 10), "30", QStringLiteral("L1"),
                   QDate(2026, 12, 1));
        movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 2, 10), "10", QStringLiteral("L2"),
                   QDate(2026, 6, 1));
        movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 2, 11), "-4",
                   QStringLiteral("L2"));
        movimiento(QStringLiteral("C1"), QStringLiteral("02"), QDate(2026, 2, 11), "5", QStringLiteral("L2"));
        articulo(QStringLiteral("D1"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'L'"));
    }
};

// seleccione_lote picks the batch for the line and may lower the quantity. 1 box (12 units) fits
// only in L1 (30). 4 units fit in both, so L2 wins by earlier expiry. 3 boxes (36) fit in neither,
// so the largest batch L1 is chosen and the quantity drops to 30/12 = 2.5.
TEST_F(Batches, ChoiceOfBatchForTheLineQuantity)
{
    struct Case
    {
        const char *name;
        const char *codigo, *unidad, *cantidad;
        QString lote;
        const char *cantidadFinal;
        QString warning;
    } cases[] = {
        {"only the big batch holds a box", "C1", "CAJA", "1", "L1", "1", ""},
        {"both hold it: the first to expire", "C1", "UND", "4", "L2", "4", ""},
        {"none holds it: the largest and what it holds", "C1", "CAJA", "3", "L1", "2.5",
         "La existencia de cualquier lote de C1 es insuficiente. Se suguiere la cantidad máxima disponible."},
        {"no batch at all", "D1", "UND", "2", "", "0", "No hay ningún lote para ese artículo."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        limpie();
        kelvaro::Money cantidad = m(c.cantidad);
        // The batch starts non-empty so the D1 case shows an empty answer is written, together
        // with quantity 0.
        QString lote = QStringLiteral("previo");
        articulos->seleccione_lote(QLatin1String(c.codigo), QStringLiteral("01"), cantidad,
                                   QLatin1String(c.unidad), lote);
        EXPECT_EQ(lote, c.lote);
        EXPECT_EQ(cantidad, m(c.cantidadFinal));
        EXPECT_EQ(advertencia(), c.warning);
    }
}

TEST_F(Batches, BalancesFollowTheMovements)
{
    // L2 in warehouse 01 is 10-4 = 6.
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("L2")),
              m("6"));
    // With no warehouse the balance sums every warehouse: 6 in 01 plus 5 in 02 gives 11.
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QString(), QStringLiteral("L2")), m("11"));
    // Every C1 movement carries a batch, so asking for an empty batch gives 0.
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QStringLiteral("01"), QString()), m("0"));
    QStringList lotes, textos;
    // For 10 units only L1 (30) covers the quantity, so it comes first. The texts show the
    // remaining balance (L2: 6), not the received 10.
    articulos->lista_lotesv(QStringLiteral("C1"), QStringLiteral("01"), m("10"), lotes, textos);
    EXPECT_EQ(lotes, (QStringList{"L1", "L2"})) << "the batch that covers the quantity first";
    EXPECT_EQ(textos, (QStringList{"L1 V:2026/12/01 Cnt:30", "L2 V:2026/06/01 Cnt:6"}));
    articulos->lista_lotes(QStringLiteral("C1"), QStringLiteral("01"), m("1"), lotes);
    EXPECT_EQ(lotes, (QStringList{"L2", "L1"})) << "both cover it: first to expire first";

    // A sale that empties L1, then its annulment.
    sql("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_CONS, MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, "
        "MVAR_FECHA, "
        "MVAR_CANT, MVAR_LOTE) VALUES (900, 31, 7, 'C1', '01', '2026-03-01', -30, 'L1')");
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("L1")),
              m("0"));
    articulos->lista_lotes(QStringLiteral("C1"), QStringLiteral("01"), m("1"), lotes);
    // At 0, L1 is dropped from the list entirely, not listed last.
    EXPECT_EQ(lotes, QStringList{"L2"}) << "an empty batch is not offered";
    // Balances are read from the movements each time. Shrinking the sale to -20 leaves 30-20 = 10,
    // and deleting it restores 30.
    sql("UPDATE MOVIMIENTO_ARTICULO SET MVAR_CANT = -20 WHERE MVAR_CONS = 900");
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("L1")),
              m("10"));
    sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 31 AND MVAR_IDREF = 7");
    EXPECT_EQ(articulos->saldo_lote(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("L1")),
              m("30"));

    // Warehouse 01 is expected to keep batches. Warehouse 02 is not, even though it holds an L2
    // movement, and an unknown warehouse is not either.
    EXPECT_TRUE(articulos->bodega_lote(QStringLiteral("01")));
    EXPECT_FALSE(articulos->bodega_lote(QStringLiteral("02")));
    EXPECT_FALSE(articulos->bodega_lote(QStringLiteral("ZZ")));
}

TEST_F(Batches, WarnsWhenAnotherBatchExpiresFirst)
{
    // Three more batches in 01. SINFECHA has no expiry. NUEVO is received on 2026/03/20, after
    // kHoy, and expires 2026/04/01. MISMODIA expires on the same day as L2.
    movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 1, 5), "3",
               QStringLiteral("SINFECHA"));
    movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 3, 20), "8", QStringLiteral("NUEVO"),
               QDate(2026, 4, 1));
    movimiento(QStringLiteral("C1"), QStringLiteral("01"), QDate(2026, 1, 12), "2",
               QStringLiteral("MISMODIA"), QDate(2026, 6, 1));
    // sigue is the expected return: false when another batch with stock expires before the chosen
    // one, and then exactly one message box is expected.
    struct Case
    {
        const char *name;
        const char *codigo, *lote;
        QDate fecha;
        bool sigue;
        QString box;
    } cases[] = {
        {"a later batch while an earlier one has stock", "C1", "L1", kHoy, false,
         "El lote L2 del artículo C1 en la bodega 01 se vence antes (2026/06/01) que el lote "
         "seleccionado:L1"},
        {"the first to expire", "C1", "L2", kHoy, true, ""},
        {"another expiring the same day", "C1", "MISMODIA", kHoy, true, ""},
        {"a batch without expiry never warns", "C1", "SINFECHA", kHoy, true, ""},
        {"a batch received after the date does not count", "C1", "L2", QDate(2026, 3, 25), false,
         "El lote NUEVO del artículo C1 en la bodega 01 se vence antes (2026/04/01) que el lote "
         "seleccionado:L2"},
        {"article not kept by batches", "U9", "L1", kHoy, true, ""},
    };
    // U9 is created here, before the loop, so the last case checks an existing article that is not
    // kept by batch rather than a missing one.
    articulo(QStringLiteral("U9"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(articulos->alerta_vencimiento_lote(QLatin1String(c.codigo), QStringLiteral("01"), c.fecha,
                                                     QLatin1String(c.lote)),
                  c.sigue);
        EXPECT_EQ(mensajes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
}

// The stock check: every action, with and without the right to see stock, reservations and minimum.
TEST_F(Stock, CheckAnswersByTheConfiguredActions)
{
    // B1 belongs to G1/S1 and brand M1, all checked for stock, with minimum 8 and CAJA worth 12.
    // BM sits in brand M2 and subgroup S2, neither checked. BN, BT and BE are expected to skip the
    // check, while BZ with a NULL assembly flag is still checked.
    articulo(QStringLiteral("B1"), QStringLiteral("GRUP_COD, SUBG_COD, MARC_COD, ARTI_MIN"),
             QStringLiteral("'G1', 'S1', 'M1', 8"));
    unidad("B1", "CAJA", 12, 12);
    articulo(QStringLiteral("BN"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'N'"));
    articulo(QStringLiteral("BT"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'T'"));
    articulo(QStringLiteral("BE"), QStringLiteral("ARTI_ENSAMBLE"), QStringLiteral("'S'"));
    articulo(QStringLiteral("BM"), QStringLiteral("MARC_COD, GRUP_COD, SUBG_COD"),
             QStringLiteral("'M2', 'G1', 'S2'"));
    articulo(QStringLiteral("BZ"), QStringLiteral("ARTI_ENSAMBLE"), QStringLiteral("NULL"));

    const QString corta = QStringLiteral("la existencia del artículo B1 es insuficiente en la bodega 01");
    const QString reservada = QStringLiteral("La existencia del artículo B1 está reservada.");
    const QString nunca = QStringLiteral("El artículo nunca ha tenido existencia en la bodega.");
    const QString minimo = QStringLiteral("La existencia quedará bajo el mínimo.");
    // accion and accionReserva are the two configured actions, and derecho grants the stock right.
    // result is the expected return: true lets the line go on, false refuses it. Messages land in
    // boxes (dialogs) or in warning (the status line).
    struct Case
    {
        const char *name;
        QString accion, accionReserva, avisaMinimo = "NO", politica = "NO";
        bool derecho = false;
        const char *codigo = "B1";
        const char *existencia = "3"; // base units in warehouse 01; null = never moved there
        const char *reservado = "0";
        const char *cantidad = "5";
        const char *unidad = "UND";
        bool con_reservas = false;
        bool result = true;
        QStringList boxes;
        QString warning;
        QString modulo = "FACTURACION";
        QDate fecha = kHoy;
    };
    // clang-format off
    const Case cases[] = {
        {"warn, with right: amounts on the status line",
         "AVISAR", "", "NO", "NO", true, "B1", "3", "0", "5", "UND", false, true, {}, corta + ". Disponible: 3.00 Mov:5.00"},
        {"warn, without right: no amounts",
         "AVISAR", "", "NO", "NO", false, "B1", "3", "0", "5", "UND", false, true, {}, corta},
        {"warn ends the check before the reservations",
         "AVISAR", "PROHIBIR", "NO", "NO", false, "B1", "3", "2", "5", "UND", true, true, {}, corta},
        {"warn in a box, with right",
         "AVISARG", "", "NO", "NO", true, "B1", "3", "0", "5", "UND", false, true, {corta + "\nDisponible: 3.00 Mov:5.00"}, ""},
        {"warn in a box, without right",
         "AVISARG", "", "NO", "NO", false, "B1", "3", "0", "5", "UND", false, true, {corta}, ""},
        {"forbid, with right",
         "PROHIBIR", "", "NO", "NO", true, "B1", "3", "0", "5", "UND", false, false, {corta + "\nDisponible: 3.00 Mov:5.00"}, ""},
        {"forbid, without right: the text ends at the warehouse",
         "PROHIBIR", "", "NO", "NO", false, "B1", "3", "0", "5", "UND", false, false, {corta}, ""},
        {"amounts grouped by thousands",
         "AVISAR", "", "NO", "NO", true, "B1", "1234.5", "0", "2000", "UND", false, true, {}, corta + ". Disponible: 1,234.50 Mov:2,000.00"},
        {"the right of a receivables window is the inventory one",
         "AVISAR", "", "NO", "NO", true, "B1", "3", "0", "5", "UND", false, true, {}, corta + ". Disponible: 3.00 Mov:5.00", "CARTERA"},
        {"enough stock",
         "PROHIBIR", "", "NO", "NO", false, "B1", "10", "0", "5", "UND", false, true, {}, ""},
        {"stock compared in the line's unit",
         "PROHIBIR", "", "NO", "NO", false, "B1", "30", "0", "3", "CAJA", false, false, {corta}, ""},
        {"other action goes on",
         "", "", "NO", "NO", false, "B1", "3", "0", "5", "UND", false, true, {}, ""},
        {"reserved, warn with right",
         "", "AVISAR", "NO", "NO", true, "B1", "10", "8", "5", "UND", true, true, {}, reservada + " Disponible: 2.00"},
        {"reserved, warn without right",
         "", "AVISAR", "NO", "NO", false, "B1", "10", "8", "5", "UND", true, true, {}, reservada},
        {"reserved, forbid with right",
         "", "PROHIBIR", "NO", "NO", true, "B1", "10", "8", "5", "UND", true, false, {reservada + "\nDisponible: 2.00"}, ""},
        {"reserved, forbid without right",
         "", "PROHIBIR", "NO", "NO", false, "B1", "10", "8", "5", "UND", true, false, {reservada}, ""},
        {"reservations not asked for",
         "", "PROHIBIR", "NO", "NO", false, "B1", "10", "8", "5", "UND", false, true, {}, ""},
        {"available covers it",
         "PROHIBIR", "PROHIBIR", "NO", "NO", false, "B1", "10", "4", "5", "UND", true, true, {}, ""},
        {"under the minimum",
         "PROHIBIR", "", "SI", "NO", false, "B1", "10", "0", "5", "UND", false, true, {}, minimo},
        {"above the minimum",
         "PROHIBIR", "", "SI", "NO", false, "B1", "10", "0", "1", "UND", false, true, {}, ""},
        {"minimum warning off",
         "PROHIBIR", "", "NO", "NO", false, "B1", "10", "0", "5", "UND", false, true, {}, ""},
        {"minimum in base units against boxes: 5 boxes left are 60 units",
         "PROHIBIR", "", "SI", "NO", false, "B1", "120", "0", "5", "CAJA", false, true, {}, ""},
        {"never had stock, forbid: refused with one box",
         "PROHIBIR", "", "NO", "NO", true, "B1", nullptr, "0", "5", "UND", false, false, {nunca}, ""},
        {"never had stock, warn: the box alone",
         "AVISAR", "", "NO", "NO", true, "B1", nullptr, "0", "5", "UND", false, true, {nunca}, ""},
        {"never had stock, other action: the reservation test still runs",
         "", "PROHIBIR", "NO", "NO", false, "B1", nullptr, "0", "5", "UND", true, false, {nunca, reservada}, ""},
        {"before its first movement the article never had stock",
         "PROHIBIR", "", "NO", "NO", false, "B1", "10", "0", "5", "UND", false, false, {nunca}, "", "FACTURACION", QDate(2026, 1, 1)},
        {"a movement after the date does not count",
         "PROHIBIR", "", "NO", "NO", false, "B1", "10", "0", "50", "UND", false, true, {}, "", "FACTURACION", QDate(2026, 3, 13)},
        {"no stock control",
         "PROHIBIR", "", "NO", "NO", false, "BN", nullptr, "0", "5", "UND", false, true, {}, ""},
        {"stock held by third parties",
         "PROHIBIR", "", "NO", "NO", false, "BT", nullptr, "0", "5", "UND", false, true, {}, ""},
        {"assembled when issued",
         "PROHIBIR", "", "NO", "NO", false, "BE", nullptr, "0", "5", "UND", false, true, {}, ""},
        {"assembly flag never set is checked",
         "PROHIBIR", "", "NO", "NO", false, "BZ", nullptr, "0", "5", "UND", false, false, {nunca}, ""},
        {"brand policy, brand not checked",
         "PROHIBIR", "", "NO", "MARCA", false, "BM", nullptr, "0", "5", "UND", false, true, {}, ""},
        {"brand policy, brand checked",
         "PROHIBIR", "", "NO", "MARCA", false, "B1", "3", "0", "5", "UND", false, false, {corta}, ""},
        {"subgroup policy, subgroup not checked",
         "PROHIBIR", "", "NO", "SUBGRUPO", false, "BM", nullptr, "0", "5", "UND", false, true, {}, ""},
        {"subgroup policy, subgroup checked",
         "PROHIBIR", "", "NO", "SUBGRUPO", false, "B1", "3", "0", "5", "UND", false, false, {corta}, ""},
    };
    // clang-format on
    const QString existencias = QStringLiteral("EXISTENCIAS");
    // Worked cases: stock 3 against 5 is short. 30 units against 3 boxes (36) is short. With 10 in
    // stock and 8 reserved, 2 are available for 5, but 4 reserved leaves 6, which covers it. 10-5
    // = 5 falls under the minimum of 8, while 10-1 = 9 does not. 120-60 = 60 stays above it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        limpie();
        // Each of the four settings is rewritten on every case, so no case inherits the action or
        // policy of the one before.
        setting(QStringLiteral("INVENTARIO"), existencias,
                QStringLiteral("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE"), c.accion);
        setting(QStringLiteral("INVENTARIO"), existencias,
                QStringLiteral("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA"), c.accionReserva);
        setting(QStringLiteral("INVENTARIO"), existencias, QStringLiteral("AVISAR SI EXISTENCIA BAJO MINIMO"),
                c.avisaMinimo);
        setting(
            QStringLiteral("INVENTARIO"), existencias,
            QStringLiteral("PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE "
                           "INVENTARIO"),
            c.politica);
        // For CARTERA the right is written under INVENTARIO. That case still shows the amounts, so
        // a receivables window reads the inventory right.
        modulo->modulo = c.modulo;
        derecho_existencias(c.modulo == QLatin1String("CARTERA") ? QStringLiteral("INVENTARIO") : c.modulo,
                            c.derecho);
        // Movements and reservations are wiped on each case because the article, the stock and the
        // reservation change from case to case.
        sql("DELETE FROM MOVIMIENTO_ARTICULO");
        sql("DELETE FROM MOVIMIENTO_RESERVA");
        const QString codigo = QLatin1String(c.codigo);
        // Stock reaches its total in two movements, the second one on the day of the check.
        if (c.existencia) {
            // For an existence of 3 this writes +100 on 2026/01/02 and -97 on kHoy. A check dated
            // 2026/03/13 therefore sees 100, and one dated 2026/01/01 sees no movement at all,
            // which the test expects to answer "never had stock".
            movimiento(codigo, QStringLiteral("01"), QDate(2026, 1, 2), "100");
            movimiento(codigo, QStringLiteral("01"), kHoy,
                       QByteArray((m(c.existencia) - m("100")).toPlainString().toLatin1()).constData());
        }
        // 500 units in warehouse 02 are always present. The cases without stock in 01 still report
        // "never had stock", which shows the check counts only the line's warehouse.
        movimiento(codigo, QStringLiteral("02"), QDate(2026, 1, 2), "500");
        // The reservation row is inserted even for 0. It sits in warehouse 01 on 2026/03/01,
        // before kHoy.
        sql(QStringLiteral(
                "INSERT INTO MOVIMIENTO_RESERVA (MVRE_TIPODOC, MVRE_IDREF, ARTI_COD, BODE_COD, MVRE_FECHA, "
                "MVRE_CANT) VALUES (17, 1, '%1', '01', '2026-03-01', %2)")
                .arg(codigo, QLatin1String(c.reservado)));
        EXPECT_EQ(articulos->existencia_insuficiente(codigo, QStringLiteral("01"), c.fecha, m(c.cantidad),
                                                     QLatin1String(c.unidad), c.con_reservas),
                  c.result);
        EXPECT_EQ(mensajes(), c.boxes);
        EXPECT_EQ(advertencia(), c.warning);
    }
    // With an empty warehouse the check answers true even with reservations asked for.
    EXPECT_TRUE(articulos->existencia_insuficiente(QStringLiteral("B1"), QString(), kHoy, m("5"),
                                                   QStringLiteral("UND"), true))
        << "no warehouse, no check";
}

TEST_F(Stock, AvailableStockMaximumAndMovements)
{
    // B1 has maximum 20 and CAJA worth 12. B2 is in group G2 with no subgroup and is assembled.
    articulo(QStringLiteral("B1"), QStringLiteral("GRUP_COD, SUBG_COD, ARTI_MAX"),
             QStringLiteral("'G1', 'S1', 20"));
    unidad("B1", "CAJA", 12, 12);
    articulo(QStringLiteral("B2"), QStringLiteral("GRUP_COD, ARTI_ENSAMBLE"), QStringLiteral("'G2', 'S'"));
    EXPECT_FALSE(articulos->tiene_movimiento(QStringLiteral("B1")));
    // The balance in 01 is 30 from 2026/01/02 until 2026/03/01, and -6 afterwards.
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 1, 2), "30");
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 3, 1), "-36");
    EXPECT_TRUE(articulos->tiene_movimiento(QStringLiteral("B1")));

    // On 2026/02/01 the 30 units are 30/12 = 2.5 boxes.
    EXPECT_EQ(articulos->existencia_disponible(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 2, 1),
                                               QStringLiteral("CAJA")),
              m("2.5"));
    EXPECT_EQ(articulos->existencia_disponible(QStringLiteral("B1"), QStringLiteral("01"), kHoy,
                                               QStringLiteral("UND")),
              m("0"))
        << "negative stock counts as none";
    // Warehouse 02 has no movements: the result is 0 and the only box expected across the three
    // calls is "never had stock".
    EXPECT_EQ(articulos->existencia_disponible(QStringLiteral("B1"), QStringLiteral("02"), kHoy,
                                               QStringLiteral("UND")),
              m("0"));
    EXPECT_EQ(mensajes(), QStringList{"El artículo nunca ha tenido existencia en la bodega."});

    // Maximum 20: the stock of 30 at February plus 4 goes 14 above it; today's stock is -6.
    EXPECT_EQ(
        articulos->maximo_articulo(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 2, 1), m("4")),
        m("14"));
    EXPECT_EQ(mensajes(),
              QStringList{"El artículo B1 quedará por encima del máximo recomendado en 14 unidades."});
    // On kHoy the stock is -6, and -6+4 = -2 stays under 20, so nothing is over and no new box is
    // expected. Quantity 0 also gives 0.
    EXPECT_EQ(articulos->maximo_articulo(QStringLiteral("B1"), QStringLiteral("01"), kHoy, m("4")), m("0"));
    EXPECT_EQ(articulos->maximo_articulo(QStringLiteral("B1"), QStringLiteral("01"), kHoy, m("0")), m("0"));

    // A BODEGA_GRUPOS row with a subgroup admits only that subgroup, so B1 (S1) fails in 02, whose
    // G1 row names S9. A row with NULL subgroup admits the whole group G2.
    sql("INSERT INTO BODEGA_GRUPOS VALUES ('01', 1, 'G1', 'S1')");
    sql("INSERT INTO BODEGA_GRUPOS VALUES ('02', 1, 'G1', 'S9')");
    sql("INSERT INTO BODEGA_GRUPOS VALUES ('02', 2, 'G2', NULL)");
    EXPECT_TRUE(articulos->grupo_bodega(QStringLiteral("B1"), QStringLiteral("01")));
    EXPECT_FALSE(articulos->grupo_bodega(QStringLiteral("B1"), QStringLiteral("02"))) << "another subgroup";
    EXPECT_TRUE(articulos->grupo_bodega(QStringLiteral("B2"), QStringLiteral("02"))) << "the whole group";

    // Before the setting exists, B2 gives false. With the setting at NO the assembled B2 gives
    // true, while the non-assembled B1 stays false.
    EXPECT_FALSE(articulos->entrada_ensamble_automatico(QStringLiteral("B2")));
    setting(QStringLiteral("INVENTARIO"), QStringLiteral("ENSAMBLES"),
            QStringLiteral("PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO"),
            QStringLiteral("NO"));
    EXPECT_TRUE(articulos->entrada_ensamble_automatico(QStringLiteral("B2")));
    EXPECT_FALSE(articulos->entrada_ensamble_automatico(QStringLiteral("B1")));
}

TEST_F(Stock, MinimumAndMaximumInDaysOfConsumption)
{
    // 3 units a day leave over the last 10 days: 5 days of minimum are 15 units, 10 days of maximum 30.
    articulo(QStringLiteral("B1"),
             QStringLiteral("ARTI_MIN, ARTI_MINDIAS, ARTI_MAX, ARTI_MAXDIAS, ARTI_DIANALIS"),
             QStringLiteral("5, 'S', 10, 'S', 10"));
    // Stock in 01: 100-99-20-10 = -29 before today's entry. The -99 on 2026/03/04 must fall
    // outside the 10-day window for the 30 units out (20+10) to give 3 a day.
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 1, 2), "100");
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 3, 4), "-99");
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 3, 5), "-20");
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), QDate(2026, 3, 14), "-10");
    setting(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
            QStringLiteral("AVISAR SI EXISTENCIA BAJO MINIMO"), QStringLiteral("SI"));
    // The insufficiency action is empty, so only the minimum warning can show. 16 units cover both
    // quantities anyway.
    setting(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
            QStringLiteral("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE"), QString());
    // This inflow of 45 raises the stock to -29+45 = 16 without changing the consumption rate of 3
    // a day.
    movimiento(QStringLiteral("B1"), QStringLiteral("01"), kHoy, "45");
    // Stock 16: taking 1 leaves 15, not under the minimum; taking 2 does.
    EXPECT_TRUE(articulos->existencia_insuficiente(QStringLiteral("B1"), QStringLiteral("01"), kHoy, m("1"),
                                                   QStringLiteral("UND"), false));
    EXPECT_EQ(advertencia(), QString());
    articulos->existencia_insuficiente(QStringLiteral("B1"), QStringLiteral("01"), kHoy, m("2"),
                                       QStringLiteral("UND"), false);
    EXPECT_EQ(advertencia(), QStringLiteral("La existencia quedará bajo el mínimo."));
    // The maximum is 10 days at 3 a day, which is 30 units. 16+20 = 36 goes 6 above it.
    EXPECT_EQ(articulos->maximo_articulo(QStringLiteral("B1"), QStringLiteral("01"), kHoy, m("20")), m("6"));
    EXPECT_EQ(mensajes(),
              QStringList{"El artículo B1 quedará por encima del máximo recomendado en 6 unidades."});
}

} // namespace
