/*
 * Drives the demo point's sale window the way a cashier does: it puts codes into the code box,
 * runs the Enter handler, and checks what is stored in FACTURAS_POS and FACTURAS_POS_DETALLE.
 * SetUp grants the administrator right and adds the test articles. ventanaAbierta opens the
 * window, and lineas and totalGuardado read back the stored ticket. Table-driven tests call
 * otraBase and articulos before each case, so every case starts from the same articles. Messages
 * are compared through ui::Messages::takeShownTexts, and dialogs are answered ahead of time
 * through ui::Modal.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "accounting/tfdmfact.h"
#include "articles/tfdmart.h"
#include "platform/ui/modal.h"
#include "pos/tfprodgratis.h"
#include "sale_fixture.h"

using namespace kelvaro;

namespace {

// The sale window of the demo point with the articles the cases need, rung up through the code box as
// the cashier does (the handler Enter runs).
class ItemEntry : public test::SaleFixture
{
public:
    using PosFixture::setting;
    using PosFixture::sql;

protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because the articles go into the database it prepares.
        SaleFixture::SetUp();
        // The cashier may take returns; the key prompt is for those without the right.
        fprincipal->administrador = true;
        articulos();
    }

    // This is called again after each otraBase in the table-driven tests, so every case finds the
    // same articles.
    void articulos()
    {
        // Prices with VAT on the point's prefix.
        sql(QStringLiteral("UPDATE PREFIJOS SET PREF_IVAINC = 'S' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"));
        // A cheese sold by weight (decimals allowed), two plain articles, one without price.
        articulo(QStringLiteral("01234"), QStringLiteral("20000"));
        sql(QStringLiteral("UPDATE ARTICULO SET ARTI_DECIMALES = 'S' WHERE ARTI_COD = '01234'"));
        // The prices include VAT: 11900 is 10000 plus 1900 at 19 %, and 5950 (T2) is 5000 plus
        // 950.
        articulo(QStringLiteral("T1"), QStringLiteral("11900"));
        articulo(QStringLiteral("T2"), QStringLiteral("5950"));
        articulo(QStringLiteral("SINPRECIO"), QString());
    }

public:
    // An article of group 01/001 without stock control, VAT 19 %, priced in list 1 (no price when empty).
    void articulo(const QString &codigo, const QString &precio, const QString &grupo = QStringLiteral("01"),
                  const QString &subgrupo = QStringLiteral("001"))
    {
        // The values are spliced into the statement with arg, so codes and prices must be plain
        // text without quotes.
        sql(QStringLiteral(
                "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, MARC_COD, ARTI_UNIDAD, "
                "ARTI_EXIST, TAIV_COD, ARTI_FECHA) VALUES ('%1', 'ARTICULO %1', '%2', '%3', '001', "
                "'UND', 'N', 1, '2026-01-02')")
                .arg(codigo, grupo, subgrupo));
        // An empty price leaves the article with no list-1 row, and the window then refuses it
        // with a price-zero message.
        if (!precio.isEmpty())
            sql(QStringLiteral("INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, "
                               "PRAR_CANTMIN) VALUES (1, '%1', %2, 'N', 0)")
                    .arg(codigo, precio));
    }

protected:
    Tffactpos05 *ventanaAbierta()
    {
        Tffactpos05 *w = abrir();
        // EXPECT rather than ASSERT lets the helper return, so each caller asserts on the pointer
        // before using it.
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Types a code into the code box and presses Enter.
    static void entre(Tffactpos05 *w, const QString &codigo)
    {
        w->Codigo->setText(codigo);
        // Setting the text and calling CodigoExit, the handler that Enter runs, makes up the whole
        // entry of one code.
        w->CodigoExit();
    }

    // Return mode, as F3 leaves it on the barcode layout.
    static void modoDevolucion(Tffactpos05 *w)
    {
        // Return mode is the visible lbdevol label together with a pending quantity of -1. Tests
        // hide the label again to leave return mode.
        w->lbdevol->show();
        w->CDetalle->setValue(QStringLiteral("FADE_CANT"), -1);
    }

    struct Guardada
    {
        QString articulo;
        Money cantidad;
        Money precio;
        Money devuelto;
    };
    // The ticket's lines as stored, oldest first.
    std::vector<Guardada> lineas(Tffactpos05 *w)
    {
        std::vector<Guardada> r;
        // A ticket not yet stored has id 0 and no lines, so no query is made.
        if (w->ticket->id() == 0)
            return r;
        auto ds = consulta(QStringLiteral("SELECT ARTI_COD, FADE_CANT, FADE_PRUNIT, FADE_DEVUELTO FROM "
                                          "FACTURAS_POS_DETALLE WHERE FACT_ID = %1 ORDER BY FADE_ITEM")
                               .arg(w->ticket->id()));
        // first() reports whether any row exists, and eof is checked as well before each line is
        // read.
        for (bool more = ds->first(); more && !ds->eof(); more = ds->next())
            r.push_back({ds->text(QStringLiteral("ARTI_COD")).trimmed(),
                         ds->money(QStringLiteral("FADE_CANT")), ds->money(QStringLiteral("FADE_PRUNIT")),
                         ds->money(QStringLiteral("FADE_DEVUELTO"))});
        return r;
    }
    Money totalGuardado(Tffactpos05 *w)
    {
        return Money::fromVariant(valor(
            QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS_POS WHERE FACT_ID = %1").arg(w->ticket->id())));
    }
};

// One code into an empty ticket: what is stored, or what the cashier is told.
TEST_F(ItemEntry, CodesIntoAnEmptyTicket)
{
    // preparar runs after the fresh base and articles but before the window opens. The fields
    // after codigo give what should be stored, shown and left in the code box.
    struct Caso
    {
        const char *nombre;
        std::function<void(ItemEntry *)> preparar;
        const char *codigo;
        const char *articulo; // nullptr: nothing stored
        const char *cantidad;
        const char *precio;
        QStringList mensajes;
        const char *queda; // what stays in the code box
    };
    // The scale label cuts to 01234 weighing 1.25 at 20000, for a stored total of 25000. When the
    // whole label is itself an article, it is sold as one unit and never cut. The cut code 09999
    // is no article, so it stays in the box with a message.
    const std::vector<Caso> casos = {
        {"a scale label enters code and weight", nullptr, "2012340012505", "01234", "1.25", "20000", {}, ""},
        {"a code that is an article by itself is never cut",
         [](ItemEntry *t) { t->articulo(QStringLiteral("2012340012505"), QStringLiteral("1000")); },
         "2012340012505",
         "2012340012505",
         "1",
         "1000",
         {},
         ""},
        {"a cut-out code that is no article",
         nullptr,
         "2099990012505",
         nullptr,
         "",
         "",
         {QStringLiteral("Código no encontrado")},
         "09999"},
        {"an inactive article",
         [](ItemEntry *t) {
             t->sql(QStringLiteral("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = 'T1'"));
         },
         "T1",
         nullptr,
         "",
         "",
         {},
         ""},
        {"an article without price",
         nullptr,
         "SINPRECIO",
         nullptr,
         "",
         "",
         {QStringLiteral("El precio no puede ser cero.")},
         ""},
        {"a special price of the database",
         [](ItemEntry *t) {
             // A rule with no list and no customer, with detail price 9000, replaces T1's 11900.
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS (DSPR_ID, DSPR_NOMBRE) VALUES (1, 'X')"));
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS_DETALLE (DSPR_ID, ARTI_COD, DSDE_PRECIO) "
                                   "VALUES (1, 'T1', 9000)"));
         },
         "T1",
         "T1",
         "1",
         "9000",
         {},
         ""},
        {"a percentage off for the ticket's list",
         [](ItemEntry *t) {
             // A 10 % detail on list 1 gives 11900 x 0.9 = 10710 on the ticket's list.
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS (DSPR_ID, LIPR_COD) VALUES (1, 1)"));
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS_DETALLE (DSPR_ID, ARTI_COD, DSDE_DTOP) "
                                   "VALUES (1, 'T1', 10)"));
         },
         "T1",
         "T1",
         "1",
         "10710",
         {},
         ""},
        {"a discount of another list does not apply",
         [](ItemEntry *t) {
             // The same 10 % on list 2 leaves T1 at its list-1 price of 11900.
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS (DSPR_ID, LIPR_COD) VALUES (1, 2)"));
             t->sql(QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS_DETALLE (DSPR_ID, ARTI_COD, DSDE_DTOP) "
                                   "VALUES (1, 'T1', 10)"));
         },
         "T1",
         "T1",
         "1",
         "11900",
         {},
         ""},
        {"the customer's surcharge and discount",
         [](ItemEntry *t) {
             t->setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                        QStringLiteral("TRAER PRECIOS DE VENTA CON DESCUENTO Y RECARGO DEL CLIENTE"),
                        QStringLiteral("SI"));
             // With the setting on, the 10 % customer discount of 222222222222 gives the same
             // 10710.
             t->sql(QStringLiteral("UPDATE CLIENTES SET CLIE_DTOPOR = 10 WHERE TERC_NIT = '222222222222'"));
         },
         "T1",
         "T1",
         "1",
         "10710",
         {},
         ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        otraBase();
        articulos();
        if (c.preparar)
            c.preparar(this);
        Tffactpos05 *w = ventanaAbierta();
        ASSERT_NE(w, nullptr);
        entre(w, QString::fromUtf8(c.codigo));
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
        // Both the messages and the code box are checked even when nothing is stored, because a
        // refused code can leave text behind, as 09999 does.
        EXPECT_EQ(w->Codigo->text(), QString::fromUtf8(c.queda));
        const std::vector<Guardada> guardadas = lineas(w);
        if (!c.articulo) {
            EXPECT_TRUE(guardadas.empty());
            continue;
        }
        ASSERT_EQ(guardadas.size(), 1u);
        EXPECT_EQ(guardadas[0].articulo, QString::fromUtf8(c.articulo));
        EXPECT_EQ(guardadas[0].cantidad, m(c.cantidad));
        EXPECT_EQ(guardadas[0].precio, m(c.precio));
        // The header total is quantity times price rounded to whole units, for example 1.25 x
        // 20000 = 25000.
        EXPECT_EQ(totalGuardado(w), m(c.cantidad).multiplied(m(c.precio)).rounded(0));
        // After a line is stored, the pending line is back in Insert state and waits for the next
        // code.
        EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert) << "a new pending line waits";
    }
}

// Items stored one after another: the ticket in the database always holds every line and its totals.
TEST_F(ItemEntry, EveryItemIsStoredWithTheTicketTotals)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    entre(w, QStringLiteral("T1"));
    // The ticket gets its id with the first stored line, not when the window opens.
    ASSERT_NE(w->ticket->id(), 0) << "the first line takes the ticket's id";
    EXPECT_EQ(totalGuardado(w), m("11900"));
    entre(w, QStringLiteral("T2"));
    entre(w, QStringLiteral("T1"));
    const auto guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 3u);
    // 11900 + 5950 + 11900 = 29750, and the VAT inside is 1900 + 950 + 1900 = 4750.
    EXPECT_EQ(totalGuardado(w), m("29750"));
    EXPECT_EQ(
        Money::fromVariant(valor(QStringLiteral("SELECT FACT_IVAMONTO FROM FACTURAS_POS WHERE FACT_ID = %1")
                                     .arg(w->ticket->id()))),
        m("4750"));
    EXPECT_EQ(w->ContIte->text(), QStringLiteral("3"));
    // The window shows the total with a thousands separator and two decimals.
    EXPECT_EQ(w->Total->text(), QStringLiteral("29,750.00"));
}

// Returns against the ticket's own sales.
TEST_F(ItemEntry, ReturnsTakeBackTheNewestSaleLine)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    entre(w, QStringLiteral("T1"));
    entre(w, QStringLiteral("T1"));

    // Returning a sold article cancels the newest sale line not returned yet, whole.
    modoDevolucion(w);
    // Stored as -1 at 11900, this return marks the second line, the newest sale, as returned, and
    // the total falls to 11900.
    entre(w, QStringLiteral("T1"));
    auto guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 3u);
    EXPECT_EQ(guardadas[2].cantidad, m("-1"));
    EXPECT_EQ(guardadas[2].precio, m("11900"));
    EXPECT_TRUE(guardadas[0].devuelto.isZero());
    EXPECT_EQ(guardadas[1].devuelto, m("1")) << "the newest sale line is marked returned";
    EXPECT_EQ(totalGuardado(w), m("11900"));

    // The second return takes the older line; a third finds nothing left to return.
    modoDevolucion(w);
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(lineas(w)[0].devuelto, m("1"));
    modoDevolucion(w);
    // Both sales are now returned, so this one is refused with a message and nothing is stored.
    // The four lines sum to zero.
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("el artículo no ha sido facturado en este documento o ya fue devuelto. "
                                   "Use la opción de devoluciones.")});
    EXPECT_EQ(lineas(w).size(), 4u);
    EXPECT_TRUE(totalGuardado(w).isZero());

    // An article never sold here.
    modoDevolucion(w);
    // T2 was never sold on this ticket, so its return shows one message and stores nothing.
    entre(w, QStringLiteral("T2"));
    EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1);
    EXPECT_EQ(lineas(w).size(), 4u);
}

// With the decree-2799 discount on at the point, the VAT of the decree's articles comes off the total as
// lines are sold and returned; a ticket taken up again counts its stored lines, and a new one starts from
// nothing.
TEST_F(ItemEntry, TheDecreeVatFollowsTheLines)
{
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("DESCONTAR IVA DE PRODUCTOS DECRETO 2799"), QStringLiteral("SI"));
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_DEC2799 = 'S' WHERE PTVT_ID = 1"));
    // The decree discount needs the company setting, the point's flag and the article's flag, and
    // only T1 has the article flag.
    sql(QStringLiteral("UPDATE ARTICULO SET ARTI_DEC2799 = 'S' WHERE ARTI_COD = 'T1'"));
    const auto guardado = [this](Tffactpos05 *w) {
        return std::make_pair(totalGuardado(w),
                              Money::fromVariant(valor(
                                  QStringLiteral("SELECT FACT_DEC2799 FROM FACTURAS_POS WHERE FACT_ID = %1")
                                      .arg(w->ticket->id()))));
    };
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    entre(w, QStringLiteral("T1"));
    // T1's 11900 is stored as 10000, with its 1900 of VAT kept in FACT_DEC2799.
    EXPECT_EQ(guardado(w), std::make_pair(m("10000"), m("1900")));
    entre(w, QStringLiteral("T2"));
    entre(w, QStringLiteral("T1"));
    // 29750 sold less 3800 for the two T1 lines gives 25950.
    EXPECT_EQ(guardado(w), std::make_pair(m("25950"), m("3800")));
    modoDevolucion(w);
    entre(w, QStringLiteral("T1"));
    // The returned T1 takes back its 1900: lines summing to 17850, less the remaining 1900, give
    // 15950.
    EXPECT_EQ(guardado(w), std::make_pair(m("15950"), m("1900")));

    // The login hands the point's open ticket to the next sale window.
    fprincipal->factura_pendiente = QString::number(w->ticket->id());
    w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(lineas(w).size(), 4u) << "the stored ticket is taken up again";
    entre(w, QStringLiteral("T2"));
    // The reopened ticket counts its stored decree VAT: 17850 + 5950 = 23800, less 1900, is 21900.
    EXPECT_EQ(guardado(w), std::make_pair(m("21900"), m("1900")));

    // The next ticket of the same window starts from nothing.
    ASSERT_TRUE(w->otra_factura());
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(guardado(w), std::make_pair(m("10000"), m("1900")));
    EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
}

TEST_F(ItemEntry, ReturnOfAScaleLabelNotSoldNeedsTheSetting)
{
    setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
            QStringLiteral("PERMITIR DEVOLVER ITEMS NO FACTURADOS"), QStringLiteral("SI"));
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    entre(w, QStringLiteral("T1"));
    modoDevolucion(w);
    // With the setting on, a scale label never sold is still returned by its cut weight, as a line
    // of -1.25 at price 0.
    entre(w, QStringLiteral("2012340012505"));
    const auto guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 2u);
    EXPECT_EQ(guardadas[1].articulo, QStringLiteral("01234"));
    EXPECT_EQ(guardadas[1].cantidad, m("-1.25"));
    EXPECT_TRUE(guardadas[1].precio.isZero());
}

// The authorisation's line limit: AUTO_ITEMS 20 refuses the 21st line and starts the cash payment.
TEST_F(ItemEntry, LineLimitOfTheAuthorisation)
{
    // A limit of 20 stores 20 lines, shows the label and clicks the cash payment button. A limit
    // of 0 sets no limit, so all 21 lines are stored.
    for (int limite : {20, 0}) {
        SCOPED_TRACE(limite);
        otraBase();
        articulos();
        fprincipal->items_factura = limite;
        Tffactpos05 *w = ventanaAbierta();
        ASSERT_NE(w, nullptr);
        int pagos = 0;
        // Each click of SpeedButton7 counts as a start of the cash payment.
        QObject::connect(w->SpeedButton7, &QPushButton::clicked, [&pagos] { ++pagos; });
        for (int i = 0; i < 21; ++i)
            entre(w, QStringLiteral("T2"));
        if (limite == 20) {
            EXPECT_EQ(lineas(w).size(), 20u);
            EXPECT_FALSE(w->Label22->isHidden());
            EXPECT_EQ(w->Label22->text(), QStringLiteral("MAXIMO NUMERO DE ITEMS"));
            EXPECT_GE(pagos, 1) << "the cash payment starts";
        } else {
            EXPECT_EQ(lineas(w).size(), 21u) << "no limit at all";
            EXPECT_TRUE(w->Label22->isHidden());
            EXPECT_EQ(pagos, 0);
        }
    }
}

// What the line's change handlers do with typed quantities and prices.
TEST_F(ItemEntry, QuantityAndPriceLimits)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    struct Caso
    {
        const char *nombre;
        const char *articulo;
        bool devolucion;
        const char *cantidad;
        const char *queda;
        QStringList mensajes;
    };
    // 2.5 whole units round half to even to 2, and 1.237 on the decimal article becomes 1.24.
    // Refused values leave the quantity at 0 with a message. A positive quantity in return mode
    // also ends the mode.
    const std::vector<Caso> casos = {
        {"whole units round half to even", "T1", false, "2.5", "2", {}},
        {"two decimals at most", "01234", false, "1.237", "1.24", {}},
        {"a million is too much",
         "T1",
         false,
         "1000000",
         "0",
         {QStringLiteral("La Cantidad excede el máximo programado.")}},
        {"negative outside return mode",
         "T1",
         false,
         "-1",
         "0",
         {QStringLiteral("La cantidad no puede ser negativa.")}},
        {"positive in return mode leaves it",
         "T1",
         true,
         "3",
         "0",
         {QStringLiteral("La cantidad no puede ser positiva.")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        w->Codigo2->setText(QString::fromLatin1(c.articulo));
        // Codigo2Exit loads the article into the pending line, as the ARTI_COD check right after
        // shows.
        w->Codigo2Exit();
        ASSERT_EQ(w->CDetalle->text(QStringLiteral("ARTI_COD")), QString::fromLatin1(c.articulo));
        if (c.devolucion)
            w->lbdevol->show();
        w->asigne_cantidad(m(c.cantidad));
        EXPECT_EQ(w->CDetalle->money(QStringLiteral("FADE_CANT")), m(c.queda));
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
        if (c.devolucion) {
            EXPECT_TRUE(w->lbdevol->isHidden()) << "return mode ends";
        }
        // Hiding the label leaves return mode, so each case starts from a sale line.
        w->lbdevol->hide();
    }
    // A price above the largest goes back to 0.
    w->Codigo2->setText(QStringLiteral("T1"));
    w->Codigo2Exit();
    // 10000000 is above the largest allowed price, so the price goes to 0 with a message.
    w->asigne_precio(m("10000000"));
    EXPECT_TRUE(w->CDetalle->money(QStringLiteral("FADE_PRUNIT")).isZero());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("El precio excede el máximo programado.")});
    // Too many characters in the quantity box.
    w->Cant2->setText(QStringLiteral("12345678"));
    // Eight characters are too many for the quantity box, so it goes back to 1.
    w->Cant2Change();
    EXPECT_EQ(w->Cant2->text(), QStringLiteral("1"));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Cantidad demasiado grande o inválida.")});
}

// A return may not take back more than the ticket sold of the article (units times factor).
TEST_F(ItemEntry, ReturnedQuantityBoundBySold)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i)
        entre(w, QStringLiteral("T1"));
    modoDevolucion(w);
    w->Codigo2->setText(QStringLiteral("T1"));
    w->Codigo2Exit();
    // Loading T1 in return mode takes the newest sale line, one unit, as -1.
    ASSERT_EQ(w->CDetalle->money(QStringLiteral("FADE_CANT")), m("-1")) << "the newest sale line, whole";
    w->asigne_cantidad(m("-3"));
    EXPECT_EQ(w->CDetalle->money(QStringLiteral("FADE_CANT")), m("-3"));
    EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
    // Three units were sold, so -3 passes but -4 is refused. The refusal resets the line to 1,
    // ends return mode and stores nothing.
    w->asigne_cantidad(m("-4"));
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("El artículo no ha sido facturado en este documento o la cantidad es "
                                   "mayor a la facturada.")});
    EXPECT_EQ(w->CDetalle->money(QStringLiteral("FADE_CANT")), m("1")) << "a fresh line";
    EXPECT_TRUE(w->lbdevol->isHidden());
    EXPECT_EQ(lineas(w).size(), 3u);
}

// A line that takes a credit customer over the limit is refused, and nothing of it is stored.
TEST_F(ItemEntry, CreditRefusalLeavesNothingStored)
{
    // Every customer except 222222222222 gets a credit limit of 20000, and the first of them by
    // NIT goes on the ticket.
    sql(QStringLiteral("UPDATE CLIENTES SET CLIE_CUPO = 20000 WHERE TERC_NIT <> '222222222222'"));
    const QString nit = valor(QStringLiteral("SELECT FIRST 1 TERC_NIT FROM CLIENTES WHERE TERC_NIT <> "
                                             "'222222222222' ORDER BY TERC_NIT"))
                            .toString()
                            .trimmed();
    ASSERT_FALSE(nit.isEmpty());
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    w->CFactura->setValue(QStringLiteral("TERC_NIT"), nit);
    entre(w, QStringLiteral("T1"));
    ASSERT_EQ(lineas(w).size(), 1u);
    // A second T1 would bring the total to 23800, over the 20000 limit. The line is refused and
    // the database, the ticket counter and the header keep only the first line.
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Cupo de crédito insuficiente. Cupo disponible: 20,000.00")});
    EXPECT_EQ(lineas(w).size(), 1u);
    EXPECT_EQ(totalGuardado(w), m("11900"));
    EXPECT_EQ(w->ticket->lineas(), 1) << "only the stored line";
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TOTAL")), m("11900"));

    // The cash customer is never refused.
    w->CFactura->setValue(QStringLiteral("TERC_NIT"), QString::fromLatin1(kContado));
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(lineas(w).size(), 2u);
}

// An assembly sold as its components: a line per component, and a return that cannot happen twice.
TEST_F(ItemEntry, AssemblySoldAsItsComponents)
{
    // With this setting an assembly is sold as lines of its components, at the prices in
    // ARTICULOS_PRODUCTO.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("FACTURAR ITEMS INDIVIDUALES DEL ENSAMBLE CON PRECIO DEL ENSAMBLE"),
            QStringLiteral("SI"));
    articulo(QStringLiteral("COMBO"), QStringLiteral("30000"));
    articulo(QStringLiteral("VACIO"), QStringLiteral("1000"));
    sql(QStringLiteral("UPDATE ARTICULO SET ARTI_ENSAMBLE = 'S' WHERE ARTI_COD IN ('COMBO', 'VACIO')"));
    sql(QStringLiteral(
        "INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, ARPR_PRECIO) "
        "VALUES ('COMBO', 'T1', 2, 'UND', 10000)"));
    sql(QStringLiteral(
        "INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, ARPR_PRECIO) "
        "VALUES ('COMBO', 'T2', 1, 'UND', 5000)"));
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);

    // COMBO becomes T1 x 2 at 10000 and T2 x 1 at 5000, so 20000 + 5000 = 25000.
    entre(w, QStringLiteral("COMBO"));
    auto guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 2u);
    EXPECT_EQ(guardadas[0].articulo, QStringLiteral("T1"));
    EXPECT_EQ(guardadas[0].cantidad, m("2"));
    EXPECT_EQ(guardadas[0].precio, m("10000"));
    EXPECT_EQ(guardadas[1].articulo, QStringLiteral("T2"));
    EXPECT_EQ(totalGuardado(w), m("25000"));
    EXPECT_FALSE(w->importando);

    // Returned once; the second time the components are already back.
    modoDevolucion(w);
    // The return adds both component lines negated and marks the sales returned, which brings the
    // total to 0.
    entre(w, QStringLiteral("COMBO"));
    guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 4u);
    EXPECT_EQ(guardadas[2].cantidad, m("-2"));
    EXPECT_EQ(guardadas[0].devuelto, m("2"));
    EXPECT_TRUE(totalGuardado(w).isZero());
    modoDevolucion(w);
    entre(w, QStringLiteral("COMBO"));
    EXPECT_EQ(lineas(w).size(), 4u);
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("el producto no ha sido facturado en este documento o ya fue devuelto. "
                                   "Use la opción de devoluciones.")});

    // Without components there is nothing to sell, and the window is not left importing.
    w->lbdevol->hide();
    // Leaving return mode with quantity 1 makes VACIO a sale. It is refused because it has no
    // component rows.
    w->CDetalle->setValue(QStringLiteral("FADE_CANT"), 1);
    entre(w, QStringLiteral("VACIO"));
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("El ensamble no tiene componentes registrados: no se puede vender.")});
    EXPECT_EQ(lineas(w).size(), 4u);
    EXPECT_FALSE(w->importando);
}

// Free units: threshold 6 in the family's price scale, 13 paid units earn 2 once.
TEST_F(ItemEntry, FreeUnitsOfThePromotionFamily)
{
    // Group 01 with subgroup 009 makes P1 and P2 the promotion family, while T1, in subgroup 001,
    // is outside it.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("GRUPO DE ARTICULOS CON PROMOCIONES AUTOMATICAS DE UNIDADES GRATIS"),
            QStringLiteral("01"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("SUBGRUPO DE ARTICULOS CON PROMOCIONES AUTOMATICAS DE UNIDADES GRATIS"),
            QStringLiteral("009"));
    articulo(QStringLiteral("P1"), QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("009"));
    articulo(QStringLiteral("P2"), QStringLiteral("1500"), QStringLiteral("01"), QStringLiteral("009"));
    // P1's price scale starts at 6 units, and that minimum serves as the threshold.
    sql(QStringLiteral(
        "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
        "VALUES (1, 'P1', 900, 'S', 6)"));
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    // Even i sells P2 and odd i sells P1: 7 P2 and 6 P1, for 13 paid family units.
    for (int i = 0; i < 13; ++i)
        entre(w, i % 2 ? QStringLiteral("P1") : QStringLiteral("P2"));
    entre(w, QStringLiteral("T1")); // another family counts for nothing
    ASSERT_EQ(lineas(w).size(), 14u);

    int picker = 0;
    // The picker is answered ahead of time: T1 is refused and cleared, then P1 is chosen and
    // confirmed.
    ui::Modal::answer([&picker](QDialog *d) {
        auto *p = qobject_cast<Tfprodgratis *>(d);
        EXPECT_NE(p, nullptr);
        ++picker;
        // An article of another family is refused first.
        p->CodGratis->setText(QStringLiteral("T1"));
        p->CodGratisExit();
        EXPECT_TRUE(p->CodGratis->text().isEmpty());
        p->CodGratis->setText(QStringLiteral("P1"));
        p->SpeedButton9Click();
        return p->result();
    });
    // 13 / 6 gives 2 free units, stored as one P1 line of 2 at price 0.
    w->calcule_gratis();
    EXPECT_EQ(picker, 1);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debe indicar un artículo del mismo grupo.")});
    const auto guardadas = lineas(w);
    ASSERT_EQ(guardadas.size(), 15u);
    EXPECT_EQ(guardadas.back().articulo, QStringLiteral("P1"));
    EXPECT_EQ(guardadas.back().cantidad, m("2"));
    EXPECT_TRUE(guardadas.back().precio.isZero());
    EXPECT_FALSE(w->moviendo_foco);

    // Nothing more is due: 13 < 6 x 3.
    w->calcule_gratis();
    EXPECT_EQ(lineas(w).size(), 15u);
    EXPECT_TRUE(ui::Modal::leftovers().isEmpty());
}

// The amount limit of POS tickets: No discards the line, Yes moves the ticket to the limit's prefix.
TEST_F(ItemEntry, AmountLimitOfPosTickets)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    // The limit is 15000: the first T1 at 11900 stays under it, and the second would bring the
    // total to 23800.
    w->tope_ventas = m("15000");
    w->prefijo_tope = QStringLiteral("FV");
    entre(w, QStringLiteral("T1"));
    // The answer is set before the entry that asks. No drops the line, while Yes keeps it and
    // moves the ticket to the limit's prefix.
    ui::Messages::answerButton(QMessageBox::No);
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(lineas(w).size(), 1u);
    EXPECT_FALSE(w->en_prefijo_tope);
    ui::Messages::answerButton(QMessageBox::Yes);
    entre(w, QStringLiteral("T1"));
    EXPECT_EQ(lineas(w).size(), 2u);
    EXPECT_TRUE(w->en_prefijo_tope);
    ui::Messages::takeShownTexts();
}

// Another till closed the ticket meanwhile: the entry starts a new one and says so.
TEST_F(ItemEntry, TicketClosedElsewhere)
{
    Tffactpos05 *w = ventanaAbierta();
    ASSERT_NE(w, nullptr);
    entre(w, QStringLiteral("T1"));
    const qint64 id = w->ticket->id();
    // A second till pays and closes the same ticket.
    till::TicketStore otra(company.get());
    ASSERT_TRUE(otra.abrir(id));
    pago(otra, 1, 1, m("11900"));
    ASSERT_NE(otra.cerrar(), 0);
    // The window's next entry finds its ticket closed, shows the message and starts a new ticket.
    // The closed ticket keeps its single line.
    entre(w, QStringLiteral("T2"));
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("La factura ya fue totalizada, no puede agregar más items. Se cerrará la "
                                   "factura")});
    EXPECT_EQ(w->ticket->id(), 0) << "a new ticket";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(id)).toInt(),
        1);
}

} // namespace
