/*
 * Drives the login window through LoginFixture, which supplies the general and company databases,
 * ingresar to log in with a user code and password and return the window, esperarError to capture
 * the next connection error, and the data modules fdm and fprincipal where the login leaves its
 * results. A login runs in stages: the password is checked when its field is left, then a company
 * is chosen and opened, and point of sale, prefix, price list and salesperson are offered from the
 * company data. Entering then checks dates, day closes and pending tickets before accepting. Tests
 * assert on widget contents, module fields, shown messages and rows written to the databases.
 */
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

#include "articles/tfdmart.h"
#include "core/status_line.h"
#include "core/user_login.h"
#include "login_fixture.h"
#include "platform/security/password.h"

using namespace kelvaro;
using kelvaro::test::execOrFail;

namespace {

class Login : public test::LoginFixture
{
protected:
    // Collects every item's text in order, so a test can compare all the choices a combo box
    // offers with one QStringList.
    QStringList opciones(QComboBox *c) const
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
};

// A wrong password opens neither connection. The error is reported once, with the Spanish label
// shown and the driver's own text kept in original; no company is listed and the administrator
// flag stays false.
TEST_F(Login, WrongPasswordRefusedInEmbeddedMode)
{
    auto error = esperarError();
    auto w = ingresar(QStringLiteral("admin"), QStringLiteral("otra-clave"));
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(error->count, 1);
    EXPECT_EQ(error->label, QStringLiteral("El nombre de Usuario o la clave son incorrectas."));
    EXPECT_TRUE(error->original.startsWith(QStringLiteral("Your user name and password are not defined")));
    EXPECT_EQ(w->TCia->count(), 0);
    EXPECT_FALSE(fprincipal->administrador);
}

// A code that does not exist is refused as a wrong password is, after the same hashing: the time a
// refusal takes does not tell which codes exist.
TEST_F(Login, UnknownUserIsRefusedAfterTheSameWork)
{
    // The known user's hash uses the current iteration count, the same cost every new hash has.
    crearUsuario(QStringLiteral("CAJERO"), QStringLiteral("clave-cajero"), QString(),
                 security::passwordIterations);
    // Measures the derivations one refused login costs, as the difference of the global counter
    // around it. The known user's count must be positive, and the unknown user's must equal it.
    const auto derivaciones = [this](const QString &usuario) {
        auto error = esperarError();
        const long long antes = security::derivations();
        auto w = ingresar(usuario, QStringLiteral("no-es-la-clave"));
        EXPECT_EQ(error->label, QStringLiteral("El nombre de Usuario o la clave son incorrectas."))
            << usuario.toStdString();
        EXPECT_FALSE(fdm->ConGeneral->isOpen());
        return security::derivations() - antes;
    };
    const long long conocido = derivaciones(QStringLiteral("cajero"));
    EXPECT_GT(conocido, 0);
    EXPECT_EQ(derivaciones(QStringLiteral("nadie")), conocido);
}

// A user code that is empty or only spaces, and an empty password, are each refused with their own
// message before any connection; takeShownTexts empties the list, so each loop turn sees only its
// own message.
TEST_F(Login, EmptyFieldsAreRefusedBeforeConnecting)
{
    for (const char *usuario : {"", "   "}) {
        auto w = ingresar(QString::fromLatin1(usuario), QStringLiteral("x"));
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{"Debe indicar antes el código del usuario."});
    }
    auto w = ingresar(QStringLiteral("admin"), QString());
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{"La clave no puede ser vacía."});
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
}

// Whatever calls it, an empty user name never opens a database under some other account.
TEST_F(Login, EmptyUserNeverConnects)
{
    // Calls openAsUser directly rather than through the window, with a blank or one-space user and
    // the demo password. Both must fail with the usual refusal and leave the connection closed,
    // and credentialsValid must refuse an empty user too.
    const QString ubicacion = db->companyPath();
    for (const char *usuario : {"", " "}) {
        auto error = esperarError();
        data::Connection c(QStringLiteral("Kelvaro"));
        EXPECT_FALSE(core::openAsUser(c, ubicacion, db->generalPath(), QString::fromLatin1(usuario),
                                      QStringLiteral("demo-clave")));
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(error->label, QStringLiteral("El nombre de Usuario o la clave son incorrectas."));
    }
    EXPECT_FALSE(core::credentialsValid(db->generalPath(), QString(), QStringLiteral("demo-clave")));
}

