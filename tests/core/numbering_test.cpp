/*
 * Tests the numbering services of the core data module: number widths, checking a proposed or
 * typed number against stored documents, finding a document's prefix and number by its id,
 * registering default prefixes, and taking the next number under the prefix lock. The Numbering
 * fixture writes invoices straight into the company database and reads the id fields through which
 * a found document is handed to other modules, which the taken-number check fills or clears.
 * Messages and error dialogs are scripted, so each test reads what the user would have been told.
 * Database errors are gathered by ErrorCapture, which in the lock test receives a failed unit's
 * error only after the transaction's scope ends.
 */
#include <QElapsedTimer>
#include <QLineEdit>
#include <future>
#include <thread>

#include "core/tfmenserror.h"
#include "core_fixture.h"
#include "platform/data/statement.h"

using namespace kelvaro;

// Invoice numbers (sales and pro-forma) are wider than the other documents'.
TEST(NumberWidth, InvoicesTakeEightDigits)
{
    // Only the invoice types take eight digits; type 33 shows the six digits of any other
    // document.
    EXPECT_EQ(Tfdm::ancho_numero(31), 8);
    EXPECT_EQ(Tfdm::ancho_numero(50), 8);
    EXPECT_EQ(Tfdm::ancho_numero(33), 6);
}

class Numbering : public CoreFixture
{
protected:
    // Stores the number exactly as written, so callers pass the eight-digit invoice form that the
    // lookups expect.
    void invoice(int id, const char *numero)
    {
        company(
            QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) VALUES (%1, 'PT', '%2')")
                .arg(id)
                .arg(QLatin1String(numero)));
    }
    // The hand-over fields of the modules; a declined consult must leave every one of them empty.
    QStringList handOvers() const
    {
        return {fdmfact->id_documento, fdmfact->id_remision,   fdmInv->id_entrada,   fdmcar->id_notadebito,
                fdmcja->id_recibo,     fdmcxp->id_notacredito, fdmimport->id_factpro};
    }
};

TEST_F(Numbering, KeptProposalMovesPastTakenNumbers)
{
    // Three consecutive taken numbers starting at the proposal: the check must step past all of
    // them, 10 to 11 to 12 to the free 13.
    invoice(1, "00000010");
    invoice(2, "00000011");
    invoice(3, "00000012");
    QLineEdit campo(QStringLiteral("00000010"));
    // The field still holds the proposal (the fourth argument), so a taken number is advanced
    // silently instead of asking the user.
    EXPECT_TRUE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000010")));
    EXPECT_EQ(campo.text(), QStringLiteral("00000013"));
    EXPECT_TRUE(ui::Messages::shown().empty());
}

TEST_F(Numbering, TypedTakenNumberAsksWhetherToConsult)
{
    invoice(77, "00000020");
    // A stale hand-over value, to show that answering yes clears the other modules' fields before
    // filling the invoice one.
    fdmInv->id_entrada = QStringLiteral("viejo");

    QLineEdit campo(QStringLiteral("00000020"));
    // With yes, the typed number is accepted and fdmfact->id_documento receives the found
    // invoice's id, 77.
    ui::Messages::answerButton(QMessageBox::Yes);
    // The typed 00000020 differs from the proposal 00000030, so a taken number is put to the user
    // as a question instead of being moved past.
    EXPECT_TRUE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000030")));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Documento 00000020 previamente registrado. Consultar?")});
    EXPECT_EQ(fdmfact->id_documento, QStringLiteral("77"));
    EXPECT_TRUE(fdmInv->id_entrada.isEmpty());

    // Answering no refuses the number, empties every hand-over field and leaves the typed text for
    // the user to change.
    ui::Messages::answerButton(QMessageBox::No);
    EXPECT_FALSE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000030")));
    EXPECT_TRUE(ui::Messages::take(QStringLiteral("Documento 00000020 previamente registrado. Consultar?")));
    for (const QString &f : handOvers())
        EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(campo.text(), QStringLiteral("00000020"));
}

