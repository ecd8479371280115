/*
 * Tests the main window fprincipal on top of LoginFixture: login and first activation, the status
 * line's Timer2, the idle lock, exit, and change of user. Each modal dialog is scripted with
 * ui::Modal::answer before the call that opens it, and answers are used in the order they were
 * queued. Messages are read back through ui::Messages. Company settings are changed with
 * execOrFail before entrar runs the login. ChangeOfUser adds a second user and point of sale to
 * check that a failed change leaves the administrator's session whole.
 */
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>

#include "core/status_line.h"
#include "login_fixture.h"
#include "pos/tfclave.h"

using namespace kelvaro;
using kelvaro::test::execOrFail;

namespace {

class MainWindow : public test::LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // Sets the point of sale that the first activation copies into punto_venta.
        settings::setValue(QStringLiteral("PuntoVenta"), QStringLiteral("1"));
    }

    // Plays the user at the login: the demo administrator, then "F2:Ingresar".
    static void contestarLogin(const QString &clave = QStringLiteral("demo-clave"))
    {
        // Calls TClaveExit as leaving the password field would. It clicks BitBtn1 only when that
        // left it enabled, and returns the dialog's own result to the modal caller.
        ui::Modal::answer([clave](QDialog *d) {
            auto *a = qobject_cast<Tfacceso *>(d);
            EXPECT_NE(a, nullptr);
            if (!a)
                return int(QDialog::Rejected);
            a->TUsuario->setText(QStringLiteral("admin"));
            a->TClave->setText(clave);
            a->TClaveExit();
            if (a->BitBtn1->isEnabled())
                a->BitBtn1Click();
            return a->result();
        });
    }

    // Logs in and activates. It passes only if the first-activation flag was cleared and the
    // company connection is open.
    void entrar()
    {
        contestarLogin();
        fprincipal->FormActivate();
        ASSERT_FALSE(fprincipal->primera_activacion);
        ASSERT_TRUE(fdm->Kelvaro->isOpen());
    }

    // Plays the user at the password prompt: types each password in turn, then gives up.
    static void contestarClave(const QStringList &claves)
    {
        ui::Modal::answer([claves](QDialog *d) {
            auto *c = qobject_cast<Tfclave *>(d);
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            // Tries each password in turn on the same dialog and stops at the first one accepted.
            // If none is accepted, BitBtn2 cancels.
            for (const QString &clave : claves) {
                c->TClave->setText(clave);
                c->BitBtn1->click();
                if (c->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            c->BitBtn2->click();
            return c->result();
        });
    }

    // A QCloseEvent starts out accepted, so false here means the window ignored it and refused to
    // close.
    bool cerrar()
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(fprincipal, &e);
        return e.isAccepted();
    }

    // Adds a bare widget as an MDI child. The main window recognises it by object name, such as
    // frecicaja or ffactpos05_1.
    QMdiSubWindow *abrirVentana(const QString &nombre)
    {
        auto *w = new QWidget;
        w->setObjectName(nombre);
        return fprincipal->mdiArea()->addSubWindow(w);
    }
};

// A cancelled login sets programa_terminado, leaves primera_activacion set and never starts
// Timer2.
TEST_F(MainWindow, CancelledLoginEndsTheProgram)
{
    ui::Modal::answer([](QDialog *d) {
        d->reject();
        return d->result();
    });
    fprincipal->FormActivate();
    EXPECT_TRUE(fprincipal->programa_terminado);
    EXPECT_TRUE(fprincipal->primera_activacion);
    EXPECT_FALSE(fprincipal->Timer2->isActive());
}

