#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/data/dataset.h"
#include "platform/types/money.h"
#include "support/testdb.h"

using namespace kelvaro;

namespace {

// The article search and the price check of the database, on the demo company. Rice in the demo:
//   10001 ARROZ LA ABUNDANCIA 500 G   10002 ARROZ SOL NACIENTE 1 KG (also a box of 24, barcode
//   17701234100022)   10003 ARROZ CAMPO VERDE 2.5 KG   10004 ARROZ EL TRIGAL 5 KG
class ArticleSearchDb : public ::testing::Test
{
protected:
    void SetUp() override { c = db.openCompany(); }

    // The codes the search returns, in its order; the words are bound as the window binds them.
    QStringList busque(const char *filtro, const QStringList &palabras, const char *desorden, int por)
    {
        data::Dataset ds(c.get());
        ds.setCommandText(QStringLiteral("SELECT CODIGO FROM CONSULTA_ARTICULOS_VTAS(:fecha, :filtro, "
                                         "'FACTURACION', :p1, :desorden, :por, :p2, :p3, :p4, :p5)"));
        ds.setParam(QStringLiteral("fecha"), QDate(2026, 6, 15));
        ds.setParam(QStringLiteral("filtro"), QString::fromLatin1(filtro));
        for (int i = 0; i < 5; ++i)
            ds.setParam(QStringLiteral("p%1").arg(i + 1),
                        i < palabras.size() ? QLatin1Char('%') + palabras[i] + QLatin1Char('%') : QString());
        ds.setParam(QStringLiteral("desorden"), QString::fromLatin1(desorden));
        ds.setParam(QStringLiteral("por"), por);
        ds.setPacketRecords(0);
        EXPECT_TRUE(ds.open());
        QStringList codigos;
        for (ds.first(); !ds.eof(); ds.next())
            codigos << ds.text(QStringLiteral("CODIGO")).trimmed();
        return codigos;
    }