// The demo user has one company, so it is selected, its box is disabled and the company opens at
// once as ADMIN. The values that follow come from the demo data: the company's tax id,
// duracion_busqueda of 2000, 200 invoice items and the cash customer's id.
TEST_F(Login, SingleCompanyIsChosenAndLocked)
{
    auto w = ingresar();
    EXPECT_EQ(w->TCia->currentText(), QStringLiteral("DEMO"));
    EXPECT_FALSE(w->TCia->isEnabled());
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(fdm->Kelvaro->userName(), QStringLiteral("ADMIN"));
    EXPECT_EQ(w->TNombre->text(), QStringLiteral("Administrador"));
    EXPECT_TRUE(fprincipal->administrador);
    EXPECT_EQ(fprincipal->compania, QStringLiteral("DEMO"));
    EXPECT_EQ(fprincipal->nit_compania, QStringLiteral("900123456"));
    EXPECT_EQ(fdm->duracion_busqueda, 2000);
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    // The demo point: its prefix read-only, its only price list and salesperson proposed.
    EXPECT_EQ(w->LPunto->currentText(), QStringLiteral("PUNTO DE VENTA 1"));
    EXPECT_EQ(w->LPref->currentText(), QStringLiteral("FV"));
    EXPECT_FALSE(w->LPref->isEnabled());
    EXPECT_EQ(w->LLista->currentText(), QStringLiteral("PRECIO GENERAL"));
    EXPECT_EQ(w->LVendedor->currentText(), QStringLiteral("VENDEDOR GENERAL"));
    EXPECT_EQ(fprincipal->items_factura, 200);
    EXPECT_EQ(fprincipal->cliente_contado, QStringLiteral("222222222222"));
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

// Linking ADMIN to a second company opens the choice: the box stays enabled and no company
// connection opens until one is picked. A code that does not exist and one that exists but is not
// linked to the user get the same message and clear the box; DEMO then opens.
TEST_F(Login, CompanyMustBeOneOfTheUsersCompanies)
{
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE) VALUES ('OTRA', 'Otra')"));
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE) VALUES ('AJENA', 'Ajena')"));
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('ADMIN', 'OTRA')"));
    auto w = ingresar();
    EXPECT_TRUE(w->TCia->isEnabled());
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    for (const char *codigo : {"NOEXISTE", "AJENA"}) {
        ui::Messages::clearShown();
        w->TCia->setEditText(QString::fromLatin1(codigo));
        w->TCiaExit();
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{"Compañía no encontrada."}) << codigo;
        EXPECT_TRUE(w->TCia->currentText().isEmpty());
        EXPECT_FALSE(fdm->Kelvaro->isOpen());
    }
    w->TCia->setEditText(QStringLiteral("DEMO"));
    w->TCiaExit();
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
}

TEST_F(Login, UserWithoutCompanyRow)
{
    // Removing ADMIN's row from the company database makes the window report him as unregistered
    // there and keep entering disabled.
    execOrFail(*company, QStringLiteral("DELETE FROM USUARIO WHERE USER_COD = 'ADMIN'"));
    auto w = ingresar();
    EXPECT_TRUE(mostrado(QStringLiteral("El usuario no esta registrado en la compañia")));
    EXPECT_FALSE(w->BitBtn1->isEnabled());
}

// fprincipal starts on point 1, but the user's row names point 3, which wins and locks the point
// box. Entering copies point 3's register 7, warehouse 03 and drawer port into fprincipal.
TEST_F(Login, UsersPointWinsOverTheTerminals)
{
    execOrFail(
        *company,
        QStringLiteral("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID, CAJA_ID, BODE_COD, "
                       "TERC_NIT, PTVT_MONPTO) VALUES (3, 'PUNTO 3', 'S', 0, 7, '03', '222222222222', "
                       "'/dev/ttyUSB1')"));
    execOrFail(*company, QStringLiteral("UPDATE USUARIO SET PTVT_ID = 3 WHERE USER_COD = 'ADMIN'"));
    fprincipal->punto_venta = QStringLiteral("1");
    auto w = ingresar();
    EXPECT_EQ(w->LPunto->currentText(), QStringLiteral("PUNTO 3"));
    EXPECT_FALSE(w->LPunto->isEnabled());
    // Point 3 names no prefix: the only one offered is proposed.
    EXPECT_EQ(w->LPref->currentText(), QStringLiteral("FV"));
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fprincipal->punto_venta, QStringLiteral("3"));
    EXPECT_EQ(fprincipal->caja, QStringLiteral("7"));
    EXPECT_EQ(fprincipal->bodega, QStringLiteral("03"));
    EXPECT_EQ(fprincipal->puerto_cajon, QStringLiteral("/dev/ttyUSB1"));
}

