/*
 * Tests how the return window fills, checks and keeps its detail lines. Lines can be taken from a
 * returned invoice or delivery note, or priced from the customer's list when no document is given.
 * The tests also cover unit conversion, quantity rounding, item numbering, every refusal of a line
 * and the discount caps. Each test seeds the database through the fixture, opens a fresh window
 * with abrir and sets the customer before entering lines. It then reads cell values and the
 * messages shown. mensajes() is compared whole after each step, and a later call no longer shows
 * earlier messages, so each check also proves that no other message appeared in between.
 */
#include <gtest/gtest.h>

#include "articles/tfdmart.h"
#include "core/status_line.h"
#include "return_fixture.h"

using namespace kelvaro;
using ui::Messages;

namespace {

// ReturnItems adds nothing to the fixture; it only groups these tests under one name.
class ReturnItems : public test::ReturnFixture
{
};

// Against an invoice, a code on two of its lines fills from the one with most still to return, and again
// from that one on a new line.
TEST_F(ReturnItems, ACodeOnTwoInvoiceLinesFillsFromTheOneWithMostToReturn)
{
    // Both invoice lines are article 10001. One has 2 invoiced and none returned; the other has 5
    // invoiced and 1 returned, so it still has 4 to return and is the one chosen.
    factura(500, {{"10001", "10001", "2", "0", "4000"}, {"10001", "10001", "5", "1", "4200"}});
    Tfdevolucion *w = abrir();
    conFactura(w, 500);
    cliente(w, QStringLiteral("900555123"));
    // Another test shows that changing the customer empties DEVT_FACTURA, so the invoice is given
    // again after the customer is set.
    conFactura(w, 500);
    // Both passes expect the same line and the same 4 units, so a line posted in this return but
    // not yet stored does not lower what the invoice line still has to return.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        linea(w, QStringLiteral("10001"));
        EXPECT_EQ(de(w, "ARTI_COD"), QStringLiteral("10001"));
        EXPECT_EQ(din(w, "DVDE_CANT"), m("4"));
        EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("4200"));
        EXPECT_EQ(de(w, "DVDE_DESC"), QStringLiteral("LINEA 2"));
        // Partly returned before: its amounts are computed again, prices with VAT.
        EXPECT_EQ(din(w, "DVDE_TOTAL"), m("16800"));
        // The total above is 4 x 4,200 = 16,800. This VAT amount is taken out of that total
        // because a new return's prices include VAT.
        EXPECT_EQ(din(w, "DVDE_IVAMONTO"), m("2682.35"));
        ASSERT_TRUE(w->poste_linea());
    }
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnItems, AnInvoiceLineNotReturnedBeforeKeepsItsInvoicedAmounts)
{
    factura(500, {{"10001", "10001", "3", "0", "4450"}});
    // The UPDATE writes the invoice line's stored VAT and total. With nothing returned before, the
    // return line copies them as they are.
    sql(QStringLiteral(
        "UPDATE FACTURAS_DETALLE SET FADE_IVAMONTO = 635.71, FADE_TOTAL = 13350 WHERE FACT_ID = 500"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    linea(w, QStringLiteral("10001"));
    EXPECT_EQ(din(w, "DVDE_CANT"), m("3"));
    EXPECT_EQ(din(w, "DVDE_IVAMONTO"), m("635.71"));
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("13350"));
    EXPECT_EQ(mensajes(), QStringList());
}

// A hundredth of a base unit more than invoiced is let through; on a delivery note nothing more is.
TEST_F(ReturnItems, QuantitiesAreHeldToWhatIsStillReturnable)
{
    factura(500, {{"10001", "10001", "3", "0", "4450"}});
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    // linea returns the row of the new line, which edite_celda needs to change a cell of it.
    const int fila = linea(w, QStringLiteral("10001"));
    // 3.005 is over the 3 invoiced and still accepted, while 3.01 below is refused and the
    // quantity is cleared to zero.
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("3.005"));
    EXPECT_EQ(din(w, "DVDE_CANT"), m("3.005"));
    EXPECT_EQ(mensajes(), QStringList());
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("3.01"));
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("La cantidad devuelta (3.01) es mayor que la facturada (3).")});
    EXPECT_EQ(din(w, "DVDE_CANT"), Money());

    // A delivery note for the same customer with 2 units and its own description, which the line
    // takes over.
    sql(QStringLiteral("INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, TERC_NIT, REVT_FECHA) "
                       "VALUES (600, 'RM', '000600', '900555123', '2026-06-10')"));
    sql(QStringLiteral(
        "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, BODE_COD, ARTI_COD, RVDE_CODBAR, "
        "RVDE_CANT, RVDE_UNIDAD, RVDE_FACTOR, RVDE_PRUNIT, RVDE_DESC) VALUES (600, 1, '01', '10001', "
        "'10001', 2, 'UND', 1, 4450, 'ARROZ REMISIONADO')"));
    w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conRemision(w, 600);
    const int otra = linea(w, QStringLiteral("10001"));
    EXPECT_EQ(din(w, "DVDE_CANT"), m("2"));
    EXPECT_EQ(de(w, "DVDE_DESC"), QStringLiteral("ARROZ REMISIONADO"));
    // On a delivery note even 2.0001, a ten-thousandth over, is refused, and the message names no
    // quantities, unlike the invoice's.
    w->edite_celda(otra, QStringLiteral("DVDE_CANT"), QStringLiteral("2.0001"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("La cantidad devuelta es mayor que la remisionada.")});
    EXPECT_EQ(din(w, "DVDE_CANT"), Money());
}