TEST_F(Numbering, SixDigitInvoiceNumberFindsTheStoredEightDigitOne)
{
    invoice(5, "00000123");
    // A six-digit number is padded to the invoice width before the lookup, so 000123 finds the
    // stored 00000123; the prefix must match as well, and the next number is not found.
    EXPECT_TRUE(modulo->existe_numero(31, QStringLiteral("PT"), QStringLiteral("000123")));
    EXPECT_FALSE(modulo->existe_numero(31, QStringLiteral("XX"), QStringLiteral("000123")));
    EXPECT_FALSE(modulo->existe_numero(31, QStringLiteral("PT"), QStringLiteral("000124")));
}

TEST_F(Numbering, UnknownTypeIsRefusedWithoutTouchingTheDatabase)
{
    QLineEdit campo(QStringLiteral("000001"));
    // Type 26 has no numbering: valide_numero refuses it, while existe_numero answers taken so no
    // caller uses the number; each of the three calls shows the notice once.
    EXPECT_FALSE(modulo->valide_numero(26, QStringLiteral("0000"), &campo, QStringLiteral("000001")));
    EXPECT_TRUE(modulo->existe_numero(999, QStringLiteral("0000"), QStringLiteral("000001")));
    QString texto = QStringLiteral("x");
    // For an unknown type num_documento clears its output rather than leaving the earlier text.
    modulo->num_documento(999, 1, texto);
    EXPECT_TRUE(texto.isEmpty());
    const QString aviso = QStringLiteral("El tipo de documento %1 no tiene numeración de documentos.");
    EXPECT_EQ(ui::Messages::takeShownTexts(), (QStringList{aviso.arg(26), aviso.arg(999), aviso.arg(999)}));
    // The notices are messages, not errors: error_ocurrido stays false.
    EXPECT_FALSE(modulo->error_ocurrido);
}

TEST_F(Numbering, DocumentIdGivesPrefixAndNumber)
{
    invoice(7, "00000042");
    company(QStringLiteral("INSERT INTO ENTREGA_DOCUMENTOS VALUES (1, 31, 7)"));
    company(QStringLiteral("INSERT INTO CARGA_REMESA VALUES (9, 87, 'CR', '000005')"));
    company(QStringLiteral("INSERT INTO PUNTOS_REDENCION VALUES (4, '000003')"));
    struct Case
    {
        int tido;
        qint64 id;
        const char *esperado;
    };
    // Type 31 reads the invoice by id and joins prefix and number, and a missing id gives an empty
    // text; type 87 reads CARGA_REMESA; type 85 finds nothing for id 9; type 81 turns the stored
    // 000003 into the ten-character 0000000003.
    const std::vector<Case> cases = {
        {31, 7, "PT00000042"}, {31, 8, ""}, {87, 9, "CR000005"}, {85, 9, ""}, {81, 4, "0000000003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tido);
        QString texto;
        modulo->num_documento(c.tido, c.id, texto);
        EXPECT_EQ(texto, QLatin1String(c.esperado));
    }

    QLineEdit prefijo(QStringLiteral("p")), numero(QStringLiteral("n"));
    // Type 30 also reaches invoice 7, writing prefix and number into separate fields, so their
    // concatenation is compared.
    modulo->numero_documento(30, 7, &prefijo, &numero);
    EXPECT_EQ(prefijo.text() + numero.text(), QStringLiteral("PT00000042"));
    modulo->numero_documento(31, 8, &prefijo, &numero); // no such invoice: both keep their values
    EXPECT_EQ(prefijo.text() + numero.text(), QStringLiteral("PT00000042"));
    // Type 10 has no lookup and clears both fields, unlike a missing document of a known type,
    // which leaves them as they were.
    modulo->numero_documento(10, 7, &prefijo, &numero);
    EXPECT_TRUE(prefijo.text().isEmpty() && numero.text().isEmpty());
    EXPECT_FALSE(modulo->error_ocurrido);
}

TEST_F(Numbering, DefaultPrefixIsRegisteredOrReactivated)
{
    // No default prefix exists for 132, so a row is inserted with PREF_AUTO N, PREF_ACTUAL 000001
    // and PREF_ACTIVO S.
    modulo->registre_prefijo(132);
    // An inactive default prefix already exists for 137: registering it sets PREF_ACTIVO back to
    // S, and the count of two rows shows no second row was added.
    company(
        QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTIVO) VALUES (137, '0000', 'N')"));
    modulo->registre_prefijo(137);
    const auto filas =
        test::rows(*modulo->Kelvaro,
                   QStringLiteral("SELECT TIDO_COD, PREF_AUTO, PREF_ACTUAL, PREF_ACTIVO FROM PREFIJOS "
                                  "WHERE PREF_PRE = '0000' AND TIDO_COD IN (132, 137) ORDER BY TIDO_COD"));
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0][1].toString() + filas[0][2].toString() + filas[0][3].toString(),
              QStringLiteral("N000001S"));
    EXPECT_EQ(filas[1][3].toString(), QStringLiteral("S"));
}

