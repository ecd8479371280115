/*
 * Tests how the return window handles serial-numbered articles and assemblies. ReturnSerials adds
 * the serial article TV01 and reads the current line's serial rows from CSerialdoc. Its
 * serialFactura seeds the serials a sale document let out, numbered in the order given.
 * ReturnAssemblies adds the assembly KIT02, made of two components with different VAT, and
 * compares whole grid rows through Vista. The tests cover serials proposed for free lines, serials
 * taken back from an invoice per warehouse or from its delivery note, and how an assembly splits
 * into lines, is repriced and is deleted.
 */
#include <gtest/gtest.h>

#include <QGroupBox>

#include "return_fixture.h"
#include "returns/row_editor.h"

using namespace kelvaro;
using ui::Messages;

namespace {

// A serial-controlled article that takes decimals, and an assembly of a VAT-excluded and a 19 % component.
class ReturnSerials : public test::ReturnFixture
{
protected:
    // The base SetUp runs first, so these rows join what it seeds. TV01 takes decimals and lists
    // at 1,190,000.
    void SetUp() override
    {
        ReturnFixture::SetUp();
        sql(QStringLiteral(
            "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, ARTI_UNIDAD, ARTI_EXIST, "
            "TAIV_COD, ARTI_DECIMALES) VALUES ('TV01', 'TELEVISOR 50', '09', '001', 'UND', 'S', 1, 'S')"));
        sql(QStringLiteral(
            "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
            "VALUES (1, 'TV01', 1190000, 'N', 0)"));
    }

    // Collects the current line's serial rows, matched by SEDO_ITEM against the line's DVDE_ITEM,
    // as "consecutive:serial" in dataset order. Each row must also carry the fixed type, id 0,
    // entry flag S and article TV01.
    QStringList seriales(Tfdevolucion *w)
    {
        QStringList s;
        const int item = w->vi(QStringLiteral("DVDE_ITEM")).toInt();
        auto *d = w->CSerialdoc;
        for (int r = 0; r < d->recordCount(); ++r) {
            const QVariantMap f = d->rowValues(r);
            if (f.value(QStringLiteral("SEDO_ITEM")).toInt() != item)
                continue;
            s << f.value(QStringLiteral("SEDO_CONS")).toString() + QLatin1Char(':') +
                     f.value(QStringLiteral("SEDO_SERIAL")).toString();
            EXPECT_EQ(f.value(QStringLiteral("TIDO_COD")).toInt(), 33);
            EXPECT_EQ(f.value(QStringLiteral("SEDO_IDDOC")).toInt(), 0);
            EXPECT_EQ(f.value(QStringLiteral("SEDO_ENTRADA")).toString(), QStringLiteral("S"));
            EXPECT_EQ(f.value(QStringLiteral("SEDO_ARTICULO")).toString(), QStringLiteral("TV01"));
        }
        return s;
    }