TEST_F(MainWindow, FirstActivationSetsTheWorkingContextAndTimers)
{
    execOrFail(*company, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = "
                                        "'IMPRIMIR AUTOMATICAMENTE AL GRABAR LA FACTURA'"));
    execOrFail(*company, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_PROPIEDAD = "
                                        "'PERMITIR MODIFICAR PRECIOS'"));
    // The two settings flipped above show up as modificar_precios true and imprimir_automatico
    // false.
    entrar();
    EXPECT_EQ(fprincipal->punto_venta, QStringLiteral("1"));
    EXPECT_EQ(fprincipal->ECompania->text(), QStringLiteral("Comercializadora Demo S.A.S."));
    EXPECT_EQ(fprincipal->LCompania->text(), QStringLiteral("Comercializadora Demo S.A.S."));
    EXPECT_EQ(fdm->color_ventana, QStringLiteral("16777215"));
    EXPECT_TRUE(fprincipal->modificar_precios);
    EXPECT_FALSE(fprincipal->imprimir_automatico);
    EXPECT_TRUE(fprincipal->traer_codigos_busqueda);
    EXPECT_EQ(fprincipal->facturas_simultaneas, QStringLiteral("NO"));
    EXPECT_EQ(fprincipal->LRevision->text(), QStringLiteral("Rev: 2026/04/15 BD: 2026/04/15"));
    EXPECT_DOUBLE_EQ(fprincipal->tasa_cambio, 1.0);
    EXPECT_EQ(fdm->modulo, QStringLiteral("FACTURACION"));
    // 15 * 60000 ms is fifteen minutes for the idle lock.
    EXPECT_EQ(fprincipal->Tbloqueo->interval(), 15 * 60000);
    EXPECT_TRUE(fprincipal->Tbloqueo->isActive());
    EXPECT_TRUE(fprincipal->Timer1->isActive());
    EXPECT_TRUE(fprincipal->Timer3->isActive());
    EXPECT_TRUE(fprincipal->Timer2->isActive());
    EXPECT_EQ(fprincipal->Timer2->interval(), 500);

    // The first tick is the ticket's; later ticks clear the status line.
    fprincipal->Timer2Timer();
    EXPECT_FALSE(fprincipal->abrir_factura_inicial);
    EXPECT_FALSE(fprincipal->Timer2->isActive());
    EXPECT_EQ(fprincipal->Timer2->interval(), 2500);
    fprincipal->StatusBar1->display(StatusLine::State::Warning, QStringLiteral("Advertencia: algo"));
    fprincipal->Timer2Timer();
    EXPECT_TRUE(fprincipal->StatusBar1->currentMessage().isEmpty());
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::IdleAfterTimer);

    // A second activation does not log in again.
    fprincipal->FormActivate();
    // No message shown means no second login took place.
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

// A warning or a reminder starts the main window's Timer2 with its duration; when it fires, the line
// goes back to idle and the timer stops until the next message.
TEST_F(MainWindow, MessagesOfTheStatusLineEndWithTimer2)
{
    entrar();
    fprincipal->Timer2Timer(); // the ticket's first tick
    ASSERT_FALSE(fprincipal->Timer2->isActive());

    fdm->mostrar_advertencia(QStringLiteral("sin existencias"));
    EXPECT_TRUE(fprincipal->Timer2->isActive());
    // A warning runs Timer2 for 5000 ms.
    EXPECT_EQ(fprincipal->Timer2->interval(), 5000);
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::Warning);

    fprincipal->Timer2Timer();
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::IdleAfterTimer);
    EXPECT_FALSE(fprincipal->Timer2->isActive());

    // A reminder lasts a tenth of a warning; the timer itself clears it.
    fdm->mostrar_alerta(QStringLiteral("cierre pendiente"));
    EXPECT_EQ(fprincipal->Timer2->interval(), 500);
    ASSERT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::Reminder);
    QElapsedTimer espera;
    espera.start();
    // Pumps events in 50 ms slices for up to ten seconds, so Timer2 really fires instead of being
    // called directly.
    while (fprincipal->StatusBar1->state() == StatusLine::State::Reminder && espera.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::IdleAfterTimer);
    EXPECT_TRUE(fprincipal->StatusBar1->currentMessage().isEmpty());
    EXPECT_FALSE(fprincipal->Timer2->isActive());
    // The status line drives the main window's Timer2 rather than a timer of its own.
    EXPECT_EQ(fprincipal->StatusBar1->timer(), fprincipal->Timer2);
}

TEST_F(MainWindow, StartUpAsksTheDaysRateWhenConfigured)
{
    execOrFail(*company,
               QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_PROPIEDAD = "
                              "'PREGUNTAR TASA DE CAMBIO PARA MONEDA EXTRANJERA AL ENTRAR AL POS'"));
    QString ventana;
    // Two answers are queued, used in order: first the login, then the daily rate dialog, which is
    // rejected.
    contestarLogin();
    ui::Modal::answer([&](QDialog *d) {
        ventana = d->windowTitle();
        d->reject();
        return d->result();
    });
    fprincipal->FormActivate();
    EXPECT_EQ(ventana, QStringLiteral("Tasa de cambio diaria"));
    // A rejected rate leaves tasa_cambio at 1.0 and shows a warning, but start-up still goes on to
    // start Timer2.
    EXPECT_DOUBLE_EQ(fprincipal->tasa_cambio, 1.0);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"No podrá usar moneda extranjera hasta no ingresar la tasa de cambio del día."});
    EXPECT_TRUE(fprincipal->Timer2->isActive());
}

