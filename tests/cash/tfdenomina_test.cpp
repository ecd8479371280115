#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "arqueo_fixture.h"
#include "cash/tfdenomina.h"
#include "platform/ui/dataset_navigator.h"
#include "support/module_fixture.h"

using namespace kelvaro;

namespace {

// The denominations master of a company that has none yet (the schema alone).
class TfdenominaTest : public ModuleFixture
{
protected:
    int filas()
    {
        return modulo->Kelvaro->scalar(QStringLiteral("SELECT COUNT(*) FROM DENOMINACIONES")).toInt();
    }

    static void tecla(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The user types into a cell of the current row ("Nombre" or "Monto") and presses Enter; false when the
    // cell refused what was typed (the window said why).
    static bool escriba(Tfdenomina &w, const char *campo, const QString &texto)
    {
        const QModelIndex celda = w.DBGrid1->model()->index(w.DBGrid1->currentIndex().row(),
                                                            w.Cbanco->fieldIndex(QLatin1String(campo)));
        w.DBGrid1->setCurrentIndex(celda);
        if (!w.DBGrid1->editing())
            w.DBGrid1->edit(celda);
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : w.DBGrid1->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        if (!editor)
            return false;
        const size_t antes = ui::Messages::shown().size();
        editor->setText(texto);
        tecla(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui::Messages::shown().size() == antes;
    }
    static void nueva(Tfdenomina &w, const QString &nombre, const QString &monto)
    {
        w.DBNavigator1->Insertar->click();
        EXPECT_TRUE(escriba(w, "DENO_NOMBRE", nombre));
        EXPECT_TRUE(escriba(w, "DENO_MONTO", monto));
    }
};

// The first denomination of an empty master gets id 1 and the next ones follow; a row inserted and
// cancelled before it was filled leaves nothing behind. F2 stores them and closes the window.
TEST_F(TfdenominaTest, TheFirstDenominationGetsIdOneAndF2StoresAndCloses)
{
    Tfdenomina w;
    w.show();
    EXPECT_EQ(w.size(), QSize(421, 264));
    nueva(w, QStringLiteral("Billete de $50.000"), QStringLiteral("50,000"));
    w.DBNavigator1->Insertar->click();
    w.DBNavigator1->Cancelar->click();
    nueva(w, QStringLiteral("Moneda de $500"), QStringLiteral("500"));
    EXPECT_EQ(w.Cbanco->recordCount(), 2);
    tecla(w.DBGrid1, Qt::Key_F2);
    EXPECT_TRUE(w.isHidden()) << "saved, the window closes";
    const auto guardadas = test::rows(
        *modulo->Kelvaro, QStringLiteral("SELECT DENO_ID, DENO_NOMBRE, DENO_MONTO FROM DENOMINACIONES "
                                         "ORDER BY DENO_ID"));
    ASSERT_EQ(guardadas.size(), 2);
    EXPECT_EQ(guardadas[0][0].toInt(), 1);
    EXPECT_EQ(guardadas[0][1].toString(), QStringLiteral("Billete de $50.000"));
    EXPECT_EQ(Money::fromVariant(guardadas[0][2]), Money::fromInt(50000));
    EXPECT_EQ(guardadas[1][0].toInt(), 2);
    EXPECT_EQ(Money::fromVariant(guardadas[1][2]), Money::fromInt(500));
}

// Esc leaves every change unwritten: rows added and changed.
TEST_F(TfdenominaTest, EscWritesNothing)
{
    sql(QStringLiteral(
        "INSERT INTO DENOMINACIONES (DENO_NOMBRE, DENO_MONTO) VALUES ('Billete de $2.000', 2000)"));
    Tfdenomina w;
    w.show();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    ASSERT_TRUE(escriba(w, "DENO_MONTO", QStringLiteral("3000")));
    nueva(w, QStringLiteral("Billete de $5.000"), QStringLiteral("5000"));
    tecla(w.DBGrid1, Qt::Key_Escape);
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(modulo->Kelvaro->scalar(QStringLiteral("SELECT DENO_MONTO FROM DENOMINACIONES")).toString(),
              QStringLiteral("2000"));
}

// A save the database refuses (a denomination that a count's line still names, deleted) keeps the window
// open with every change still pending; a denomination without a name is not saved at all; a value
// that is no amount is refused in its cell.
TEST_F(TfdenominaTest, ARefusedSaveKeepsTheWindowAndItsChanges)
{
    sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (1, 'CAJA')"));
    sql(QStringLiteral("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (67, '0000', '1')"));
    sql(QStringLiteral(
        "INSERT INTO DENOMINACIONES (DENO_NOMBRE, DENO_MONTO) VALUES ('Billete de $2.000', 2000)"));
    sql(QStringLiteral(
        "INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA) VALUES "
        "(1, '0000', '', '2026-06-15', 1)"));
    sql(QStringLiteral("INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                       "ARQD_TOTAL) VALUES (1, 1, 1, 1, 2000, 2000)"));
    Tfdenomina w;
    w.show();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    EXPECT_FALSE(escriba(w, "DENO_MONTO", QStringLiteral("dos mil")));
    EXPECT_EQ(tomarMensajes().size(), 1);

    w.DBNavigator1->Insertar->click();
    ASSERT_TRUE(escriba(w, "DENO_MONTO", QStringLiteral("10000")));
    EXPECT_FALSE(w.grabarClick());
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("Cada denominación necesita un nombre.")});
    ASSERT_TRUE(escriba(w, "DENO_NOMBRE", QStringLiteral("Billete de $10.000")));

    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    w.DBNavigator1->Borrar->click();
    EXPECT_FALSE(w.grabarClick());
    const auto e = tomarErrores();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].message.contains(QLatin1String("FK_ARQUEO_CAJA_DET_DENO")))
        << e[0].message.toStdString();
    EXPECT_FALSE(w.isHidden());
    EXPECT_EQ(w.Cbanco->changeCount(), 2) << "the new one and the deletion wait";
    EXPECT_EQ(filas(), 1);