    // Inserts one serial per string for item 1 of document id of type tido in the given warehouse.
    // SEDO_CONS restarts at 1 on each call, so two calls for two warehouses both number from 1.
    void serialFactura(int tido, qint64 id, const char *bodega, std::initializer_list<const char *> s)
    {
        int cons = 1;
        for (const char *serial : s)
            sql(QStringLiteral(
                    "INSERT INTO SERIALES_DOCUMENTO (TIDO_COD, SEDO_IDDOC, SEDO_ITEM, SEDO_SERIAL, "
                    "SEDO_ARTICULO, SEDO_BOD, SEDO_CONS) VALUES (%1, %2, 1, '%3', 'TV01', '%4', %5)")
                    .arg(tido)
                    .arg(id)
                    .arg(QLatin1String(serial), QLatin1String(bodega))
                    .arg(cons++));
    }
};

TEST_F(ReturnSerials, WithoutADocumentTheLineGetsNumberedSerialsOnePerBaseUnit)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    const int fila = linea(w, QStringLiteral("TV01"), QStringLiteral("3"));
    // With no document, the proposed serials are just the consecutive numbers, one row per unit,
    // and the serial panel is shown.
    EXPECT_EQ(seriales(w), (QStringList{"1:1", "2:2", "3:3"}));
    EXPECT_FALSE(w->AdvSeriales->isHidden());
    // A fraction of a unit counts as a whole one; the rows are made again from scratch.
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("1.5"));
    EXPECT_EQ(seriales(w), (QStringList{"1:1", "2:2"}));
    // The user types the real serials over the proposals; an empty one is refused.
    EXPECT_FALSE(w->ModeloSeriales->setData(w->ModeloSeriales->index(0, 1), QString()));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Debe indicar el serial para el artículo.")});
    EXPECT_TRUE(w->ModeloSeriales->setData(w->ModeloSeriales->index(0, 1), QStringLiteral("SN-778")));
    EXPECT_EQ(seriales(w), (QStringList{"1:SN-778", "2:2"}));
    // AdvBSerClick hides the panel without raising a message.
    w->AdvBSerClick();
    EXPECT_TRUE(w->AdvSeriales->isHidden());
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnSerials, AnInvoicesSerialsOfTheLinesWarehouseComeBack)
{
    factura(500, {{"TV01", "TV01", "4", "0", "1190000"}});
    // Warehouse 01 let out three serials of invoice 500 and warehouse 02 let out four.
    serialFactura(31, 500, "01", {"A-1", "A-2", "A-3"});
    serialFactura(31, 500, "02", {"B-1", "B-2", "B-3", "B-4"});
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    // All four from warehouse 01, which let out three: the invoice came from no delivery note, so none.
    const int fila = linea(w, QStringLiteral("TV01"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("No hay seriales suficientes para la cantidad.")});
    EXPECT_EQ(din(w, "DVDE_CANT"), Money());
    EXPECT_EQ(seriales(w), QStringList());
    // With quantity 2, the first two serials of warehouse 01 by consecutive come back.
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("2"));
    EXPECT_EQ(seriales(w), (QStringList{"1:A-1", "2:A-2"}));
    // Another warehouse: the serials that left from it.
    w->asigne_item(QStringLiteral("BODE_COD"), QStringLiteral("02"));
    EXPECT_EQ(seriales(w), (QStringList{"1:B-1", "2:B-2"}));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnSerials, AnInvoiceOfADeliveryNoteTakesTheNotesSerials)
{
    factura(500, {{"TV01", "TV01", "4", "0", "1190000"}});
    // FACT_CONSOLIDA ties the invoice to consolidation 70, whose row names document 600 as its
    // origin. The line takes that document's four serials rather than the invoice's own A-1.
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_CONSOLIDA = 70 WHERE FACT_ID = 500"));
    sql(QStringLiteral(
        "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
        "ARTI_COD) VALUES (70, 1, 32, 600, 31, 'TV01')"));
    serialFactura(31, 500, "01", {"A-1"});
    serialFactura(32, 600, "01", {"R-1", "R-2", "R-3", "R-4"});
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    linea(w, QStringLiteral("TV01"));
    // The quantity is the full 4 invoiced, matched by the note's four serials.
    EXPECT_EQ(din(w, "DVDE_CANT"), m("4"));
    EXPECT_EQ(seriales(w), (QStringList{"1:R-1", "2:R-2", "3:R-3", "4:R-4"}));
    EXPECT_EQ(mensajes(), QStringList());
}

class ReturnAssemblies : public test::ReturnFixture
{
protected:
    // sinFactura runs in SetUp, so every assembly test enters lines without a returned document.
    void SetUp() override
    {
        ReturnFixture::SetUp();
        sinFactura();
        sql(QStringLiteral(
            "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, ARTI_UNIDAD, ARTI_EXIST, "
            "TAIV_COD, ARTI_ENSAMBLE) VALUES ('KIT02', 'DESAYUNO SORPRESA', '09', '001', 'UND', 'N', 1, "
            "'S')"));
        sql(QStringLiteral(
            "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
            "VALUES (1, 'KIT02', 119000, 'N', 0)"));
        // An excluded component worth 19,000 of the price and a 19 % one worth 100,000.
        sql(QStringLiteral(
            "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, ARTI_UNIDAD, TAIV_COD) "
            "VALUES ('FRUTA', 'FRUTA', '05', '001', 'UND', 0)"));
        sql(QStringLiteral("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_PRECIO) "
                           "VALUES ('KIT02', 'FRUTA', 1, 19000)"));
        sql(QStringLiteral("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_PRECIO) "
                           "VALUES ('KIT02', '10069', 2, 50000)"));
    }

