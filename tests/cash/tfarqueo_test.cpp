#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSerialPort>

#include "arqueo_fixture.h"
#include "cash/arqueo_command.h"
#include "cash/tfconsarqueo.h"
#include "core/commands.h"
#include "platform/devices/cash_drawer.h"
#include "support/virtual_devices.h"

using namespace kelvaro;

namespace {

class TfarqueoTest : public test::ArqueoFixture
{
protected:
    QVariant dato(const QString &sql) { return valor(sql); }
    int arqueos() { return valor(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA")).toInt(); }
    void segundaCaja()
    {
        sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (2, 'CAJA AUXILIAR')"));
    }
};

// Choosing a register puts one line per denomination, in the master's order, each worth its piece and
// nothing counted; choosing another one drops what was typed and numbers the new lines after the old.
TEST_F(TfarqueoTest, ARegisterChangeRebuildsTheLinesAndTheirNumbersGoOn)
{
    segundaCaja();
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->arqueo->CArqueodet->recordCount(), 0) << "no register, no lines";
    EXPECT_EQ(w->EFecha->text(), QStringLiteral("2026/06/15")) << "the working date";

    elijaCaja(w, 1);
    auto *d = w->arqueo->CArqueodet;
    ASSERT_EQ(d->recordCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d->value(i, d->fieldIndex(QStringLiteral("ARQD_ITEM"))).toInt(), i + 1);
        EXPECT_EQ(d->value(i, d->fieldIndex(QStringLiteral("DENO_ID"))).toInt(), i + 1);
        EXPECT_EQ(d->value(i, d->fieldIndex(QStringLiteral("ARQD_CANT"))).toInt(), 0);
    }
    EXPECT_EQ(Money::fromVariant(d->value(1, d->fieldIndex(QStringLiteral("ARQD_MONTO")))),
              Money::fromInt(50000));
    EXPECT_EQ(w->modelo->index(0, 0).data().toString(), QStringLiteral("Billete de $100.000"));

    ASSERT_TRUE(cantidad(w, 1, QStringLiteral("3")));
    EXPECT_EQ(w->LContado->text(), QStringLiteral("150,000.00"));

    elijaCaja(w, 2);
    ASSERT_EQ(d->recordCount(), 12);
    EXPECT_EQ(d->value(0, d->fieldIndex(QStringLiteral("ARQD_ITEM"))).toInt(), 13);
    EXPECT_EQ(d->value(11, d->fieldIndex(QStringLiteral("ARQD_ITEM"))).toInt(), 24);
    EXPECT_EQ(w->LContado->text(), QStringLiteral("0.00")) << "the quantities typed went with the lines";
}

// What a line and the pending amounts take, and the four values shown: the money counted, the count's
// total, and both differences against the balance in the system.
TEST_F(TfarqueoTest, TotalsAndWhatTheLinesTake)
{
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("182000"));
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    w->SpeedButton1Click();
    EXPECT_EQ(w->ESaldo->text(), QStringLiteral("182,000.00"));

    ASSERT_TRUE(cantidad(w, fila(w, 1), QStringLiteral("1")));      // 100.000
    ASSERT_TRUE(cantidad(w, fila(w, 3), QStringLiteral("2")));      // 2 x 20.000
    ASSERT_TRUE(cantidad(w, fila(w, 9), QStringLiteral("1,000")));  // 1.000 x 500
    ASSERT_TRUE(cantidad(w, fila(w, 12), QStringLiteral("40000"))); // more pieces than a 16-bit count holds
    w->EConspend->setText(QStringLiteral("5,000"));
    w->EEgrpend->setText(QStringLiteral("1000.5"));
    w->CArqueoARQC_CONSPENDChange();
    // 100.000 + 40.000 + 500.000 + 2.000.000
    EXPECT_EQ(w->LContado->text(), QStringLiteral("2,640,000.00"));
    EXPECT_EQ(w->LTotal->text(), QStringLiteral("2,646,000.50"));
    EXPECT_EQ(w->LDifInicial->text(), QStringLiteral("-2,458,000.00"));
    EXPECT_EQ(w->LDifNeta->text(), QStringLiteral("-2,464,000.50"));
    EXPECT_EQ(w->DBGrid1->footerSum(w->arqueo->CArqueodet->fieldIndex(QStringLiteral("ARQD_TOTAL"))),
              Money::fromInt(2640000));