TEST_F(MainWindow, IdleMinutesSetting)
{
    const auto minutos = [this](const char *valor) {
        execOrFail(*company,
                   QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = '%1' WHERE CONF_PROPIEDAD = "
                                  "'NUMERO DE MINUTOS DE ESPERA ANTES DE BLOQUEAR LA TERMINAL'")
                       .arg(QLatin1String(valor)));
    };
    minutos("0");
    entrar();
    // With zero minutes, Tbloqueo is not started at activation, and reiniciar_bloqueo does not
    // start it either.
    EXPECT_FALSE(fprincipal->Tbloqueo->isActive()) << "0 minutes: the terminal never locks by itself";
    fprincipal->reiniciar_bloqueo();
    EXPECT_FALSE(fprincipal->Tbloqueo->isActive());
}

TEST_F(MainWindow, NonNumericIdleMinutesStopTheStartUp)
{
    execOrFail(*company, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'diez' WHERE CONF_PROPIEDAD = "
                                        "'NUMERO DE MINUTOS DE ESPERA ANTES DE BLOQUEAR LA TERMINAL'"));
    entrar();
    // A non-numeric minute count raises the error flag and stops start-up before either timer
    // starts.
    EXPECT_TRUE(fdm->error_ocurrido);
    EXPECT_FALSE(fprincipal->Timer2->isActive());
    EXPECT_FALSE(fprincipal->Tbloqueo->isActive());
}

TEST_F(MainWindow, LockAndUnlockWithTheUsersPassword)
{
    entrar();
    // BitBtn12 locks the screen and shows the PBloqueo panel.
    fprincipal->BitBtn12Click();
    EXPECT_TRUE(fprincipal->pantalla_bloqueada);
    EXPECT_FALSE(fprincipal->PBloqueo->isHidden());

    // A key press on the locked window asks the password; a wrong one is refused and cancel locks again.
    contestarClave({QStringLiteral("mala")});
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The key goes to PBloqueo, which opens the password prompt that contestarClave answers.
    QCoreApplication::sendEvent(fprincipal->PBloqueo, &tecla);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"La clave proporcionada es incorrecta. Consulte con su administrador."});
    EXPECT_TRUE(fprincipal->pantalla_bloqueada);
    EXPECT_FALSE(fprincipal->PBloqueo->isHidden());

    // The next mouse move asks again; the right password unlocks.
    contestarClave({QStringLiteral("demo-clave")});
    QMouseEvent mover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(fprincipal->PBloqueo, &mover);
    EXPECT_FALSE(fprincipal->pantalla_bloqueada);
    EXPECT_TRUE(fprincipal->PBloqueo->isHidden());
    // Unlocking restarts the idle timer.
    EXPECT_TRUE(fprincipal->Tbloqueo->isActive());

    // The idle timer's tick locks as the button does.
    fprincipal->TbloqueoTimer();
    EXPECT_TRUE(fprincipal->pantalla_bloqueada);
}

TEST_F(MainWindow, ExitRefusedWhileADocumentWindowIsOpen)
{
    entrar();
    // Reads the administrator's FECCON from the general database. Login sets it to today.
    const auto feccon = [&] {
        return general->scalar(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'ADMIN'"))
            .toDate();
    };
    ASSERT_EQ(feccon(), hoy());

    QMdiSubWindow *recibo = abrirVentana(QStringLiteral("frecicaja"));
    // An open frecicaja window blocks exit with a message, and FECCON is left as today.
    EXPECT_FALSE(cerrar());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"Cierre antes las ventanas de facturas, recibos o egresos."});
    EXPECT_EQ(feccon(), hoy());

    delete recibo;
    EXPECT_TRUE(cerrar());
    EXPECT_TRUE(feccon().isNull()) << "today's connection mark is cleared on exit";
}

TEST_F(MainWindow, ExitKeepsAnEarlierConnectionDate)
{
    entrar();
    execOrFail(*general, QStringLiteral("UPDATE USUARIO SET FECCON = '2026-06-01' WHERE USUA_COD = 'ADMIN'"));
    // Exit leaves a FECCON that is not today's date as it is.
    EXPECT_TRUE(cerrar());
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'ADMIN'")).toDate(),
              QDate(2026, 6, 1));
}

