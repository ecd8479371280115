// Taxes of a line: VAT, consumption and the health taxes for sale, return, purchase and import, with the
// decree-1818 exemption.
#include "articles_fixture.h"

namespace {

// Fixture for the tax tests: on top of the shared article fixture it adds exempt and non-exempt
// groups, prefixes and branches for customer 800, three articles with health-tax columns, and an
// article T7 whose VAT rate has no row.
class Taxes : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        // The decree-1818 flag sits on three levels: the article's group, the prefix for document
        // type 31, and the customer's branch. The truth table below switches each one on its own.
        sql("INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_DEC1818) VALUES ('GE', 'EXENTOS', 'S')");
        sql("INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_DEC1818) VALUES ('GN', 'NORMALES', 'N')");
        sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'EX', 'S')");
        sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'FV', 'N')");
        // The customer is created first because the branch rows that follow refer to NIT 800.
        cliente("800");
        sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_DEC1818) VALUES ('800', '01', 'S')");
        sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_DEC1818) VALUES ('800', '02', 'N')");
        // The columns are shared so the articles differ only in values. E1 and N1 carry
        // consumption 50, the sale flag on, 38 and 20 for the health taxes, and tariff 10. S0 has
        // no consumption, the sale flag off and no tariff.
        const QString salud =
            QStringLiteral("GRUP_COD, ARTI_CONSUMO, ARTI_ISVTA, ARTI_IMPBA, ARTI_IMPUP, ARTI_PORCARAN");
        articulo(QStringLiteral("E1"), salud, QStringLiteral("'GE', 50, 'S', 38, 20, 10"));
        articulo(QStringLiteral("N1"), salud, QStringLiteral("'GN', 50, 'S', 38, 20, 10"));
        articulo(QStringLiteral("S0"), salud, QStringLiteral("'GN', 0, 'N', 38, 20, NULL"));
        // A rate that was never created (or was deleted).
        sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD) VALUES ('T7', 'SIN TARIFA', "
            "'UND', 7)");
    }
    // This is the exact text every entry point is expected to show once for T7. Messages are
    // compared verbatim, so a change in wording must be made here too.
    const QString sinTarifa =
        QStringLiteral("El artículo T7 tiene la tarifa de IVA 7, que no existe en las tarifas de "
                       "IVA. No se pueden calcular sus impuestos: corrija la tarifa del artículo.");
};

// The cases show that exemption needs the group flag plus either the prefix of the same document
// type or the branch. When exempt, both sale entry points zero VAT, and also consumption or the
// sugary-drink value.
TEST_F(Taxes, Decree1818TruthTable)
{
    struct Case
    {
        const char *name;
        const char *codigo;
        int tido;
        const char *prefijo, *sucursal;
        bool exento;
    } cases[] = {
        {"group, prefix and branch exempt", "E1", 31, "EX", "01", true},
        {"group and prefix exempt, branch not", "E1", 31, "EX", "02", true},
        {"group and branch exempt, prefix not", "E1", 31, "FV", "01", true},
        {"group exempt only", "E1", 31, "FV", "02", false},
        {"customer without branch: only the prefix can exempt", "E1", 31, "FV", "", false},
        {"customer without branch, exempt prefix", "E1", 31, "EX", "", true},
        {"the prefix of another document type", "E1", 35, "EX", "02", false},
        {"group not exempt, prefix and branch exempt", "N1", 31, "EX", "01", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Outputs start at -1, so a function that never writes them cannot pass as a zero result.
        kelvaro::Money iva = m("-1"), consumo = m("-1"), ultra = m("-1"), azucar = m("-1");
        EXPECT_TRUE(articulos->imptos_articulov(QLatin1String(c.codigo), iva, consumo, c.tido,
                                                QLatin1String(c.prefijo), QStringLiteral("800"),
                                                QLatin1String(c.sucursal)));
        EXPECT_EQ(iva, c.exento ? m("0") : m("19"));
        EXPECT_EQ(consumo, c.exento ? m("0") : m("50"));
        // The sugary-drink responsibility is turned on before imptos_articulovi so that 38 is
        // charged. The ultra-processed setting is not turned on in this test, and ultra is
        // expected to stay 0.
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                QStringLiteral("RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS"), QStringLiteral("SI"));
        EXPECT_TRUE(articulos->imptos_articulovi(QLatin1String(c.codigo), iva, consumo, ultra, azucar, c.tido,
                                                 QLatin1String(c.prefijo), QStringLiteral("800"),
                                                 QLatin1String(c.sucursal)));
        EXPECT_EQ(iva, c.exento ? m("0") : m("19"));
        EXPECT_EQ(azucar, c.exento ? m("0") : m("38"));
        EXPECT_EQ(ultra, m("0"));
    }
}

