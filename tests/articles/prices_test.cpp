// The price of a line by list, validity, weekday and hour, quantity scale and unit; minimum and maximum
// prices; the largest discount; rounding digits and the lists of an article.
#include "articles_fixture.h"

namespace {

// P1 has consumption tax 50 and a box CAJA of 12 base units priced at factor 11. List 1 has a
// fixed price of 1000. List 2 has only scale rows, from 24 units at 950, from 100 at 900 and from
// 150 at 850. List 5 has one scale row from 1000 units at 700. All three carry branch 0 and the
// default weekday, hours and dates.
class Prices : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        articulo(QStringLiteral("P1"), QStringLiteral("ARTI_CONSUMO"), QStringLiteral("50"));
        unidad("P1", "CAJA", 12, 11);
        lista(1, "GENERAL", "0");
        lista(2, "MAYORISTA", "0");
        lista(5, "SIN PRECIO FIJO", "0");
        precio(1, "N", "0", "1000");
        precio(2, "S", "24", "950");
        precio(2, "S", "100", "900");
        precio(2, "S", "150", "850");
        precio(5, "S", "1000", "700");
        // Point of sale 1 is in branch 3. The branch cases fall back to it when the user has no
        // branch.
        sql("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, SUCU_ID) VALUES (1, 'CAJA 1', 3)");
    }

    // horas and fechas each fill two columns, so each must be two quoted SQL literals joined by a
    // comma. diasem is the weekday bit mask, and 0 sets no weekday.
    void lista(int codigo, const char *nombre, const char *sucursal, const char *diasem = "0",
               const char *horas = "'00:00:00', '23:59:59'",
               const char *fechas = "'2026-01-01', '2026-12-31'")
    {
        sql(QStringLiteral(
                "INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID, LIPR_DIASEM, LIPR_HORAINI, "
                "LIPR_HORAFIN, LIPR_FECINI, LIPR_FECFIN) VALUES (%1, '%2', %3, %4, %5, %6)")
                .arg(codigo)
                .arg(QLatin1String(nombre), QLatin1String(sucursal), QLatin1String(diasem),
                     QLatin1String(horas), QLatin1String(fechas)));
    }
    // The numeric arguments are SQL text, so "NULL" leaves the consumption or rounding digit
    // empty. minima is the row's minimum quantity in base units.
    void precio(int lista_, const char *escalas, const char *minima, const char *fijo,
                const char *consumo = "NULL", const char *redondeo = "NULL", const char *articulo_ = "P1")
    {
        sql(QStringLiteral(
                "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_ESCALAS, PRAR_CANTMIN, PRAR_FIJO, "
                "PRAR_CONSUMO, PRAR_REDON) VALUES (%1, '%2', '%3', %4, %5, %6, %7)")
                .arg(lista_)
                .arg(QLatin1String(articulo_), QLatin1String(escalas), QLatin1String(minima),
                     QLatin1String(fijo), QLatin1String(consumo), QLatin1String(redondeo)));
    }
    // Saves the setting and reloads the configuration, so the next service call sees the new
    // value.
    void documentos(const char *propiedad, const char *valor)
    {
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"), QLatin1String(propiedad),
                QLatin1String(valor));
    }
};