TEST_F(Numbering, StoredNumberIsTakenUnderThePrefixLock)
{
    struct Case
    {
        const char *name;
        const char *manual; // PREF_AUTO
        const char *actual;
        const char *propuesto;
        const char *tomado;
        const char *siguiente;
    };
    // With PREF_AUTO S the higher of counter and proposal is taken and the counter ends one past
    // it; with N the typed number is taken as is, padded to eight digits when shorter, and the
    // counter stays at 00000100.
    const std::vector<Case> cases = {
        {"proposal equal to the current number", "S", "00000100", "00000100", "00000100", "00000101"},
        {"proposal overtaken by another till", "S", "00000105", "00000100", "00000105", "00000106"},
        {"proposal moved past taken numbers", "S", "00000100", "00000103", "00000103", "00000104"},
        // Typed numbers are stored in the form the taken-number check looks for.
        {"typed number padded to the invoice width", "N", "00000100", "000123", "00000123", "00000100"},
        {"typed number of the full width kept", "N", "00000100", "A-000077", "A-000077", "00000100"},
    };
    // Each case gets its own prefix, P31 to P35, so no case sees the counter left by an earlier
    // one.
    int tido = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++tido;
        company(QStringLiteral(
                    "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL) VALUES (31, 'P%1', "
                    "'%2', '%3')")
                    .arg(tido)
                    .arg(QLatin1String(c.manual), QLatin1String(c.actual)));
        const QString prefijo = QStringLiteral("P%1").arg(tido);
        // The number is taken inside the transaction; the stored counter is read only after the
        // commit below.
        data::Transaction tx(*modulo->Kelvaro);
        EXPECT_EQ(Tfdm::tome_numero(tx, 31, prefijo, QLatin1String(c.propuesto)), QLatin1String(c.tomado));
        ASSERT_TRUE(tx.commit());
        EXPECT_EQ(modulo->Kelvaro
                      ->scalar(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND "
                                              "PREF_PRE = :p"),
                               {{QStringLiteral("p"), prefijo}})
                      .toString(),
                  QLatin1String(c.siguiente));
    }
    // An unregistered prefix fails the unit: tome_numero returns an empty text and marks the
    // transaction failed, while the error reaches ErrorCapture only once the transaction's scope
    // closes.
    data::ErrorCapture capture;
    {
        data::Transaction tx(*modulo->Kelvaro);
        EXPECT_TRUE(Tfdm::tome_numero(tx, 31, QStringLiteral("NADA"), QString()).isEmpty());
        EXPECT_TRUE(tx.failed());
        EXPECT_TRUE(capture.errors().isEmpty()) << "reported only once the unit has ended";
    }
    ASSERT_EQ(capture.errors().size(), 1);
    EXPECT_TRUE(capture.errors()[0].message.contains(QStringLiteral("PREFIJO_NO_REGISTRADO")));
}