TEST_F(ReturnItems, AChangeOfUnitConvertsThePriceByItsFactor)
{
    // Both factors of the DOCENA unit of 10001 are 12, so switching to it turns the 1,000 unit
    // price into 12,000.
    sql(QStringLiteral(
        "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA, "
        "UNAR_ACTIVA) VALUES ('10001', 'DOCENA', 12, 12, 'S', 'S')"));
    factura(500, {{"10001", "10001", "24", "0", "1000"}});
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    const int fila = linea(w, QStringLiteral("10001"));
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("1"));
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("1000"));
    // The quantity stays 1 across the change of unit, so the total becomes 1 x 12,000.
    w->edite_celda(fila, QStringLiteral("DVDE_UNIDAD"), QStringLiteral("DOCENA"));
    EXPECT_EQ(din(w, "DVDE_FACTOR"), m("12"));
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("12000"));
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("12000"));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnItems, WholeUnitArticlesRoundTheirQuantityHalvesToEven)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    const int fila = linea(w, QStringLiteral("10001"));
    // 2.5 goes down to the even 2 and 3.5 goes up to the even 4; plain rounding would send both
    // up.
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("2.5"));
    EXPECT_EQ(din(w, "DVDE_CANT"), m("2"));
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("3.5"));
    EXPECT_EQ(din(w, "DVDE_CANT"), m("4"));
    EXPECT_EQ(mensajes(), QStringList());
}

// Without a returned document the customer branch's list prices the line each time its quantity changes.
TEST_F(ReturnItems, AFreeLineIsPricedFromTheListAtEveryQuantity)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    // Quantity 2 at the list's 4,450 gives 8,900. A typed price of 999 gives 2 x 999 = 1,998,
    // until a new quantity brings back the list price: 3 x 4,450 = 13,350.
    const int fila = linea(w, QStringLiteral("10001"), QStringLiteral("2"));
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("4450"));
    EXPECT_EQ(din(w, "DVDE_IVAPORC"), m("5"));
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("8900"));
    w->edite_celda(fila, QStringLiteral("DVDE_PRUNIT"), QStringLiteral("999"));
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("1998"));
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("3"));
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("4450"));
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("13350"));
    EXPECT_EQ(mensajes(), QStringList());
}

