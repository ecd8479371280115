/*
 * Tests the return-reasons window against the fixture database by writing into its model, sending
 * keys to its grid and then reading the table directly. F2 stores every pending change and closes
 * the window. A refused store keeps the window open with all its pending changes, and Esc then
 * drops them and closes. The last test checks that a return window keeps the reasons it loaded
 * when opened, and that activating it again does not reload them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>

#include "return_fixture.h"
#include "returns/row_editor.h"
#include "returns/tfmotivosdev.h"

using namespace kelvaro;

namespace {

class ReturnReasons : public test::ReturnFixture
{
protected:
    // Counts the rows stored in the table, not the window's model, so only committed changes show
    // up.
    int motivos() { return valor(QStringLiteral("SELECT COUNT(*) FROM MOTIVO_DEVOLUCION")).toInt(); }
    static void escriba(Tfmotivosdev &w, int fila, int columna, const QString &texto)
    {
        // setData returns false when the model refuses a value, so every write is also checked.
        EXPECT_TRUE(w.Modelo->setData(w.Modelo->index(fila, columna), texto));
    }
    static void tecla(QWidget *w, int key)
    {
        // A plain key press without modifiers, delivered synchronously, so the window has finished
        // reacting when sendEvent returns.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(ReturnReasons, ARowWithoutCodeIsDroppedAndF2StoresTheRestAndCloses)
{
    Tfmotivosdev w;
    w.show();
    // The demo data holds four reasons, so the first inserted row is always row 4.
    ASSERT_EQ(w.Modelo->rowCount(), 4);
    EXPECT_EQ(w.size(), QSize(292, 350));
    // A name without a code: leaving the row loses it without a word.
    w.inserte();
    escriba(w, 4, 1, QStringLiteral("SIN CODIGO"));
    // Leaving row 4 with a name but no code removes it: the model is back to 4 rows and nothing is
    // pending.
    w.vaya(0);
    EXPECT_EQ(w.Modelo->rowCount(), 4);
    EXPECT_EQ(w.TMotivodev->changeCount(), 0);
    // A new reason and a renamed one, stored together by F2.
    w.inserte();
    escriba(w, 4, 0, QStringLiteral("9"));
    escriba(w, 4, 1, QStringLiteral("GARANTIA"));
    escriba(w, 0, 1, QStringLiteral("DEFECTUOSO"));
    // F2 stores both changes at once, so the table goes from 4 to 5 rows.
    tecla(w.DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(motivos(), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT MODV_NOM FROM MOTIVO_DEVOLUCION WHERE MODV_ID = 9")).toString(),
              QStringLiteral("GARANTIA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT MODV_NOM FROM MOTIVO_DEVOLUCION WHERE MODV_ID = 1")).toString(),
              QStringLiteral("DEFECTUOSO"));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnReasons, ARefusedChangeKeepsTheWindowAndEveryPendingChange)
{
    Tfmotivosdev w;
    w.show();
    w.inserte();
    escriba(w, 4, 0, QStringLiteral("7"));
    escriba(w, 4, 1, QStringLiteral("NUEVO"));
    w.inserte();
    // Code 1 belongs to an existing reason, so storing this row fails.
    escriba(w, 5, 0, QStringLiteral("1")); // a code already taken
    escriba(w, 5, 1, QStringLiteral("REPETIDO"));
    // The store is refused as a whole: one error, both rows still pending, and the table still at
    // 4, so row 7 was not stored either.
    w.BitBtn1Click();
    EXPECT_EQ(takeErrors().size(), 1u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.TMotivodev->changeCount(), 2);
    EXPECT_EQ(motivos(), 4);
    // Esc drops them and closes.
    tecla(w.DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(motivos(), 4);
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnReasons, AnOpenReturnListsTheReasonsItWasCreatedWith)
{
    Tfdevolucion *w = abrir();
    // An empty choice plus the four stored reasons.
    EXPECT_EQ(w->CMotivo->count(), 5); // none, and the four reasons
    sql(QStringLiteral("INSERT INTO MOTIVO_DEVOLUCION (MODV_ID, MODV_NOM) VALUES (9, 'GARANTIA')"));
    // Activating the open window does not reload the list, so the reason inserted above is
    // missing.
    w->FormActivate();
    EXPECT_EQ(w->CMotivo->count(), 5);
    // A newly opened return reads the list again and sees 4 + 1 reasons plus the empty choice.
    w = abrir();
    EXPECT_EQ(w->CMotivo->count(), 6);
    EXPECT_EQ(mensajes(), QStringList());
}

} // namespace