// The user belongs to branch 2. Points, salespeople and price lists come from that branch with
// inactive ones dropped, and lists of branch 0 are offered to every branch. VENCIDA is left out
// because it ended on 2026-06-14, the day before the working date. S3 is dropped because its
// authorisation belongs to branch 3.
TEST_F(Login, ChoicesFilteredByBranchUserListsValidityAndContingency)
{
    execOrFail(*company, QStringLiteral("UPDATE USUARIO SET SUCU_ID = 2 WHERE USER_COD = 'ADMIN'"));
    const char *const filas[] = {
        "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID, TERC_NIT) VALUES (20, 'SUC2', "
        "'S', 2, "
        "'222222222222')",
        "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID) VALUES (21, 'SUC2 INACTIVO', 'N', "
        "2)",
        "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, SUCU_ID) VALUES (20, 'ANA', 'A', 2)",
        "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, SUCU_ID) VALUES (21, 'BETO', 'I', 2)",
        "INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_FECINI, LIPR_FECFIN, SUCU_ID) VALUES ("
        "20, 'SUCURSAL 2', '2026-01-01', '2026-12-31', 2)",
        "INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_FECINI, LIPR_FECFIN, SUCU_ID) VALUES ("
        "21, 'SUCURSAL 3', '2026-01-01', '2026-12-31', 3)",
        "INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_FECINI, LIPR_FECFIN, SUCU_ID) VALUES ("
        "22, 'VENCIDA', '2025-01-01', '2026-06-14', 0)",
        // Current number 9 in 1..10 is inside although "9" > "10" as text; 11 in 1..5 is outside
        // although "11" <= "5" as text.
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'S2', '9')",
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
        "AUTO_FINAL, SUCU_ID, AUTO_CONTINGENCIA) VALUES (31, 'S2', 'A1', '2026-01-01', '2027-01-01', '1', "
        "'10', 2, 'N')",
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'AG', '11')",
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
        "AUTO_FINAL, SUCU_ID, AUTO_CONTINGENCIA) VALUES (31, 'AG', 'A2', '2026-01-01', '2027-01-01', '1', "
        "'5', 0, 'N')",
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'S3', '1')",
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
        "AUTO_FINAL, SUCU_ID, AUTO_CONTINGENCIA) VALUES (31, 'S3', 'A3', '2026-01-01', '2027-01-01', '1', "
        "'10', 3, 'N')",
        // An authorisation of another document type does not make a prefix of type 31 valid.
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL) VALUES (31, 'OT', '50')",
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
        "AUTO_FINAL, SUCU_ID, AUTO_CONTINGENCIA) VALUES (33, 'OT', 'A4', '2026-01-01', '2027-01-01', '1', "
        "'100', 0, 'N')",
    };
    for (const char *f : filas)
        execOrFail(*company, QString::fromLatin1(f));

    auto w = ingresar();
    EXPECT_EQ(fdm->sucursal, 2);
    EXPECT_EQ(opciones(w->LPunto), QStringList{"SUC2"});
    EXPECT_EQ(opciones(w->LVendedor), QStringList{"ANA"});
    // The demo's lists of every branch, and the branch's own.
    EXPECT_EQ(opciones(w->LLista), (QStringList{"PRECIO GENERAL", "MAYORISTA", "HORA FELIZ", "SUCURSAL 2"}));
    EXPECT_EQ(opciones(w->LPref), (QStringList{"FV", "S2"}));
    EXPECT_TRUE(w->LPref->isEnabled());

    // The user's own lists, when lists are filtered by user; only those valid today.
    execOrFail(*company, QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_PROPIEDAD = "
                                        "'FILTRAR LISTAS DE PRECIOS POR USUARIO'"));
    execOrFail(*company, QStringLiteral("INSERT INTO LISTAPRE_USUARIOS VALUES (21, 'ADMIN')"));
    execOrFail(*company, QStringLiteral("INSERT INTO LISTAPRE_USUARIOS VALUES (22, 'ADMIN')"));
    // With lists filtered by user, only the user's linked lists count, whatever their branch:
    // SUCURSAL 3 of branch 3 is offered, VENCIDA is still dropped for its date, and a single list
    // locks the box.
    w = ingresar();
    EXPECT_EQ(opciones(w->LLista), QStringList{"SUCURSAL 3"});
    EXPECT_FALSE(w->LLista->isEnabled());

    // A point in contingency offers only contingency prefixes and takes its contingency prefix.
    execOrFail(*company, QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_CONTINGENCIA = 'S', PREF_PRE = 'S2', "
                                        "PTVT_PREFCNT = 'FC' WHERE PTVT_ID = 20"));
    // The point keeps S2 as its normal prefix, but FC, its contingency prefix, is what it ends up
    // with.
    w = ingresar();
    EXPECT_EQ(opciones(w->LPref), QStringList{"FC"});
    EXPECT_EQ(w->LPref->currentText(), QStringLiteral("FC"));
    EXPECT_FALSE(w->LPref->isEnabled());
}

// A current number of 9999999 puts every prefix outside its authorised range, so none is offered.
// The sentinel result 42 shows the window was neither accepted nor rejected, and
// programa_terminado stays false.
TEST_F(Login, EnterWithoutPrefixStaysInTheWindow)
{
    execOrFail(*company, QStringLiteral("UPDATE PREFIJOS SET PREF_ACTUAL = '9999999'"));
    auto w = ingresar();
    EXPECT_EQ(w->LPref->count(), 0);
    w->setResult(42); // neither accepted nor rejected: the window did not close
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), 42);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debe indicar antes el prefijo de facturación.")});
    EXPECT_FALSE(fprincipal->programa_terminado);
}

