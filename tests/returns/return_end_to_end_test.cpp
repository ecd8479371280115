#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include "core/commands.h"
#include "core/tfprincipal.h"
#include "platform/types/number_format.h"
#include "platform/ui/modal.h"
#include "pos/pos_commands.h"
#include "pos/tfclavepos.h"
#include "return_fixture.h"
#include "returns/returns_commands.h"

using namespace kelvaro;
using namespace kelvaro::returns;

namespace {

// A cashier without the right to enter returns opens "Devolución" from the main window with the
// supervisor's returns key and enters a return by keyboard: a customer, a scanned barcode, an article in
// boxes, and an assembly.
class ReturnEndToEnd : public test::ReturnFixture
{
protected:
    void SetUp() override
    {
        ReturnFixture::SetUp();
        sinFactura();
        // The returns key of point 1, and a cashier without rights.
        sql(QStringLiteral("UPDATE OR INSERT INTO AUTORIZACIONES_POS (AUPO_PTOVTA, AUPO_TIPO, AUPO_CLAVE) "
                           "VALUES (1, 1, 'dev-4321')"));
        fdm->usuario = QStringLiteral("CAJERO9");
        fprincipal->administrador = false;
        till::registrar_claves();
        registrar_comandos();
        fprincipal->actualice_comandos();
        // The login is behind: the main window's first activation does not run it again.
        fprincipal->primera_activacion = false;
        fprincipal->resize(1280, 800);
        fprincipal->show();
        fprincipal->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (ventanaAbierta() && ventanaAbierta()->CDetalle->recordCount() >= 2) {
            ui::Messages::answerButton(QMessageBox::Yes);
            fprincipal->mdiArea()->closeAllSubWindows();
            EXPECT_EQ(mensajes(),
                      QStringList{QStringLiteral("Perderá los items previamente digitados, Continuar?")});
        }
        fprincipal->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Comandos::limpiar();
        ReturnFixture::TearDown();
    }

    // A key as the user presses it, on whatever holds the focus.
    static void tecla(int key, const QString &texto = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *destino = QApplication::focusWidget();
        ASSERT_NE(destino, nullptr) << "nothing holds the focus";
        QKeyEvent abajo(QEvent::KeyPress, key, mods, texto);
        QApplication::sendEvent(destino, &abajo);
        QKeyEvent arriba(QEvent::KeyRelease, key, mods, texto);
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &arriba);
        QApplication::processEvents();
    }
    static void escriba(const QString &texto)
    {
        for (const QChar c : texto) {
            const int key = c.isDigit()
                                ? Qt::Key_0 + c.digitValue()
                                : (c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Period);
            tecla(key, QString(c));
        }
    }
    static void enter() { tecla(Qt::Key_Return, QStringLiteral("\r")); }

    Tfdevolucion *ventanaAbierta()
    {
        for (QMdiSubWindow *s : fprincipal->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<Tfdevolucion *>(s->widget()))
                return w;
        return nullptr;
    }
};