// A VAT-exempt customer: no VAT on free lines, and on a return with taxes included the list's price
// loses its VAT, also when the quantity prices the line again.
TEST_F(ReturnItems, AnExemptCustomerIsCreditedWithoutVat)
{
    sinFactura();
    // cliente_exento only reflects this flag once the customer is set in the window.
    sql(QStringLiteral("UPDATE TERCEROS SET TERC_EXENTO = 'S' WHERE TERC_NIT = '79555123'"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    ASSERT_TRUE(w->cliente_exento);
    const int fila = linea(w, QStringLiteral("10069"));
    EXPECT_EQ(din(w, "DVDE_IVAPORC"), Money());
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("5588")); // 6,650 / 1.19
    // Before and after the quantity changes, the line keeps no VAT rate and the price without VAT.
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("2"));
    EXPECT_EQ(din(w, "DVDE_IVAPORC"), Money());
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("5588"));
    EXPECT_EQ(din(w, "DVDE_IVAMONTO"), Money());
    ASSERT_TRUE(w->poste_linea());
    // Coming back to the line after the header was posted keeps it without VAT.
    ASSERT_TRUE(w->poste_encabezado());
    // A second line moves the cursor off row 0, so vaya_a_linea(0) loads the first line again
    // after the header was posted.
    linea(w, QStringLiteral("10001"), QStringLiteral("1"));
    ASSERT_TRUE(w->vaya_a_linea(0));
    EXPECT_EQ(din(w, "DVDE_IVAPORC"), Money());
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnItems, DeletedLinesKeepTheirNumbers)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    // Three lines get items 1, 2 and 3. Deleting row 1 (item 2) leaves a gap, and the next line
    // takes 4, one above the highest; it reuses neither 2 nor the row count.
    for (const char *c : {"10001", "10002", "10003"}) {
        linea(w, QString::fromLatin1(c), QStringLiteral("1"));
        ASSERT_TRUE(w->poste_linea());
    }
    ASSERT_TRUE(w->vaya_a_linea(1));
    ASSERT_TRUE(w->borre_linea());
    linea(w, QStringLiteral("10004"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    QStringList items;
    for (int r = 0; r < w->CDetalle->recordCount(); ++r)
        items << en(w, r, "DVDE_ITEM").toString();
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnItems, ALineWithoutArticleNeverReachesTheReturn)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    // A new line with no article posts without error but is dropped: no record is added and the
    // dataset is back in browse state.
    w->nueva_linea();
    EXPECT_TRUE(w->poste_linea());
    EXPECT_EQ(w->CDetalle->recordCount(), 0);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Browse);
}

