#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "cash/tfdocencaja.h"
#include "platform/data/connection.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "pos/pos_fixture.h"

using namespace kelvaro;

namespace {

// Register 1 of the demo holds a cheque of 200 and a debit-card voucher of 100 and has 50 in cash at the
// end of 2026/06/15; around them stand what it must not list: a voucher already taken out, a row of
// cash, a credit voucher of form 3 (listed except in the restricted choice), a document of register 2
// and cash that came in the day after.
class DocumentosEnCaja : public test::PosFixture
{
protected:
    void SetUp() override
    {
        PosFixture::SetUp();
        sql(QStringLiteral("INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (5, 'CHEQUE')"));
        sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (2, 'CAJA DOS')"));
        documento(1, 5, "01", "123", "CH-1", 200, 0);
        documento(1, 2, "02", "456", "V-1", 100, 0);
        documento(1, 2, "02", "456", "V-OUT", 70, 66);
        documento(1, 1, "00", "0", "EF", 999, 0);
        documento(2, 5, "01", "123", "CH-2", 500, 0);
        sql(QStringLiteral("INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, "
                           "MVCJ_VALOR) VALUES (1, '2026-06-15', 31, 1, 1, 50)"));
        sql(QStringLiteral("INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, "
                           "MVCJ_VALOR) VALUES (1, '2026-06-16', 31, 2, 1, 1000)"));
    }

    void documento(int caja, int forma, const char *banco, const char *cuenta, const char *numero, int monto,
                   int salida)
    {
        sql(QStringLiteral("INSERT INTO DOCUMENTOS_PAGO_CAJA (CAJA_ID, FOPA_ID, DPCA_BANCO, DPCA_CUENTA, "
                           "DPCA_NUMERO, DPCA_FECHA, DPCA_MONTO, DPCA_TIPOENT, DPCA_IDENT, DPCA_TIPOSAL, "
                           "DPCA_IDSAL) VALUES (%1, %2, '%3', '%4', '%5', '2026-06-15', %6, 31, 1, %7, %8)")
                .arg(caja)
                .arg(forma)
                .arg(QLatin1String(banco), QLatin1String(cuenta), QLatin1String(numero))
                .arg(monto)
                .arg(salida)
                .arg(salida == 0 ? 0 : 9));
    }

