// The demo company's articles can be sold at the till: every barcode finds its article with a unit, a
// price and its taxes, and the opening stock is there.
#include "articles_fixture.h"

namespace {

// Works on a copy of the demo company instead of the empty one, with no status line or user set.
// TearDown checks for database errors but not for boxes, so each test checks its boxes itself.
class DemoArticles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fdm = modulo.get();
        modulo->Kelvaro->setDatabase(db.companyPath());
        ASSERT_TRUE(modulo->Kelvaro->open());
        modulo->cargue_configuracion();
        modulo->modulo = QStringLiteral("FACTURACION");
        articulos = std::make_unique<TfdmArt>();
        fdmArt = articulos.get();
    }
    void TearDown() override
    {
        EXPECT_FALSE(modulo->error_ocurrido);
        kelvaro::Clock::reset();
        fdmArt = nullptr;
    }

    // The "demo" name gives the demo company's data rather than the empty company database the
    // other fixtures use.
    kelvaro::test::TestDatabases db{QStringLiteral("demo")};
    kelvaro::ui::ScriptedMessages messages;
    std::unique_ptr<Tfdm> modulo = std::make_unique<Tfdm>();
    std::unique_ptr<TfdmArt> articulos;
};

TEST_F(DemoArticles, EveryBarcodeSellsAtTheTill)
{
    kelvaro::data::Dataset barras(modulo->Kelvaro);
    barras.setCommandText(QStringLiteral("SELECT COBA_COD, ARTI_COD FROM BARRAS_ARTICULO ORDER BY COBA_COD"));
    barras.setPacketRecords(0);
    ASSERT_TRUE(barras.open());
    // At least 300 barcodes must be found, so demo data that lost its articles fails instead of
    // passing an empty loop.
    ASSERT_GE(barras.recordCount(), 300);
    const QDate hoy(2026, 3, 10);
    for (int i = 0; i < barras.recordCount(); ++i) {
        const QString barra = barras.value(i, 0).toString();
        SCOPED_TRACE(barra.toStdString());
        QString codigo, descripcion, unidad;
        // Looks the barcode up as the till does. The code found must be the one the barcode row
        // points to, and a description and a unit must come back with it.
        articulos->valide_articulo_pos(barra, codigo, descripcion, unidad);
        EXPECT_EQ(codigo, barras.value(i, 1).toString());
        EXPECT_FALSE(descripcion.isEmpty());
        EXPECT_FALSE(unidad.isEmpty());
        kelvaro::Money iva, consumo;
        EXPECT_TRUE(articulos->imptos_articulov(codigo, iva, consumo, 31, QStringLiteral("FV"),
                                                QStringLiteral("222222222222"), QString()));
        // The price on list 1 for one unit, at the ticket date, must be above zero, and so must
        // the available stock in warehouse 01 in the article's unit.
        EXPECT_GT(
            articulos->precio_articulo_pos(codigo, unidad, 1, consumo, kelvaro::Money::fromInt(1), 1, hoy),
            kelvaro::Money());
        // Every article counted in the main warehouse: no box about stock it never had.
        EXPECT_GT(articulos->existencia_disponible(codigo, QStringLiteral("01"), hoy, unidad),
                  kelvaro::Money());
        // Boxes are taken after each barcode, so any box a service shows fails under that
        // barcode's trace instead of piling up for the next.
        EXPECT_EQ(kelvaro::ui::Messages::takeShownTexts(), QStringList());
    }
}

// Checks three traits of the demo data. There are decimal articles weighed in KG. The first
// article priced in list 3 costs less on a Friday evening than on the Thursday. The first article
// with batches has two of them in warehouse 01.
TEST_F(DemoArticles, WeighedFruitDrinksOnFridayEveningsAndMedicineBatches)
{
    ASSERT_TRUE(modulo->Kelvaro
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_UNIDAD = 'KG' AND "
                                            "ARTI_DECIMALES = 'S' AND ARTI_PESOAUTO = 'S'"))
                    .toInt() > 0);
    const QString bebida = modulo->Kelvaro
                               ->scalar(QStringLiteral("SELECT FIRST 1 ARTI_COD FROM PRECIOS_ARTICULO WHERE "
                                                       "LIPR_COD = 3 ORDER BY ARTI_COD"))
                               .toString();
    kelvaro::Money consumo;
    // Friday 13 March at 18:00 puts the clock inside the Friday evening list. The Thursday price
    // differs only in its ticket date.
    kelvaro::Clock::set(QDateTime(QDate(2026, 3, 13), QTime(18, 0)));
    const kelvaro::Money viernes = articulos->precio_articulo_pos(
        bebida, QStringLiteral("UND"), 1, consumo, kelvaro::Money::fromInt(1), 1, QDate(2026, 3, 13));
    const kelvaro::Money jueves = articulos->precio_articulo_pos(
        bebida, QStringLiteral("UND"), 1, consumo, kelvaro::Money::fromInt(1), 1, QDate(2026, 3, 12));
    EXPECT_LT(viernes, jueves) << "the Friday evening list is cheaper";
    const QString medicina =
        modulo->Kelvaro->scalar(QStringLiteral("SELECT FIRST 1 ARTI_COD FROM LOTES ORDER BY ARTI_COD"))
            .toString();
    QStringList lotes;
    // Fills lotes for warehouse 01 and a quantity of one.
    articulos->lista_lotes(medicina, QStringLiteral("01"), kelvaro::Money::fromInt(1), lotes);
    EXPECT_EQ(lotes.size(), 2);
}

