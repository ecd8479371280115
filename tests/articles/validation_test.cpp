// Validation of a typed code or barcode on a document line, and the article reads around it.
#include "articles_fixture.h"

namespace {

// Fixture for line validation. A1 has a CAJA unit of 12 that is not for sale, an active barcode
// 7701 on CAJA, an inactive 7702, a dated alert, and supplier 900's reference REF-9 in CAJA. KG1
// allows decimals. SU and .t have empty units. PV and NV are not sold in their main unit, and only
// PV has a unit for sale.
class Validation : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        // A1's stock-control column is 'L', which control_existe_articulo reads back below.
        articulo(QStringLiteral("A1"), QStringLiteral("ARTI_EXIST"), QStringLiteral("'L'"));
        sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA) "
            "VALUES ('A1', 'CAJA', 12, 12, 'N')");
        // The last column is the barcode's active flag. 7702 has it off, and the tests expect it
        // to match nothing.
        sql("INSERT INTO BARRAS_ARTICULO VALUES ('7701', 'A1', 'ARROZ CAJA', 'CAJA', 'S')");
        sql("INSERT INTO BARRAS_ARTICULO VALUES ('7702', 'A1', 'ARROZ VIEJO', 'UND', 'N')");
        // The alert's text becomes the reminder "REVISAR FECHA. ARTICULO:A1". Its two dates bound
        // the days on which it shows, as AlertShowsOnlyWithinItsDates checks.
        sql("INSERT INTO ARTICULO_ALERTAS VALUES ('A1', 1, 'REVISAR FECHA', '2026-03-01', '2026-03-31', "
            "'ADMIN')");
        articulo(QStringLiteral("KG1"), QStringLiteral("ARTI_DECIMALES"), QStringLiteral("'S'"));
        // No unit at all, and the free-text line article.
        sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD) VALUES ('SU', 'SIN UNIDAD', '')");
        sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD) VALUES ('.t', 'TEXTO', '')");
        // Not sold in its main unit: a sale proposes the box when there is one for sale.
        articulo(QStringLiteral("PV"), QStringLiteral("ARTI_UNIPVTA"), QStringLiteral("'N'"));
        sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA) "
            "VALUES ('PV', 'PAQ6', 6, 6, 'S')");
        articulo(QStringLiteral("NV"), QStringLiteral("ARTI_UNIPVTA"), QStringLiteral("'N'"));
        proveedor("900");
        sql("INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COD, PVAR_UNIDAD) VALUES ('900', 'A1', "
            "'REF-9', 'CAJA')");
    }
};

// Selects which of the four validators a table case calls.
enum class Variante { Documento, Pos, Compra, CotizacionCompra };