    // Without the deletion the rest goes through.
    w.Cbanco->cancelUpdates();
    nueva(w, QStringLiteral("Billete de $10.000"), QStringLiteral("10000"));
    EXPECT_TRUE(w.grabarClick());
    EXPECT_EQ(filas(), 2);
}

using DenominacionEnArqueo = test::ArqueoFixture;

// A denomination saved from the count window is a line of the count at the next register chosen.
TEST_F(DenominacionEnArqueo, ANewDenominationIsOfferedAtTheNextRegisterChosen)
{
    Tfarqueo *arqueo = abrirArqueo();
    ASSERT_NE(arqueo, nullptr);
    elijaCaja(arqueo, 1);
    ASSERT_EQ(arqueo->arqueo->CArqueodet->recordCount(), 12);
    arqueo->SBDenominaciones->click();
    ASSERT_EQ(fprincipal->ventanas_documento(), 1);
    auto *w = qobject_cast<Tfdenomina *>(fprincipal->mdiArea()->subWindowList().constFirst()->widget());
    ASSERT_NE(w, nullptr);
    w->DBNavigator1->Insertar->click();
    const int fila = w->Cbanco->recNo();
    ASSERT_TRUE(
        w->modelo->setData(w->modelo->index(fila, w->Cbanco->fieldIndex(QStringLiteral("DENO_NOMBRE"))),
                           QStringLiteral("Moneda de $20"), Qt::EditRole));
    ASSERT_TRUE(
        w->modelo->setData(w->modelo->index(fila, w->Cbanco->fieldIndex(QStringLiteral("DENO_MONTO"))),
                           QStringLiteral("20"), Qt::EditRole));
    ASSERT_TRUE(w->grabarClick());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fprincipal->ventanas_documento(), 0);

    elijaCaja(arqueo, 1);
    auto *d = arqueo->arqueo->CArqueodet;
    ASSERT_EQ(d->recordCount(), 13);
    EXPECT_EQ(d->value(12, d->fieldIndex(QStringLiteral("DENO_NOMBRE"))).toString(),
              QStringLiteral("Moneda de $20"));
    EXPECT_EQ(d->value(12, d->fieldIndex(QStringLiteral("DENO_ID"))).toInt(), 13);
}

} // namespace