// What the till reads of an article in one row answers as the services that read it one by one: status,
// taxes, price with its consumption tax, the unit's factor and the stock check with its boxes.
TEST_F(DemoArticles, TillRowAnswersAsTheServicesReadingOneByOne)
{
    // Each case names its article by a query, so the code comes from the demo data. RDB$DATABASE
    // is Firebird's one-row table, so a fixed code still goes through the same scalar read.
    struct Caso
    {
        const char *nombre;
        const char *preparar; // SQL run first, or null
        const char *articulo; // SELECT of the article's code
        const char *unidad;
        int lista;
        const char *bodega;
        const char *cantidad;
        const char *estado;
        // aviso is matched as a substring of the joined box texts, so only part of a message needs
        // to be given.
        const char *aviso; // part of a box the stock check shows, or empty for none
    };
    // The inactive case's UPDATE stays in the database for the later cases. Those cases use other
    // articles.
    const std::vector<Caso> casos{
        {"inactive article", "UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '10001'",
         "SELECT '10001' FROM RDB$DATABASE", "UND", 1, "01", "1", "I", ""},
        {"weighed article", nullptr,
         "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE ARTI_PESOAUTO = 'S' AND ARTI_UNIDAD = 'KG' ORDER BY "
         "ARTI_COD",
         "KG", 1, "01", "0.750", "A", ""},
        {"price list without its price", nullptr,
         "SELECT FIRST 1 A.ARTI_COD FROM ARTICULO A WHERE NOT EXISTS (SELECT 1 FROM PRECIOS_ARTICULO P "
         "WHERE P.ARTI_COD = A.ARTI_COD AND P.LIPR_COD = 3) AND A.ARTI_PESOAUTO = 'N' ORDER BY A.ARTI_COD",
         "UND", 3, "01", "1", "A", ""},
        {"stock only in another warehouse", nullptr, "SELECT '10003' FROM RDB$DATABASE", "UND", 1, "02", "1",
         "A", "nunca ha tenido existencia"},
        {"more than the stock", nullptr, "SELECT '10005' FROM RDB$DATABASE", "UND", 1, "01", "100000", "A",
         "es insuficiente"},
    };
    // A stock short of the line is refused with a box, so that both forms show what they decide.
    ASSERT_TRUE(modulo->Kelvaro->exec(QStringLiteral(
        "UPDATE CONFIGURACION SET CONF_VALOR = 'PROHIBIR' WHERE CONF_PROPIEDAD = 'ACCION A TOMAR "
        "SI LA EXISTENCIA ES INSUFICIENTE'")));
    // The direct UPDATE only reaches the services once the configuration is loaded again.
    modulo->cargue_configuracion();
    const QDate hoy(2026, 3, 10);
    const QString nit = QStringLiteral("222222222222");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.preparar) {
            ASSERT_TRUE(modulo->Kelvaro->exec(QLatin1String(c.preparar)));
        }
        const QString codigo = modulo->Kelvaro->scalar(QLatin1String(c.articulo)).toString().trimmed();
        ASSERT_FALSE(codigo.isEmpty());
        const QString unidad = QLatin1String(c.unidad);
        const kelvaro::Money cantidad = *kelvaro::Money::parse(QLatin1String(c.cantidad));

        // Reads the article's sale row once. Every later pair calls a service with that row and
        // again without it, and both calls must answer alike.
        const std::optional<QVariantMap> fila = articulos->fila_venta(codigo);
        ASSERT_TRUE(fila.has_value());
        EXPECT_EQ(articulos->estado_articulo(codigo, fila), QLatin1String(c.estado));
        EXPECT_EQ(articulos->estado_articulo(codigo, fila), articulos->estado_articulo(codigo));

        kelvaro::Money iva, consumo, iva_leido, consumo_leido;
        EXPECT_EQ(
            articulos->imptos_articulov(codigo, fila, iva, consumo, 31, QStringLiteral("FV"), nit, {}),
            articulos->imptos_articulov(codigo, iva_leido, consumo_leido, 31, QStringLiteral("FV"), nit, {}));
        EXPECT_EQ(iva, iva_leido);
        EXPECT_EQ(consumo, consumo_leido);

        // LecturaPrecio hands the row in and gets back the unit factor the price used. That factor
        // must equal what factor_unidad answers on its own.
        TfdmArt::LecturaPrecio lectura{fila, {}};
        kelvaro::Money linea, linea_leida;
        EXPECT_EQ(articulos->precio_articulo_pos(codigo, unidad, c.lista, linea, cantidad, 1, hoy, &lectura),
                  articulos->precio_articulo_pos(codigo, unidad, c.lista, linea_leida, cantidad, 1, hoy));
        EXPECT_EQ(linea, linea_leida);
        ASSERT_TRUE(lectura.factor.has_value());
        EXPECT_EQ(*lectura.factor, articulos->factor_unidad(codigo, unidad));

        const QString bodega = QLatin1String(c.bodega);
        // Under PROHIBIR a short stock shows a box. Boxes are taken between the two calls, so each
        // call's boxes are compared on their own.
        const bool pasa =
            articulos->existencia_insuficiente(codigo, bodega, hoy, cantidad, unidad, true, fila);
        const QStringList avisos = kelvaro::ui::Messages::takeShownTexts();
        EXPECT_EQ(articulos->existencia_insuficiente(codigo, bodega, hoy, cantidad, unidad, true), pasa);
        EXPECT_EQ(kelvaro::ui::Messages::takeShownTexts(), avisos);
        // An empty aviso means neither call may show a box.
        if (*c.aviso) {
            EXPECT_TRUE(avisos.join(u'\n').contains(QLatin1String(c.aviso)))
                << avisos.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(avisos, QStringList());
        }
    }
}

} // namespace