    static QStringList numeros(const Tfdocencaja &w)
    {
        QStringList n;
        auto *m = w.DBGrid1->model();
        const int col = w.QDocencaja->fieldIndex(QStringLiteral("DPCA_NUMERO"));
        for (int i = 0; i < m->rowCount(); ++i)
            n << m->index(i, col).data().toString();
        return n;
    }
    static void tecla(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    int conjuntos()
    {
        return company->scalar(QStringLiteral("SELECT COUNT(*) FROM CONSOLIDE_FORMASP")).toInt();
    }
};

// The cheque and the voucher are listed, the footer sums them, the cash balance is that of the end of the
// date and the total adds both; what was taken out, cash and other registers' documents never appear.
TEST_F(DocumentosEnCaja, ListsWhatTheRegisterHoldsWithItsCashAndTotal)
{
    Tfdocencaja w(1, QDate(2026, 6, 15), false);
    EXPECT_EQ(w.size(), QSize(565, 257));
    EXPECT_EQ(w.caja(), 1);
    EXPECT_EQ(numeros(w), (QStringList{QStringLiteral("CH-1"), QStringLiteral("V-1")}));
    EXPECT_EQ(w.DBGrid1->footerSum(w.QDocencaja->fieldIndex(QStringLiteral("DPCA_MONTO"))),
              Money::fromInt(300));
    EXPECT_EQ(w.saldo_efectivo(), Money::fromInt(50));
    EXPECT_EQ(w.saldo_total(), Money::fromInt(350));
    EXPECT_TRUE(w.CCaja->isEnabled());

    // Another register chosen in the list shows its own documents.
    w.CCaja->setCurrentIndex(w.CCaja->findData(2));
    emit w.CCaja->activated(w.CCaja->currentIndex());
    EXPECT_EQ(numeros(w), QStringList{QStringLiteral("CH-2")});
    EXPECT_EQ(w.saldo_efectivo(), Money());
    EXPECT_EQ(w.saldo_total(), Money::fromInt(500));
}

// The restricted choice leaves out form 2 as well and keeps the register; a register that is not offered
// shows the first one.
TEST_F(DocumentosEnCaja, TheRestrictedChoiceLeavesOutFormTwoAndKeepsTheRegister)
{
    Tfdocencaja w(1, QDate(2026, 6, 15), true);
    EXPECT_EQ(numeros(w), QStringList{QStringLiteral("CH-1")});
    EXPECT_FALSE(w.CCaja->isEnabled());
    EXPECT_TRUE(w.ETotal->isHidden());

    Tfdocencaja otra(77, QDate(2026, 6, 15), false);
    EXPECT_EQ(otra.caja(), 1);
}

// An opener that hands no date gets the balance of today, whatever date another opener handed before.
TEST_F(DocumentosEnCaja, WithoutADateTheBalanceIsTodays)
{
    Tfdocencaja antes(1, QDate(2026, 6, 15), false);
    Clock::set(QDateTime(QDate(2026, 6, 16), QTime(9, 0)));
    Tfdocencaja w(1, QDate(), false);
    Clock::reset();
    EXPECT_EQ(w.fecha(), QDate(2026, 6, 16));
    EXPECT_EQ(w.saldo_efectivo(), Money::fromInt(1050));
}

// Enter hands the current document to the window that opened this one, and to no other picker's opener.
TEST_F(DocumentosEnCaja, EnterHandsTheDocumentToItsOpenerOnly)
{
    auto *w = new Tfdocencaja(1, QDate(2026, 6, 15), false);
    auto *otra = new Tfdocencaja(2, QDate(2026, 6, 15), false);
    w->show();
    otra->show();
    QObject abridor;
    DocumentoEnCaja recibido;
    int llamadas = 0;
    QObject::connect(w, &Tfdocencaja::documentoElegido, &abridor, [&](const DocumentoEnCaja &d) {
        recibido = d;
        ++llamadas;
    });
    QSignalSpy deLaOtra(otra, &Tfdocencaja::documentoElegido);
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
    tecla(w->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(recibido.forma_pago, 2);
    EXPECT_EQ(recibido.banco, QStringLiteral("02"));
    EXPECT_EQ(recibido.cuenta, QStringLiteral("456"));
    EXPECT_EQ(recibido.numero, QStringLiteral("V-1"));
    EXPECT_EQ(deLaOtra.count(), 0);
    EXPECT_TRUE(otra->isVisible());
    tecla(otra->DBGrid1, Qt::Key_Escape);
    EXPECT_EQ(deLaOtra.count(), 0) << "Esc hands nothing back";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Three selected documents become one set numbered 0, 1, 2 in the order shown; with nothing selected
// nothing is stored and the opener gets no set.
TEST_F(DocumentosEnCaja, TheSelectedDocumentsBecomeOneSet)
{
    documento(1, 5, "03", "789", "CH-3", 40, 0);
    {
        Tfdocencaja w(1, QDate(2026, 6, 15), false);
        QSignalSpy elegidos(&w, &Tfdocencaja::marcadosElegidos);
        ASSERT_TRUE(w.SeleccionarMarcados());
        ASSERT_EQ(elegidos.count(), 1);
        EXPECT_EQ(elegidos.at(0).at(0).toLongLong(), 0);
        EXPECT_EQ(elegidos.at(0).at(1).toInt(), 1);
        EXPECT_EQ(conjuntos(), 0);
    }
    Tfdocencaja w(1, QDate(2026, 6, 15), false);
    QSignalSpy elegidos(&w, &Tfdocencaja::marcadosElegidos);
    auto *m = w.DBGrid1->model();
    for (int fila : {2, 0, 1})
        w.DBGrid1->selectionModel()->select(m->index(fila, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.BMarcados->click();
    ASSERT_EQ(elegidos.count(), 1);
    const qint64 id = elegidos.at(0).at(0).toLongLong();
    EXPECT_GT(id, 0);
    const auto filas =
        test::rows(*company, QStringLiteral("SELECT COFP_ID, COFP_ITEM, FOPA_ID, COFP_BCO, COFP_CTA, "
                                            "COFP_NUM FROM CONSOLIDE_FORMASP ORDER BY COFP_ITEM"));
    ASSERT_EQ(filas.size(), 3);
    const QStringList esperados{QStringLiteral("CH-1"), QStringLiteral("V-1"), QStringLiteral("CH-3")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(filas[i][0].toLongLong(), id);
        EXPECT_EQ(filas[i][1].toInt(), i);
        EXPECT_EQ(filas[i][5].toString(), esperados[i]);
    }
    EXPECT_EQ(filas[1][2].toInt(), 2);
    EXPECT_EQ(filas[1][3].toString(), QStringLiteral("02"));
    EXPECT_EQ(filas[1][4].toString(), QStringLiteral("456"));
}

} // namespace
