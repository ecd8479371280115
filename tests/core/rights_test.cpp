/*
 * Tests the core data module's access-right checks, document date checks, and void-reason and
 * user-name lookups. Rights adds rows to ACCESO_USUARIO and points fprincipal at the fixture's own
 * main window, whose administrador flag the cases switch. DocumentDates sets an administrative
 * lock, an accounting lock and a limit on future days, then moves the clock and checks which dates
 * valide_fecha accepts, what it corrects them to and which messages it shows. VoidReasons fills
 * AUDITORIA and USUARIO and compares the composed reason texts.
 */
#include <QDateEdit>

#include "core/tfprincipal.h"
#include "core_fixture.h"

using namespace kelvaro;

class Rights : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The cases switch administrador through the global fprincipal, so it must point at this
        // fixture's window.
        fprincipal = principal.get();
        // The current user: only ANA's rows may count for the checks below.
        modulo->usuario = QStringLiteral("ANA");
        // A yes row and a no row for ANA, and a yes row belonging to another user.
        company(QStringLiteral("INSERT INTO ACCESO_USUARIO VALUES ('ANA', 'FACTURACION', 40, 'S')"));
        company(QStringLiteral("INSERT INTO ACCESO_USUARIO VALUES ('ANA', 'FACTURACION', 115, 'N')"));
        company(QStringLiteral("INSERT INTO ACCESO_USUARIO VALUES ('LUIS', 'CAJA', 20, 'S')"));
    }
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>();
};

TEST_F(Rights, GrantedOnlyByAnExplicitYesOrToAdministrators)
{
    struct Case
    {
        const char *name;
        bool administrador;
        const char *modulo;
        int opcion;
        bool esperado;
    };
    // Access comes only from a row of the current user, the module (compared case-sensitively) and
    // the option saying S; administrators pass whatever the rows say or lack.
    const std::vector<Case> cases = {
        {"row says yes", false, "FACTURACION", 40, true},
        {"row says no", false, "FACTURACION", 115, false},
        {"no row", false, "CAJA", 130, false},
        {"another user's row", false, "CAJA", 20, false},
        {"module compared exactly", false, "facturacion", 40, false},
        {"administrator over a no", true, "FACTURACION", 115, true},
        {"administrator without a row", true, "BANCOS", 80, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fprincipal->administrador = c.administrador;
        EXPECT_EQ(modulo->valide_acceso(QLatin1String(c.modulo), c.opcion), c.esperado);
    }
    fprincipal->administrador = false;
    // acceso_editacomproba takes the user as an argument, so LUIS's own row grants it even though
    // ANA is the current user.
    EXPECT_TRUE(modulo->acceso_editacomproba(QStringLiteral("LUIS"), QStringLiteral("CAJA"), 20));
    // These checks are silent; only valide_acceso_avise tells the user.
    EXPECT_TRUE(ui::Messages::shown().empty());
}

TEST_F(Rights, RefusalIsToldToTheUser)
{
    // Same answer as valide_acceso, with the refusal message shown only when access is refused.
    EXPECT_TRUE(modulo->valide_acceso_avise(QStringLiteral("FACTURACION"), 40));
    EXPECT_FALSE(modulo->valide_acceso_avise(QStringLiteral("FACTURACION"), 115));
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.")});
}

class DocumentDates : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The administrative lock is stored with slashes and the accounting lock as eight bare
        // digits; both messages show the slashed form.
        setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                QStringLiteral("FECHA DE BLOQUEO ADMINISTRATIVO"), QStringLiteral("2026/01/31"));
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"), QStringLiteral("FECHA DE BLOQUEO"),
                QStringLiteral("20260228"));
        // A document may be dated at most ten days after today.
        setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                QStringLiteral("MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS"), QStringLiteral("10"));
    }
    // The messages for the locks and the limit set above.
    const QString modulos = QStringLiteral("Los módulos estan bloqueados a: 2026/01/31");
    const QString contabilidad = QStringLiteral("La contabilidad esta bloqueada a: 2026/02/28");
    const QString lejana = QStringLiteral(
        "La fecha del documento es demasiado lejana. Revise la fecha del mismo y la fecha del sistema.");
};

