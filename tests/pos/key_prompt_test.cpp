#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <future>
#include <thread>

#include "platform/data/transaction.h"
#include "platform/security/password.h"
#include "pos/tfclave.h"
#include "pos/tfclavepos.h"
#include "pos_fixture.h"

using namespace kelvaro;

namespace {

const char *const Cierre = "CLAVE ADMINISTRADOR PARA GENERAR EL CIERRE FACTURACION DEL POS";
const char *const Precio = "CLAVE ADMINISTRADOR PARA MODIFICAR PRECIO DE ITEM EN EL POS";
const char *const Credito = "CLAVE PARA REGISTRAR VENTAS A CREDITO EN EL POS";
const char *const Devoluciones = "CLAVE ADMINISTRADOR PARA AUTORIZAR DEVOLUCIONES EN EL POS";
const char *const Recibos = "CLAVE PARA ANULAR RECIBOS DE CAJA";

class KeyPrompts : public test::PosFixture
{
protected:
    // Every key setting given the same value, so a case only chooses the purpose.
    void todasLasClaves(const QString &valor)
    {
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"), QString::fromLatin1(Cierre),
                valor);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"), QString::fromLatin1(Precio), valor);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"), QString::fromLatin1(Credito), valor);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                QString::fromLatin1(Devoluciones), valor);
        setting(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QString::fromLatin1(Recibos), valor);
    }

    void proposito(bool cierre, bool precio, bool credito)
    {
        fprincipal->clave_cierre = cierre;
        fprincipal->clave_precio = precio;
        fprincipal->clave_credito = credito;
    }

    // Types a key and presses "Autoriza"; true when the prompt closed with OK.
    static bool teclear(kelvaro::till::KeyPrompt &p, const QString &clave)
    {
        p.setResult(QDialog::Rejected);
        p.TClave->setText(clave);
        p.BitBtn1->click();
        return p.result() == QDialog::Accepted;
    }

    int filas(int tipo, int punto = 1)
    {
        return company
            ->scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM AUTORIZACIONES_POS WHERE AUPO_PTOVTA = :p AND AUPO_TIPO = :t"),
                     {{QStringLiteral("p"), punto}, {QStringLiteral("t"), tipo}})
            .toInt();
    }
};

struct PurposeCase
{
    const char *name;
    bool cierre, precio, credito;
    const char *caption;
    const char *mismatch;
};

TEST_F(KeyPrompts, EachPurposeComparesExactlyWithItsKey)
{
    const PurposeCase cases[] = {
        {"closing", true, false, false, "Clave cierre",
         "La clave de cierre proporcionada es incorrecta. Consulte son su administrador."},
        {"closing wins over price", true, true, false, "Clave cierre",
         "La clave de cierre proporcionada es incorrecta. Consulte son su administrador."},
        {"price", false, true, false, "Clave descuento",
         "La clave de descuentos proporcionada es incorrecta. Consulte son su administrador."},
        {"credit", false, false, true, "Clave devolución",
         "La clave de cartera es incorrecta. Consulte son su administrador."},
        {"returns", false, false, false, "Clave devolución",
         "La clave de devoluciones es incorrecta. Consulte son su administrador."},
    };
    todasLasClaves(QStringLiteral("Sup3r"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        proposito(c.cierre, c.precio, c.credito);
        Tfclavepos p;
        EXPECT_EQ(p.windowTitle(), QString::fromUtf8(c.caption));
        for (const char *mal : {"", "sup3r", "SUP3R", "Sup3r ", " Sup3r", "Sup3"}) {
            ui::Messages::clearShown();
            EXPECT_FALSE(teclear(p, QString::fromLatin1(mal))) << '"' << mal << '"';
            EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{QString::fromUtf8(c.mismatch)});
            EXPECT_TRUE(p.TClave->text().isEmpty());
        }
        ui::Messages::clearShown();
        EXPECT_TRUE(teclear(p, QStringLiteral("Sup3r")));
        EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
    }
}

TEST_F(KeyPrompts, AnEmptyKeyRefusesEveryEntry)
{
    todasLasClaves(QStringLiteral(""));
    for (bool cierre : {true, false}) {
        proposito(cierre, false, false);
        Tfclavepos p;
        EXPECT_FALSE(teclear(p, QString()));
        EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
        EXPECT_FALSE(teclear(p, QStringLiteral("cualquiera")));
        EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
    }
    Tfclave c;
    c.clave_anular_recibos = true;
    EXPECT_FALSE(teclear(c, QString()));
    EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
}