// A working date in 2036 is outside the authorisation, so entering rejects the window, reports the
// date and sets the date field back to today.
TEST_F(Login, DateOutsideTheAuthorisationCancels)
{
    auto w = ingresar();
    w->TFecha->setDate(QDate(2036, 1, 1));
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("La fecha no es válida para la autorización.")});
    EXPECT_EQ(w->TFecha->date(), hoy());
}

// One case of DayCloseChecks: the point's last close date, an optional earlier invoice, the
// message expected and whether the point ends up closed for sales.
struct CasoCierre
{
    const char *nombre;
    const char *feccie;          // PTVT_FECCIE, or null
    const char *facturaAnterior; // a FACTURAS row dated before the working date, or null
    const char *mensaje;         // expected message, or null
    bool cerrado;
};

// The working date is 2026-06-15. A close on that date means the point is already closed. A close
// the day before is the normal case. A close two days back, or no close while earlier invoices
// exist, asks for the previous day's close. Every case still accepts the login; only punto_cerrado
// and the message differ, and a given close date is copied to fecha_ultimo_cierre.
TEST_F(Login, DayCloseChecks)
{
    const std::vector<CasoCierre> casos = {
        {"closed on the working date", "2026-06-15", nullptr,
         "El punto de venta ya está cerrado a la fecha 2026/06/15", true},
        {"closed the day before", "2026-06-14", nullptr, nullptr, false},
        {"a day without close", "2026-06-13", nullptr,
         "Debe hacer antes el cierre del día anterior a la fecha 2026/06/15", true},
        {"never closed with earlier invoices", nullptr, "2026-06-10",
         "Debe hacer antes el cierre del día anterior a la fecha 2026/06/15", true},
        {"never closed, no invoices", nullptr, nullptr, nullptr, false},
    };
    for (const CasoCierre &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Rows written in one loop turn remain for the next, so each case first removes invoices
        // and sets its own close date.
        execOrFail(*company, QStringLiteral("DELETE FROM FACTURAS"));
        execOrFail(*company, c.feccie
                                 ? QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_FECCIE = '%1'").arg(c.feccie)
                                 : QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_FECCIE = NULL"));
        if (c.facturaAnterior)
            execOrFail(*company, QStringLiteral("INSERT INTO FACTURAS (FACT_ID, FACT_FECHA) VALUES (5, '%1')")
                                     .arg(c.facturaAnterior));
        ui::Messages::clearShown();
        auto w = ingresar();
        w->BitBtn1Click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(fprincipal->punto_cerrado, c.cerrado);
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        if (c.feccie) {
            EXPECT_EQ(fprincipal->fecha_ultimo_cierre,
                      QDate::fromString(QString::fromLatin1(c.feccie), Qt::ISODate));
        }
    }
}

// An invoice dated after the working date raises a question. Answering No keeps the window open,
// as the sentinel 42 shows, and Ok accepts. When the point is already closed on the working date,
// the close message comes first and even No accepts, leaving the point closed.
TEST_F(Login, LaterInvoicesAskBeforeGoingOn)
{
    execOrFail(*company, QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_FECCIE = '2026-06-14'"));
    execOrFail(*company,
               QStringLiteral("INSERT INTO FACTURAS (FACT_ID, FACT_FECHA) VALUES (9, '2026-06-20')"));
    const QString pregunta =
        QStringLiteral("Hay facturas de fecha posterior a '2026/06/15'. Esta seguro de continuar?");

    auto w = ingresar();
    w->setResult(42);
    ui::Messages::answerButton(QMessageBox::No);
    w->BitBtn1Click();
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{pregunta});
    EXPECT_EQ(w->result(), 42);

    ui::Messages::answerButton(QMessageBox::Ok);
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{pregunta});

    // After a close message, No still completes the login (the point is closed for sales).
    execOrFail(*company, QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_FECCIE = '2026-06-15'"));
    w = ingresar();
    ui::Messages::answerButton(QMessageBox::No);
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(fprincipal->punto_cerrado);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              (QStringList{"El punto de venta ya está cerrado a la fecha 2026/06/15", pregunta}));
}