// Both functions accept an empty code. imptos_articulov zeroes VAT and consumption, while
// imptos_articulovi with type 33 leaves every output untouched, which the -1 seeds reveal.
TEST_F(Taxes, EmptyCodeOnSaleAndReturn)
{
    kelvaro::Money iva = m("-1"), consumo = m("-1"), ultra = m("-1"), azucar = m("-1");
    EXPECT_TRUE(
        articulos->imptos_articulov(QString(), iva, consumo, 31, QStringLiteral("FV"), QString(), QString()));
    EXPECT_EQ(iva, m("0"));
    EXPECT_EQ(consumo, m("0"));
    // Re-seeded so the second call's results are not confused with what the first call wrote.
    iva = consumo = m("-1");
    EXPECT_TRUE(articulos->imptos_articulovi(QString(), iva, consumo, ultra, azucar, 33, QStringLiteral("FV"),
                                             QString(), QString()));
    EXPECT_EQ(iva, m("-1")) << "the return's line is left as it was";
    EXPECT_EQ(azucar, m("-1"));
}

// Each health tax follows its own company setting and is charged only when that setting is SI. S0
// gets neither tax even with both settings on. Branch 02 is not exempt, so VAT stays 19 in every
// case.
TEST_F(Taxes, ReturnHealthTaxesByTheCompanysResponsibilities)
{
    struct Case
    {
        const char *codigo, *azucaradas, *ultraprocesados;
        const char *esperadoAzucar, *esperadoUltra;
    } cases[] = {
        {"N1", "SI", "SI", "38", "20"}, {"N1", "NO", "SI", "0", "20"}, {"N1", "SI", "NO", "38", "0"},
        {"N1", "NO", "NO", "0", "0"},   {"S0", "SI", "SI", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.azucaradas + " " + c.ultraprocesados);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                QStringLiteral("RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS"), QLatin1String(c.azucaradas));
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                QStringLiteral("RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS"),
                QLatin1String(c.ultraprocesados));
        // VAT and consumption are not seeded because only VAT and the health taxes are checked
        // here.
        kelvaro::Money iva, consumo, ultra = m("-1"), azucar = m("-1");
        EXPECT_TRUE(articulos->imptos_articulovi(QLatin1String(c.codigo), iva, consumo, ultra, azucar, 33,
                                                 QStringLiteral("FV"), QStringLiteral("800"),
                                                 QStringLiteral("02")));
        EXPECT_EQ(iva, m("19"));
        EXPECT_EQ(azucar, m(c.esperadoAzucar));
        EXPECT_EQ(ultra, m(c.esperadoUltra));
    }
}