// A typed invoice number is stored padded, so the same number typed again is found taken, and the key
// of prefix and number refuses a second document even when nobody checked.
TEST_F(Numbering, TypedInvoiceNumberTypedTwiceIsTaken)
{
    // PREF_AUTO N: the typed number is taken instead of a counter.
    company(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO) VALUES (31, 'PT', 'N')"));
    auto store = [&](int id) {
        return data::runUnit(*modulo->Kelvaro, [&](data::Transaction &tx) {
            // The typed six-digit 000123 comes back as 00000123 and is stored in that form.
            const QString numero = Tfdm::tome_numero(tx, 31, QStringLiteral("PT"), QStringLiteral("000123"));
            return !numero.isEmpty() &&
                   modulo->Kelvaro->exec(
                       QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) "
                                      "VALUES (:id, 'PT', :numero)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("numero"), numero}}, &tx);
        });
    };
    ASSERT_TRUE(store(1));

    QLineEdit campo(QStringLiteral("000123"));
    ui::Messages::answerButton(QMessageBox::No);
    // The field holds the typed 000123, not the proposal, so the check asks whether to consult,
    // and no refuses the number.
    EXPECT_FALSE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000124")));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Documento 000123 previamente registrado. Consultar?")});

    // Storing the same number again without any check reaches the key on prefix and number: the
    // insert fails as a duplicate, runUnit returns false and only the first invoice remains.
    data::ErrorCapture capture;
    EXPECT_FALSE(store(2));
    ASSERT_EQ(capture.errors().size(), 1);
    EXPECT_EQ(capture.errors()[0].kind, data::DbError::Kind::Duplicate);
    EXPECT_EQ(modulo->Kelvaro->scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")).toInt(), 1);
}

// The check of a proposal that failed (here: the connection is closed) ends the search with its error
// instead of taking every number for taken and searching for ever.
TEST_F(Numbering, FailingCheckEndsTheSearch)
{
    // With the connection closed, the first check fails: valide_numero returns false at once,
    // leaves the field as it was and reports a single lost-connection error, with no question
    // shown.
    modulo->Kelvaro->close();
    data::ErrorCapture capture;
    QLineEdit campo(QStringLiteral("00000010"));
    EXPECT_FALSE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000010")));
    EXPECT_EQ(campo.text(), QStringLiteral("00000010"));
    ASSERT_EQ(capture.errors().size(), 1);
    EXPECT_EQ(capture.errors()[0].kind, data::DbError::Kind::LostConnection);
    EXPECT_TRUE(ui::Messages::shown().empty());
}

// A kept proposal that is taken and is no number cannot be moved forward: a conversion error.
TEST_F(Numbering, KeptProposalThatIsNoNumberIsAConversionError)
{
    // The taken number 0000AB12 cannot be incremented; the scripted dialog keeps each
    // Tfmenserror's original message and closes it as accepted.
    invoice(1, "0000AB12");
    QStringList errores;
    ui::Modal::answer([&](QDialog *d) {
        if (auto *m = qobject_cast<Tfmenserror *>(d))
            errores << m->mensaje_original;
        return int(QDialog::Accepted);
    });
    QLineEdit campo(QStringLiteral("0000AB12"));
    // Field and proposal are equal, so the taken number is advanced rather than asked about, and
    // the conversion fails first.
    EXPECT_FALSE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("0000AB12")));
    EXPECT_TRUE(ui::Messages::shown().empty()) << "no 'previamente registrado' question";
    EXPECT_EQ(errores, QStringList{QStringLiteral("'0000AB12' is not a valid integer value")});
}

// Looking a document up by its id leaves the rows of the shared scratch dataset alone.
TEST_F(Numbering, DocumentLookupKeepsTheScratchDatasetsRows)
{
    invoice(7, "00000042");
    // CBorrar is opened on its own query, standing on the row with FACT_ID 7; after the lookup it
    // must still be open on that row.
    modulo->CBorrar->setCommandText(QStringLiteral("SELECT FACT_ID FROM FACTURAS"));
    ASSERT_TRUE(modulo->CBorrar->open());
    QString texto;
    modulo->num_documento(31, 7, texto);
    EXPECT_EQ(texto, QStringLiteral("PT00000042"));
    EXPECT_TRUE(modulo->CBorrar->isOpen());
    EXPECT_EQ(modulo->CBorrar->integer(QStringLiteral("FACT_ID")), 7);
}