// In the template, %1 takes the extra column names, %2 the id, and %3 the date, point and extra
// values. Chained QString::arg fills the lowest-numbered placeholder still left, so the three
// calls must stay in this order.
TEST_F(Login, OpenTicketOfTheDayIsFound)
{
    // Every ticket names its salesperson, customer and provisional number; here only what the search
    // looks at changes.
    const QString ticket = QStringLiteral(
        "INSERT INTO FACTURAS_POS (FACT_ID, VEND_COD, TERC_NIT, FACT_NUMERO, FACT_FECHA, PTVT_ID, %1) "
        "VALUES (%2, 1, '222222222222', '000001', %3)");
    const struct
    {
        int id;
        const char *columnas;
        const char *valores;
    } filas[] = {
        // Closed into an invoice, annulled, another point, another day: none of them is pending.
        {1, "FACT_UUID", "'2026-06-15', 1, 'F-1'"},
        {2, "FACT_ANULADO", "'2026-06-15', 1, 'S'"},
        {3, "FACT_TOTAL", "'2026-06-15', 2, 0"},
        {4, "FACT_TOTAL", "'2026-06-14', 1, 0"},
        // Two open tickets: the one with the larger line total wins; an empty one never counts.
        {5, "FACT_TOTAL, FACT_NOMCLIENTE", "'2026-06-15', 1, 1000, 'ANA'"},
        {6, "FACT_TOTAL, FACT_NOMCLIENTE", "'2026-06-15', 1, 2500.5, 'LUIS'"},
        {7, "FACT_TOTAL", "'2026-06-15', 1, 0"},
    };
    execOrFail(*company, QStringLiteral("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM) VALUES (2, 'PUNTO 2')"));
    for (const auto &f : filas)
        execOrFail(*company, ticket.arg(QLatin1String(f.columnas)).arg(f.id).arg(QLatin1String(f.valores)));
    const QString linea =
        QStringLiteral("INSERT INTO FACTURAS_POS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, "
                       "FADE_TOTAL) VALUES (%1, %2, '01', '10001', %3)");
    // Tickets 1 to 5 get one line of 1000, and ticket 6 gets 2000 plus 500.5, a line total of
    // 2500.5. Ticket 6 therefore beats ticket 5 and becomes the pending one, with LUIS as its
    // customer.
    for (int id : {1, 2, 3, 4, 5})
        execOrFail(*company, linea.arg(id).arg(1).arg(1000));
    execOrFail(*company, linea.arg(6).arg(1).arg(2000));
    execOrFail(*company, linea.arg(6).arg(2).arg(QStringLiteral("500.5")));

    auto w = ingresar();
    w->BitBtn1Click();
    EXPECT_EQ(fprincipal->factura_pendiente, QStringLiteral("6"));
    EXPECT_EQ(fprincipal->cliente_pendiente, QStringLiteral("LUIS"));
    EXPECT_EQ(Money::parse(fprincipal->total_pendiente), Money::parse(QStringLiteral("2500.5")));

    // With the lines of tickets 5 and 6 gone, no open ticket of the day has lines, so none is
    // pending and the number is 0, even though both tickets keep their FACT_TOTAL.
    execOrFail(*company, QStringLiteral("DELETE FROM FACTURAS_POS_DETALLE WHERE FACT_ID IN (5, 6)"));
    w = ingresar();
    w->BitBtn1Click();
    EXPECT_EQ(fprincipal->factura_pendiente, QStringLiteral("0"));
}

// Today is 2026-06-15 here. An authorisation ending in 9 days, on 2026/06/24, raises the alert;
// one ending in 10 days does not. The alert hook is replaced to collect the texts instead of
// showing them, and the login is accepted either way.
TEST_F(Login, AuthorisationReminderWithinTenDays)
{
    for (int dias : {9, 10}) {
        execOrFail(*company,
                   QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_VENCE = '%1' WHERE PREF_PRE = 'FV'")
                       .arg(hoy().addDays(dias).toString(Qt::ISODate)));
        QStringList alertas;
        auto w = ingresar();
        w->mostrar_alerta = [&](const QString &m) { alertas << m; };
        w->BitBtn1Click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        const QStringList esperado =
            dias == 9 ? QStringList{"Su autorización de numeración se vence el 2026/06/24"} : QStringList{};
        EXPECT_EQ(alertas, esperado) << dias << " days";
    }
}