    // What is no count of pieces, or would not fit a line, is refused and the line stays as it was.
    struct Caso
    {
        const char *texto;
        const char *porque;
    };
    const std::vector<Caso> rechazados = {
        {"-1", "la cantidad es un número entero de piezas, de 0 en adelante"},
        {"2.5", "la cantidad es un número entero de piezas, de 0 en adelante"},
        {"100000000", "100000000 piezas suman más de lo que cabe en una línea"},
    };
    for (const Caso &c : rechazados) {
        SCOPED_TRACE(c.texto);
        EXPECT_FALSE(cantidad(w, fila(w, 1), QString::fromLatin1(c.texto)));
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  QStringList{QStringLiteral("El valor no es válido: %1.").arg(QString::fromUtf8(c.porque))});
    }
    EXPECT_EQ(w->LContado->text(), QStringLiteral("2,640,000.00"));
    // A pending amount that is no amount of money is refused and the one before stays: below zero, more
    // than cents (typed after the "0.00" the box showed), not a number.
    for (const char *texto : {"-3", "0.0020000", "cinco mil"}) {
        SCOPED_TRACE(texto);
        w->EConspend->setText(QString::fromLatin1(texto));
        w->CArqueoARQC_CONSPENDChange();
        const QStringList avisos = ui::Messages::takeShownTexts();
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(
            avisos[0].startsWith(QStringLiteral("El valor «%1» no es válido: ").arg(QLatin1String(texto))));
        EXPECT_EQ(w->EConspend->text(), QStringLiteral("5,000.00"));
        EXPECT_EQ(w->LTotal->text(), QStringLiteral("2,646,000.50"));
    }
}

// A count with nothing counted and nothing pending is not saved; pending amounts alone are a count.
TEST_F(TfarqueoTest, ACountInZeroIsRefusedAndPendingAmountsAloneSave)
{
    struct Caso
    {
        const char *nombre;
        const char *cantidad; // pieces of $50.000
        const char *consignaciones;
        const char *egresos;
        bool grabado;
    };
    const std::vector<Caso> casos = {
        {"nothing", "0", "0", "0", false},
        {"deposits pending alone", "0", "120000", "0", true},
        {"disbursements pending alone", "0", "0", "35000", true},
        {"money counted", "2", "0", "0", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const int antes = arqueos();
        Tfarqueo *w = abrirArqueo();
        ASSERT_NE(w, nullptr);
        elijaCaja(w, 1);
        ASSERT_TRUE(cantidad(w, fila(w, 2), QString::fromLatin1(c.cantidad)));
        w->EConspend->setText(QString::fromLatin1(c.consignaciones));
        w->EEgrpend->setText(QString::fromLatin1(c.egresos));
        if (c.grabado)
            imprimaAlGrabar();
        EXPECT_EQ(w->SBGrabarClick(), c.grabado);
        if (!c.grabado)
            EXPECT_EQ(ui::Messages::takeShownTexts(),
                      QStringList{QStringLiteral("No puede grabar un arqueo en cero")});
        EXPECT_EQ(arqueos(), antes + (c.grabado ? 1 : 0));
        EXPECT_EQ(w->grabado(), c.grabado);
    }
}

// The balance: a user with the right sees it and the count keeps that one; the save takes it again only
// when it is 0, without the right too (the user never sees it in the window, the count holds it).
TEST_F(TfarqueoTest, TheSystemBalanceIsTakenOnceAndOnlyWhenItIsZero)
{
    efectivoEnCaja(QStringLiteral("2026-06-14"), QStringLiteral("50000"));
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("30000"));
    efectivoEnCaja(QStringLiteral("2026-06-16"), QStringLiteral("999000")); // another day: not this count's
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    w->SpeedButton1Click();
    ASSERT_EQ(w->ESaldo->text(), QStringLiteral("80,000.00"));
    efectivoEnCaja(QStringLiteral("2026-06-15"),
                   QStringLiteral("20000")); // a sale after the balance was read
    ASSERT_TRUE(cantidad(w, fila(w, 2), QStringLiteral("1")));
    imprimaAlGrabar();
    ASSERT_TRUE(w->SBGrabarClick());
    EXPECT_EQ(Money::fromVariant(dato(QStringLiteral("SELECT MAX(ARQC_SALDO) FROM ARQUEO_CAJA"))),
              Money::fromInt(80000));

    cajero({130});
    w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    w->SpeedButton1Click();
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral(
                  "Acceso a saldo no permitido. comuníquese con el administrador del sistema.")});
    EXPECT_TRUE(w->ESaldo->text().isEmpty());
    ASSERT_TRUE(cantidad(w, fila(w, 2), QStringLiteral("2")));
    imprimaAlGrabar();
    ASSERT_TRUE(w->SBGrabarClick());
    EXPECT_EQ(
        Money::fromVariant(dato(QStringLiteral("SELECT ARQC_SALDO FROM ARQUEO_CAJA WHERE ARQC_USUARIO = "
                                               "'CAJERO'"))),
        Money::fromInt(100000));
}