// Every statement the numbering services compose, for every document type they know, prepares against
// the demo database, and the taken-number check finds its row through an index.
TEST_F(Numbering, EveryComposedStatementPrepares)
{
    // Counts the statements prepared, so the test fails if tipos_numerados yields none or every
    // statement is empty.
    int compuestas = 0;
    for (int tido : Tfdm::tipos_numerados()) {
        for (const QString &sql : {Tfdm::sentencia_existe(tido), Tfdm::sentencia_documento(tido)}) {
            // A type may lack one of the two statements; an empty text means there is none.
            if (sql.isEmpty())
                continue;
            SCOPED_TRACE(sql.toStdString());
            // A read-only transaction is enough, since the statements are only prepared, never
            // run.
            data::Transaction tx(*modulo->Kelvaro, data::Transaction::Access::ReadOnly);
            data::Statement s(*modulo->Kelvaro);
            ASSERT_TRUE(s.prepare(sql, tx)) << s.error().message.toStdString();
            // The plan must not contain NATURAL, the mark the test takes for a table read without
            // an index.
            EXPECT_FALSE(s.plan().contains(QLatin1String("NATURAL"))) << s.plan().toStdString();
            ++compuestas;
        }
    }
    EXPECT_GT(compuestas, 0);
}

// Two tills store an invoice of the same prefix at the same time, both proposing the same number: the
// second waits for the first and, once the first has committed, takes the next number in the same unit.
TEST_F(Numbering, ConcurrentStoresNeverShareANumber)
{
    // Counter 00000100 with automatic numbering, which both tills also propose.
    company(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL) VALUES (31, "
                           "'PT', 'S', '00000100')"));
    // Till B opens its own connection to the same company file, so the two transactions contend
    // for the same prefix row.
    const QString archivo = db.companyPath();

    // One store: take the number and write the invoice in one unit.
    auto store = [](data::Connection &c, data::Transaction &tx, int id, QString *numero) {
        *numero = Tfdm::tome_numero(tx, 31, QStringLiteral("PT"), QStringLiteral("00000100"));
        return !numero->isEmpty() &&
               c.exec(QStringLiteral(
                          "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) VALUES (:id, 'PT', :n)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("n"), *numero}}, &tx);
    };

    // Till A takes 00000100 and writes its invoice but keeps its transaction open, holding the
    // prefix.
    auto a = std::make_unique<data::Transaction>(*modulo->Kelvaro);
    QString numeroA;
    ASSERT_TRUE(store(*modulo->Kelvaro, *a, 1, &numeroA));

    // B signals on its first run of the unit, so the main thread waits until B is about to block
    // on the prefix before A commits.
    std::promise<void> bEmpezo;
    std::future<void> bListo = bEmpezo.get_future();
    QString numeroB;
    int intentosB = 0;
    bool guardoB = false;
    qint64 esperaB = 0;
    std::thread tillB([&] {
        data::Connection b(QStringLiteral("TillB"));
        b.setDatabase(archivo);
        // If B cannot open, the promise is still set so the main thread does not wait forever;
        // guardoB then stays false and the test fails.
        if (!b.open()) {
            bEmpezo.set_value();
            return;
        }
        QElapsedTimer reloj;
        reloj.start();
        // runUnit may run the lambda again; intentosB counts its runs, and the check below demands
        // exactly one.
        guardoB = data::runUnit(b, [&](data::Transaction &tx) {
            if (++intentosB == 1)
                bEmpezo.set_value();
            return store(b, tx, 2, &numeroB);
        });
        esperaB = reloj.elapsed();
    });
    bListo.wait();
    // Till B is now waiting for the prefix till A holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A's commit releases the prefix; B then reads the counter A advanced and takes 00000101.
    ASSERT_TRUE(a->commit());
    tillB.join();

    EXPECT_TRUE(guardoB);
    EXPECT_EQ(numeroA, QStringLiteral("00000100"));
    EXPECT_EQ(numeroB, QStringLiteral("00000101"));
    EXPECT_EQ(intentosB, 1) << "till B took the next number without its unit running again";
    // lockTimeout is in seconds, hence the factor 1000 against the milliseconds elapsed: B must
    // have been freed by A's commit, not by the timeout.
    EXPECT_LT(esperaB, modulo->Kelvaro->lockTimeout() * 1000) << "B waited only while A held the prefix";
    const auto cuenta =
        test::rows(*modulo->Kelvaro, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT FACT_NUMERO) "
                                                    "FROM FACTURAS WHERE PREF_PRE = 'PT'"));
    // Two invoices with two distinct numbers under PT.
    EXPECT_EQ(cuenta[0][0].toInt(), 2);
    EXPECT_EQ(cuenta[0][1].toInt(), 2);
}
