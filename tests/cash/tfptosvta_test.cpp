/*
 * Tests the points-of-sale window. They cover the rule that only an administrator may open it, the
 * block on every point that waits for F2, a new point's defaults and refused saves, the warehouses
 * and registers offered to a branch user, and the colour dialog. The fixture adds point 2 beside
 * the demo's point 1. Windows open inside the main window's MDI area, and TearDown closes them
 * there and checks that every dialog answer and every shown message was used up.
 */
#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "cash/tfptosvta.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/record_grid.h"
#include "pos/pos_fixture.h"

using namespace kelvaro;

namespace {

// The demo company's point 1 and a second point 2, an administrator at work.
class PuntosDeVenta : public test::PosFixture
{
protected:
    // Point 2 is stored with colour '$000000FF', which the colour test expects the dialog to read
    // as pure red.
    void SetUp() override
    {
        PosFixture::SetUp();
        fprincipal->administrador = true;
        sql(QStringLiteral(
            "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, BODE_COD, CAJA_ID, PTVT_COLOR) VALUES "
            "(2, 'PUNTO DOS', '01', 1, '$000000FF')"));
    }
    // Closing each subwindow and then flushing deferred deletes destroys the windows before the
    // checks. A prepared dialog answer that no dialog used, or a message no test took, fails the
    // test here.
    void TearDown() override
    {
        for (QMdiSubWindow *s : fprincipal->mdiArea()->subWindowList())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui::Modal::leftovers().isEmpty())
            << ui::Modal::leftovers().join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
        PosFixture::TearDown();
    }
    // The window goes through abrir_documento, so it is an MDI subwindow, which TearDown closes,
    // and not a free window.
    Tfptosvta *abra()
    {
        auto *w = new Tfptosvta;
        fprincipal->abrir_documento(w);
        return w;
    }
    static void tecla(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The block flags in PTVT_ID order, so the first entry is point 1 and the second is point 2.
    QStringList bloqueos()
    {
        QStringList b;
        for (const auto &r :
             test::rows(*company, QStringLiteral("SELECT PTVT_BLOQFE FROM PUNTO_VENTA ORDER BY PTVT_ID")))
            b << r[0].toString();
        return b;
    }
    // The column comes from the field's name in the points model, so the tests do not depend on
    // the grid's column order.
    static QModelIndex celda(Tfptosvta *w, int fila, const char *campo)
    {
        return w->DBGrid1->model()->index(fila, w->puntos->model()->column(QLatin1String(campo)));
    }
};

// A non-administrator named CAJERO gets the access message while the window is built, and the
// window reports itself not open.
TEST_F(PuntosDeVenta, WithoutTheRightTheWindowDoesNotOpen)
{
    fprincipal->administrador = false;
    fdm->usuario = QStringLiteral("CAJERO");
    Tfptosvta w;
    EXPECT_FALSE(w.abierta());
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.")});
}

// The block on every point waits for F2: Esc leaves the points as they were, F2 stores it on all.
TEST_F(PuntosDeVenta, TheBulkBlockWaitsForF2)
{
    Tfptosvta *w = abra();
    EXPECT_EQ(w->size(), QSize(820, 376));
    EXPECT_EQ(w->CPuntos->recordCount(), 2);
    // The bulk block is only pending in the window, so the Esc that follows leaves both points at
    // "N".
    w->BloqueoFE->trigger();
    tecla(w->DBGrid1, Qt::Key_Escape);
    EXPECT_EQ(bloqueos(), (QStringList{QStringLiteral("N"), QStringLiteral("N")}));

    // The F2 half opens a fresh window, so nothing pending carries over from the Esc above.
    w = abra();
    w->BloqueoFE->trigger();
    w->TodosContingencia->trigger();
    tecla(w->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(bloqueos(), (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(
        company->scalar(QStringLiteral("SELECT COUNT(*) FROM PUNTO_VENTA WHERE PTVT_CONTINGENCIA = 'S'"))
            .toInt(),
        2);
}

// A new point starts with colour "00000", prices modifiable and active; without its warehouse it is not
// stored, and a code already used is refused by the database with the window and its edits kept.
TEST_F(PuntosDeVenta, ANewPointAndARefusedSave)
{
    Tfptosvta *w = abra();
    ASSERT_TRUE(w->puntos->insert());
    EXPECT_EQ(w->CPuntos->text(QStringLiteral("PTVT_COLOR")), QStringLiteral("00000"));
    EXPECT_EQ(w->CPuntos->text(QStringLiteral("PTVT_MODPREC")), QStringLiteral("S"));
    EXPECT_EQ(w->CPuntos->text(QStringLiteral("PTVT_ACTIVO")), QStringLiteral("S"));
    w->puntos->setValue(QStringLiteral("PTVT_ID"), 2);
    w->puntos->setValue(QStringLiteral("PTVT_NOM"), QStringLiteral("PUNTO NUEVO"));
    // Without BODE_COD the window itself refuses the save with its own message and sends nothing
    // to the database.
    EXPECT_FALSE(w->BGrabarClick());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Cada punto de venta necesita código, bodega y nombre.")});
    w->puntos->setValue(QStringLiteral("BODE_COD"), QStringLiteral("02"));
    // With a warehouse set, id 2 collides with the point from SetUp and the database refuses the
    // save. The pending insert stays, and the window is still the only subwindow.
    EXPECT_FALSE(w->BGrabarClick());
    EXPECT_EQ(takeErrors().size(), 1u);
    EXPECT_EQ(w->CPuntos->changeCount(), 1) << "the new point waits in the window";
    EXPECT_EQ(fprincipal->mdiArea()->subWindowList().size(), 1);

    // Only the id changes, so the same pending insert now saves, keeping its default colour and
    // its warehouse "02".
    w->puntos->setValue(QStringLiteral("PTVT_ID"), 3);
    ASSERT_TRUE(w->BGrabarClick());
    const auto fila =
        test::rows(*company, QStringLiteral("SELECT PTVT_NOM, BODE_COD, PTVT_COLOR, PTVT_MODPREC, "
                                            "PTVT_ACTIVO FROM PUNTO_VENTA WHERE PTVT_ID = 3"));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][1].toString(), QStringLiteral("02"));
    EXPECT_EQ(fila[0][2].toString(), QStringLiteral("00000"));
}

// A user of branch 3 chooses among the warehouses and registers of branch 3 and those of no branch.
TEST_F(PuntosDeVenta, ABranchUserChoosesWarehousesAndRegistersOfHisBranch)
{
    sql(QStringLiteral("INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID) VALUES ('03', 'TRES', 3)"));
    sql(QStringLiteral("INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID) VALUES ('04', 'CUATRO', 4)"));
    sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, SUCU_ID) VALUES (30, 'TRES', 3)"));
    sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, SUCU_ID) VALUES (40, 'CUATRO', 4)"));
    // Warehouse 04 and register 40 belong to branch 4 and must be left out. The other expected
    // codes (01, 02, register 1) are the demo's rows.
    fdm->sucursal = 3;
    Tfptosvta *w = abra();
    auto codigos = [](data::Dataset *d) {
        QStringList c;
        for (int i = 0; i < d->recordCount(); ++i)
            c << d->value(i, 0).toString().trimmed();
        return c;
    };
    EXPECT_EQ(codigos(w->CBodegas),
              (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    EXPECT_EQ(codigos(w->CCajas), (QStringList{QStringLiteral("1"), QStringLiteral("30")}));
    EXPECT_EQ(w->CPuntos->recordCount(), 2) << "every point is shown";
    // Puts the branch back to 0 so it does not stay set on the shared data module.
    fdm->sucursal = 0;
}

// The colour dialog opens on the colour column only, starts on the stored colour and stores the whole
// text of the one chosen.
TEST_F(PuntosDeVenta, TheColourDialogStoresTheWholeText)
{
    Tfptosvta *w = abra();
    // This double-click comes before any dialog answer is set, so the name column must open no
    // dialog.
    emit w->DBGrid1->doubleClicked(celda(w, 1, "PTVT_NOM"));
    QColor inicial;
    // The answer records the colour the dialog starts on and accepts 0x12, 0x34, 0x56. The stored
    // "$00563412" puts the blue byte first and red last, the same layout in which "$000000FF"
    // reads as red.
    ui::Modal::answer([&](QDialog *d) {
        auto *c = qobject_cast<QColorDialog *>(d);
        EXPECT_NE(c, nullptr);
        if (!c)
            return int(QDialog::Rejected);
        inicial = c->currentColor();
        c->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    });
    w->puntos->setCurrentRow(1);
    emit w->DBGrid1->doubleClicked(celda(w, 1, "PTVT_COLOR"));
    EXPECT_EQ(inicial, QColor(255, 0, 0)) << "the stored $000000FF is red";
    tecla(w->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(
        company->scalar(QStringLiteral("SELECT PTVT_COLOR FROM PUNTO_VENTA WHERE PTVT_ID = 2")).toString(),
        QStringLiteral("$00563412"));
}

} // namespace