// Quantities are turned into base units before scales are matched. 10 boxes × 12 = 120 units reach
// list 2's scale of 100, giving 900 × 11 = 9900 a box, and the line's list becomes 2. List 1's
// fixed row gives 1000 × 11 = 11000 even though 120 units would fit that scale.
TEST_F(Prices, PriceOfALineByListAndScale)
{
    // listaFinal is the list the service writes back. A consumo of −1 means the line's consumption
    // was left as it came in.
    struct Case
    {
        const char *name;
        int lista;
        const char *unidad, *cantidad;
        const char *precio;
        int listaFinal;
        const char *consumo;
        const char *divisor = "0";
    } cases[] = {
        {"fixed list price wins over a fitting scale", 1, "CAJA", "10", "11000", 1, "50"},
        {"no fixed price: 10 boxes of 12 take the scale of 100", 5, "CAJA", "10", "9900", 2, "-1"},
        {"scale in base units", 5, "UND", "30", "950", 2, "-1"},
        {"no scale reached: the list's own row", 5, "UND", "2", "700", 5, "50"},
        {"largest scale", 5, "UND", "150", "850", 2, "-1"},
        {"no price in the list at all", 9, "UND", "2", "0", 9, "-1"},
        {"foreign currency: price and consumption divided", 1, "UND", "1", "0.25", 1, "0.0125", "4000"},
        {"divisor 1 is local currency", 1, "UND", "1", "1000", 1, "50", "1"},
    };
    // Rounding at −4 keeps four decimals, which the foreign-currency case needs: 1000 / 4000 =
    // 0.25 and 50 / 4000 = 0.0125.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
            QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS"), QStringLiteral("-4"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int lista = c.lista;
        // Starts at −1, so a case whose row has no consumption shows it was not written. The
        // list's own row writes the article's 50 instead.
        kelvaro::Money consumo = m("-1");
        const kelvaro::Money p = articulos->precio_articulo(QStringLiteral("P1"), QLatin1String(c.unidad),
                                                            lista, consumo, m(c.cantidad), 1, m(c.divisor));
        EXPECT_EQ(p, m(c.precio));
        EXPECT_EQ(lista, c.listaFinal);
        EXPECT_EQ(consumo, m(c.consumo));
    }
    int lista = 1;
    kelvaro::Money consumo;
    // An empty article code or an empty unit answers 0.
    EXPECT_EQ(articulos->precio_articulo(QString(), QStringLiteral("UND"), lista, consumo, m("1"), 1, m("0")),
              m("0"));
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("P1"), QString(), lista, consumo, m("1"), 1, m("0")),
              m("0"));
}

// Even with the default rounding digit 0, 20000 / 4000 = 5 and the row's consumption 400 / 4000 =
// 0.1 keeps its decimal.
TEST_F(Prices, ThePartsForeignCurrencyFigures)
{
    articulo(QStringLiteral("F1"));
    precio(1, "N", "0", "20000", "400", "NULL", "F1");
    int lista = 1;
    kelvaro::Money consumo;
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("F1"), QStringLiteral("UND"), lista, consumo, m("1"),
                                         1, m("4000")),
              m("5"));
    EXPECT_EQ(consumo, m("0.1"));
}

