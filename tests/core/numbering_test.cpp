#include <QLineEdit>
#include <QSqlQuery>
#include <future>
#include <thread>

#include "core_fixture.h"

using namespace kelvaro;

// Invoice numbers (sales and pro-forma) are wider than the other documents'.
TEST(NumberWidth, InvoicesTakeEightDigits)
{
    EXPECT_EQ(Tfdm::ancho_numero(31), 8);
    EXPECT_EQ(Tfdm::ancho_numero(50), 8);
    EXPECT_EQ(Tfdm::ancho_numero(33), 6);
}

class Numbering : public CoreFixture
{
protected:
    void invoice(int id, const char *numero)
    {
        company(
            QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) VALUES (%1, 'PT', '%2')")
                .arg(id)
                .arg(QLatin1String(numero)));
    }
    QStringList handOvers() const
    {
        return {fdmfact->id_documento, fdmfact->id_remision,   fdmInv->id_entrada,   fdmcar->id_notadebito,
                fdmcja->id_recibo,     fdmcxp->id_notacredito, fdmimport->id_factpro};
    }
};

TEST_F(Numbering, KeptProposalMovesPastTakenNumbers)
{
    invoice(1, "00000010");
    invoice(2, "00000011");
    invoice(3, "00000012");
    QLineEdit campo(QStringLiteral("00000010"));
    EXPECT_TRUE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000010")));
    EXPECT_EQ(campo.text(), QStringLiteral("00000013"));
    EXPECT_TRUE(ui::Messages::shown().empty());
}

TEST_F(Numbering, TypedTakenNumberAsksWhetherToConsult)
{
    invoice(77, "00000020");
    fdmInv->id_entrada = QStringLiteral("viejo");

    QLineEdit campo(QStringLiteral("00000020"));
    ui::Messages::answerButton(QMessageBox::Yes);
    EXPECT_TRUE(modulo->valide_numero(31, QStringLiteral("PT"), &campo, QStringLiteral("00000030")));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Documento 00000020 previamente registrado. Consultar?")});
    EXPECT_EQ(fdmfact->id_documento, QStringLiteral("77"));
    EXPECT_TRUE(fdmInv->id_entrada.isEmpty());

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
    EXPECT_TRUE(modulo->existe_numero(31, QStringLiteral("PT"), QStringLiteral("000123")));
    EXPECT_FALSE(modulo->existe_numero(31, QStringLiteral("XX"), QStringLiteral("000123")));
    EXPECT_FALSE(modulo->existe_numero(31, QStringLiteral("PT"), QStringLiteral("000124")));
}

TEST_F(Numbering, UnknownTypeIsRefusedWithoutTouchingTheDatabase)
{
    QLineEdit campo(QStringLiteral("000001"));
    EXPECT_FALSE(modulo->valide_numero(26, QStringLiteral("0000"), &campo, QStringLiteral("000001")));
    EXPECT_TRUE(modulo->existe_numero(999, QStringLiteral("0000"), QStringLiteral("000001")));
    QString texto = QStringLiteral("x");
    modulo->num_documento(999, 1, texto);
    EXPECT_TRUE(texto.isEmpty());
    const QString aviso = QStringLiteral("El tipo de documento %1 no tiene numeración de documentos.");
    EXPECT_EQ(ui::Messages::takeShownTexts(), (QStringList{aviso.arg(26), aviso.arg(999), aviso.arg(999)}));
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
    modulo->numero_documento(30, 7, &prefijo, &numero);
    EXPECT_EQ(prefijo.text() + numero.text(), QStringLiteral("PT00000042"));
    modulo->numero_documento(31, 8, &prefijo, &numero); // no such invoice: both keep their values
    EXPECT_EQ(prefijo.text() + numero.text(), QStringLiteral("PT00000042"));
    modulo->numero_documento(10, 7, &prefijo, &numero);
    EXPECT_TRUE(prefijo.text().isEmpty() && numero.text().isEmpty());
    EXPECT_FALSE(modulo->error_ocurrido);
}

