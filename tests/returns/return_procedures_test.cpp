#include <gtest/gtest.h>

#include "support/module_fixture.h"

using namespace kelvaro;

namespace {

class ReturnProcedures : public ModuleFixture
{
protected:
    ReturnProcedures()
        : ModuleFixture(QStringLiteral("demo"))
    {}

    QVariant uno(const QString &statement) { return modulo->Kelvaro->scalar(statement); }
    static Money m(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
};

TEST_F(ReturnProcedures, EveryReturnGetsAnIdOfItsOwn)
{
    const qint64 a =
        corra(QStringLiteral("SELECT ID FROM CAMBIE_ID_DEVOLCLIE"))->value(QStringLiteral("ID")).toLongLong();
    const qint64 b =
        corra(QStringLiteral("SELECT ID FROM CAMBIE_ID_DEVOLCLIE"))->value(QStringLiteral("ID")).toLongLong();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
}

// What a customer holds: delivered on notes up to the date, less what was invoiced or returned against
// them and what returns of goods held on notes took back; other branches, later notes and annulled ones
// do not count.
TEST_F(ReturnProcedures, WhatACustomerHoldsOnDeliveryNotes)
{
    auto nota = [this](int id, const char *sucursal, const char *fecha, const char *anulada, const char *cant,
                       const char *devuelto, const char *facturado) {
        sql(QStringLiteral(
                "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, TERC_NIT, REVT_SUCURSAL, "
                "REVT_FECHA, REVT_ANULADO) VALUES (%1, 'RM', '%1', '900555123', '%2', '%3', '%4')")
                .arg(id)
                .arg(QLatin1String(sucursal), QLatin1String(fecha), QLatin1String(anulada)));
        sql(QStringLiteral(
                "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, RVDE_CANT, RVDE_FACTOR, "
                "RVDE_DEVUELTO, RVDE_FACTURADO) VALUES (%1, 1, '10001', %2, 2, %3, %4)")
                .arg(id)
                .arg(QLatin1String(cant), QLatin1String(devuelto), QLatin1String(facturado)));
    };
    nota(1, "01", "2026-06-01", "N", "5", "1", "2"); // 10 base units, 7 held
    nota(2, "02", "2026-06-01", "N", "4", "0", "0"); // another branch: 8
    nota(3, "01", "2026-06-20", "N", "4", "0", "0"); // after the date
    nota(4, "01", "2026-06-01", "S", "4", "0", "0"); // annulled
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, TERC_NIT, DEVT_SUCURSAL, "
        "DEVT_FECHA, DEVT_DEVREM) VALUES (5, 'DV', '000005', '900555123', '01', '2026-06-05', 'S')"));
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, DVDE_CANT, "
        "DVDE_FACTOR) VALUES (5, 1, '01', '10001', 3, 1)"));
    struct Caso
    {
        const char *sucursal;
        const char *fecha;
        const char *saldo;
    };
    const Caso casos[] = {
        {"01", "2026-06-15", "4"},                            // 7 - 3 returned
        {"02", "2026-06-15", "8"},  {"", "2026-06-15", "12"}, // every branch
        {"01", "2026-06-04", "7"},                            // before the return
        {"01", "2026-05-31", "0"},                            // before every note
        {"01", "2026-06-25", "12"},                           // the later note too
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.sucursal) + " " + c.fecha);
        EXPECT_EQ(Money::fromVariant(
                      uno(QStringLiteral("SELECT SALDO FROM SALDO_TERCERO_FECHA('10001', '900555123', "
                                         "'%1', '%2')")
                              .arg(QLatin1String(c.sucursal), QLatin1String(c.fecha)))),
                  m(c.saldo));
    }
}