// Every refusal of a line, with its message and what it leaves.
TEST_F(ReturnItems, EachRefusalSaysWhyAndKeepsNothingWrong)
{
    // LOTE1 is the lot article of the last case and of the part after the loop. It gets a fixed
    // list price of 1,000.
    sql(QStringLiteral(
        "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, ARTI_UNIDAD, ARTI_EXIST, "
        "TAIV_COD) VALUES ('LOTE1', 'VACUNA POR LOTES', '06', '001', 'UND', 'L', 0)"));
    sql(QStringLiteral(
        "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
        "VALUES (1, 'LOTE1', 1000, 'N', 0)"));
    // The invoice holds only 10001 and delivery note 600 has no lines, so asking either one for
    // 10002 is refused.
    factura(500, {{"10001", "10001", "3", "0", "4450"}});
    sql(QStringLiteral(
        "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO) VALUES (600, 'RM', '000600')"));

    // Each case names itself for SCOPED_TRACE and runs its steps on a fresh window. It expects
    // exactly one message, then checks with despues what the refusal left behind.
    struct Caso
    {
        const char *nombre;
        std::function<void(Tfdevolucion *)> pasos;
        QString mensaje;
        std::function<void(Tfdevolucion *)> despues;
    };
    // A refusal can leave one of three states: the quantity back at zero, the typed code and the
    // article emptied, or the line still in edit so that nothing was posted.
    auto cantidadCero = [](Tfdevolucion *w) { EXPECT_EQ(din(w, "DVDE_CANT"), Money()); };
    auto sinCodigo = [](Tfdevolucion *w) {
        EXPECT_TRUE(de(w, "DVDE_CODBAR").isEmpty());
        EXPECT_TRUE(de(w, "ARTI_COD").isEmpty());
    };
    auto enEdicion = [](Tfdevolucion *w) { EXPECT_NE(w->CDetalle->state(), data::Dataset::State::Browse); };
    const std::vector<Caso> casos = {
        {"a code not on the returned invoice",
         [](Tfdevolucion *w) {
             conFactura(w, 500);
             linea(w, QStringLiteral("10002"));
         },
         QStringLiteral("El artículo indicado no fue facturado."), sinCodigo},
        {"a code not on the returned delivery note",
         [](Tfdevolucion *w) {
             conRemision(w, 600);
             linea(w, QStringLiteral("10002"));
         },
         QStringLiteral("El artículo indicado no fue remisionado."), sinCodigo},
        {"a search without the returned document",
         [](Tfdevolucion *w) { linea(w, QStringLiteral("?arroz")); },
         QStringLiteral("Debe indicar el número completo de la factura/remisión de venta."), sinCodigo},
        {"a code nobody knows", [](Tfdevolucion *w) { linea(w, QStringLiteral("XYZ")); },
         QStringLiteral("Código no encontrado"), sinCodigo},
        {"a sign inside the number",
         [](Tfdevolucion *w) { linea(w, QStringLiteral("10001"), QStringLiteral("1-2")); },
         QStringLiteral("Caracteres incorrectos en la cantidad."), cantidadCero},
        {"a negative quantity",
         [](Tfdevolucion *w) { linea(w, QStringLiteral("10001"), QStringLiteral("-1")); },
         QStringLiteral("La cantidad no puede ser negativa."), cantidadCero},
        {"a line posted without quantity",
         [](Tfdevolucion *w) {
             linea(w, QStringLiteral("10001"));
             // The result of poste_linea is ignored here; the message and enEdicion show the
             // refusal.
             w->poste_linea();
         },
         QStringLiteral("No puede dejar la cantidad en cero."), enEdicion},
        {"a lot article without its lot",
         [](Tfdevolucion *w) {
             linea(w, QStringLiteral("LOTE1"), QStringLiteral("1"));
             w->poste_linea();
         },
         QStringLiteral("Debe indicar un número de lote para el artículo."), enEdicion},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Tfdevolucion *w = abrir();
        cliente(w, QStringLiteral("900555123"));
        c.pasos(w);
        EXPECT_EQ(mensajes(), QStringList{c.mensaje});
        c.despues(w);
    }

    // Not strict: a lot nobody has recorded has no expiry, which the post asks for.
    sinFactura();
    // After sinFactura, LOTE1 goes in as a free line with no returned document.
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    const int fila = linea(w, QStringLiteral("LOTE1"), QStringLiteral("1"));
    w->edite_celda(fila, QStringLiteral("DVDE_LOTE"), QStringLiteral("L-99"));
    EXPECT_FALSE(w->poste_linea());
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Debe indicar la fecha de vencimiento del lote.")});
    sql(QStringLiteral("INSERT INTO LOTES (LOTE_ID, ARTI_COD, BODE_COD, LOTE_NRO, LOTE_VENCE) "
                       "VALUES (99001, 'LOTE1', '01', 'L-99', '2027-03-31')"));
    // Once the lot row exists, the same post succeeds and the line takes that lot's expiry date
    // into LOTE_VENCE.
    EXPECT_TRUE(w->poste_linea());
    EXPECT_EQ(en(w, 0, "LOTE_VENCE").toDate(), QDate(2027, 3, 31));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnItems, InactiveArticlesAndWarehousesThatDoNotServeTheGroupAreRefused)
{
    sinFactura();
    // An inactive article is refused only by a warning on the status line, not by a message box,
    // so mensajes stays empty while the code is cleared.
    sql(QStringLiteral("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '10002'"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10002"));
    EXPECT_TRUE(de(w, "ARTI_COD").isEmpty());
    ASSERT_NE(fdm->linea_estado, nullptr);
    EXPECT_EQ(fdm->linea_estado->text(), QStringLiteral("Advertencia: El artículo 10002 está inactivo."));
    EXPECT_EQ(mensajes(), QStringList());

    // With the warehouse filter on, 10001 is refused in warehouse 01, the window's default, by a
    // message.
    setting("INVENTARIO", "EXISTENCIAS", "FILTRAR BODEGAS POR GRUPO DE INVENTARIO", QStringLiteral("SI"));
    w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10001"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Artículo no válido en la bodega 01")});
    EXPECT_TRUE(de(w, "ARTI_COD").isEmpty());
}