// List 7 belongs to branch 3, with a scale from 50 units at 880 and consumption 30. List 8 belongs
// to branch 4, from 60 units at 860, with no consumption.
TEST_F(Prices, ScaleRowsRespectTheFixedListAndTheBranch)
{
    lista(7, "SUCURSAL 3", "3");
    lista(8, "SUCURSAL 4", "4");
    precio(7, "S", "50", "880", "30");
    precio(8, "S", "60", "860");
    // At 70 units list 2's scale of 24 at 950 also fits, yet each branch case expects its branch
    // list's 880 or 860. With the fixed list set to 5, the line's own 700 is kept even at 2000
    // units. With the fixed list set to 2, its scale of 100 at 900 is passed over at 120 units in
    // favour of 880.
    struct Case
    {
        const char *name;
        const char *listaFija;
        int sucursal;
        int lista;
        const char *cantidad;
        const char *precio;
        int listaFinal;
        const char *consumo;
    } cases[] = {
        {"user's branch 3: its list and every branch's", "0", 3, 5, "70", "880", 7, "30"},
        {"user's branch 4, a row without consumption leaves the line's", "0", 4, 5, "70", "860", 8, "-1"},
        {"no branch: the point of sale's branch", "0", 0, 5, "70", "880", 7, "30"},
        {"the line's list is the fixed one: its row as is", "5", 3, 5, "2000", "700", 5, "50"},
        {"scale rows of the fixed list are never taken", "2", 3, 5, "120", "880", 7, "30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed-list setting and the branch are written on every case, so neither leaks into
        // the next.
        documentos("LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", c.listaFija);
        modulo->sucursal = c.sucursal;
        int lista = c.lista;
        kelvaro::Money consumo = m("-1");
        EXPECT_EQ(articulos->precio_articulo(QStringLiteral("P1"), QStringLiteral("UND"), lista, consumo,
                                             m(c.cantidad), 1, m("0")),
                  m(c.precio));
        EXPECT_EQ(lista, c.listaFinal);
        EXPECT_EQ(consumo, m(c.consumo));
    }
}

// List 3 matches Saturday afternoon but its dates lie in 2025, and list 4 has no weekday bit.
// Neither wins in any case.
TEST_F(Prices, ListsOfTheMomentByWeekdayAndHour)
{
    // Saturday (64) from 14:00 to 18:00, and a list without weekdays that never takes over by itself.
    lista(6, "SABADO TARDE", "0", "64", "'14:00:00', '18:00:00'");
    precio(6, "N", "0", "800");
    lista(4, "SIN DIAS", "0", "0", "'14:00:00', '18:00:00'");
    precio(4, "N", "0", "600");
    lista(3, "VENCIDA", "0", "64", "'14:00:00', '18:00:00'", "'2025-01-01', '2025-12-31'");
    precio(3, "N", "0", "500");
    struct Case
    {
        const char *name;
        const char *vigentes;
        QDateTime ahora;
        const char *precio;
        int listaFinal;
    } cases[] = {
        {"Saturday 15:00: the Saturday list takes over", "SI", QDateTime(QDate(2026, 3, 14), QTime(15, 0)),
         "800", 6},
        {"Saturday 19:00: too late", "SI", QDateTime(QDate(2026, 3, 14), QTime(19, 0)), "1000", 1},
        {"Friday 15:00: another day", "SI", QDateTime(QDate(2026, 3, 13), QTime(15, 0)), "1000", 1},
        {"only when suggesting lists of the moment", "NO", QDateTime(QDate(2026, 3, 14), QTime(15, 0)),
         "1000", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Here the clock decides the weekday and the hour. TearDown resets it.
        kelvaro::Clock::set(c.ahora);
        documentos("SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", c.vigentes);
        int lista = 1;
        kelvaro::Money consumo;
        EXPECT_EQ(articulos->precio_articulo(QStringLiteral("P1"), QStringLiteral("UND"), lista, consumo,
                                             m("1"), 1, m("0")),
                  m(c.precio));
        EXPECT_EQ(lista, c.listaFinal);
    }
}

// The ticket's date decides the weekday: the fixture's clock stays at Saturday 15:00, yet a Friday
// ticket takes the Friday list. The list passed in is always 1.
TEST_F(Prices, TillPriceTakesTheTicketsDateAndWritesTheLineConsumption)
{
    // Friday (32) afternoons, for every branch; and one for branch 9 only.
    lista(6, "VIERNES", "0", "32", "'14:00:00', '18:00:00'");
    precio(6, "N", "0", "800", "20");
    lista(4, "SABADO SUC 9", "9", "64", "'14:00:00', '18:00:00'");
    precio(4, "N", "0", "600");
    // The consumption is written for the whole line in base units. On Friday it is 20 × 3 = 60.
    // Two boxes are 24 units, so 50 × 24 = 1200, at 1000 × 11 = 11000 a box.
    struct Case
    {
        const char *name;
        QDate fecha;
        int sucursal;
        const char *unidad, *cantidad;
        const char *precio, *consumo;
    } cases[] = {
        {"ticket of a Friday: the Friday list", QDate(2026, 3, 13), 0, "UND", "3", "800", "60"},
        {"ticket of the Saturday: the list passed in", QDate(2026, 3, 14), 0, "CAJA", "2", "11000", "1200"},
        {"another branch's list of the moment is not taken", QDate(2026, 3, 14), 3, "UND", "1", "1000", "50"},
        {"the branch's own list of the moment", QDate(2026, 3, 14), 9, "UND", "1", "600", "50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modulo->sucursal = c.sucursal;
        kelvaro::Money consumo = m("-1");
        EXPECT_EQ(articulos->precio_articulo_pos(QStringLiteral("P1"), QLatin1String(c.unidad), 1, consumo,
                                                 m(c.cantidad), 1, c.fecha),
                  m(c.precio));
        EXPECT_EQ(consumo, m(c.consumo));
    }
    // A scale row on the till: its consumption for the whole line, in base units.
    modulo->sucursal = 0;
    // A fourth row of list 2, from 12 units at 960 with consumption 10. One box of 12 reaches it,
    // giving 960 × 11 = 10560 and 10 × 12 = 120.
    precio(2, "S", "12", "960", "10");
    kelvaro::Money consumo;
    EXPECT_EQ(articulos->precio_articulo_pos(QStringLiteral("P1"), QStringLiteral("CAJA"), 5, consumo, m("1"),
                                             1, QDate(2026, 3, 14)),
              m("10560"));
    EXPECT_EQ(consumo, m("120"));
}

// List 2 is narrowed to February 2026 and to Mondays (bit 2). At 120 units its scale of 100 at 900
// applies only on a Monday within those dates; on other days list 5's own 700 applies. The date
// passed in decides, not the clock's Saturday.
TEST_F(Prices, DatedPriceChecksTheScaleListsAtTheDocumentsDate)
{
    documentos("SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "SI");
    sql("UPDATE LISTA_PRECIOS SET LIPR_FECINI = '2026-02-01', LIPR_FECFIN = '2026-02-28', LIPR_DIASEM = 2 "
        "WHERE LIPR_COD = 2");
    struct Case
    {
        const char *name;
        QDate fecha;
        const char *precio;
    } cases[] = {
        {"a Monday within the wholesale list's dates", QDate(2026, 2, 16), "900"},
        {"a Tuesday within its dates", QDate(2026, 2, 17), "700"},
        {"a Monday after its dates", QDate(2026, 3, 9), "700"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kelvaro::Money consumo;
        EXPECT_EQ(articulos->precio_articulo_fecha(QStringLiteral("P1"), QStringLiteral("UND"), 5, consumo,
                                                   m("120"), 1, m("0"), c.fecha),
                  m(c.precio));
    }
}

// With the setting on, list 1's minimum of 6 refuses 2 units with a box and a price of 0.
// mensajes() takes the box, so TearDown does not fail. One box is 12 base units, so it passes at
// 1000 × 11.
TEST_F(Prices, MinimumQuantityOfTheList)
{
    documentos("VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO", "SI");
    sql("UPDATE PRECIOS_ARTICULO SET PRAR_CANTMIN = 6 WHERE LIPR_COD = 1");
    int lista = 1;
    kelvaro::Money consumo = m("-1");
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("P1"), QStringLiteral("UND"), lista, consumo, m("2"),
                                         1, m("0")),
              m("0"));
    EXPECT_EQ(consumo, m("-1")) << "nothing written";
    EXPECT_EQ(mensajes(), QStringList{"La cantidad indicada (2) es menor a la mínima para la lista (6)"});
    // One box holds 12 base units: above the minimum.
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("P1"), QStringLiteral("CAJA"), lista, consumo, m("1"),
                                         1, m("0")),
              m("11000"));
    // The till does not check it.
    EXPECT_EQ(articulos->precio_articulo_pos(QStringLiteral("P1"), QStringLiteral("UND"), 1, consumo, m("2"),
                                             1, QDate(2026, 3, 14)),
              m("1000"));
}

// R1's row carries digit 5 and R2's carries none, so R2 takes the setting's 2: 1234 → 1250 and
// 1250 → 1200. redondeo_articulo reads the row of the list it is given. For list 9, where R1 has
// no row, it falls back to the setting.
TEST_F(Prices, RoundingDigitOfTheRowOrTheSetting)
{
    articulo(QStringLiteral("R1"));
    precio(1, "N", "0", "1234", "NULL", "5", "R1");
    articulo(QStringLiteral("R2"));
    precio(1, "N", "0", "1250", "NULL", "NULL", "R2");
    setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
            QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS"), QStringLiteral("2"));
    int lista = 1;
    kelvaro::Money consumo;
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("R1"), QStringLiteral("UND"), lista, consumo, m("1"),
                                         1, m("0")),
              m("1250"));
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("R2"), QStringLiteral("UND"), lista, consumo, m("1"),
                                         1, m("0")),
              m("1200"));
    EXPECT_EQ(articulos->redondeo_articulo(QStringLiteral("R1"), 1), 5);
    EXPECT_EQ(articulos->redondeo_articulo(QStringLiteral("R2"), 1), 2);
    EXPECT_EQ(articulos->redondeo_articulo(QStringLiteral("R1"), 9), 2);

    // A digit that is not a whole number is a configuration error: no price.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
            QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS"), QStringLiteral("X"));
    EXPECT_EQ(articulos->precio_articulo(QStringLiteral("R2"), QStringLiteral("UND"), lista, consumo, m("1"),
                                         1, m("0")),
              m("0"));
    EXPECT_TRUE(modulo->error_ocurrido);
    // The configuration error sets error_ocurrido. It is cleared here so that TearDown's check
    // passes.
    modulo->error_ocurrido = false;
}