    // One grid row as code, reference, quantity, price and total. The defaulted == lets whole
    // vectors of rows be compared in one EXPECT_EQ.
    struct Vista
    {
        QString codigo, referencia;
        Money cantidad, precio, total;
        bool operator==(const Vista &) const = default;
    };
    static std::vector<Vista> lineas(Tfdevolucion *w)
    {
        std::vector<Vista> v;
        for (int r = 0; r < w->CDetalle->recordCount(); ++r)
            v.push_back({en(w, r, "DVDE_CODBAR").toString(), en(w, r, "DVDE_REFERENCIA").toString(),
                         Money::fromVariant(en(w, r, "DVDE_CANT")),
                         Money::fromVariant(en(w, r, "DVDE_PRUNIT")),
                         Money::fromVariant(en(w, r, "DVDE_TOTAL"))});
        return v;
    }
};

TEST_F(ReturnAssemblies, AnAssemblyReturnsAsAHeadingAndOneLinePerVatClass)
{
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("KIT02"), QStringLiteral("2"));
    ASSERT_TRUE(w->poste_linea());
    // The heading carries the kit's price but no total. Each rate line carries its share times 2:
    // 2 x 19,000 = 38,000 and 2 x 100,000 = 200,000, which add up to the 238,000 checked below.
    const std::vector<Vista> esperadas{
        {"KIT02", ".t", m("2"), m("119000"), Money()},
        {".t0", ".t1", m("2"), m("19000"), m("38000")},
        {".t1", ".t1", m("2"), m("100000"), m("200000")},
    };
    EXPECT_EQ(lineas(w), esperadas);
    // VAT per class: the excluded part has none.
    EXPECT_EQ(Money::fromVariant(en(w, 1, "DVDE_IVAPORC")), Money());
    EXPECT_EQ(Money::fromVariant(en(w, 2, "DVDE_IVAPORC")), m("19"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), m("238000"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_IVAMONTO")), m("31933")); // 200,000 x 19 / 119, to whole pesos
    EXPECT_EQ(mensajes(), QStringList());

    // Another price for the heading gives its rate lines its quantity again; no new ones.
    ASSERT_TRUE(w->vaya_a_linea(0));
    // Quantity 3 on the heading, once posted, reaches both rate lines, giving 3 x 100,000 =
    // 300,000 with still three rows.
    w->asigne_item(QStringLiteral("DVDE_CANT"), QVariant::fromValue(m("3")));
    w->asigne_item(QStringLiteral("DVDE_PRUNIT"), QVariant::fromValue(m("119000")));
    ASSERT_TRUE(w->poste_linea());
    ASSERT_EQ(w->CDetalle->recordCount(), 3);
    EXPECT_EQ(Money::fromVariant(en(w, 1, "DVDE_CANT")), m("3"));
    EXPECT_EQ(Money::fromVariant(en(w, 2, "DVDE_CANT")), m("3"));
    EXPECT_EQ(Money::fromVariant(en(w, 2, "DVDE_TOTAL")), m("300000"));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnAssemblies, AnAssemblyGoesOnlyWhole)
{
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10001"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    linea(w, QStringLiteral("KIT02"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    // 10001 plus the kit's heading and its two rate lines make 4 rows.
    ASSERT_EQ(w->CDetalle->recordCount(), 4);
    // A rate line alone is refused.
    ASSERT_TRUE(w->vaya_a_linea(2));
    EXPECT_FALSE(w->borre_linea());
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Debe borrar el ensamble completo.")});
    EXPECT_EQ(w->CDetalle->recordCount(), 4);
    // The heading takes its rate lines with it.
    ASSERT_TRUE(w->vaya_a_linea(1));
    // Deleting the heading removes three rows, and the total falls back to the 4,450 of 10001
    // alone.
    EXPECT_TRUE(w->borre_linea());
    ASSERT_EQ(w->CDetalle->recordCount(), 1);
    EXPECT_EQ(en(w, 0, "ARTI_COD").toString(), QStringLiteral("10001"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), m("4450"));
    EXPECT_EQ(mensajes(), QStringList());
}

} // namespace