// Entering with yesterday as the date accepts and clears the password field. It copies the user,
// the server folder and the demo point's register, warehouse, ports, prefix, list and salesperson
// into the modules, and fecha_trabajo keeps the chosen date as yyyy/MM/dd. Exactly one audit row
// is written: type 131, document 0, operation I, with ADMIN as both code and user.
TEST_F(Login, EnterLeavesTheWorkingContextAndAnAuditRow)
{
    auto w = ingresar();
    w->TFecha->setDate(hoy().addDays(-1));
    w->BitBtn1Click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->TClave->text().isEmpty());
    EXPECT_EQ(fdm->usuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(fdm->nombre_usuario, QStringLiteral("Administrador"));
    EXPECT_EQ(fprincipal->servidor, db->folder());
    EXPECT_EQ(fprincipal->punto_venta, QStringLiteral("1"));
    EXPECT_EQ(fprincipal->caja, QStringLiteral("1"));
    EXPECT_EQ(fprincipal->bodega, QStringLiteral("01"));
    EXPECT_EQ(fprincipal->puerto_cajon, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(fprincipal->puerto_balanza, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(fprincipal->prefijo, QStringLiteral("FV"));
    EXPECT_EQ(fprincipal->lista_precios, QStringLiteral("1"));
    EXPECT_EQ(fprincipal->vendedor, 1);
    EXPECT_EQ(fprincipal->nombre_vendedor, QStringLiteral("VENDEDOR GENERAL"));
    EXPECT_EQ(fprincipal->fecha_trabajo, QStringLiteral("2026/06/14"));

    const auto auditoria = test::rows(
        *company,
        QStringLiteral("SELECT TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD, AUDI_USUARIO FROM AUDITORIA"));
    ASSERT_EQ(auditoria.size(), 1);
    EXPECT_EQ(auditoria[0][0].toInt(), 131);
    EXPECT_EQ(auditoria[0][1].toInt(), 0);
    // The operation is compared after trimming, so padding stored with it does not affect the
    // check.
    EXPECT_EQ(auditoria[0][2].toString().trimmed(), QStringLiteral("I"));
    EXPECT_EQ(auditoria[0][3].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(auditoria[0][4].toString(), QStringLiteral("ADMIN"));
}

// The keyboard path: Enter leaves the password field (and connects), F2 enters.
TEST_F(Login, KeyboardDrivesTheWindow)
{
    // The window is built directly and made active, so keys sent to the focus widget reach its
    // fields. Return on the password field checks the password: a wrong one gives one error, and
    // the company box stays disabled so it cannot hold the focus. Tab away from a good password
    // connects and fills the point, and F2 enters.
    Tfacceso w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Sends the key to whichever widget has the focus, then processes events so that slots run by
    // the focus change finish before the next assertion.
    const auto tecla = [](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
        QApplication::processEvents();
    };
    w.TUsuario->setText(QStringLiteral("admin"));
    w.TClave->setText(QStringLiteral("mala"));
    w.TClave->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto error = esperarError();
    tecla(Qt::Key_Return);
    EXPECT_EQ(error->count, 1);
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    EXPECT_FALSE(w.TCia->isEnabled()) << "the company box is not a trap for the focus";

    w.TClave->setText(QStringLiteral("demo-clave"));
    w.TClave->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(w.LPunto->currentText(), QStringLiteral("PUNTO DE VENTA 1"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(fprincipal->prefijo, QStringLiteral("FV"));
}

// The user enters as the one whose password was checked: his code cannot change afterwards without a
// check of its own, the audit row names him, and the administrator flag follows every check.
TEST_F(Login, TheCheckedUserIsTheOneWhoEnters)
{
    crearUsuario(QStringLiteral("CAJERO"), QStringLiteral("clave-cajero"),
                 QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID) VALUES ('CAJERO', 0)"));
    // LIST joins every audit row as code/user, so an empty result means no row at all and
    // CAJERO/CAJERO means one row naming him as both.
    const auto auditoria = [this] {
        return company->scalar(QStringLiteral("SELECT LIST(AUDI_COD || '/' || AUDI_USUARIO) FROM AUDITORIA"))
            .toString();
    };

    // The administrator's check, then another user's: the flag is cleared again.
    auto w = ingresar();
    // Editing the user code after a check clears the administrator flag and disables entering;
    // checking the cashier's password then enables entering without the flag.
    EXPECT_TRUE(fprincipal->administrador);
    w->TUsuario->setText(QStringLiteral("cajero"));
    EXPECT_FALSE(fprincipal->administrador);
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    w->TClave->setText(QStringLiteral("clave-cajero"));
    w->TClaveExit();
    EXPECT_FALSE(fprincipal->administrador);
    ASSERT_TRUE(w->BitBtn1->isEnabled());

    // The cashier types the administrator's code after his own check and presses F2: nothing happens.
    w->TUsuario->setText(QStringLiteral("admin"));
    // Typing another code clears the verified user, so neither the click nor F2 enters: the
    // sentinel result stays, no user is set and no audit row is written.
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_TRUE(w->usuario_verificado().isEmpty());
    w->setResult(42);
    w->BitBtn1Click();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &f2);
    EXPECT_EQ(w->result(), 42);
    EXPECT_TRUE(fdm->usuario.isEmpty());
    EXPECT_FALSE(fprincipal->administrador);
    EXPECT_TRUE(auditoria().isEmpty());

    // Back to his own code, he enters only after checking again, and as himself.
    w->TUsuario->setText(QStringLiteral("cajero"));
    // Entering then sets CAJERO and his generated name, without administrator rights or the
    // FACTURACION permission.
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    w->TClaveExit();
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fdm->usuario, QStringLiteral("CAJERO"));
    EXPECT_EQ(fdm->nombre_usuario, QStringLiteral("Usuario CAJERO"));
    EXPECT_FALSE(fprincipal->administrador);
    EXPECT_FALSE(fdm->valide_acceso(QStringLiteral("FACTURACION"), 0));
    EXPECT_EQ(auditoria(), QStringLiteral("CAJERO/CAJERO"));
}

// The company connection after the general one is a login of its own: a failure to record the day of
// connection in the general database stops the login there.
TEST_F(Login, AFailedConnectionStampStopsTheLogin)
{
    // The trigger makes any change to FECCON raise a custom exception, so the stamp written while
    // the general connection opens fails. One error carries the exception's text, neither
    // connection stays open, no company is listed and entering stays disabled.
    execOrFail(*general, QStringLiteral("CREATE EXCEPTION SIN_MARCA 'sin marca de conexion'"));
    execOrFail(*general, QStringLiteral("GRANT USAGE ON EXCEPTION SIN_MARCA TO PUBLIC"));
    execOrFail(*general,
               QStringLiteral("CREATE TRIGGER USUARIO_SIN_MARCA FOR USUARIO BEFORE UPDATE AS BEGIN "
                              "IF (NEW.FECCON IS DISTINCT FROM OLD.FECCON) THEN EXCEPTION SIN_MARCA; "
                              "END"));
    auto error = esperarError();
    auto w = ingresar();
    EXPECT_EQ(error->count, 1);
    EXPECT_TRUE(error->original.contains(QStringLiteral("sin marca de conexion")))
        << error->original.toStdString();
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(w->TCia->count(), 0);
    EXPECT_FALSE(w->BitBtn1->isEnabled());
}

// A hash made with fewer iterations than new ones is replaced by a new one at the next good login.
TEST_F(Login, AnOldHashIsReplacedAtTheNextGoodLogin)
{
    // CAJERO's hash is made with 120000 iterations, which its stored prefix confirms. A wrong
    // password leaves it as it is; a good login rewrites it with security::passwordIterations, and
    // the new hash verifies the right password and refuses the wrong one.
    crearUsuario(QStringLiteral("CAJERO"), QStringLiteral("clave-cajero"),
                 QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID) VALUES ('CAJERO', 0)"), 120000);
    const auto hash = [this] {
        return general
            ->scalar(QStringLiteral("SELECT USUA_CLAVE FROM USUARIO_CLAVE WHERE USUA_COD = 'CAJERO'"))
            .toString();
    };
    const QString viejo = hash();
    ASSERT_TRUE(viejo.startsWith(QStringLiteral("pbkdf2-sha256$120000$")));

    auto error = esperarError();
    auto w = ingresar(QStringLiteral("cajero"), QStringLiteral("mala"));
    EXPECT_EQ(error->count, 1);
    EXPECT_EQ(hash(), viejo) << "a wrong password changes nothing";

    w = ingresar(QStringLiteral("cajero"), QStringLiteral("clave-cajero"));
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    const QString nuevo = hash();
    EXPECT_TRUE(nuevo.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(security::passwordIterations)))
        << nuevo.toStdString();
    EXPECT_TRUE(security::verifyPassword(QStringLiteral("clave-cajero"), nuevo));
    EXPECT_FALSE(security::verifyPassword(QStringLiteral("mala"), nuevo));
}

// The password is checked once per login, when its field is left: the company databases then open as
// the user checked, whatever their number, without the slow hash again (here the stored hash changes
// in between and the company still opens). Leaving the password field again checks it anew.
TEST_F(Login, ThePasswordIsCheckedOncePerLogin)
{
    // The stored hash is replaced with one for another password at 1000 iterations. Closing the
    // company connection and leaving the company box reopens it as CAJERO with no new check, while
    // leaving the password field checks against the new hash and refuses.
    crearUsuario(QStringLiteral("CAJERO"), QStringLiteral("clave-cajero"),
                 QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID) VALUES ('CAJERO', 0)"));
    auto w = ingresar(QStringLiteral("cajero"), QStringLiteral("clave-cajero"));
    ASSERT_TRUE(fdm->Kelvaro->isOpen());
    ASSERT_TRUE(
        general->exec(QStringLiteral("UPDATE USUARIO_CLAVE SET USUA_CLAVE = :h WHERE USUA_COD = 'CAJERO'"),
                      {{QStringLiteral("h"), security::hashPassword(QStringLiteral("otra"), 1000)}}));
    fdm->Kelvaro->close();
    w->TCiaExit();
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(fdm->Kelvaro->userName(), QStringLiteral("CAJERO"));

    auto error = esperarError();
    w->TClaveExit();
    EXPECT_EQ(error->count, 1) << "a new check of the password refuses the old one";
}

// The stock company named by the settings is opened only for a user with a right to it.
TEST_F(Login, StockCompanyOpensOnlyWithARight)
{
    // Copies the demo company file under datos/BODEGA and names BODEGA as the stock company in the
    // settings. While ADMIN has no link to BODEGA, the main company opens, the stock company does
    // not, and a message says so.
    QDir().mkpath(db->folder() + QStringLiteral("/datos/BODEGA"));
    ASSERT_TRUE(QFile::copy(db->companyPath(), db->folder() + QStringLiteral("/datos/BODEGA/kelvaro.fdb")));
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE) VALUES ('BODEGA', 'Bodega')"));
    execOrFail(*company,
               QStringLiteral("UPDATE CONFIGURACION SET CONF_VALOR = 'BODEGA' WHERE CONF_PROPIEDAD = "
                              "'CODIGO COMPANIA CONSULTA EXISTENCIAS'"));
    auto w = ingresar();
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_FALSE(fdmArt->Compania2->isOpen());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"No tiene acceso a la compañía BODEGA de la consulta de existencias."});

    execOrFail(*general, QStringLiteral(
                             "INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('ADMIN', 'BODEGA')"));
    // Linking ADMIN to BODEGA gives him two companies, so DEMO must now be chosen by hand; opening
    // it also opens the stock company as ADMIN.
    w = ingresar();
    w->TCia->setEditText(QStringLiteral("DEMO"));
    w->TCiaExit();
    EXPECT_TRUE(fdmArt->Compania2->isOpen());
    EXPECT_EQ(fdmArt->Compania2->userName(), QStringLiteral("ADMIN"));
}

