// The demo company's articles can be sold at the till: every barcode finds its article with a unit, a
// price and its taxes, and the opening stock is there.
#include "articles_fixture.h"

namespace {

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
    ASSERT_GE(barras.recordCount(), 300);
    const QDate hoy(2026, 3, 10);
    for (int i = 0; i < barras.recordCount(); ++i) {
        const QString barra = barras.value(i, 0).toString();
        SCOPED_TRACE(barra.toStdString());
        QString codigo, descripcion, unidad;
        articulos->valide_articulo_pos(barra, codigo, descripcion, unidad);
        EXPECT_EQ(codigo, barras.value(i, 1).toString());
        EXPECT_FALSE(descripcion.isEmpty());
        EXPECT_FALSE(unidad.isEmpty());
        kelvaro::Money iva, consumo;
        EXPECT_TRUE(articulos->imptos_articulov(codigo, iva, consumo, 31, QStringLiteral("FV"),
                                                QStringLiteral("222222222222"), QString()));
        EXPECT_GT(
            articulos->precio_articulo_pos(codigo, unidad, 1, consumo, kelvaro::Money::fromInt(1), 1, hoy),
            kelvaro::Money());
        // Every article counted in the main warehouse: no box about stock it never had.
        EXPECT_GT(articulos->existencia_disponible(codigo, QStringLiteral("01"), hoy, unidad),
                  kelvaro::Money());
        EXPECT_EQ(kelvaro::ui::Messages::takeShownTexts(), QStringList());
    }
}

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
    articulos->lista_lotes(medicina, QStringLiteral("01"), kelvaro::Money::fromInt(1), lotes);
    EXPECT_EQ(lotes.size(), 2);
}

} // namespace