// Each button a right guards says so to a user without it, and opens nothing.
TEST_F(TfarqueoTest, EachRightsMessage)
{
    cajero({130});
    struct Caso
    {
        const char *boton;
        const char *mensaje;
    };
    const std::vector<Caso> casos = {
        {"SBBuscar", "Acceso a busqueda no permitido. Comuniquese con el administrador del sistema."},
        {"SpeedButton1", "Acceso a saldo no permitido. comuníquese con el administrador del sistema."},
        {"SBDenominaciones",
         "Acceso a denominaciones no permitido. comuníquese con el administrador del sistema."},
    };
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.boton);
        w->findChild<QPushButton *>(QLatin1String(c.boton))->click();
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(fprincipal->ventanas_documento(), 0);
    }
}

// A count stored with id 0 (never completely saved): Abort deletes it and starts a new one, Retry takes
// it up with its lines and saves it as a new count, closing the question shows it without edit.
TEST_F(TfarqueoTest, TheUnsavedCountIsDeletedOrRecovered)
{
    struct Caso
    {
        const char *nombre;
        QMessageBox::StandardButton respuesta;
        int lineas; // of the window's count
        bool solo_ver;
        int guardados; // counts stored with id 0 afterwards
    };
    const std::vector<Caso> casos = {
        {"abort", QMessageBox::Abort, 0, false, 0},
        {"retry", QMessageBox::Retry, 2, false, 1},
        {"closed", QMessageBox::Cancel, 2, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM ARQUEO_CAJA"));
        sql(QStringLiteral("INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA, "
                           "ARQC_OBS) VALUES (0, '0000', '000900', '2026-06-14', 1, 'A MEDIAS')"));
        sql(QStringLiteral("INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                           "ARQD_TOTAL) VALUES (0, 4, 2, 3, 50000, 150000)"));
        sql(QStringLiteral("INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                           "ARQD_TOTAL) VALUES (0, 7, 9, 1, 500, 500)"));
        const QString siguiente =
            dato(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"))
                .toString();
        ui::Messages::answerButton(c.respuesta);
        Tfarqueo *w = abrirArqueo();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(
            ui::Messages::takeShownTexts(),
            QStringList{QStringLiteral("Se encontró un arqueo previo que no está correctamente registrado. "
                                       "Desea Eliminarlo o Recuperarlo?")});
        EXPECT_EQ(w->arqueo->CArqueodet->recordCount(), c.lineas);
        EXPECT_EQ(dato(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA WHERE ARQC_ID = 0")).toInt(),
                  c.guardados);
        EXPECT_EQ(w->EObs->isReadOnly(), c.solo_ver);
        if (c.lineas == 0)
            continue;
        EXPECT_EQ(w->EObs->text(), QStringLiteral("A MEDIAS"));
        EXPECT_EQ(w->LContado->text(), QStringLiteral("150,500.00"));
        EXPECT_EQ(w->CCaja->currentData().toInt(), 1);
        imprimaAlGrabar();
        ASSERT_TRUE(w->SBGrabarClick());
        // Saved as a count of its own, with the first prefix of the list and its number; the unsaved one
        // gone.
        const auto filas =
            test::rows(*company, QStringLiteral("SELECT A.ARQC_ID, A.PREF_PRE, A.ARQC_NUMERO, "
                                                "(SELECT COUNT(*) FROM ARQUEO_CAJA_DET D WHERE "
                                                "D.ARQC_ID = A.ARQC_ID) FROM ARQUEO_CAJA A"));
        ASSERT_EQ(filas.size(), 1);
        EXPECT_GT(filas[0][0].toLongLong(), 0);
        EXPECT_EQ(filas[0][1].toString(), QStringLiteral("0000"));
        EXPECT_EQ(filas[0][2].toString(), siguiente);
        EXPECT_EQ(filas[0][3].toInt(), 2);
    }
}

// A register chosen as a transfer's destination must be another one.
TEST_F(TfarqueoTest, TheTransferGoesToAnotherRegister)
{
    segundaCaja();
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    for (int destino : {1, 2}) {
        const int i = w->CCajaDestino->findData(destino);
        w->CCajaDestino->setCurrentIndex(i);
        emit w->CCajaDestino->activated(i);
    }
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debe indicar una caja diferente.")});
    EXPECT_EQ(w->arqueo->valor(QStringLiteral("ARQC_CAJADES")).toInt(), 2);
    w->CCajaDestino->setCurrentIndex(w->CCajaDestino->findData(1));
    emit w->CCajaDestino->activated(w->CCajaDestino->currentIndex());
    ui::Messages::clearShown();
    EXPECT_TRUE(w->arqueo->valor(QStringLiteral("ARQC_CAJADES")).isNull())
        << "the wrong destination was cleared";
    EXPECT_EQ(w->CCajaDestino->currentIndex(), 0);
}

// The number: a short one is padded to six digits; a number of a count already stored is offered for
// consultation, which opens that count; refused, the number is cleared. An automatic prefix numbers itself.
TEST_F(TfarqueoTest, TheNumberIsPaddedAndATakenOneIsConsulted)
{
    sql(QStringLiteral("UPDATE PREFIJOS SET PREF_AUTO = 'N' WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"));
    sql(QStringLiteral(
        "INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA) VALUES "
        "(70, '0000', '000012', '2026-06-14', 1)"));
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ENumero->isReadOnly()) << "a prefix the user numbers";
    w->ENumero->setText(QStringLiteral("35"));
    w->CArqueoARQC_NUMEROChange();
    EXPECT_EQ(w->ENumero->text(), QStringLiteral("000035"));

    ui::Messages::answerButton(QMessageBox::No);
    w->ENumero->setText(QStringLiteral("12"));
    w->CArqueoARQC_NUMEROChange();
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Documento 000012 previamente registrado. Consultar?")});
    EXPECT_TRUE(w->ENumero->text().isEmpty());
    EXPECT_EQ(fprincipal->ventanas_documento(), 0);

    ui::Messages::answerButton(QMessageBox::Yes);
    w->ENumero->setText(QStringLiteral("000012"));
    w->CArqueoARQC_NUMEROChange();
    ui::Messages::clearShown();
    ASSERT_EQ(fprincipal->ventanas_documento(), 1);
    auto *consulta =
        qobject_cast<Tfconsarqueo *>(fprincipal->mdiArea()->subWindowList().constFirst()->widget());
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->ENumero->text(), QStringLiteral("0000 000012"));
    fprincipal->mdiArea()->closeAllSubWindows();

    w->CPrefijo->setCurrentIndex(w->CPrefijo->findData(QStringLiteral("AR")));
    emit w->CPrefijo->activated(w->CPrefijo->currentIndex());
    EXPECT_TRUE(w->ENumero->isReadOnly());
    EXPECT_EQ(w->ENumero->text(), QStringLiteral("000001"));
}

// A save the database refuses keeps the window and the count as they were, without an id: nothing of it
// is stored, and the cashier can save again once the cause is gone.
TEST_F(TfarqueoTest, AFailedSaveKeepsTheWindowAndTheCount)
{
    sql(QStringLiteral("UPDATE PREFIJOS SET PREF_AUTO = 'N' WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"));
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    ASSERT_TRUE(cantidad(w, fila(w, 1), QStringLiteral("2")));
    ASSERT_EQ(w->ENumero->text(), QStringLiteral("000001"));
    // Another till stores a count with that number while this one is being counted.
    sql(QStringLiteral(
        "INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA) VALUES "
        "(71, '0000', '000001', '2026-06-15', 1)"));
    EXPECT_FALSE(w->SBGrabarClick());
    const auto errores = takeErrors();
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].message.contains(QLatin1String("UQ_ARQUEO_CAJA")))
        << errores[0].message.toStdString();
    EXPECT_FALSE(w->grabado());
    EXPECT_EQ(arqueos(), 1) << "only the other till's";
    EXPECT_EQ(dato(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET")).toInt(), 0);
    EXPECT_EQ(w->arqueo->valor(QStringLiteral("ARQC_ID")).toLongLong(), 0);
    EXPECT_EQ(w->LContado->text(), QStringLiteral("200,000.00"));

    w->ENumero->setText(QStringLiteral("2"));
    w->CArqueoARQC_NUMEROChange();
    imprimaAlGrabar();
    ASSERT_TRUE(w->SBGrabarClick());
    EXPECT_EQ(dato(QStringLiteral("SELECT COUNT(*) FROM ARQUEO_CAJA_DET D JOIN ARQUEO_CAJA A ON A.ARQC_ID = "
                                  "D.ARQC_ID WHERE A.ARQC_NUMERO = '000002'"))
                  .toInt(),
              12);
}

// The cashier at the keys: the register from the list, the pieces typed into the grid's cells, F2 to save
// and F2 in the print window; the count is stored with its lines, its number, its balance and its audit.
TEST_F(TfarqueoTest, ACountTypedAtTheKeysIsStoredAndPrinted)
{
    efectivoEnCaja(QStringLiteral("2026-06-15"), QStringLiteral("75000"));
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    w->show();
    w->CCaja->setFocus();
    tecla(w->CCaja, Qt::Key_Down);
    ASSERT_EQ(w->arqueo->CArqueodet->recordCount(), 12) << "the register came with its lines";
    const int columna = w->arqueo->CArqueodet->fieldIndex(QStringLiteral("ARQD_CANT"));
    for (const auto &[denominacion, piezas] : {std::pair{2, "1"}, std::pair{4, "2"}, std::pair{5, "1"}}) {
        w->DBGrid1->setFocus();
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(fila(w, denominacion), columna));
        pulse(w->DBGrid1, QString::fromLatin1(piezas)); // the first key opens the cell with itself
        QLineEdit *celda = nullptr;
        for (QLineEdit *e : w->DBGrid1->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                celda = e;
        ASSERT_NE(celda, nullptr) << "typing opened the cell";
        EXPECT_EQ(celda->text(), QString::fromLatin1(piezas));
        tecla(celda, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell takes what was typed once Enter has been handled
    }
    EXPECT_EQ(w->LContado->text(), QStringLiteral("75,000.00"));
    imprimaAlGrabar();
    tecla(w->DBGrid1, Qt::Key_F2);
    ASSERT_TRUE(w->grabado());
    ASSERT_EQ(impresos.size(), 1u);
    const auto filas =
        test::rows(*company, QStringLiteral("SELECT ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_SALDO, "
                                            "ARQC_FECHA, ARQC_USUARIO FROM ARQUEO_CAJA"));
    ASSERT_EQ(filas.size(), 1);
    const qint64 id = filas[0][0].toLongLong();
    EXPECT_EQ(filas[0][1].toString(), QStringLiteral("0000"));
    EXPECT_EQ(filas[0][2].toString(), QStringLiteral("000001"));
    EXPECT_EQ(Money::fromVariant(filas[0][3]), Money::fromInt(75000));
    EXPECT_EQ(filas[0][4].toDate(), QDate(2026, 6, 15));
    EXPECT_EQ(filas[0][5].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(dato(QStringLiteral("SELECT SUM(ARQD_TOTAL) FROM ARQUEO_CAJA_DET WHERE ARQC_ID = %1").arg(id))
                  .toString(),
              QStringLiteral("75000"));
    EXPECT_EQ(
        dato(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 67 AND AUDI_OPER = 'I' AND "
                            "AUDI_IDDOC = %1")
                 .arg(id))
            .toInt(),
        1);
    EXPECT_EQ(
        dato(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"))
            .toString(),
        QStringLiteral("000002"));
    EXPECT_TRUE(textoImpreso(impresos[0]).contains(QStringLiteral("75,000")));
}

// The drawer of the counted register's point, on its serial port with the settings of cnfptocaj.ini:
// the five bytes of the serial drawer at each register chosen.
TEST_F(TfarqueoTest, ChoosingTheRegisterPulsesItsSerialDrawer)
{
    test::SerialPair par;
    ASSERT_TRUE(par.ready());
    QSerialPort cajon(par.other());
    ASSERT_TRUE(cajon.open(QIODevice::ReadWrite)) << cajon.errorString().toStdString();
    test::writeSerialSettings(db->folder() + QStringLiteral("/cnfptocaj.ini"), par.end());
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_MONPTO = 'COM3' WHERE PTVT_ID = 1"));
    // The main window's own point has another port: the count uses the register's point.
    fprincipal->puerto_cajon = QStringLiteral("LPT1");
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    EXPECT_EQ(test::receive(cajon, 5).toHex(' '), QByteArray("01 01 01 00 00"));
    elijaCaja(w, 1);
    EXPECT_EQ(test::receive(cajon, 5).toHex(' '), QByteArray("01 01 01 00 00")) << "again at the next choice";
}

// A drawer behind the printer of the count's own layout gets ESC p as a raw job; a printer the print
// system does not have is said; no port, a port in lower case or no point of the register: no drawer.
TEST_F(TfarqueoTest, TheDrawerBehindTheLayoutsPrinterAndNoDrawer)
{
    test::PrivateCups cups(QStringLiteral("TICKETS"));
    ASSERT_TRUE(cups.ready());
    {
        QFile f(db->folder() + QStringLiteral("/impresoras.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,TICKETS\r\n2,NO-EXISTE\r\n");
    }
    sql(QStringLiteral("UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"));
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_MONPTO = 'USB001' WHERE PTVT_ID = 1"));
    Tfarqueo *w = abrirArqueo();
    ASSERT_NE(w, nullptr);
    elijaCaja(w, 1);
    EXPECT_EQ(cups.printed().toHex(' '), QByteArray("1b 70 00 64 fa"));
    EXPECT_EQ(cups.title(), QStringLiteral("Abrir cajon"));

    sql(QStringLiteral("UPDATE FORMATOS SET FORM_IMPRE = '2' WHERE TIDO_COD = 67 AND PREF_PRE = '0000'"));
    elijaCaja(w, 1);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Impresora NO-EXISTE no encontrada.")});

    for (const char *puerto : {"com3", "", "/dev/ttyS0"}) {
        SCOPED_TRACE(puerto);
        sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_MONPTO = '%1' WHERE PTVT_ID = 1")
                .arg(QLatin1String(puerto)));
        elijaCaja(w, 1);
        EXPECT_EQ(w->cajon(), nullptr);
    }
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

// The "Arqueo" command: with the right the window opens free; without it, after the supervisor's closing
// key, on the point's register, fixed, with the register's prefix.
TEST_F(TfarqueoTest, TheArqueoCommand)
{
    cash::registrar_comando_arqueo();
    fprincipal->actualice_comandos();
    auto *boton = fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton6"));
    ASSERT_NE(boton, nullptr);
    EXPECT_FALSE(boton->isHidden());

    boton->click();
    ASSERT_EQ(fprincipal->ventanas_documento(), 1);
    auto *libre = qobject_cast<Tfarqueo *>(fprincipal->mdiArea()->subWindowList().constFirst()->widget());
    ASSERT_NE(libre, nullptr);
    EXPECT_TRUE(libre->CCaja->isEnabled());
    EXPECT_EQ(libre->CCaja->currentIndex(), -1);
    EXPECT_EQ(libre->CPrefijo->currentData().toString(), QStringLiteral("0000"));
    fprincipal->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    cajero({});
    ui::Modal::answer([](QDialog *) { return int(QDialog::Accepted); }); // the supervisor's key
    boton->click();
    EXPECT_EQ(fdm->id_caja, QStringLiteral("1"));
    ASSERT_EQ(fprincipal->ventanas_documento(), 1);
    auto *fija = qobject_cast<Tfarqueo *>(fprincipal->mdiArea()->subWindowList().constFirst()->widget());
    ASSERT_NE(fija, nullptr);
    EXPECT_FALSE(fija->CCaja->isEnabled());
    EXPECT_EQ(fija->CCaja->currentData().toInt(), 1);
    EXPECT_EQ(fija->CPrefijo->currentData().toString(), QStringLiteral("AR"));
    EXPECT_EQ(fija->arqueo->CArqueodet->recordCount(), 12);
    fprincipal->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::Comandos::limpiar();
}

// As the Z close's dialog the count ends with OK only after a save; Esc, or a save that fails and is
// left, end it without.
TEST_F(TfarqueoTest, AsTheZClosesDialogItIsOkOnlyAfterASave)
{
    fdm->id_caja = QStringLiteral("1");
    ui::Modal::answer([this](QDialog *d) {
        auto *w = d->findChild<Tfarqueo *>();
        EXPECT_NE(w, nullptr);
        if (!w)
            return int(QDialog::Rejected);
        EXPECT_EQ(w->arqueo->CArqueodet->recordCount(), 12);
        tecla(w->EObs, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_EQ(cash::arqueo_de_cierre(fprincipal), int(QDialog::Rejected));

    ui::Modal::answer([this](QDialog *d) {
        auto *w = d->findChild<Tfarqueo *>();
        if (!w)
            return int(QDialog::Rejected);
        tecla(w->EObs, Qt::Key_F2); // nothing counted: refused, the dialog stays
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  QStringList{QStringLiteral("No puede grabar un arqueo en cero")});
        EXPECT_EQ(d->result(), 0);
        cantidad(w, fila(w, 1), QStringLiteral("1"));
        imprimaAlGrabar();
        tecla(w->EObs, Qt::Key_F2);
        return d->result();
    });
    EXPECT_EQ(cash::arqueo_de_cierre(fprincipal), int(QDialog::Accepted));
    EXPECT_EQ(arqueos(), 1);
}

} // namespace