TEST_F(ReturnEndToEnd, ACashierEntersAReturnByKeyboardWithTheReturnsKey)
{
    // The returns key, typed into the supervisor's prompt.
    bool pedida = false;
    ui::Modal::answer([&](QDialog *d) {
        auto *p = qobject_cast<Tfclavepos *>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        pedida = true;
        p->TClave->setFocus();
        for (const QChar c : QStringLiteral("dev-4321")) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(p->TClave, &e);
        }
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(p->TClave, &f2);
        return p->result();
    });
    auto *boton = fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton2"));
    ASSERT_NE(boton, nullptr);
    ASSERT_FALSE(boton->isHidden()) << "the command is not on the bar";
    boton->click();
    QApplication::processEvents();
    EXPECT_TRUE(pedida);
    Tfdevolucion *w = ventanaAbierta();
    ASSERT_NE(w, nullptr) << "the key did not open the window";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Devolución ventas"));
    EXPECT_EQ(mensajes(), QStringList());

    // The customer, typed where the window puts the cursor.
    w->ENit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->ENit);
    escriba(QStringLiteral("900555123"));
    enter();
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NOMTERC")), QStringLiteral("TIENDA LA ESQUINA S.A.S."));

    // Into the grid, as a click into it: the header is posted and the first line starts.
    w->DBGridEh1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(w->encabezado_posteado);
    // A scanned barcode, then its quantity (Enter walks through the warehouse).
    escriba(QStringLiteral("7701234100018"));
    enter();
    EXPECT_EQ(de(w, "ARTI_COD"), QStringLiteral("10001"));
    enter();
    escriba(QStringLiteral("2"));
    enter();
    EXPECT_EQ(din(w, "DVDE_CANT"), m("2"));
    // Down on the last line: the next one.
    tecla(Qt::Key_Down);
    ASSERT_EQ(w->CDetalle->recordCount(), 1);
    EXPECT_EQ(w->DBGridEh1->currentIndex().row(), 1);
    // An article sold by the box.
    escriba(QStringLiteral("10002"));
    enter();
    enter();
    escriba(QStringLiteral("1"));
    enter();
    escriba(QStringLiteral("CAJA"));
    enter();
    EXPECT_EQ(de(w, "DVDE_UNIDAD"), QStringLiteral("CAJA"));
    EXPECT_EQ(din(w, "DVDE_FACTOR"), m("24"));
    tecla(Qt::Key_Down);
    // And the demo's gift basket, which comes back as its VAT classes.
    escriba(QStringLiteral("KIT01"));
    enter();
    enter();
    escriba(QStringLiteral("1"));
    enter();
    tecla(Qt::Key_Down);
    EXPECT_EQ(mensajes(), QStringList());
    ASSERT_EQ(w->CDetalle->recordCount(), 5);
    QStringList codigos;
    for (int r = 0; r < w->CDetalle->recordCount(); ++r)
        codigos << en(w, r, "DVDE_CODBAR").toString();
    EXPECT_EQ(codigos, (QStringList{"7701234100018", "10002", "KIT01", ".t1", ".t2"}));

    // What the window shows is what the calculation gives for these lines.
    std::vector<ReturnLine> lineas = w->lineas_calculo();
    CalcSettings s = w->ajustes_calculo();
    for (ReturnLine &l : lineas) {
        ReturnLine otra = l;
        calcule_item(otra, s);
        EXPECT_EQ(otra.total, l.total) << l.article.toStdString();
        EXPECT_EQ(otra.vat, l.vat) << l.article.toStdString();
    }
    ReturnHeader h;
    h.date = hoy();
    h.rtftePct = w->importe(QStringLiteral("DEVT_RTFTEPORC"));
    h.rtivaPct = w->importe(QStringLiteral("DEVT_RTIVAPORC"));
    h.rticaPct = w->importe(QStringLiteral("DEVT_RTICAPORC"));
    h.rtcreePct = w->importe(QStringLiteral("DEVT_RTCREE"));
    TotalsMemory memoria;
    WithholdingFacts f;
    f.customerSource = m("2.5");
    const ReturnTotals t = calcule_totales(lineas, h, memoria, s, f);
    const NumberFormat nf;
    EXPECT_EQ(w->ETotal->text(), nf.number(h.total, 2));
    EXPECT_EQ(w->EIvamonto->text(), nf.number(h.vat, 2));
    EXPECT_EQ(w->Subtotal->text(), nf.number(t.merchandise, 2));
    ASSERT_TRUE(t.net.has_value());
    EXPECT_EQ(w->Neto->text(), nf.number(*t.net, 2));
    EXPECT_GT(h.total, Money());

    if (const QByteArray ruta = qgetenv("KELVARO_CAPTURA"); !ruta.isEmpty())
        fprincipal->grab().save(QString::fromLocal8Bit(ruta));
    // Saving the return is the save's: nothing is stored yet.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS")).toInt(), 0);
}

} // namespace