class ChangeOfUser : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // Adds point of sale 3, active in branch 4 with its cash customer, and a CAJERO user tied
        // to it. The test then logs in as the administrator and clears messages, so each test sees
        // only its own.
        execOrFail(
            *company,
            QStringLiteral("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID, TERC_NIT) "
                           "VALUES (3, 'PUNTO 3', 'S', 4, '800100200')"));
        crearUsuario(
            QStringLiteral("CAJERO"), QStringLiteral("clave-cajero"),
            QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID, VEND_COD, PTVT_ID) VALUES ('CAJERO', 4, "
                           "'5', 3)"));
        entrar();
        ui::Messages::clearShown();
    }

    void cambiar(const QString &usuario, const QString &clave)
    {
        // BitBtn13 opens the change-of-user panel and BitBtn14 confirms it.
        fprincipal->BitBtn13Click();
        fprincipal->EUsuario->setText(usuario);
        fprincipal->EClave->setText(clave);
        fprincipal->BitBtn14Click();
    }

    void sesionDeAdmin()
    {
        EXPECT_TRUE(fdm->Kelvaro->isOpen());
        EXPECT_EQ(fdm->Kelvaro->userName(), QStringLiteral("ADMIN"));
        EXPECT_TRUE(fdm->ConGeneral->isOpen());
        EXPECT_EQ(fdm->ConGeneral->scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"))
                      .toString()
                      .trimmed(),
                  QStringLiteral("ADMIN"));
        EXPECT_EQ(fdm->usuario, QStringLiteral("ADMIN"));
        EXPECT_TRUE(fprincipal->administrador);
        EXPECT_TRUE(fprincipal->Timer3->isActive());
        // Two rows, including point 3 added in SetUp, show the company connection still reaches
        // the same data.
        EXPECT_EQ(fdm->Kelvaro->scalar(QStringLiteral("SELECT COUNT(*) FROM PUNTO_VENTA")).toInt(), 2);
    }
};

// The change of user runs the login's checks on connections of its own; a refusal at any step leaves
// the administrator's session, its connections and its context as they were.
TEST_F(ChangeOfUser, RefusalsKeepTheSession)
{
    struct Case
    {
        const char *name;
        std::function<void()> preparar;
        QStringList mensajes;
        bool errorDelMotor; // the engine's own refusal reaches the error dialog too
    };
    const std::vector<Case> cases = {
        {"no right to the company",
         [this] {
             // Removing CAJERO from COMPANIA_USUARIO makes the company check refuse him before any
             // connection is tried.
             execOrFail(*general, QStringLiteral("DELETE FROM COMPANIA_USUARIO WHERE USUA_COD = 'CAJERO'"));
         },
         {"El usuario cajero no esta registrado en la compañia"},
         false},
        {"the company database refuses him after the password passed",
         [this] {
             // The exception and the ON CONNECT trigger make the company database refuse only
             // CAJERO's connection. GRANT USAGE lets his session raise it.
             execOrFail(*company, QStringLiteral("CREATE EXCEPTION NO_ENTRA 'no entra'"));
             execOrFail(*company, QStringLiteral("GRANT USAGE ON EXCEPTION NO_ENTRA TO PUBLIC"));
             execOrFail(*company, QStringLiteral("CREATE TRIGGER NO_ENTRA_CAJERO ON CONNECT AS BEGIN IF "
                                                 "(CURRENT_USER = 'CAJERO') THEN EXCEPTION NO_ENTRA; END"));
         },
         {"Usuario o contraseña incorrecta."},
         true},
        {"the general database refuses to mark his connection",
         [this] {
             // This trigger fails only the update of CAJERO's FECCON, so the general database
             // refuses the connection mark.
             execOrFail(*general, QStringLiteral("CREATE EXCEPTION SIN_MARCA 'sin marca de conexion'"));
             execOrFail(*general, QStringLiteral("GRANT USAGE ON EXCEPTION SIN_MARCA TO PUBLIC"));
             execOrFail(*general,
                        QStringLiteral("CREATE TRIGGER USUARIO_SIN_MARCA FOR USUARIO BEFORE UPDATE AS BEGIN "
                                       "IF (NEW.USUA_COD = 'CAJERO' AND NEW.FECCON IS DISTINCT FROM "
                                       "OLD.FECCON) THEN EXCEPTION SIN_MARCA; END"));
         },
         {"Usuario o contraseña incorrecta."},
         true},
        {"his point of sale is not active",
         [this] {
             execOrFail(*company,
                        QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_ACTIVO = 'N' WHERE PTVT_ID = 3"));
         },
         {"El punto de venta 3 del usuario no está activo en su sucursal."},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp gives every case fresh databases and a fresh administrator session,
        // so one case's trigger or deleted row never reaches the next.
        TearDown();
        SetUp();
        c.preparar();
        // When the engine itself refuses, esperarError is armed before the change, and exactly one
        // error must reach it.
        auto error = c.errorDelMotor ? esperarError() : nullptr;
        const QString punto = fprincipal->punto_venta;
        cambiar(QStringLiteral("cajero"), QStringLiteral("clave-cajero"));
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
        if (error) {
            EXPECT_EQ(error->count, 1);
        }
        EXPECT_FALSE(fprincipal->PCambioUsuario->isHidden());
        // After every refusal, the password field is emptied while the panel stays open.
        EXPECT_TRUE(fprincipal->EClave->text().isEmpty());
        EXPECT_EQ(fprincipal->punto_venta, punto);
        sesionDeAdmin();
    }
}

TEST_F(ChangeOfUser, UnknownUser)
{
    // The message repeats the user name as typed. An unknown user clears the user field, while a
    // wrong password clears only the password.
    cambiar(QStringLiteral("nadie"), QStringLiteral("x"));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"El usuario nadie no esta registrado en la compañia"});
    EXPECT_TRUE(fprincipal->EUsuario->text().isEmpty());
    EXPECT_FALSE(fprincipal->PCambioUsuario->isHidden());
    sesionDeAdmin();
}