// Goods held by the customer on delivery notes, when stock is controlled by third party.
TEST_F(ReturnItems, WhatTheCustomerHoldsCapsTheReturn)
{
    // The note sent 5 units and RVDE_FACTURADO marks 2 of them, which leaves 3 with the customer:
    // 4 is refused and 3 accepted, with no returned document given.
    setting("FACTURACION", "DEVOLUCIONES",
            "DEVOLVER MERCANCIA REMISIONADA SEGUN CONTROL DE EXISTENCIAS POR TERCERO", QStringLiteral("SI"));
    sql(QStringLiteral(
        "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, TERC_NIT, REVT_SUCURSAL, "
        "REVT_FECHA) VALUES (600, 'RM', '000600', '900555123', '01', '2026-06-01')"));
    sql(QStringLiteral(
        "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, BODE_COD, ARTI_COD, RVDE_CODBAR, "
        "RVDE_CANT, RVDE_FACTOR, RVDE_FACTURADO) VALUES (600, 1, '01', '10001', '10001', 5, 1, 2)"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    const int fila = linea(w, QStringLiteral("10001"), QStringLiteral("4"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("La cantidad devuelta es mayor que la remisionada.")});
    EXPECT_EQ(din(w, "DVDE_CANT"), Money());
    w->edite_celda(fila, QStringLiteral("DVDE_CANT"), QStringLiteral("3"));
    EXPECT_EQ(mensajes(), QStringList());
    EXPECT_EQ(din(w, "DVDE_CANT"), m("3"));
    EXPECT_EQ(din(w, "DVDE_PRUNIT"), m("4450"));
}

TEST_F(ReturnItems, FurtherDiscountsAreHeldToTheirCap)
{
    sinFactura();
    // The cap of 5 on the first further discount turns the typed 8 into 5 after its message.
    setting("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO", QStringLiteral("5"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    const int fila = linea(w, QStringLiteral("10001"), QStringLiteral("2"));
    w->edite_celda(fila, QStringLiteral("DVDE_DTO1"), QStringLiteral("8"));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El descuento indicado es mayor al máximo permitido")});
    EXPECT_EQ(din(w, "DVDE_DTO1"), m("5"));
    EXPECT_EQ(din(w, "DVDE_DTOM1"), m("445")); // 8,900 x 5 %
    EXPECT_EQ(din(w, "PRNETO"), m("4228"));    // (8,900 - 445) / 2, to whole pesos, halves to even
    // The total is built from the rounded net price, 4,228 x 2 = 8,456, one peso above 8,900 - 445
    // = 8,455.
    EXPECT_EQ(din(w, "DVDE_TOTAL"), m("8456"));
}

TEST_F(ReturnItems, AFooterDiscountLargerThanTheMerchandiseIsRefused)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10001"), QStringLiteral("2"));
    ASSERT_TRUE(w->poste_linea());
    // A footer discount of 100,000 is more than the 8,900 of merchandise, so it is emptied and the
    // total stays as it was.
    w->asigne(QStringLiteral("DEVT_DTOMONTO"), QVariant::fromValue(m("100000")));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Descuento mayor que el total.")});
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_DTOMONTO")), Money());
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), m("8900"));
}

} // namespace