// Prefix EX and group EX both carry the DEC1818 flag. M1 sold under prefix EX comes out without
// VAT in these cases, while prefix FV adds it.
TEST_F(Prices, MinimumAndMaximumSalePrices)
{
    sql("INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_DEC1818) VALUES ('EX', 'EXENTOS', 'S')");
    sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'EX', 'S')");
    sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'FV', 'N')");
    articulo(QStringLiteral("M1"), QStringLiteral("ARTI_PRECIO, ARTI_PRMAX, GRUP_COD"),
             QStringLiteral("10000, 20000, 'EX'"));
    unidad("M1", "CAJA", 12, 12);
    articulo(QStringLiteral("M0"), QStringLiteral("ARTI_PRECIO, ARTI_PRMAX"), QStringLiteral("10000, 0"));
    articulo(QStringLiteral("MS"),
             QStringLiteral("ARTI_PRECIO, ARTI_CONSUMO, ARTI_ISVTA, ARTI_IMPBA, ARTI_IMPUP"),
             QStringLiteral("10000, 500, 'S', 38, 20"));
    enum Servicio { Minimov, Maximov, Minimo };
    // Prices with VAT multiply by 1.19. The minimum 10000 becomes 11900, a box is 10000 × 12 ×
    // 1.19 = 142800, and the maximum 20000 becomes 23800. In foreign currency, 11900 / 4000 =
    // 2.975 rounds at two decimals to 2.98. At digit 3, 11900 becomes 12000. An empty maximum
    // answers 0.
    struct Case
    {
        const char *name;
        Servicio servicio;
        const char *codigo, *unidad, *con_iva, *prefijo;
        const char *precio;
        const char *divisor = "0";
        const char *digito = "0";
        const char *consumoEnCosto = "NO";
        const char *consumoAntesIva = "NO";
    } cases[] = {
        {"minimum with VAT", Minimov, "M0", "UND", "S", "FV", "11900"},
        {"minimum without VAT", Minimov, "M0", "UND", "N", "FV", "10000"},
        {"minimum of a box", Minimov, "M1", "CAJA", "S", "FV", "142800"},
        {"exempt sale: no VAT on the minimum", Minimov, "M1", "UND", "S", "EX", "10000"},
        {"consumption as cost", Minimov, "MS", "UND", "N", "FV", "9500", "0", "0", "SI"},
        {"consumption in the base price, then health taxes", Minimov, "MS", "UND", "S", "FV", "14925.6", "0",
         "-4", "NO", "SI"},
        {"health taxes on the minimum", Minimov, "MS", "UND", "S", "FV", "14326"},
        {"foreign currency", Minimov, "M0", "UND", "S", "FV", "2.98", "4000", "-2"},
        {"rounded to hundreds", Minimov, "M0", "UND", "S", "FV", "11900", "0", "2"},
        {"rounded to thousands", Minimov, "M0", "UND", "S", "FV", "12000", "0", "3"},
        {"no maximum", Maximov, "M0", "UND", "S", "FV", "0"},
        {"maximum with VAT", Maximov, "M1", "UND", "S", "FV", "23800"},
        {"maximum of an exempt sale", Maximov, "M1", "UND", "S", "EX", "20000"},
        {"maximum of a box", Maximov, "M1", "CAJA", "N", "FV", "240000"},
        {"minimum of the price consultation ignores the exemption", Minimo, "M1", "UND", "S", "EX", "11900"},
        {"minimum of the price consultation, consumption as cost", Minimo, "MS", "UND", "S", "FV", "11805",
         "0", "0", "SI"},
        {"unknown article", Minimov, "ZZ", "UND", "S", "FV", "0"},
    };
    // All three settings are written on every case, so a case that changes one does not carry it
    // into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS"), QLatin1String(c.digito));
        setting(QStringLiteral("INVENTARIO"), QStringLiteral("ARTICULOS"),
                QStringLiteral("IMPOCONSUMO COMO MAYOR VALOR DEL COSTO"), QLatin1String(c.consumoEnCosto));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                QStringLiteral("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA"),
                QLatin1String(c.consumoAntesIva));
        const QString codigo = QLatin1String(c.codigo), unidad = QLatin1String(c.unidad);
        const QString con_iva = QLatin1String(c.con_iva), prefijo = QLatin1String(c.prefijo);
        kelvaro::Money p;
        switch (c.servicio) {
        case Minimov:
            p = articulos->precio_minimov(codigo, unidad, con_iva, m(c.divisor), 31, prefijo,
                                          QStringLiteral("800"), QString());
            break;
        case Maximov:
            p = articulos->precio_maximov(codigo, unidad, con_iva, m(c.divisor), 31, prefijo,
                                          QStringLiteral("800"), QString());
            break;
        case Minimo:
            // precio_minimo takes no document type or prefix, so M1's EX exemption does not reach
            // it and it answers 11900.
            p = articulos->precio_minimo(codigo, unidad, con_iva, m(c.divisor));
            break;
        }
        EXPECT_EQ(p, m(c.precio));
    }
}