// An assembly's price over its components' VAT classes (the demo's pseudo-articles .t0 excluded, .t1 19 %,
// .t2 5 %), by their prices in the assembly, else their shares, else their quantities.
TEST_F(ReturnProcedures, AnAssemblysPriceSplitsByTheVatClassesOfItsComponents)
{
    auto partes = [this](const char *articulo, const char *precio) {
        auto ds = consulta(
            QStringLiteral("SELECT T0, T1, T2, T3, T4, TC FROM TARIFAS_ENSAMBLE('%1', %2, '2026-06-15')")
                .arg(QLatin1String(articulo), QLatin1String(precio)));
        QStringList p;
        for (int k = 0; k < 5; ++k)
            p << Money::fromVariant(ds->value(0, k)).toPlainString();
        p << ds->value(0, 5).toString();
        return p;
    };
    // The demo's basket: two drinks at 50,000 (19 %) and rice at 19,000 (5 %).
    EXPECT_EQ(partes("KIT01", "119000"), (QStringList{"0", "100000", "19000", "0", "0", "2"}));
    // Cents the split cannot hold go to the last class, so the parts add up to the price.
    EXPECT_EQ(partes("KIT01", "100"), (QStringList{"0", "84.03", "15.97", "0", "0", "2"}));

    sql(QStringLiteral("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, ARTI_UNIDAD, TAIV_COD) "
                       "VALUES ('KIT9', 'POR PARTES', '09', '001', 'UND', 1)"));
    sql(QStringLiteral("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_PORC) "
                       "VALUES ('KIT9', '10069', 1, 25)"));
    sql(QStringLiteral("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_PORC) "
                       "VALUES ('KIT9', '10001', 3, 75)"));
    EXPECT_EQ(partes("KIT9", "1000"), (QStringList{"0", "250", "750", "0", "0", "2"}));
    sql(QStringLiteral("UPDATE ARTICULOS_PRODUCTO SET ARPR_PORC = 0 WHERE ARTI_COD = 'KIT9'"));
    EXPECT_EQ(partes("KIT9", "1000"), (QStringList{"0", "250", "750", "0", "0", "2"}));
    // Not an assembly: nothing to split.
    EXPECT_EQ(partes("10001", "1000"), (QStringList{"0", "0", "0", "0", "0", "0"}));

    // A component of a rate no pseudo-article stands for cannot be split.
    sql(QStringLiteral("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (8, 8, 'OCHO')"));
    sql(QStringLiteral("UPDATE ARTICULO SET TAIV_COD = 8 WHERE ARTI_COD = '10069'"));
    auto ds = std::make_unique<data::Dataset>(modulo->Kelvaro);
    ds->setCommandText(QStringLiteral("SELECT T0 FROM TARIFAS_ENSAMBLE('KIT9', 1000, '2026-06-15')"));
    ds->open();
    const auto fallas = tomarErrores();
    ASSERT_EQ(fallas.size(), 1u);
    EXPECT_TRUE(fallas[0].message.contains(QStringLiteral("El componente 10069 del ensamble KIT9")))
        << fallas[0].message.toStdString();
}

TEST_F(ReturnProcedures, TheInvoicePrintReadsTheSerialsOfADocumentLine)
{
    for (const char *s : {"SN-2", "SN-1"})
        sql(QStringLiteral("INSERT INTO SERIALES_DOCUMENTO (TIDO_COD, SEDO_IDDOC, SEDO_ITEM, SEDO_SERIAL, "
                           "SEDO_ARTICULO, "
                           "SEDO_BOD) VALUES (31, 9, 2, '%1', '10001', '01')")
                .arg(QLatin1String(s)));
    sql(QStringLiteral(
        "INSERT INTO SERIALES_DOCUMENTO (TIDO_COD, SEDO_IDDOC, SEDO_ITEM, SEDO_SERIAL, SEDO_ARTICULO, "
        "SEDO_BOD) VALUES (33, 9, 2, 'SN-9', '10001', '01')"));
    EXPECT_EQ(uno(QStringLiteral("SELECT SERIALES FROM SERIALES_ITEM_DOCUMENTO(31, 9, 2)")).toString(),
              QStringLiteral("SN-1, SN-2"));
}

} // namespace
