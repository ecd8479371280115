/*
 * Tests the register list and its new, edit and cashier windows inside the main frame's MDI area.
 * The Cajas fixture adds cashier 3 and register 7. It lets a test drop to a user holding chosen
 * CAJA options, opens windows through abrir_documento and finds them again by type among the
 * sub-windows. Keys are sent synchronously to the grid or window. TearDown closes every sub-window
 * and fails on any message left unread, so each test must take every message it causes.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

#include "accounting/tfdmcja.h"
#include "cash/tfcaja.h"
#include "cash/tfcajeros.h"
#include "cash/tfmodcaja.h"
#include "cash/tfnvacaja.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/dataset_navigator.h"
#include "platform/ui/messages.h"
#include "pos/pos_fixture.h"

using namespace kelvaro;

namespace {

// The refusal that every missing right shows.
const QString sinDerecho =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");

// The demo company (register 1, no cashiers) with register 7 of cashier 3 and an administrator at work.
class Cajas : public test::PosFixture
{
protected:
    void SetUp() override
    {
        PosFixture::SetUp();
        // Starts as administrator, so rights do not block tests that never call cajero.
        fprincipal->administrador = true;
        // The windows live in the shown frame, which activates them.
        fprincipal->show();
        sql(QStringLiteral("INSERT INTO CAJEROS (CAJE_ID, CAJE_NOMBRE) VALUES (3, 'ANA')"));
        sql(QStringLiteral("INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, CAJE_ID) VALUES (7, 'CAJA SIETE', 3)"));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : fprincipal->mdiArea()->subWindowList())
            s->close();
        // Flushes deferred deletes, so the closed windows are gone before the unread-message check
        // and the base teardown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
        PosFixture::TearDown();
    }

    void cajero(std::initializer_list<int> opciones)
    {
        // Drops administrator rights and becomes user CAJERO, with one granted CAJA option per
        // value; an empty list grants none.
        fprincipal->administrador = false;
        fdm->usuario = QStringLiteral("CAJERO");
        for (int o : opciones)
            sql(QStringLiteral(
                    "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                    "('CAJERO', 'CAJA', %1, 'S')")
                    .arg(o));
    }
    template<class T>
    T *ventana()
    {
        // Returns the first sub-window whose widget is a T, or nullptr.
        for (QMdiSubWindow *s : fprincipal->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<T *>(s->widget()))
                return w;
        return nullptr;
    }
    static void tecla(QWidget *w, int key)
    {
        // Sent directly, so the key's handler has run when tecla returns.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The user brings the window's frame to the front.
    static void active(QWidget *w)
    {
        fprincipal->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    }
    // A value not in the box gives index -1, which leaves no item selected.
    static void elija(QComboBox *c, const QVariant &dato) { c->setCurrentIndex(c->findData(dato)); }
    bool existe(int caja)
    {
        // True only when exactly one register has that code.
        return company
                   ->scalar(QStringLiteral("SELECT COUNT(*) FROM CAJAS WHERE CAJA_ID = :c"),
                            {{QStringLiteral("c"), caja}})
                   .toInt() == 1;
    }
    static void ubique(Tfcaja *w, int caja)
    {
        // Makes current the row whose first column holds caja. With no match the current row
        // stays; with several, the last one wins.
        for (int i = 0; i < w->DBGrid1->model()->rowCount(); ++i)
            if (w->DBGrid1->model()->index(i, 0).data(Qt::EditRole).toInt() == caja)
                w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(i, 0));
    }
    Tfcaja *lista()
    {
        auto *w = new Tfcaja;
        fprincipal->abrir_documento(w);
        return w;
    }
};

// F5 and F3 need their rights; without them the same refusal and nothing opens or goes away.
TEST_F(Cajas, NewAndDeleteNeedTheirRights)
{
    cajero({});
    Tfcaja *w = lista();
    EXPECT_EQ(w->size(), QSize(491, 247));
    // F5 and F3 each show the refusal, hence two identical messages.
    tecla(w->DBGrid1, Qt::Key_F5);
    ubique(w, 7);
    tecla(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(ui::Messages::takeShownTexts(), (QStringList{sinDerecho, sinDerecho}));
    EXPECT_EQ(ventana<Tfnvacaja>(), nullptr);
    EXPECT_TRUE(existe(7));

    // With option 0 granted, the same F5 opens the new-register window.
    sql(QStringLiteral("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                       "('CAJERO', 'CAJA', 0, 'S')"));
    tecla(w->DBGrid1, Qt::Key_F5);
    auto *nueva = ventana<Tfnvacaja>();
    ASSERT_NE(nueva, nullptr);
    EXPECT_EQ(nueva->size(), QSize(410, 295));
}

// Deleting asks first: No keeps the register, Yes deletes it; a register that documents name is kept by
// the database, and the list still shows it.
TEST_F(Cajas, DeleteAsksAndARegisterInUseStays)
{
    // Option 2 alone is enough for F3 to delete here.
    cajero({2});
    Tfcaja *w = lista();
    ubique(w, 7);
    ui::Messages::answerButton(QMessageBox::No);
    tecla(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Desea borrar definitivamente la caja 7 ?")});
    EXPECT_TRUE(existe(7));
    ui::Messages::answerButton(QMessageBox::Yes);
    tecla(w->DBGrid1, Qt::Key_F3);
    ui::Messages::takeShownTexts();
    EXPECT_FALSE(existe(7));
    // Only register 1 remains in the list after 7 is deleted.
    EXPECT_EQ(w->CCajas->recordCount(), 1);

    // A payment document on register 1 makes its delete fail on FK_DOCUMENTOS_PAGO_CAJA. The error
    // is collected, register 1 stays and the list keeps its one row.
    sql(QStringLiteral("INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM) VALUES (5, 'CHEQUE')"));
    sql(QStringLiteral(
        "INSERT INTO DOCUMENTOS_PAGO_CAJA (CAJA_ID, FOPA_ID, DPCA_BANCO, DPCA_CUENTA, DPCA_NUMERO, "
        "DPCA_FECHA, DPCA_MONTO) VALUES (1, 5, '01', '1', '1', '2026-06-15', 10)"));
    ubique(w, 1);
    ui::Messages::answerButton(QMessageBox::Yes);
    tecla(w->DBGrid1, Qt::Key_F3);
    ui::Messages::takeShownTexts();
    const auto e = takeErrors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].message.contains(QLatin1String("FK_DOCUMENTOS_PAGO_CAJA")))
        << e[0].message.toStdString();
    EXPECT_TRUE(existe(1));
    EXPECT_EQ(w->CCajas->recordCount(), 1);
}

// A new register needs its code and cashier; "Todas" stores branch 0; the register is stored active with
// what was typed. A code already used is refused by the database and the window keeps what was typed.
TEST_F(Cajas, ANewRegisterNeedsCodeAndCashierAndStoresWhatWasTyped)
{
    auto *w = new Tfnvacaja;
    fprincipal->abrir_documento(w);
    w->ENombre->setText(QStringLiteral("CAJA NUEVA"));
    // A name alone, then a code without a cashier, are both refused with the same message.
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debe indicar el código de caja y el cajero.")});
    w->ECodigo->setText(QStringLiteral("7"));
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debe indicar el código de caja y el cajero.")});

    elija(w->CCajero, 3);
    // Branch 0 is the entry labelled "0 - Todas", stored as SUCU_ID 0.
    elija(w->CAgencia, 0);
    EXPECT_EQ(w->CAgencia->currentText(), QStringLiteral("0 - Todas"));
    // Typed with a thousands comma, it is stored raw as 15005000, that is 1,500.50 × 10,000.
    w->EAlerta->setText(QStringLiteral("1,500.50"));
    w->EBanco->setText(QStringLiteral("07"));
    // Code 7 exists, so the insert fails with one database error. BGrabarClick returns false and
    // the window keeps what was typed.
    EXPECT_FALSE(w->BGrabarClick()) << "register 7 exists";
    EXPECT_EQ(takeErrors().size(), 1u);
    EXPECT_EQ(ventana<Tfnvacaja>(), w) << "the window stays with what was typed";
    EXPECT_EQ(w->ENombre->text(), QStringLiteral("CAJA NUEVA"));

    w->ECodigo->setText(QStringLiteral("8"));
    // Code 8 is free: the register is stored active (S), with no CAJA_FECBLO.
    ASSERT_TRUE(w->BGrabarClick());
    const auto fila = test::rows(
        *company, QStringLiteral("SELECT CAJA_NOMBRE, CAJE_ID, SUCU_ID, CAJA_ACTIVA, "
                                 "CAJA_VRALERTA, CAJA_FPBCO, CAJA_FECBLO FROM CAJAS WHERE CAJA_ID = 8"));
    ASSERT_EQ(fila.size(), 1);
    EXPECT_EQ(fila[0][0].toString(), QStringLiteral("CAJA NUEVA"));
    EXPECT_EQ(fila[0][1].toInt(), 3);
    EXPECT_EQ(fila[0][2].toInt(), 0);
    EXPECT_EQ(fila[0][3].toString(), QStringLiteral("S"));
    EXPECT_EQ(Money::fromVariant(fila[0][4]), Money::fromRaw(15005000));
    EXPECT_EQ(fila[0][5].toString(), QStringLiteral("07"));
    EXPECT_TRUE(fila[0][6].isNull());
}

// The edit window opens the register handed over, or says it is gone; it changes whether it is active.
TEST_F(Cajas, TheEditWindowChangesTheRegisterHandedOver)
{
    // There is no register 99, so the edit window reports it and abierta returns false.
    fdmcja->caja_modificar = QStringLiteral("99");
    auto *perdida = new Tfmodcaja;
    EXPECT_FALSE(perdida->abierta());
    delete perdida;
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{QStringLiteral("Caja no encontrada.")});

    Tfcaja *l = lista();
    ubique(l, 7);
    // F4 on register 7 opens the edit window loaded with its name, cashier and active flag.
    tecla(l->DBGrid1, Qt::Key_F4);
    auto *w = ventana<Tfmodcaja>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(415, 295));
    EXPECT_EQ(w->ENombre->text(), QStringLiteral("CAJA SIETE"));
    EXPECT_EQ(w->CCajero->currentText(), QStringLiteral("ANA"));
    EXPECT_TRUE(w->CBActiva->isChecked());
    w->CBActiva->setChecked(false);
    // F2 stores the unchecked flag as N.
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT CAJA_ACTIVA FROM CAJAS WHERE CAJA_ID = 7")).toString(),
              QStringLiteral("N"));
    // Bringing the list forward refreshes it, and its row 1, register 7, now reads N.
    active(l);
    EXPECT_EQ(l->CCajas->value(1, l->CCajas->fieldIndex(QStringLiteral("CAJA_ACTIVA"))).toString(),
              QStringLiteral("N"));
}

// A refused account empties the field with the chart's message; a valid one stays.
TEST_F(Cajas, ARefusedAccountEmptiesTheField)
{
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('11050501', 'CAJA MENOR')"));
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('110510', 'CAJA DOS')"));
    struct Caso
    {
        const char *cuenta;
        const char *mensaje;
    };
    // Each code is typed and ECuentaChange is called directly. A refused code shows its message
    // and empties the field. 11050501 starts with 110505, the code refused for having auxiliaries.
    const Caso casos[] = {
        {"11055", "El código de cuenta está incompleto o demasiado largo."},
        {"1105", "La cuenta es de nivel inferior al mínimo afectable."},
        {"110505", "La cuenta indicada tiene auxiliares definidos."},
        {"110510", nullptr},
    };
    auto *w = new Tfnvacaja;
    fprincipal->abrir_documento(w);
    for (const Caso &c : casos) {
        w->ECuenta->setText(QLatin1String(c.cuenta));
        w->ECuentaChange();
        if (c.mensaje) {
            EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{QString::fromUtf8(c.mensaje)}) << c.cuenta;
            EXPECT_TRUE(w->ECuenta->text().isEmpty()) << c.cuenta;
        } else {
            EXPECT_EQ(w->ECuenta->text(), QLatin1String(c.cuenta));
        }
    }
}

// A cashier stored in the cashier list is offered by the register window as soon as it is active again.
TEST_F(Cajas, ACashierAddedIsOfferedAtOnce)
{
    auto *w = new Tfnvacaja;
    fprincipal->abrir_documento(w);
    // Only ANA is offered at first.
    EXPECT_EQ(w->CCajero->count(), 1);
    w->BCajeros->click();
    auto *cajeros = ventana<Tfcajeros>();
    ASSERT_NE(cajeros, nullptr);
    // Insertar adds a row, and code 4 and name BETO are set through the model at that row.
    cajeros->DBNavigator1->Insertar->click();
    const int fila = cajeros->TCajeros->recNo();
    ASSERT_TRUE(cajeros->modelo->setData(cajeros->modelo->index(fila, 0), QStringLiteral("4"), Qt::EditRole));
    ASSERT_TRUE(
        cajeros->modelo->setData(cajeros->modelo->index(fila, 1), QStringLiteral("BETO"), Qt::EditRole));
    // F2 saves and closes the cashier list. Flushing deferred deletes removes its sub-window, and
    // the register window, active again, offers cashier 4.
    tecla(cajeros->DBGrid1, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ventana<Tfcajeros>(), nullptr);
    EXPECT_EQ(fprincipal->mdiArea()->activeSubWindow(), w->parentWidget()) << "back to the register";
    EXPECT_GE(w->CCajero->findData(4), 0);
}

} // namespace