TEST_F(DocumentDates, LocksAndFutureLimitAtTheirBoundaries)
{
    struct Case
    {
        const char *name;
        QDate hoy;
        QDate fecha;
        QDate queda;
        QString mensaje; // empty: accepted
    };
    const QDate hoy(2026, 3, 15);
    // A date on or before the administrative lock moves to the day after it; a date inside the
    // accounting lock moves to today, or to the day after the lock when today is not later than
    // the lock; today plus ten days is accepted, plus eleven moves back to today; an empty date is
    // accepted unchanged.
    const std::vector<Case> cases = {
        {"on the administrative lock", hoy, QDate(2026, 1, 31), QDate(2026, 2, 1), modulos},
        {"after it, inside the accounting lock", hoy, QDate(2026, 2, 1), hoy, contabilidad},
        {"on the accounting lock", hoy, QDate(2026, 2, 28), hoy, contabilidad},
        {"on the accounting lock while today is earlier", QDate(2026, 2, 10), QDate(2026, 2, 28),
         QDate(2026, 3, 1), contabilidad},
        {"on the accounting lock while today is the lock", QDate(2026, 2, 28), QDate(2026, 2, 28),
         QDate(2026, 3, 1), contabilidad},
        {"first open day", hoy, QDate(2026, 3, 1), QDate(2026, 3, 1), QString()},
        {"last day of the future limit", hoy, QDate(2026, 3, 25), QDate(2026, 3, 25), QString()},
        {"one day beyond the future limit", hoy, QDate(2026, 3, 26), hoy, lejana},
        {"no date", hoy, QDate(), QDate(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::Messages::clearShown();
        // The clock gives valide_fecha its today, so each case sets its own.
        Clock::set(QDateTime(c.hoy, QTime(10, 0)));
        QDate fecha = c.fecha;
        // The return tells acceptance, and fecha holds the corrected date after a refusal.
        EXPECT_EQ(modulo->valide_fecha(fecha), c.mensaje.isEmpty());
        EXPECT_EQ(fecha, c.queda);
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
}

TEST_F(DocumentDates, WithoutAccountingLockTheFutureIsNotChecked)
{
    // An empty accounting lock turns off the future check too, so a date years ahead is accepted
    // unchanged.
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"), QStringLiteral("FECHA DE BLOQUEO"),
            QString());
    Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    QDate fecha(2030, 1, 1);
    EXPECT_TRUE(modulo->valide_fecha(fecha));
    EXPECT_EQ(fecha, QDate(2030, 1, 1));
}

// The corrected date fires the field's change event again; the check follows the correction once through
// the remaining rules and always comes to rest.
TEST_F(DocumentDates, CorrectedFieldIsCheckedOnceMoreAndComesToRest)
{
    struct Case
    {
        const char *name;
        QDate hoy;
        QDate fecha;
        QDate queda;
        QStringList mensajes;
    };
    const std::vector<Case> cases = {
        {"administrative lock, then the accounting lock",
         QDate(2026, 3, 15),
         QDate(2026, 1, 15),
         QDate(2026, 3, 15),
         {modulos, contabilidad}},
        // Today inside the accounting lock and its first open day beyond the future limit.
        {"accounting lock and future limit disagree",
         QDate(2026, 2, 10),
         QDate(2026, 2, 20),
         QDate(2026, 3, 1),
         {contabilidad, lejana, contabilidad}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::Messages::clearShown();
        Clock::set(QDateTime(c.hoy, QTime(10, 0)));
        // The field starts on another date so that setDate below fires dateChanged; the correction
        // by valide_fecha fires it once more.
        QDateEdit campo(QDate(2026, 3, 10));
        int cambios = 0;
        QObject::connect(&campo, &QDateEdit::dateChanged, [&] {
            ++cambios;
            modulo->valide_fecha(&campo);
        });
        campo.setDate(c.fecha);
        // Exactly two change events, the typed date and one correction, however many rules the
        // correction passed through.
        EXPECT_EQ(cambios, 2);
        EXPECT_EQ(campo.date(), c.queda);
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
    }
}

class VoidReasons : public CoreFixture
{
};

TEST_F(VoidReasons, ReasonUserAndDate)
{
    general(QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE) VALUES ('ANA', 'Ana Pérez')"));
    company(
        QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_RAZON, AUDI_USUARIO, "
                       "AUDI_FECHA) VALUES (31, 7, 'A', 'Cliente desistió', 'ANA', '2026-03-02')"));
    company(
        QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_USUARIO, AUDI_FECHA) "
                       "VALUES (31, 8, 'A', 'ANA', '2026-03-03')"));
    company(
        QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_RAZON, AUDI_USUARIO) "
                       "VALUES (31, 9, 'I', 'registrada', 'ANA')"));
    struct Case
    {
        qint64 id;
        QString esperado;
    };
    // The reason, or a default when it is absent, then the user's name from the general database
    // and the date with slashes; with no row all three parts but the default are empty.
    const std::vector<Case> cases = {
        {7, QStringLiteral("Cliente desistió. Anulado por:Ana Pérez, el dia: 2026/03/02")},
        {8, QStringLiteral("Sin explicación del usuario. Anulado por:Ana Pérez, el dia: 2026/03/03")},
        {9, QStringLiteral("Sin explicación del usuario. Anulado por:, el dia: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        QString texto;
        modulo->razon_anulacion(31, c.id, texto);
        EXPECT_EQ(texto, c.esperado);
    }
}

TEST_F(VoidReasons, UnknownUserIsReported)
{
    general(QStringLiteral("INSERT INTO USUARIO (USUA_COD) VALUES ('SINNOMBRE')"));
    QString nombre = QStringLiteral("x");
    // A user without a name clears the output without a message; an unknown code shows the
    // message.
    modulo->valide_usuario(QStringLiteral("SINNOMBRE"), nombre);
    EXPECT_TRUE(nombre.isEmpty());
    EXPECT_TRUE(ui::Messages::shown().empty());
    modulo->valide_usuario(QStringLiteral("NADIE"), nombre);
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{QStringLiteral("Nombre de usuario incorrecto")});
}