// Three salespeople share the name ANA: 5 is inactive, 7 and 9 are active. Selecting 9 still
// enters with 7, the first active one with the shown name.
TEST_F(Login, SalespersonIsTheFirstActiveOneWithTheChosenName)
{
    for (const char *fila :
         {"INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO) VALUES (5, 'ANA', 'I')",
          "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO) VALUES (7, 'ANA', 'A')",
          "INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO) VALUES (9, 'ANA', 'A')"})
        execOrFail(*company, QString::fromLatin1(fila));
    auto w = ingresar();
    w->LVendedor->setCurrentIndex(w->LVendedor->findData(9));
    ASSERT_EQ(w->LVendedor->currentText(), QStringLiteral("ANA"));
    w->BitBtn1Click();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fprincipal->nombre_vendedor, QStringLiteral("ANA"));
    EXPECT_EQ(fprincipal->vendedor, 7);
}

// The login hands its datasets to the error and notice handling: the status line shows the notice while
// the company's rows are fetched.
TEST_F(Login, ItsDatasetsShowTheNoticeWhileFetching)
{
    // The status line's timer is run out first, so IdleAfterNotice after the company is opened
    // again can only follow the notice shown during that fetch.
    auto w = ingresar();
    fprincipal->StatusBar1->timeUp();
    w->TCiaExit();
    EXPECT_EQ(fprincipal->StatusBar1->state(), StatusLine::State::IdleAfterNotice);
}