TEST_F(KeyPrompts, AskingCreatesThePointsRowOnceAndReadsItsKey)
{
    todasLasClaves(QStringLiteral("PREGUNTAR"));
    proposito(true, false, false);
    {
        Tfclavepos p;
        EXPECT_EQ(filas(2), 1);
        // Nobody set the key yet: not even an empty entry opens the closing.
        EXPECT_FALSE(teclear(p, QString()));
        EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
        EXPECT_FALSE(teclear(p, QStringLiteral("PREGUNTAR")));
        EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
    }
    {
        Tfclavepos otra;
    }
    EXPECT_EQ(filas(2), 1);
    EXPECT_EQ(filas(1), 0);

    sql(QStringLiteral(
        "UPDATE AUTORIZACIONES_POS SET AUPO_CLAVE = 'cierre-1' WHERE AUPO_PTOVTA = 1 AND AUPO_TIPO = 2"));
    // The row of another point and the returns row say nothing about this point's closing key.
    sql(QStringLiteral("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM) VALUES (2, 'OTRO')"));
    sql(QStringLiteral("INSERT INTO AUTORIZACIONES_POS VALUES (2, 2, 'otro-punto')"));
    {
        Tfclavepos p;
        EXPECT_FALSE(teclear(p, QStringLiteral("otro-punto")));
        EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1); // the refusal, said once
        EXPECT_TRUE(teclear(p, QStringLiteral("cierre-1")));
    }
    // A new prompt leaves the administrator's key alone.
    EXPECT_EQ(company
                  ->scalar(QStringLiteral("SELECT AUPO_CLAVE FROM AUTORIZACIONES_POS WHERE AUPO_PTOVTA = 1 "
                                          "AND AUPO_TIPO = 2"))
                  .toString(),
              QStringLiteral("cierre-1"));

    // Price and credit keys are never asked: "PREGUNTAR" is then the key itself.
    proposito(false, true, false);
    Tfclavepos precio;
    EXPECT_TRUE(teclear(precio, QStringLiteral("PREGUNTAR")));
}

// Two tills of the point open the prompt at the same moment: the one whose insert meets the other's row
// finds it there, which is all it wanted; nothing reaches the user.
TEST_F(KeyPrompts, ASecondTillInsertingTheRowAtOnceFindsItThere)
{
    todasLasClaves(QStringLiteral("PREGUNTAR"));
    proposito(true, false, false);
    data::Transaction otra(*company);
    ASSERT_TRUE(company->exec(
        QStringLiteral("INSERT INTO AUTORIZACIONES_POS (AUPO_PTOVTA, AUPO_TIPO) VALUES (1, 2)"), {}, &otra));
    // The other till commits while this one waits on the row it holds.
    auto confirma = std::async(std::launch::async, [&otra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return otra.commit();
    });
    {
        Tfclavepos p;
    }
    EXPECT_TRUE(confirma.get());
    EXPECT_EQ(filas(2), 1);
}

TEST_F(KeyPrompts, TheCreditPromptMakesSureOfTheReturnsRow)
{
    todasLasClaves(QStringLiteral("PREGUNTAR"));
    proposito(false, false, true);
    Tfclavepos p;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Clave devolución"));
    EXPECT_EQ(filas(1), 1);
    EXPECT_EQ(filas(2), 0);
}

TEST_F(KeyPrompts, ARefusedRowInsertIsReportedAndThePromptStillWorks)
{
    todasLasClaves(QStringLiteral("PREGUNTAR"));
    fprincipal->punto_venta = QStringLiteral("77"); // no such point: the row's foreign key refuses it
    proposito(false, false, false);
    Tfclavepos p;
    const auto e = takeErrors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e.front().message.contains(QLatin1String("FK_AUTORIZACIONES_POS_PTVT")))
        << e.front().message.toStdString();
    EXPECT_FALSE(teclear(p, QString()));
    EXPECT_EQ(ui::Messages::takeShownTexts().last(),
              QStringLiteral("La clave de devoluciones es incorrecta. Consulte son su administrador."));
}

TEST_F(KeyPrompts, ReturnsPromptOfTheReturnsWindowAsksOnItsFirstActivation)
{
    todasLasClaves(QStringLiteral("PREGUNTAR"));
    Tfclave c;
    c.clave_devoluciones = true;
    EXPECT_EQ(filas(1), 0);
    c.show();
    EXPECT_EQ(filas(1), 1);
    c.hide();
    sql(QStringLiteral("DELETE FROM AUTORIZACIONES_POS"));
    c.show(); // a later activation does not insert again
    EXPECT_EQ(filas(1), 0);
    sql(QStringLiteral("INSERT INTO AUTORIZACIONES_POS VALUES (1, 1, 'dev')"));
    EXPECT_FALSE(teclear(c, QStringLiteral("Dev")));
    EXPECT_EQ(ui::Messages::takeShownTexts().last(),
              QStringLiteral("La clave de devoluciones es incorrecta. Consulte son su administrador."));
    EXPECT_TRUE(teclear(c, QStringLiteral("dev")));
}