// An article without a discount limit allows 100. A limit of 0 also allows 100 unless the setting
// turns zero into a limit. An unknown article allows 100.
TEST_F(Prices, LargestDiscount)
{
    articulo(QStringLiteral("D0"), QStringLiteral("ARTI_DTOMAX"), QStringLiteral("0"));
    articulo(QStringLiteral("D5"), QStringLiteral("ARTI_DTOMAX"), QStringLiteral("12.5"));
    struct Case
    {
        const char *codigo, *ceroEsLimite, *descuento;
    } cases[] = {{"P1", "NO", "100"}, {"P1", "SI", "100"},  {"D0", "NO", "100"},
                 {"D0", "SI", "0"},   {"D5", "SI", "12.5"}, {"ZZ", "SI", "100"}};
    for (const Case &c : cases) {
        documentos("INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE", c.ceroEsLimite);
        EXPECT_EQ(articulos->descuento_articulo(QLatin1String(c.codigo)), m(c.descuento))
            << c.codigo << " " << c.ceroEsLimite;
    }
}

TEST_F(Prices, ListsInWhichTheArticleHasAPrice)
{
    lista(6, "SABADO TARDE", "0", "64", "'14:00:00', '18:00:00'");
    precio(6, "N", "0", "800");
    lista(7, "OTRA SUCURSAL", "4");
    precio(7, "N", "0", "810");
    lista(8, "SIN PRECIO", "0");
    QStringList nombres;
    // Mode "N" names every list with a non-scale price row for P1, whatever its branch or hours.
    // Lists 2 and 5 hold only scale rows, and list 8 has no row. The code returned is the first
    // list named.
    EXPECT_EQ(articulos->lista_listas(QStringLiteral("P1"), QStringLiteral("N"), QDate(2026, 3, 14), nombres),
              1);
    EXPECT_EQ(nombres, (QStringList{"GENERAL", "SABADO TARDE", "OTRA SUCURSAL"}))
        << "lists with a fixed price; those with scale rows only need a quantity";
    // Mode "S" keeps only the lists valid at the clock's moment in branch 3. List 1 ended on 1
    // March and list 7 belongs to branch 4, which leaves list 6 on Saturday at 15:00.
    modulo->sucursal = 3;
    sql("UPDATE LISTA_PRECIOS SET LIPR_FECFIN = '2026-03-01' WHERE LIPR_COD = 1");
    EXPECT_EQ(articulos->lista_listas(QStringLiteral("P1"), QStringLiteral("S"), QDate(2026, 3, 14), nombres),
              6);
    EXPECT_EQ(nombres, QStringList{"SABADO TARDE"}) << "valid now, in the user's branch";
    // At 19:30 list 6 is out of its hours too, so nothing is named and 0 comes back.
    kelvaro::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(19, 30)));
    EXPECT_EQ(articulos->lista_listas(QStringLiteral("P1"), QStringLiteral("S"), QDate(2026, 3, 14), nombres),
              0);
    EXPECT_TRUE(nombres.isEmpty());
    EXPECT_EQ(articulos->lista_listas(QStringLiteral("ZZ"), QStringLiteral("S"), QDate(2026, 3, 14), nombres),
              0);
    EXPECT_TRUE(nombres.isEmpty());
}

} // namespace