TEST_F(Numbering, DefaultPrefixIsRegisteredOrReactivated)
{
    modulo->registre_prefijo(132);
    company(
        QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTIVO) VALUES (137, '0000', 'N')"));
    modulo->registre_prefijo(137);
    QSqlQuery q(modulo->Kelvaro->db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT TIDO_COD, PREF_AUTO, PREF_ACTUAL, PREF_ACTIVO FROM PREFIJOS WHERE "
                              "PREF_PRE = '0000' AND TIDO_COD IN (132, 137) ORDER BY TIDO_COD")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString().trimmed() + q.value(2).toString() + q.value(3).toString().trimmed(),
              QStringLiteral("N000001S"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("S"));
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
    const std::vector<Case> cases = {
        {"proposal equal to the current number", "S", "00000100", "00000100", "00000100", "00000101"},
        {"proposal overtaken by another till", "S", "00000105", "00000100", "00000105", "00000106"},
        {"proposal moved past taken numbers", "S", "00000100", "00000103", "00000103", "00000104"},
        {"typed numbers stay as typed", "N", "00000100", "A-77", "A-77", "00000100"},
    };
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
        QString error;
        EXPECT_EQ(Tfdm::tome_numero(modulo->Kelvaro->db(), 31, prefijo, QLatin1String(c.propuesto), &error),
                  QLatin1String(c.tomado))
            << error.toStdString();
        EXPECT_EQ(modulo->Kelvaro
                      ->scalar(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND "
                                              "PREF_PRE = :p"),
                               {{QStringLiteral("p"), prefijo}})
                      .toString(),
                  QLatin1String(c.siguiente));
    }
    QString error;
    EXPECT_TRUE(
        Tfdm::tome_numero(modulo->Kelvaro->db(), 31, QStringLiteral("NADA"), QString(), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("PREFIJO_NO_REGISTRADO"))) << error.toStdString();
}

// Two tills store an invoice of the same prefix at the same time, both proposing the same number.
TEST_F(Numbering, ConcurrentStoresNeverShareANumber)
{
    company(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL) VALUES (31, "
                           "'PT', 'S', '00000100')"));
    const QString archivo = db.companyPath();

    // One store: take the number and write the invoice in one transaction.
    auto store = [](QSqlDatabase base, int id, QString *numero) {
        *numero = Tfdm::tome_numero(base, 31, QStringLiteral("PT"), QStringLiteral("00000100"));
        if (numero->isEmpty())
            return false;
        QSqlQuery q(base);
        return q.exec(
            QStringLiteral("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO) VALUES (%1, 'PT', '%2')")
                .arg(id)
                .arg(*numero));
    };

    QSqlDatabase a = modulo->Kelvaro->db();
    ASSERT_TRUE(a.transaction());
    QString numeroA;
    ASSERT_TRUE(store(a, 1, &numeroA));

    std::promise<void> bEmpezo;
    std::future<void> bListo = bEmpezo.get_future();
    QString numeroB;
    int intentosB = 0;
    std::thread tillB([&] {
        data::Connection b(QStringLiteral("TillB"));
        b.setDatabase(archivo);
        if (!b.open()) {
            bEmpezo.set_value();
            return;
        }
        QSqlDatabase base = b.db();
        // Till B's transaction starts while till A still holds the prefix.
        base.transaction();
        bEmpezo.set_value();
        for (intentosB = 1; intentosB <= 3; ++intentosB) {
            if (store(base, 2, &numeroB) && base.commit())
                return;
            base.rollback();
            base.transaction();
        }
    });
    bListo.wait();
    ASSERT_TRUE(a.commit());
    tillB.join();

    EXPECT_EQ(numeroA, QStringLiteral("00000100"));
    EXPECT_EQ(numeroB, QStringLiteral("00000101"));
    EXPECT_EQ(intentosB, 2) << "till B must have been refused the number till A held";
    QSqlQuery q(a);
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT FACT_NUMERO) FROM FACTURAS WHERE PREF_PRE = 'PT'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 2);
}