TEST_F(KeyPrompts, ReceiptVoidingKeyAndAStoredHash)
{
    Tfclave c;
    c.clave_anular_recibos = true;
    setting(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QString::fromLatin1(Recibos),
            security::hashPassword(QStringLiteral("anula"), 1000));
    EXPECT_FALSE(teclear(c, QStringLiteral("Anula")));
    EXPECT_EQ(ui::Messages::takeShownTexts().last(),
              QStringLiteral("La clave proporcionada es incorrecta. Consulte con su administrador."));
    EXPECT_TRUE(teclear(c, QStringLiteral("anula")));
}

// The keys are checked, never read by the till: an ordinary user (here the embedded engine under his own
// name, which keeps the grants as a server does) cannot read them, the settings he reads hold none, and
// the prompts still answer by the database's yes or no, for keys kept as typed or as a hash.
TEST_F(KeyPrompts, AnOrdinaryUsersTillChecksKeysItCannotRead)
{
    setting(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QString::fromLatin1(Recibos),
            QStringLiteral("anula"));
    setting(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"), QString::fromLatin1(Cierre),
            QStringLiteral("PREGUNTAR"));
    sql(QStringLiteral("INSERT INTO AUTORIZACIONES_POS VALUES (1, 2, '%1')")
            .arg(security::hashPassword(QStringLiteral("Cierre-1"), 1000)));
    fdm->Kelvaro->close();
    fdm->Kelvaro->setUserName(QStringLiteral("CAJERO"));
    ASSERT_TRUE(fdm->Kelvaro->open());
    fdm->cargue_configuracion();
    EXPECT_EQ(
        fdm->configuracion(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"), QString::fromLatin1(Recibos)),
        QString());
    for (const char *tabla : {"AUTORIZACIONES_POS", "CLAVES_SUPERVISOR"}) {
        EXPECT_FALSE(fdm->Kelvaro->exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))));
        const auto e = takeErrors();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_TRUE(e.front().message.contains(QLatin1String("no permission")))
            << e.front().message.toStdString();
    }

    Tfclave recibos;
    recibos.clave_anular_recibos = true;
    EXPECT_FALSE(teclear(recibos, QStringLiteral("Anula")));
    ui::Messages::clearShown();
    EXPECT_TRUE(teclear(recibos, QStringLiteral("anula")));
    proposito(true, false, false);
    Tfclavepos cierre;
    EXPECT_FALSE(teclear(cierre, QStringLiteral("cierre-1")));
    ui::Messages::clearShown();
    EXPECT_TRUE(teclear(cierre, QStringLiteral("Cierre-1")));
}

TEST_F(KeyPrompts, KeyboardF2AuthorisesEnterMovesOnAndLeavingTheFieldDecides)
{
    todasLasClaves(QStringLiteral("k"));
    Tfclave c;
    c.clave_anular_recibos = true;
    c.show();
    QApplication::setActiveWindow(&c);
    c.TClave->setFocus();
    ASSERT_TRUE(c.TClave->hasFocus());

    // Leaving an empty field does nothing; Enter moves to the next control.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(c.TClave, &enter);
    EXPECT_FALSE(c.TClave->hasFocus());
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
    EXPECT_TRUE(c.isVisible());

    // Leaving with a wrong key refuses at once and brings the cursor back.
    c.TClave->setFocus();
    c.TClave->setText(QStringLiteral("x"));
    QApplication::sendEvent(c.TClave, &enter);
    EXPECT_EQ(ui::Messages::takeShownTexts().size(), 1);
    EXPECT_TRUE(c.TClave->hasFocus());
    EXPECT_TRUE(c.isVisible());

    // Clicking "Cancela" with text typed cancels without asking.
    c.TClave->setText(QStringLiteral("x"));
    c.BitBtn2->setFocus(Qt::MouseFocusReason);
    c.BitBtn2->click();
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
    EXPECT_EQ(c.result(), QDialog::Rejected);

    // F2 in the field authorises; Esc cancels.
    c.show();
    c.TClave->setFocus();
    c.TClave->setText(QStringLiteral("k"));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(c.TClave, &f2);
    EXPECT_EQ(c.result(), QDialog::Accepted);

    Tfclavepos p;
    p.show();
    p.TClave->setText(QStringLiteral("k"));
    QKeyEvent shiftF2(QEvent::KeyPress, Qt::Key_F2, Qt::ShiftModifier);
    QApplication::sendEvent(p.TClave, &shiftF2);
    EXPECT_TRUE(p.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(p.TClave, &esc);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Rejected);
}

} // namespace