// Each case starts from cleared messages and a seeded articulo_sel, then calls one validator with
// the line's current code, description and unit. It checks the result, the filled line, the box,
// the status-line warning and the reminder.
TEST_F(Validation, VariantsFillTheLineOrSayWhy)
{
    struct Case
    {
        const char *name;
        Variante variante;
        QString typed;
        // The validators read these as the line's current state and write the outcome back through
        // the same references.
        QString codigo, descripcion, unidad; // the line before the call
        bool result;
        QString expCodigo, expDescripcion, expUnidad;
        QString box;      // modal or self-closing box, empty for none
        QString warning;  // status-line warning
        QString reminder; // article alert
    };
    const QString alerta = QStringLiteral("REVISAR FECHA. ARTICULO:A1");
    // The article's code is appended to this prefix to form the box text for an article with no
    // usable unit.
    const QString sinUnidad = QStringLiteral("No se encontró una unidad válida para el arrículo ");
    // Notable expectations: a line that already holds the code returns true without refilling,
    // except on the purchase quotation. The text article .t returns false yet fills the line. The
    // till skips the unit check and reports unknown codes in its own box. The quotation reports on
    // the status line instead of a box.
    const Case cases[] = {
        {"own code fills everything and shows the alert", Variante::Documento, "A1", "", "", "", true, "A1",
         "ARTICULO A1", "UND", "", "", alerta},
        {"barcode gives the article, the barcode's unit and the article's alert", Variante::Documento, "7701",
         "", "", "", true, "A1", "ARTICULO A1", "CAJA", "", "", alerta},
        {"inactive barcode matches nothing", Variante::Documento, "7702", "X", "", "", false, "", "", "",
         "Código no encontrado", "", ""},
        {"unknown code clears the line's code", Variante::Documento, "ZZ", "OLD", "", "", false, "", "", "",
         "Código no encontrado", "", ""},
        {"text longer than any code is simply not found", Variante::Documento, QString(60, QLatin1Char('9')),
         "", "", "", false, "", "", "", "Código no encontrado", "", ""},
        {"same code again refills nothing", Variante::Documento, "7701", "A1", "", "", true, "A1", "", "", "",
         "", ""},
        {"typed description and unit are kept", Variante::Documento, "A1", "", "MI TEXTO", "CAJA", true, "A1",
         "MI TEXTO", "CAJA", "", "", alerta},
        {"text line needs no unit", Variante::Documento, ".t", "", "", "", false, ".t", "TEXTO", "", "", "",
         ""},
        {"article without unit is refused", Variante::Documento, "SU", "", "", "", false, "SU", "SIN UNIDAD",
         "", sinUnidad + "SU", "", ""},
        {"supplier's reference is no code on a sale", Variante::Documento, "REF-9", "", "", "", false, "", "",
         "", "Código no encontrado", "", ""},
        {"till: unknown code in a self-closing box", Variante::Pos, "ZZ", "", "", "", false, "", "", "",
         "Código ZZ no encontrado. Presione ESC para continuar.", "", ""},
        {"till: no unit check", Variante::Pos, "SU", "", "", "", false, "SU", "SIN UNIDAD", "", "", "", ""},
        {"till: barcode", Variante::Pos, "7701", "", "", "", true, "A1", "ARTICULO A1", "CAJA", "", "",
         alerta},
        {"purchase: supplier's reference and its unit", Variante::Compra, "REF-9", "", "", "", true, "A1",
         "ARTICULO A1", "CAJA", "", "", alerta},
        {"purchase: unknown code", Variante::Compra, "ZZ", "", "", "", false, "", "", "",
         "Código no encontrado", "", ""},
        {"quotation: unknown code on the status line", Variante::CotizacionCompra, "ZZ", "", "", "", false,
         "", "", "", "", "El artículo ZZ no existe.", ""},
        {"quotation: same code refills", Variante::CotizacionCompra, "A1", "A1", "", "", true, "A1",
         "ARTICULO A1", "UND", "", "", alerta},
        {"quotation: no unit on the status line", Variante::CotizacionCompra, "SU", "", "", "", false, "SU",
         "SIN UNIDAD", "", "", "No se encontró una unidad válida para el artículo SU", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the captured boxes, warning and reminder, so each case sees only its own
        // messages.
        limpie();
        // Seeded so the last check can tell what happened: articulo_sel is expected to be cleared
        // exactly when the line ends without a code, and otherwise left unchanged.
        modulo->articulo_sel = QStringLiteral("PICKED");
        QString codigo = c.codigo, descripcion = c.descripcion, unidad = c.unidad;
        bool result = false;
        switch (c.variante) {
        case Variante::Documento:
            result = articulos->valide_articulo(c.typed, codigo, descripcion, unidad);
            break;
        case Variante::Pos:
            result = articulos->valide_articulo_pos(c.typed, codigo, descripcion, unidad);
            break;
        case Variante::Compra:
            result =
                articulos->valide_articulo_cmp(QStringLiteral("900"), c.typed, codigo, descripcion, unidad);
            break;
        case Variante::CotizacionCompra:
            result = articulos->valide_articulo_cotcmp(QStringLiteral("900"), c.typed, codigo, descripcion,
                                                       unidad);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(codigo, c.expCodigo);
        EXPECT_EQ(descripcion, c.expDescripcion);
        EXPECT_EQ(unidad, c.expUnidad);
        // Boxes are compared as a whole list, so an extra or a missing box fails the case.
        EXPECT_EQ(mensajes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(advertencia(), c.warning);
        EXPECT_EQ(recordatorio(), c.reminder);
        EXPECT_EQ(modulo->articulo_sel, c.expCodigo.isEmpty() ? QString() : QStringLiteral("PICKED"));
    }
}

// valide_articulo sets decimales_articulo even when it returns false, as it does for KG1. The next
// article's validation clears the flag. valide_articulo_pos does not set it for KG1.
TEST_F(Validation, DecimalsFlagFollowsTheArticleValidated)
{
    QString codigo, descripcion, unidad;
    EXPECT_FALSE(articulos->valide_articulo(QStringLiteral("KG1"), codigo, descripcion, unidad));
    EXPECT_TRUE(articulos->decimales_articulo);
    // The code is cleared so each call starts from an empty line rather than a code already on it,
    // which the validator would not refill.
    codigo.clear();
    articulos->valide_articulo(QStringLiteral("A1"), codigo, descripcion, unidad);
    EXPECT_FALSE(articulos->decimales_articulo);
    // The till leaves the flag to the ticket.
    codigo.clear();
    articulos->valide_articulo_pos(QStringLiteral("KG1"), codigo, descripcion, unidad);
    EXPECT_FALSE(articulos->decimales_articulo);
}

// With module FACTURACION and the setting SI, both the proposed unit and lista_unidadesv keep only
// units for sale. PV gets PAQ6. Barcode 7701's CAJA, not for sale, falls back to UND. NV gets an
// empty unit and a box. INVENTARIO ignores the setting.
TEST_F(Validation, SalesDocumentsProposeOnlyUnitsForSaleWhenConfigured)
{
    struct Case
    {
        const char *name;
        QString modulo, setting, typed;
        QString unidad;
        QString box;
        QStringList ofrecidas;
    } cases[] = {
        {"setting off: the main unit", "FACTURACION", "NO", "PV", "UND", "", {"UND", "PAQ6"}},
        {"sale units: the box for sale", "FACTURACION", "SI", "PV", "PAQ6", "", {"PAQ6"}},
        {"sale units: barcode's unit not for sale gives the first sale unit",
         "FACTURACION",
         "SI",
         "7701",
         "UND",
         "",
         {"UND"}},
        {"sale units: nothing for sale",
         "FACTURACION",
         "SI",
         "NV",
         "",
         "No se encontró una unidad válida para el arrículo NV",
         {}},
        {"other module ignores the setting", "INVENTARIO", "SI", "NV", "UND", "", {"UND"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modulo->modulo = c.modulo;
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                QStringLiteral("MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS"), c.setting);
        QString codigo, descripcion, unidad;
        articulos->valide_articulo(c.typed, codigo, descripcion, unidad);
        EXPECT_EQ(unidad, c.unidad);
        EXPECT_EQ(mensajes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // Seeded with a stale entry to prove that lista_unidadesv replaces the list instead of
        // appending to it.
        QStringList ofrecidas{QStringLiteral("stale")};
        articulos->lista_unidadesv(codigo, ofrecidas);
        EXPECT_EQ(ofrecidas, c.ofrecidas);
        // Clears the captured messages at the end of each case, since the next case's box check
        // compares the whole list.
        limpie();
    }
}

// estado_articulo returns ESAR_COD, but 'K' reads as active outside COMPRAS. An unknown code gives
// an empty state and an empty code gives "A". With the per-branch setting SI, an active article
// reads "I" in a branch that lacks it, while a user branch of 0 is expected to skip that check.
TEST_F(Validation, StateReadsByModuleAndBranch)
{
    sql("UPDATE ARTICULO SET ESAR_COD = 'K' WHERE ARTI_COD = 'KG1'");
    sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = 'NV'");
    // A1 is listed only for branch 2, so branch 3 reads it as inactive when the per-branch setting
    // is on.
    sql("INSERT INTO ARTICULOS_SUCURSAL VALUES ('A1', 2)");
    struct Case
    {
        const char *name;
        QString modulo, activar;
        int sucursal;
        QString codigo, estado;
    } cases[] = {
        {"active", "FACTURACION", "NO", 0, "A1", "A"},
        {"inactive", "FACTURACION", "NO", 0, "NV", "I"},
        {"not to be bought is sold", "FACTURACION", "NO", 0, "KG1", "A"},
        {"not to be bought in purchasing", "COMPRAS", "NO", 0, "KG1", "K"},
        {"unknown code", "FACTURACION", "NO", 0, "ZZ", ""},
        {"empty code", "FACTURACION", "NO", 0, "", "A"},
        {"per branch, user without branch", "FACTURACION", "SI", 0, "PV", "A"},
        {"per branch, active in the user's branch", "FACTURACION", "SI", 2, "A1", "A"},
        {"per branch, not active in the user's branch", "FACTURACION", "SI", 3, "A1", "I"},
        {"per branch, inactive stays inactive", "FACTURACION", "SI", 2, "NV", "I"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modulo->modulo = c.modulo;
        modulo->sucursal = c.sucursal;
        setting(QStringLiteral("INVENTARIO"), QStringLiteral("ARTICULOS"),
                QStringLiteral("ACTIVAR ARTICULOS POR SUCURSAL"), c.activar);
        EXPECT_EQ(articulos->estado_articulo(c.codigo), c.estado);
    }
}

// Each single-column read is checked for its default on an unknown or empty code. descvar is false
// for ZZ but true for an empty code. ingtercero gives "N" for ZZ, and control_existe gives "N" for
// an empty code.
TEST_F(Validation, OneColumnReadsGiveTheirDefaults)
{
    sql("UPDATE ARTICULO SET ARTI_DESCORTA = 'ARROZ', ARTI_DESVAR = 'N', ARTI_TERCERO = 'S' WHERE ARTI_COD = "
        "'A1'");
    // A1's stand is E-12 in branch 01 only, so branch 02 reads empty.
    sql("INSERT INTO STANDS VALUES ('A1', '01', 'E-12')");
    EXPECT_EQ(articulos->desc_articulo(QStringLiteral("A1")), QStringLiteral("ARTICULO A1"));
    EXPECT_EQ(articulos->descorta_articulo(QStringLiteral("A1")), QStringLiteral("ARROZ"));
    EXPECT_EQ(articulos->desc_articulo(QStringLiteral("ZZ")), QString());
    EXPECT_FALSE(articulos->descvar_articulo(QStringLiteral("A1")));
    EXPECT_TRUE(articulos->descvar_articulo(QStringLiteral("KG1")));
    EXPECT_TRUE(articulos->descvar_articulo(QString()));
    EXPECT_FALSE(articulos->descvar_articulo(QStringLiteral("ZZ")));
    EXPECT_EQ(articulos->ingtercero_articulo(QStringLiteral("A1")), QStringLiteral("S"));
    EXPECT_EQ(articulos->ingtercero_articulo(QStringLiteral("ZZ")), QStringLiteral("N"));
    EXPECT_EQ(articulos->control_existe_articulo(QStringLiteral("A1")), QStringLiteral("L"));
    EXPECT_EQ(articulos->control_existe_articulo(QString()), QStringLiteral("N"));
    // Only the active barcode 7701 is expected, not the inactive 7702.
    EXPECT_EQ(articulos->barras_articulo(QStringLiteral("A1")), QStringLiteral("7701"));
    EXPECT_EQ(articulos->barras_articulo(QStringLiteral("KG1")), QString());
    EXPECT_EQ(articulos->stand_articulo(QStringLiteral("A1"), QStringLiteral("01")), QStringLiteral("E-12"));
    EXPECT_EQ(articulos->stand_articulo(QStringLiteral("A1"), QStringLiteral("02")), QString());
    // existe_articulo accepts a barcode as a code, but not a supplier's reference.
    EXPECT_TRUE(articulos->existe_articulo(QStringLiteral("7701")));
    EXPECT_FALSE(articulos->existe_articulo(QStringLiteral("REF-9")));
    // A quote in a code is data, not statement text.
    EXPECT_FALSE(articulos->existe_articulo(QStringLiteral("A1' OR '1'='1")));
    EXPECT_EQ(articulos->desc_articulo(QStringLiteral("A1' OR '1'='1")), QString());
}

TEST_F(Validation, AlertShowsOnlyWithinItsDates)
{
    // The days are the one before the alert's window, its first and last days, and the one after,
    // so both bounds are checked as inclusive.
    for (const auto &[dia, visible] :
         {std::pair{QDate(2026, 2, 28), false}, std::pair{QDate(2026, 3, 1), true},
          std::pair{QDate(2026, 3, 31), true}, std::pair{QDate(2026, 4, 1), false}}) {
        limpie();
        // The day is passed in, so the result does not depend on the current date.
        articulos->mostrar_alerta_articulo(QStringLiteral("A1"), dia);
        EXPECT_EQ(recordatorio(), visible ? QStringLiteral("REVISAR FECHA. ARTICULO:A1") : QString())
            << dia.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