// The supplier's two flags decide the sugary-drink and ultra-processed taxes on a purchase, even
// for S0, whose sale flag is off. A NIT that is not a supplier gets neither tax. An unknown
// article still returns true, with zeros everywhere.
TEST_F(Taxes, PurchaseTaxesByWhatTheSupplierCharges)
{
    proveedor("901", "S", "N");
    proveedor("902", "S", "S");
    struct Case
    {
        const char *name;
        const char *nit, *codigo;
        const char *azucar, *ultra, *consumo;
    } cases[] = {
        {"sugary-drink tax even when the article's sale flag is off", "901", "S0", "38", "0", "0"},
        {"both taxes", "902", "N1", "38", "20", "50"},
        {"a third party that is no supplier charges none", "800", "N1", "0", "0", "50"},
        {"a NIT of no third party charges none", "999", "N1", "0", "0", "50"},
        {"unknown article", "902", "ZZ", "0", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kelvaro::Money iva = m("-1"), consumo = m("-1"), ultra = m("-1"), azucar = m("-1");
        EXPECT_TRUE(articulos->imptos_articuloc(QLatin1String(c.nit), QLatin1String(c.codigo), iva, consumo,
                                                ultra, azucar));
        // Only the unknown article ZZ expects zero VAT; every known article expects 19.
        EXPECT_EQ(iva, QLatin1String(c.codigo) == QLatin1String("ZZ") ? m("0") : m("19"));
        EXPECT_EQ(consumo, m(c.consumo));
        EXPECT_EQ(azucar, m(c.azucar));
        EXPECT_EQ(ultra, m(c.ultra));
    }
}

// imptos_articuloimp also returns the tariff, which is 10 for N1. imptos_articulo applies no
// decree exemption, so exempt-group E1 still gets 19. An unknown code gives zeros and a true
// result.
TEST_F(Taxes, ImportAndPlainTaxes)
{
    kelvaro::Money iva = m("-1"), consumo = m("-1"), arancel = m("-1");
    EXPECT_TRUE(articulos->imptos_articuloimp(QStringLiteral("N1"), iva, consumo, arancel));
    EXPECT_EQ(iva, m("19"));
    EXPECT_EQ(consumo, m("50"));
    EXPECT_EQ(arancel, m("10"));
    EXPECT_TRUE(articulos->imptos_articulo(QStringLiteral("E1"), iva, consumo))
        << "no exemption outside sales";
    EXPECT_EQ(iva, m("19"));
    EXPECT_TRUE(articulos->imptos_articulo(QStringLiteral("ZZ"), iva, consumo));
    EXPECT_EQ(iva, m("0"));
    EXPECT_EQ(consumo, m("0"));
}

// Each of the five entry points, given T7, must return false, zero VAT and consumption, and show
// exactly one box with sinTarifa. The enum only chooses which call to make.
TEST_F(Taxes, MissingVatRateRefusesTheLine)
{
    enum Servicio { Plain, Sale, Return, Purchase, Import };
    for (Servicio s : {Plain, Sale, Return, Purchase, Import}) {
        // The trace shows the enum's position because its names are not available at run time.
        SCOPED_TRACE(int(s));
        kelvaro::Money iva = m("-1"), consumo = m("-1"), otro = m("-1"), otro2 = m("-1");
        // Starts as true so that a case whose branch never ran fails EXPECT_FALSE.
        bool sigue = true;
        switch (s) {
        case Plain:
            sigue = articulos->imptos_articulo(QStringLiteral("T7"), iva, consumo);
            break;
        case Sale:
            sigue = articulos->imptos_articulov(QStringLiteral("T7"), iva, consumo, 31, QStringLiteral("FV"),
                                                QStringLiteral("800"), QStringLiteral("01"));
            break;
        case Return:
            sigue = articulos->imptos_articulovi(QStringLiteral("T7"), iva, consumo, otro, otro2, 33,
                                                 QStringLiteral("FV"), QStringLiteral("800"),
                                                 QStringLiteral("01"));
            break;
        case Purchase:
            sigue = articulos->imptos_articuloc(QStringLiteral("800"), QStringLiteral("T7"), iva, consumo,
                                                otro, otro2);
            break;
        case Import:
            sigue = articulos->imptos_articuloimp(QStringLiteral("T7"), iva, consumo, otro);
            break;
        }
        EXPECT_FALSE(sigue);
        EXPECT_EQ(iva, m("0"));
        EXPECT_EQ(consumo, m("0"));
        EXPECT_EQ(mensajes(), QStringList{sinTarifa});
    }
}

} // namespace
