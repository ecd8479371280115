#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "platform/data/connection.h"
#include "platform/ui/messages.h"
#include "printing/invoice_codes.h"
#include "printing/print_data.h"
#include "support/testdb.h"

namespace kelvaro::test {

// A stored sales invoice with something for every data code: invoice 500, FE 00000123 of 2026/05/14,
// customer DISTRIBUIDORA ANDINA S.A.S. (NIT 900123456) at its branch S2, six lines:
//   1 7701001 LECHE ENTERA BOLSA 1100 ML   24 UND x 4,000 less 200 and 1 %, VAT 5 %, order 601
//   2 7702002 AUDIFONOS BLUETOOTH X1        2 UND x 150,000, VAT 19 %, sold for a third party, order 601
//   3 BOLSA   BOLSA PLASTICA                1, bag tax 66, delivery note 701
//   4 .t      ENTREGAR EN PORTERIA 2        a text line
//   5 7703003 GASEOSA COLA 1.5 L            3 x 5,000, VAT 19 %, consumption, sweetened-drinks,
//                                           ultra-processed and liquor taxes
//   6 7704004 ARROZ BLANCO 500 G            2 x 2,500 without VAT, order 602
// paid 100,000 cash, 95,436.43 by card and 200,000 on credit, with its catalogues, the customer's
// account, loyalty points, instalments, audit rows, serials and a photo. Catalogue rows are written with
// UPDATE OR INSERT so that demo data of the same keys does no harm.
void insertFixtureInvoice(data::Connection &db);

constexpr qint64 FixtureInvoiceId = 500;
extern const char *const FixtureCufe;

// The company, user and settings the fixture invoice is printed with; amounts in words as "LETRAS "
// followed by the amount, so that a test sees which amount was written out.
printing::InvoicePrintContext fixtureContext();

// The number format of the tests: "$1,234.50".
NumberFormat testNumberFormat();

// A copy of the empty databases with the fixture invoice and its print data loaded; database errors are
// collected for the test to check.
class InvoiceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestDatabases db;
    std::unique_ptr<data::Connection> conn;
    ui::ScriptedMessages messages;
    QStringList errors;
    printing::PrintData rows;
};

} // namespace kelvaro::test
