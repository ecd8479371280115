/*
 * Checks which discount row the database procedures VALIDE_DESCUENTO and VALIDE_DESCUENTO_LISTA
 * return for article '10002', one table case at a time. The fixture's lista helper builds the call
 * and passes the list only when one is given. It then unpacks the single row into a Respuesta. The
 * test clears DESCUENTOS_PRECIOS, inserts each case's headers and detail rows, calls the helper
 * and compares the rule id, the price, the percentage and the S/N flag.
 */
#include <functional>

#include "pos_fixture.h"

using namespace kelvaro;

namespace {

// The discounts the database grants a line (VALIDE_DESCUENTO_LISTA / VALIDE_DESCUENTO): which rule wins
// for an article, customer, list, ticket total and quantity.
class Discounts : public test::PosFixture
{
protected:
    // One row of the procedure: a fixed price, a percentage off, the id of the winning rule (0
    // when none applies) and the flag.
    struct Respuesta
    {
        Money precio;
        Money dtop;
        int id = 0;
        QString ok;
    };
    // Both total and cantidad must be valid Money text, because the result of parse is
    // dereferenced without a check. A null lista selects the procedure that has no list parameter.
    Respuesta lista(const QString &nit, const QVariant &lista, const char *total, const char *cantidad)
    {
        const QString sql =
            lista.isNull()
                ? QStringLiteral("SELECT PRECIO, DTOP, ID, OK FROM VALIDE_DESCUENTO('10002', :nit, "
                                 ":total, :cantidad)")
                : QStringLiteral("SELECT PRECIO, DTOP, ID, OK FROM VALIDE_DESCUENTO_LISTA('10002', "
                                 ":nit, :lista, :total, :cantidad)");
        QVariantMap p{
            {QStringLiteral("nit"), nit},
            {QStringLiteral("total"), QVariant::fromValue(*Money::parse(QString::fromLatin1(total)))},
            {QStringLiteral("cantidad"), QVariant::fromValue(*Money::parse(QString::fromLatin1(cantidad)))}};
        // Only the VALIDE_DESCUENTO_LISTA statement names :lista, so the list is bound only for
        // that call.
        if (!lista.isNull())
            p.insert(QStringLiteral("lista"), lista);
        const auto filas = test::rows(*company, sql, p);
        // The procedures answer with exactly one row even when no rule applies. With no rows the
        // failure is recorded and a zeroed Respuesta (id 0) comes back.
        EXPECT_EQ(filas.size(), 1) << "always one row";
        if (filas.isEmpty())
            return {};
        // The flag is trimmed so that padded text still compares equal to a one-letter S or N.
        return {Money::fromVariant(filas[0][0]), Money::fromVariant(filas[0][1]), filas[0][2].toInt(),
                filas[0][3].toString().trimmed()};
    }
};

TEST_F(Discounts, MostSpecificRuleInForceWins)
{
    struct Caso
    {
        const char *nombre;
        QStringList reglas; // statements that leave the rules of the case
        const char *nit;
        QVariant lista;
        const char *total;
        const char *cantidad;
        int id;
        const char *precio;
        const char *dtop;
    };
    // Header values in column order: id, list code, customer NIT, minimum ticket total, active
    // flag S/N and end date. A NULL list or customer makes the rule cover every list or every
    // customer, as the cases named for everyone show.
    const QString regla =
        QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS (DSPR_ID, LIPR_COD, TERC_NIT, DSPR_MINTOTAL, "
                       "DSPR_ACTIVO, DSPR_HASTA) VALUES (%1)");
    // Detail values in column order: rule id, article, fixed price, percentage off and minimum
    // quantity.
    const QString articulo =
        QStringLiteral("INSERT INTO DESCUENTOS_PRECIOS_DETALLE (DSPR_ID, ARTI_COD, DSDE_PRECIO, "
                       "DSDE_DTOP, DSDE_CANTMIN) VALUES (%1)");
    // The expected id, price and percentage come last, and id 0 with zero price and percentage
    // means no rule applied. Example: rule 2 for NIT 900 with price 3000 beats rule 1 for everyone
    // at 10 %, so the expected row is id 2, price 3000, percentage 0.
    const std::vector<Caso> casos = {
        {"no rule", {}, "900", 1, "0", "1", 0, "0", "0"},
        {"a rule for everyone",
         {regla.arg("1, NULL, NULL, 0, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0")},
         "900",
         1,
         "0",
         "1",
         1,
         "0",
         "10"},
        {"the customer's own rule beats everyone's",
         {regla.arg("1, NULL, NULL, 0, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0"),
          regla.arg("2, NULL, '900', 0, 'S', NULL"), articulo.arg("2, '10002', 3000, 0, 0")},
         "900",
         1,
         "0",
         "1",
         2,
         "3000",
         "0"},
        {"another customer's rule does not apply",
         {regla.arg("2, NULL, '800', 0, 'S', NULL"), articulo.arg("2, '10002', 3000, 0, 0")},
         "900",
         1,
         "0",
         "1",
         0,
         "0",
         "0"},
        {"the list's own rule beats every list's",
         {regla.arg("1, NULL, NULL, 0, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0"),
          regla.arg("2, 1, NULL, 0, 'S', NULL"), articulo.arg("2, '10002', 0, 15, 0")},
         "900",
         1,
         "0",
         "1",
         2,
         "0",
         "15"},
        {"without a list only rules for every list",
         {regla.arg("2, 1, NULL, 0, 'S', NULL"), articulo.arg("2, '10002', 0, 15, 0")},
         "900",
         QVariant(),
         "0",
         "1",
         0,
         "0",
         "0"},
        {"below the ticket total",
         {regla.arg("1, NULL, NULL, 50000, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0")},
         "900",
         1,
         "49999.99",
         "1",
         0,
         "0",
         "0"},
        {"from the ticket total up",
         {regla.arg("1, NULL, NULL, 50000, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0")},
         "900",
         1,
         "50000",
         "1",
         1,
         "0",
         "10"},
        {"below the quantity",
         {regla.arg("1, NULL, NULL, 0, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 6")},
         "900",
         1,
         "0",
         "5",
         0,
         "0",
         "0"},
        {"an inactive rule",
         {regla.arg("1, NULL, NULL, 0, 'N', NULL"), articulo.arg("1, '10002', 0, 10, 0")},
         "900",
         1,
         "0",
         "1",
         0,
         "0",
         "0"},
        {"a rule that ended",
         {regla.arg("1, NULL, NULL, 0, 'S', '2020-01-01'"), articulo.arg("1, '10002', 0, 10, 0")},
         "900",
         1,
         "0",
         "1",
         0,
         "0",
         "0"},
        {"a rule for no day of the week",
         {regla.arg("1, NULL, NULL, 0, 'S', NULL"), articulo.arg("1, '10002', 0, 10, 0"),
          QStringLiteral("UPDATE DESCUENTOS_PRECIOS SET DSPR_DIAS = 'NNNNNNN'")},
         "900",
         1,
         "0",
         "1",
         0,
         "0",
         "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Deleting every header first keeps one case's rules from leaking into the next. This also
        // limits the NNNNNNN day update to the rules of its own case.
        sql(QStringLiteral("DELETE FROM DESCUENTOS_PRECIOS"));
        for (const QString &s : c.reglas)
            sql(s);
        const Respuesta r = lista(QString::fromLatin1(c.nit), c.lista, c.total, c.cantidad);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.precio, *Money::parse(QString::fromLatin1(c.precio)));
        EXPECT_EQ(r.dtop, *Money::parse(QString::fromLatin1(c.dtop)));
        // The flag follows the id: it is S exactly when some rule was returned.
        EXPECT_EQ(r.ok, c.id ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

} // namespace