// Rejecting the window closes the prefix and user datasets it had open and empties servidores.
TEST_F(Login, ClosingTheWindowClosesItsDatasets)
{
    auto w = ingresar();
    ASSERT_TRUE(w->CPrefijo->isOpen());
    ASSERT_TRUE(w->CUsuario->isOpen());
    w->reject();
    EXPECT_FALSE(w->CPrefijo->isOpen());
    EXPECT_FALSE(w->CUsuario->isOpen());
    EXPECT_TRUE(w->servidores.isEmpty());
}

// A quote in the typed code is part of the code: a code that would turn a pasted statement into
// "ADMIN's row" is refused with ADMIN's own password, and a code with a quote logs in as itself.
TEST_F(Login, QuotesInTypedValuesStayData)
{
    // Codes shaped to change a statement are taken as literal codes that do not exist, so even
    // ADMIN's password is refused once and no connection opens. O'NEIL is inserted with the quote
    // doubled inside the SQL literal; typed in lower case, he logs in, his name is shown, and he
    // enters as O'NEIL.
    for (const char *codigo : {"admin' --", "admin' OR '1'='1"}) {
        auto error = esperarError();
        auto w = ingresar(QString::fromLatin1(codigo), QStringLiteral("demo-clave"));
        EXPECT_EQ(error->count, 1) << codigo;
        EXPECT_FALSE(fdm->ConGeneral->isOpen()) << codigo;
    }
    crearUsuario(QStringLiteral("O'NEIL"), QStringLiteral("clave-oneil"),
                 QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID) VALUES ('O''NEIL', 0)"));
    auto w = ingresar(QStringLiteral("o'neil"), QStringLiteral("clave-oneil"));
    EXPECT_TRUE(fdm->Kelvaro->isOpen());
    EXPECT_EQ(w->TNombre->text(), QStringLiteral("Usuario O'NEIL"));
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    w->BitBtn1Click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(fdm->usuario, QStringLiteral("O'NEIL"));
}

} // namespace