    test::TestDatabases db{QStringLiteral("demo")};
    std::unique_ptr<data::Connection> c;
};

TEST_F(ArticleSearchDb, WordsAndOrder)
{
    struct Caso
    {
        const char *nombre;
        QStringList palabras;
        const char *desorden;
        int por;
        QStringList esperados;
        bool en_orden;
    };
    const std::vector<Caso> casos = {
        {"any order: every word starts a word of the description",
         {"kg", "arroz"},
         "S",
         1,
         {"10002", "10003", "10004"},
         false},
        {"any order, lower case and a word's start", {"arr", "naci"}, "S", 1, {"10002"}, false},
        {"in order: the text starts with the first word",
         {"arroz", "kg"},
         "N",
         1,
         {"10003", "10004", "10002"},
         true},
        {"in order: the words must follow in order", {"kg", "arroz"}, "N", 1, {}, true},
        {"by code from its start",
         {"1000"},
         "N",
         0,
         {"10001", "10002", "10003", "10004", "10005", "10006", "10007", "10008", "10009"},
         true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        QStringList r = busque("N", k.palabras, k.desorden, k.por);
        QStringList e = k.esperados;
        if (!k.en_orden) {
            r.sort();
            e.sort();
        }
        EXPECT_EQ(r, e);
    }
}

// The words follow the description; a quote is a character like any other; inactive articles show only
// when asked for.
TEST_F(ArticleSearchDb, WordIndexQuotesAndInactive)
{
    test::execOrFail(*c,
                     QStringLiteral("UPDATE ARTICULO SET ARTI_DES = 'TORNILLO 3/8 D''ACERO' WHERE ARTI_COD = "
                                    "'10003'"));
    EXPECT_EQ(busque("N", {"d'acero", "3/8"}, "S", 1), QStringList{QStringLiteral("10003")});
    EXPECT_FALSE(busque("N", {"arroz", "campo"}, "S", 1).contains(QStringLiteral("10003")))
        << "the old words are gone";
    // A new code keeps the words; a new code with a new description takes the new words.
    test::execOrFail(*c, QStringLiteral("UPDATE ARTICULO SET ARTI_COD = '10003N' WHERE ARTI_COD = '10003'"));
    EXPECT_EQ(busque("N", {"tornillo"}, "S", 1), QStringList{QStringLiteral("10003N")});
    test::execOrFail(*c, QStringLiteral("UPDATE ARTICULO SET ARTI_COD = '10003', ARTI_DES = 'TORNILLO 3/8 "
                                        "D''ACERO GALVANIZADO' WHERE ARTI_COD = '10003N'"));
    EXPECT_EQ(busque("N", {"galv", "torn"}, "S", 1), QStringList{QStringLiteral("10003")});
    test::execOrFail(*c, QStringLiteral("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '10003'"));
    for (const char *desorden : {"S", "N"}) {
        SCOPED_TRACE(desorden);
        const QStringList palabras =
            *desorden == 'S' ? QStringList{QStringLiteral("tornillo")} : QStringList{QStringLiteral("torn")};
        EXPECT_TRUE(busque("N", palabras, desorden, 1).isEmpty());
        EXPECT_EQ(busque("S", palabras, desorden, 1), QStringList{QStringLiteral("10003")});
    }
}

// The price check: the unit the code sells, its price with VAT for one unit, the other units, the price
// of one base unit; nothing for a code that is no article.
TEST_F(ArticleSearchDb, PriceCheck)
{
    struct Caso
    {
        const char *codigo;
        const char *articulo, *unidad, *total, *pum, *unidad1, *precio1;
    };
    const std::vector<Caso> casos = {
        {"10002", "10002", "UND", "14857.50", "14857.50", "CAJA", "338751.00"},
        {"17701234100022", "10002", "CAJA", "338751.00", "14114.63", "UND", "14857.50"},
        {"10189", "10189", "KG", "13300.00", "13300.00", "", ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.codigo);
        data::Dataset ds(c.get());
        ds.setCommandText(QStringLiteral("SELECT * FROM CONSULTA_ARTICULOS_PRECIOS(:codigo, 1)"));
        ds.setParam(QStringLiteral("codigo"), QString::fromLatin1(k.codigo));
        ASSERT_TRUE(ds.open());
        ASSERT_FALSE(ds.isEmpty());
        EXPECT_EQ(ds.text(QStringLiteral("ARTICULO")).trimmed(), QString::fromLatin1(k.articulo));
        EXPECT_EQ(ds.text(QStringLiteral("UNIDAD")).trimmed(), QString::fromLatin1(k.unidad));
        const auto m = [](const char *s) { return *Money::parse(QString::fromLatin1(s)); };
        EXPECT_EQ(ds.money(QStringLiteral("TOTAL")), m(k.total));
        EXPECT_EQ(ds.money(QStringLiteral("PUM")), m(k.pum));
        EXPECT_EQ(ds.text(QStringLiteral("UNIDAD1")).trimmed(), QString::fromLatin1(k.unidad1));
        if (*k.precio1)
            EXPECT_EQ(ds.money(QStringLiteral("PRECIO1")), m(k.precio1));
    }
    data::Dataset ds(c.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM CONSULTA_ARTICULOS_PRECIOS(:codigo, 1)"));
    ds.setParam(QStringLiteral("codigo"), QStringLiteral("NO-EXISTE'"));
    ASSERT_TRUE(ds.open());
    EXPECT_TRUE(ds.isEmpty());
}

// Prices round as the program rounds them: halves to the even multiple, 5 to the nearest fifty.
TEST_F(ArticleSearchDb, PriceRounding)
{
    struct Caso
    {
        const char *valor;
        int digito;
        const char *esperado;
    };
    for (const Caso &k : std::vector<Caso>{{"14150.5", 0, "14150"},
                                           {"14151.5", 0, "14152"},
                                           {"14150.5001", 0, "14151"},
                                           {"1250", 2, "1200"},
                                           {"1350", 2, "1400"},
                                           {"-2.5", 0, "-2"},
                                           {"0.125", -2, "0.12"}}) {
        SCOPED_TRACE(k.valor);
        const QVariant r =
            c->scalar(QStringLiteral("SELECT R FROM REDONDEE_PAR(CAST(:v AS NUMERIC(18,4)), :d)"),
                      {{QStringLiteral("v"), QString::fromLatin1(k.valor)}, {QStringLiteral("d"), k.digito}});
        EXPECT_EQ(Money::fromVariant(r), *Money::parse(QString::fromLatin1(k.esperado)));
    }
}

} // namespace