TEST_F(ChangeOfUser, WrongPasswordKeepsThePreviousSession)
{
    cambiar(QStringLiteral("cajero"), QStringLiteral("mala"));
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{"Usuario o contraseña incorrecta."});
    EXPECT_FALSE(fprincipal->PCambioUsuario->isHidden());
    EXPECT_TRUE(fprincipal->EClave->text().isEmpty());
    sesionDeAdmin();
}

TEST_F(ChangeOfUser, RightPasswordSwitchesUserButNotTheSale)
{
    const QString prefijo = fprincipal->prefijo;
    const QString caja = fprincipal->caja;
    cambiar(QStringLiteral("cajero"), QStringLiteral("clave-cajero"));
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
    // On success the panel closes and both connections switch to CAJERO. His FECCON becomes today,
    // and the branch, seller, point and cash customer come from the rows inserted in SetUp.
    // prefijo and caja keep the administrator's values.
    EXPECT_TRUE(fprincipal->PCambioUsuario->isHidden());
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(fdm->Kelvaro->userName(), QStringLiteral("CAJERO"));
    // The general database hears the new user too.
    EXPECT_EQ(
        fdm->ConGeneral->scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString().trimmed(),
        QStringLiteral("CAJERO"));
    EXPECT_EQ(
        general->scalar(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'CAJERO'")).toDate(),
        hoy());
    EXPECT_EQ(fdm->usuario, QStringLiteral("CAJERO"));
    EXPECT_EQ(fdm->nombre_usuario, QStringLiteral("Usuario CAJERO"));
    EXPECT_FALSE(fprincipal->administrador);
    EXPECT_EQ(fdm->sucursal, 4);
    EXPECT_EQ(fprincipal->vendedor, 5);
    EXPECT_EQ(fprincipal->punto_venta, QStringLiteral("3"));
    EXPECT_EQ(fprincipal->cliente_contado, QStringLiteral("800100200"));
    EXPECT_EQ(fprincipal->prefijo, prefijo);
    EXPECT_EQ(fprincipal->caja, caja);
    // The unlock now asks the new user's password.
    EXPECT_TRUE(fprincipal->clave_correcta(QStringLiteral("clave-cajero")));
    EXPECT_FALSE(fprincipal->clave_correcta(QStringLiteral("demo-clave")));
}

TEST_F(ChangeOfUser, OnlyTicketWindowsBlockIt)
{
    // A frecicaja window does not stop the panel from opening, and BitBtn15 closes the panel
    // again.
    QMdiSubWindow *recibo = abrirVentana(QStringLiteral("frecicaja"));
    fprincipal->BitBtn13Click();
    EXPECT_FALSE(fprincipal->PCambioUsuario->isHidden());
    fprincipal->BitBtn15Click();
    EXPECT_TRUE(fprincipal->PCambioUsuario->isHidden());

    // An open ffactpos05_1 window stops the panel from opening and shows the message. Only recibo
    // is deleted at the end; the other subwindow stays with the main window.
    abrirVentana(QStringLiteral("ffactpos05_1"));
    fprincipal->BitBtn13Click();
    EXPECT_TRUE(fprincipal->PCambioUsuario->isHidden());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"Cierre antes las ventanas de facturas, recibos o egresos."});
    delete recibo;
}

TEST_F(ChangeOfUser, NothingWhileThePointIsClosed)
{
    // While the point is closed, BitBtn13 does nothing and shows no message.
    fprincipal->punto_cerrado = true;
    fprincipal->BitBtn13Click();
    EXPECT_TRUE(fprincipal->PCambioUsuario->isHidden());
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

} // namespace
