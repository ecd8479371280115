/*
 * Tests the accounting helper cnt from AccountingFixture. The tests cover period names and dates,
 * month moves that are stored as the user's period, account checks in both charts, name and centre
 * lookups, voucher number search, account parents, balances and asset descriptions. Each test
 * starts with only the CONTADOR user. comprobantesTomados and derecho add the voucher and access
 * rows a test needs. Messages the code shows are collected and compared through tomarMensajes, and
 * database failures through tomarErrores. Messages::answerButton sets the reply to the next
 * question before the call that asks it.
 */
#include "accounting/posting.h"
#include "accounting_fixture.h"

using kelvaro::Money;
using kelvaro::ui::Messages;

namespace {

class TfdmcntTest : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // The user row must exist because month moves store the period in USUARIO and derecho
        // writes access rows for this user.
        sql(QStringLiteral("INSERT INTO USUARIO (USER_COD) VALUES ('CONTADOR')"));
    }

    // Prefix 0000 of voucher type CG proposes 000015, and 15, 16 and 17 are taken.
    void comprobantesTomados()
    {
        // With n = 15 the number literal '0000%1' becomes '000015', so the taken numbers are
        // 000015, 000016 and 000017, each with ENCO_CONSEC equal to n.
        sql(QStringLiteral("INSERT INTO TIPO_COMPROBANTE VALUES ('CG', 'GENERAL')"));
        sql(QStringLiteral("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PREF_NUMERO) VALUES ('CG', "
                           "'0000', '000015')"));
        for (int n : {15, 16, 17})
            sql(QStringLiteral("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, "
                               "ENCO_NUMERO) VALUES "
                               "(%1, 'CG', '0000', '0000%1')")
                    .arg(n));
    }

    void derecho(bool si)
    {
        // All validation tests use module CONTABILIDAD option 0. Because of MATCHING, each call
        // replaces the previous answer.
        sql(QStringLiteral(
                "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                "('CONTADOR', 'CONTABILIDAD', 0, '%1') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)")
                .arg(si ? QLatin1Char('S') : QLatin1Char('N')));
    }
};

TEST_F(TfdmcntTest, PeriodNamesCountFromZero)
{
    // Periods count from 0, with 12 and 13 as the adjustments and closing periods. The meses array
    // is indexed from 1 instead.
    EXPECT_EQ(cnt->nombre_periodo(0), QStringLiteral("Enero"));
    EXPECT_EQ(cnt->nombre_periodo(11), QStringLiteral("Diciembre"));
    EXPECT_EQ(cnt->nombre_periodo(12), QStringLiteral("Ajustes"));
    EXPECT_EQ(cnt->nombre_periodo(13), QStringLiteral("Cierre"));
    EXPECT_EQ(cnt->meses[1], QStringLiteral("Enero"));
    EXPECT_EQ(cnt->meses[12], QStringLiteral("Diciembre"));
    EXPECT_EQ(cnt->dia, 1);
}

TEST_F(TfdmcntTest, TheLastDayAndTheDatesOfAPeriod)
{
    struct Caso
    {
        const char *ano;
        int periodo;
        int dia;
        const char *ultimo;
        const char *fecha;
        const char *fecha_admin;
    } casos[] = {
        {"2024", 1, 31, "29", "20240229", "2024/02/29"}, // leap year
        {"2023", 1, 29, "28", "20230228", "2023/02/28"},
        {"2100", 1, 29, "28", "21000228", "2100/02/28"}, // divisible by 4, yet not a leap year
        {"2000", 1, 29, "29", "20000229", "2000/02/29"},
        {"2025", 3, 31, "30", "20250430", "2025/04/30"},
        {"2025", 10, 31, "30", "20251130", "2025/11/30"},
        {"2025", 0, 7, "31", "20250107", "2025/01/07"},
        {"2025", 12, 5, "31", "20251305", "2025/13/05"}, // the adjustments period is month 13
        {"2025", 12, 31, "31", "20251331", "2025/13/31"},
    };
    // A period is the month minus one. Period 1 is February, so 2024 gives 29 days, and day 31 is
    // pulled back to the last day, 20240229. Day 7 of period 0 stays as 20250107. Period 12 is
    // written as month 13 and reports 31 days.
    for (const Caso &c : casos) {
        cnt->ano = QLatin1String(c.ano);
        cnt->periodo = c.periodo;
        // The marker text shows whether dias_periodo wrote anything at all.
        QString dias = QStringLiteral("sin cambiar");
        cnt->dias_periodo(dias);
        EXPECT_EQ(dias, QLatin1String(c.ultimo)) << c.fecha;
        QString fecha, admin;
        cnt->compone_fecha(c.dia, fecha);
        cnt->compone_fecha_admin(c.dia, admin);
        EXPECT_EQ(fecha, QLatin1String(c.fecha));
        EXPECT_EQ(admin, QLatin1String(c.fecha_admin));
    }
    // Periods -1 and 13 leave the text as it was, although 13 still has a name (Cierre).
    for (int fuera : {-1, 13}) {
        cnt->periodo = fuera;
        QString dias = QStringLiteral("sin cambiar");
        cnt->dias_periodo(dias);
        EXPECT_EQ(dias, QStringLiteral("sin cambiar")) << fuera;
    }
}

TEST_F(TfdmcntTest, MonthMovesStopAtTheStartAndCrossTheAdjustmentsPeriod)
{
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"), QStringLiteral("ANO DE INICIO"),
            QStringLiteral("2025"));
    // Start month 3 is March, which is period 2. So in 2025 period 2 cannot move back, while
    // period 5 moves to 4 and period 2 of 2027 moves to 1.
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"), QStringLiteral("MES DE INICIO"),
            QStringLiteral("3"));
    struct Caso
    {
        const char *nombre;
        const char *ano;
        int periodo;
        bool adelante;
        const char *ano_despues;
        int periodo_despues;
    } casos[] = {
        {"December to adjustments", "2025", 11, true, "2025", 12},
        {"adjustments to January of the next year", "2025", 12, true, "2026", 0},
        {"January back to the adjustments of the previous year", "2026", 0, false, "2025", 12},
        {"back within the starting year", "2025", 5, false, "2025", 4},
        {"the starting month of the starting year stays", "2025", 2, false, "2025", 2},
        {"before the books start nothing moves back", "2024", 0, false, "2024", 0},
        {"after the starting year any month moves back", "2027", 2, false, "2027", 1},
    };
    for (const Caso &c : casos) {
        cnt->ano = QLatin1String(c.ano);
        cnt->periodo = c.periodo;
        if (c.adelante)
            cnt->mes_mas();
        else
            cnt->mes_menos();
        EXPECT_EQ(cnt->ano, QLatin1String(c.ano_despues)) << c.nombre;
        EXPECT_EQ(cnt->periodo, c.periodo_despues) << c.nombre;
        // Stored as the user's period, also when it did not move.
        auto u = consulta(
            QStringLiteral("SELECT USER_ANOCNT, USER_PERCNT FROM USUARIO WHERE USER_COD = 'CONTADOR'"));
        // The stored year and period are checked after every case, including cases where the move
        // was refused.
        EXPECT_EQ(u->value(0, 0).toString(), QLatin1String(c.ano_despues)) << c.nombre;
        EXPECT_EQ(u->value(0, 1).toInt(), c.periodo_despues) << c.nombre;
    }
}

TEST_F(TfdmcntTest, AMissingStartYearEndsTheMoveWithAnException)
{
    // The configuration is loaded without any ANO DE INICIO setting. The move back then throws
    // after reporting the missing setting, and the period stays at 4.
    modulo->cargue_configuracion();
    cnt->ano = QStringLiteral("2025");
    cnt->periodo = 4;
    EXPECT_THROW(cnt->mes_menos(), kelvaro::accounting::ErrorContable);
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral(
                                   "No se encontró la configuración CONTABILIDAD-GENERAL-ANO DE INICIO")});
    EXPECT_EQ(cnt->periodo, 4);
}

TEST_F(TfdmcntTest, AccountValidationAnswersByTheDatabasesCode)
{
    for (const char *tabla : {"CUENTAS", "CUENTAS_NIIF"}) {
        sql(QStringLiteral("INSERT INTO %1 (CUEN_COD, CUEN_NOM) VALUES ('1105', 'CAJA')")
                .arg(QLatin1String(tabla)));
        sql(QStringLiteral("INSERT INTO %1 (CUEN_COD, CUEN_NOM) VALUES ('110505', 'CAJA GENERAL')")
                .arg(QLatin1String(tabla)));
        sql(QStringLiteral("INSERT INTO %1 (CUEN_COD, CUEN_NOM) VALUES ('11050501', 'CAJA PRINCIPAL')")
                .arg(QLatin1String(tabla)));
        sql(QStringLiteral(
                "INSERT INTO %1 (CUEN_COD, CUEN_NOM, CUEN_ACTIVA) VALUES ('130505', 'CLIENTES', 'N')")
                .arg(QLatin1String(tabla)));
    }
    int abiertas = 0, abiertas_niif = 0;
    // The callbacks replace the account creation windows, so a test counts openings instead of
    // showing a window.
    cnt->abrir_nueva_cuenta = [&] { ++abiertas; };
    cnt->abrir_nueva_cuenta_niif = [&] { ++abiertas_niif; };

    struct Caso
    {
        const char *nombre;
        const char *codigo;
        bool derecho;
        std::optional<bool> crear; // the answer to the creation question
        bool resultado;
        const char *mensaje; // local chart; NIIF inserts " NIIF" after "cuenta"
        bool abre;
    } casos[] = {
        {"0 a postable account", "11050501", true, std::nullopt, true, nullptr, false},
        {"1 missing, created", "999999", true, true, true, "La cuenta especificada no existe. Desea Crearla?",
         true},
        {"1 missing, not created", "999999", true, false, false,
         "La cuenta especificada no existe. Desea Crearla?", false},
        {"1 missing without the right", "999999", false, std::nullopt, false,
         "Acceso no permitido. comuníquese con el administrador del sistema.", false},
        {"2 odd length", "11050", true, std::nullopt, false,
         "El código de cuenta está incompleto o demasiado largo.", false},
        {"2 not digits", "1105A5", true, std::nullopt, false,
         "El código de cuenta está incompleto o demasiado largo.", false},
        {"2 longer than any code", "110505010101010101010", true, std::nullopt, false,
         "El código de cuenta está incompleto o demasiado largo.", false},
        {"3 above the subaccount level", "1105", true, std::nullopt, false,
         "La cuenta es de nivel inferior al mínimo afectable.", false},
        {"4 with auxiliaries", "110505", true, std::nullopt, false,
         "La cuenta indicada tiene auxiliares definidos.", false},
        {"an inactive account, quietly", "130505", true, std::nullopt, false, nullptr, false},
    };
    // Each case runs against both charts. For NIIF every "cuenta" in the text becomes "cuenta
    // NIIF", except the access-denied text, which is the same in both.
    for (bool niif : {false, true}) {
        for (const Caso &c : casos) {
            const std::string caso = std::string(niif ? "NIIF " : "local ") + c.nombre;
            // The right is set on each case because UPDATE OR INSERT replaces the answer left by
            // the previous case.
            derecho(c.derecho);
            // A reply is queued only for cases that ask the creation question, so no other case
            // finds a queued answer.
            if (c.crear)
                Messages::answerButton(*c.crear ? QMessageBox::Yes : QMessageBox::No);
            // Both are reset so that only a creation in this case can set cuenta_sel or count an
            // opening.
            cnt->cuenta_sel.clear();
            abiertas = abiertas_niif = 0;
            const bool r = niif ? cnt->valide_cuenta_niif(QLatin1String(c.codigo))
                                : cnt->valide_cuenta(QLatin1String(c.codigo));
            EXPECT_EQ(r, c.resultado) << caso;
            QStringList esperado;
            if (c.mensaje) {
                QString texto = QString::fromUtf8(c.mensaje);
                if (niif && !texto.startsWith(QLatin1String("Acceso")))
                    texto.replace(QStringLiteral("cuenta"), QStringLiteral("cuenta NIIF"));
                esperado << texto;
            }
            EXPECT_EQ(tomarMensajes(), esperado) << caso;
            // Only an accepted creation leaves the typed code in cuenta_sel and opens the window
            // of the chart being checked; the other chart's callback must stay at zero.
            EXPECT_EQ(cnt->cuenta_sel, c.abre ? QLatin1String(c.codigo) : QString()) << caso;
            EXPECT_EQ(niif ? abiertas_niif : abiertas, c.abre ? 1 : 0) << caso;
            EXPECT_EQ(niif ? abiertas : abiertas_niif, 0) << caso;
        }
    }
}

TEST_F(TfdmcntTest, AccountNamesSayWhenTheAccountIsInactive)
{
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('110505', 'CAJA GENERAL')"));
    sql(QStringLiteral(
        "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_ACTIVA) VALUES ('130505', 'CLIENTES', 'N')"));
    sql(QStringLiteral(
        "INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM, CUEN_ACTIVA) VALUES ('13050501', 'DEUDORES', "
        "'N')"));
    // A known code returns its name. Unknown codes and a 25-digit code return empty with no
    // message, while an inactive account returns empty and reports that it is inactive.
    EXPECT_EQ(cnt->nom_cuenta(QStringLiteral("110505")), QStringLiteral("CAJA GENERAL"));
    EXPECT_EQ(cnt->nom_cuenta(QStringLiteral("999999")), QString());
    EXPECT_EQ(cnt->nom_cuenta(QString(25, QLatin1Char('1'))), QString());
    EXPECT_TRUE(tomarMensajes().isEmpty());
    EXPECT_EQ(cnt->nom_cuenta(QStringLiteral("130505")), QString());
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("La cuenta 130505 está inactiva.")});
    EXPECT_EQ(cnt->nom_cuenta_niif(QStringLiteral("13050501")), QString());
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("La cuenta NIIF 13050501 está inactiva.")});
    // 110505 exists only in CUENTAS, so the NIIF lookup finds nothing.
    EXPECT_EQ(cnt->nom_cuenta_niif(QStringLiteral("110505")), QString()) << "the charts are apart";
}

TEST_F(TfdmcntTest, ProjectsAndCentres)
{
    sql(QStringLiteral("INSERT INTO PROYECTOS VALUES ('COME', 'COMERCIAL')"));
    sql(QStringLiteral(
        "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM) VALUES ('COME', 'PV01', 'PUNTO 1')"));
    QString nombre;
    // The name goes into the output argument; a failed lookup leaves it empty.
    cnt->nom_centro(QStringLiteral("COME"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("COMERCIAL"));
    cnt->nom_subcentro(QStringLiteral("COME"), QStringLiteral("PV01"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("PUNTO 1"));
    EXPECT_TRUE(cnt->valide_centro(QStringLiteral("COME"), QStringLiteral("PV01")));
    EXPECT_TRUE(tomarMensajes().isEmpty());

    cnt->nom_centro(QStringLiteral("ADMI"), nombre);
    EXPECT_EQ(nombre, QString());
    cnt->nom_subcentro(QStringLiteral("COME"), QStringLiteral("PV02"), nombre);
    EXPECT_EQ(nombre, QString());
    EXPECT_FALSE(cnt->valide_centro(QStringLiteral("COME"), QStringLiteral("PV02")));
    EXPECT_FALSE(cnt->valide_centro(QStringLiteral("COMERCIAL"), QStringLiteral("PV01")));
    // Each failure adds its own message in call order. The unknown project, the unknown centre and
    // each invalid pair each add one, so four calls give four texts.
    EXPECT_EQ(tomarMensajes(),
              (QStringList{QStringLiteral("Proyecto no encontrado."),
                           QStringLiteral("Centro de costos COME-PV02 no encontrado."),
                           QStringLiteral("Proyecto-Centro COME-PV02 no encontrado."),
                           QStringLiteral("Proyecto-Centro COMERCIAL-PV01 no encontrado.")}));
}

TEST_F(TfdmcntTest, AVoucherNumberTakenMeanwhileMovesPastTheTakenOnes)
{
    // Numbers 15 to 17 are taken, so a search starting at 000015 has three numbers to skip.
    comprobantesTomados();
    // Every number the prefix is moved to, in turn.
    sql(QStringLiteral(
        "CREATE TABLE PROPUESTAS (ORDEN INTEGER GENERATED BY DEFAULT AS IDENTITY, NUMERO VARCHAR(6))"));
    // The trigger records every PREF_NUMERO the prefix is set to, in order, so the test can see
    // each step of the search.
    sql(QStringLiteral(
        "CREATE TRIGGER PROPUESTAS_AU FOR PREFIJOS_CONTA AFTER UPDATE AS BEGIN INSERT INTO PROPUESTAS "
        "(NUMERO) VALUES (NEW.PREF_NUMERO); END"));

    QString campo = QStringLiteral("000015");
    EXPECT_TRUE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                        QStringLiteral("000015")));
    // The search stores each candidate in turn, 000016, 000017 and 000018, and leaves the first
    // free one in the field.
    EXPECT_EQ(campo, QStringLiteral("000018"));
    auto p = consulta(QStringLiteral("SELECT NUMERO FROM PROPUESTAS ORDER BY ORDEN"));
    QStringList numeros;
    for (int r = 0; r < p->recordCount(); ++r)
        numeros << p->value(r, 0).toString();
    EXPECT_EQ(numeros,
              (QStringList{QStringLiteral("000016"), QStringLiteral("000017"), QStringLiteral("000018")}));
    EXPECT_TRUE(tomarMensajes().isEmpty());

    // A taken number the user typed: shown on request, refused otherwise.
    campo = QStringLiteral("000016");
    // A taken number that differs from the suggestion asks whether to view it. Yes returns true
    // with consec_comprobante at 16, the taken voucher's ENCO_CONSEC. No returns false and clears
    // it.
    Messages::answerButton(QMessageBox::Yes);
    EXPECT_TRUE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                        QStringLiteral("000018")));
    EXPECT_EQ(cnt->consec_comprobante, QStringLiteral("16"));
    Messages::answerButton(QMessageBox::No);
    EXPECT_FALSE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                         QStringLiteral("000018")));
    EXPECT_EQ(cnt->consec_comprobante, QString());
    EXPECT_EQ(tomarMensajes(),
              (QStringList{QStringLiteral("Comprobante 000016 previamente registrado. Consultar?"),
                           QStringLiteral("Comprobante 000016 previamente registrado. Consultar?")}));
    // Free and empty numbers are kept.
    campo = QStringLiteral("000030");
    // 000030 is free and is kept. An empty field is accepted as well.
    EXPECT_TRUE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                        QStringLiteral("000018")));
    campo.clear();
    EXPECT_TRUE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                        QStringLiteral("000018")));
    // A short number is padded to six digits before it is looked up.
    EXPECT_TRUE(cnt->existe_ComContable(QStringLiteral("CG"), QStringLiteral("0000"), QStringLiteral("17")));
    // "17" is padded to 000017 before the lookup, and the match sets consec_comprobante to 17. An
    // empty number finds nothing.
    EXPECT_EQ(cnt->consec_comprobante, QStringLiteral("17"));
    EXPECT_FALSE(cnt->existe_ComContable(QStringLiteral("CG"), QStringLiteral("0000"), QString()));
}

// The moves of the prefix's next number are one unit: when one of them cannot be stored, none stays and
// the field keeps the suggestion.
TEST_F(TfdmcntTest, AVoucherNumberSearchThatCannotBeStoredMovesNothing)
{
    comprobantesTomados();
    sql(QStringLiteral("CREATE EXCEPTION SIN_NUMERO 'numero bloqueado'"));
    // The trigger refuses the second step, 000017. The first step, to 000016, must then be undone
    // too, so the prefix and the field both stay at 000015.
    sql(QStringLiteral("CREATE TRIGGER PREFIJOS_CONTA_BU FOR PREFIJOS_CONTA BEFORE UPDATE AS BEGIN IF "
                       "(NEW.PREF_NUMERO = '000017') THEN EXCEPTION SIN_NUMERO; END"));
    QString campo = QStringLiteral("000015");
    EXPECT_FALSE(cnt->valide_NumComConta(QStringLiteral("CG"), QStringLiteral("0000"), campo,
                                         QStringLiteral("000015")));
    EXPECT_EQ(campo, QStringLiteral("000015"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'CG'")).toString(),
        QStringLiteral("000015"));
    // The refused update is reported once, and the exception text reaches the error message.
    const auto e = tomarErrores();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].message.contains(QStringLiteral("numero bloqueado"))) << e[0].message.toStdString();
}

// A working period the database refuses to store is not taken either: the windows keep the one stored.
TEST_F(TfdmcntTest, APeriodThatCannotBeStoredStaysAsItWas)
{
    sql(QStringLiteral("CREATE EXCEPTION SIN_PERIODO 'periodo bloqueado'"));
    // Every update of USUARIO fails. Moving forward from period 12 of 2025 would give period 0 of
    // 2026, but the in-memory year and period stay unchanged.
    sql(QStringLiteral("CREATE TRIGGER USUARIO_SIN_PERIODO FOR USUARIO BEFORE UPDATE AS BEGIN EXCEPTION "
                       "SIN_PERIODO; END"));
    cnt->ano = QStringLiteral("2025");
    cnt->periodo = 12;
    cnt->mes_mas();
    EXPECT_EQ(cnt->ano, QStringLiteral("2025"));
    EXPECT_EQ(cnt->periodo, 12);
    EXPECT_EQ(tomarErrores().size(), 1u);
}

// The cases give the parent rule. An odd length drops one digit (1234567 gives 123456, 123 gives
// 12). An even length of four or more drops two (1234567890 gives 12345678). 11 gives 1, and 1 has
// an empty parent.
TEST_F(TfdmcntTest, ParentsBalancesAndAssets)
{
    struct
    {
        const char *cuenta;
        const char *padre;
    } padres[] = {{"11050501", "110505"},
                  {"110505", "1105"},
                  {"1105", "11"},
                  {"11", "1"},
                  {"1", ""},
                  {"1234567", "123456"},
                  {"123", "12"},
                  {"1234567890", "12345678"}};
    for (const auto &c : padres) {
        // The marker proves that padre overwrites the output, including with an empty parent.
        QString padre = QStringLiteral("x");
        cnt->padre(QLatin1String(c.cuenta), padre);
        EXPECT_EQ(padre, QLatin1String(c.padre)) << c.cuenta;
    }

    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('110505', 'CAJA')"));
    // A second account under 11 lets a parent balance add the movements of more than one child.
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('111005', 'BANCOS')"));
    struct
    {
        int consec;
        const char *fecha;
        const char *cuenta;
        const char *debito;
        const char *credito;
    } movimientos[] = {
        {1, "20251230", "110505", "1000.50", "0"},
        {2, "20251231", "111005", "0", "200.25"},
        {3, "20251305", "110505", "0", "100"}, // an adjustment of the year
        {4, "20260102", "110505", "5", "0"},
    };
    for (const auto &mv : movimientos) {
        // With consec 1, '00000%1' becomes '000001'. Each voucher gets one detail line.
        sql(QStringLiteral(
                "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                "ENCO_FECHA) VALUES (%1, 'CG', '0000', '00000%1', '%2')")
                .arg(mv.consec)
                .arg(QLatin1String(mv.fecha)));
        sql(QStringLiteral("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, "
                           "CODE_CREDITO) VALUES (%1, 1, '%2', %3, %4)")
                .arg(mv.consec)
                .arg(QLatin1String(mv.cuenta), QLatin1String(mv.debito), QLatin1String(mv.credito)));
    }
    struct
    {
        const char *cuenta;
        const char *fecha;
        const char *saldo;
    } saldos[] = {
        {"110505", "20251230", "1000.5"}, {"110505", "20251231", "1000.5"}, {"11", "20251231", "800.25"},
        {"11", "20251305", "700.25"},     {"1105", "20260101", "900.5"},    {"110505", "20260131", "905.5"},
        {"110505", "20251229", "0"},
    };
    // Balances are debit minus credit up to and including the date. Parent 11 on 20251231 is
    // 1000.50 - 200.25 = 800.25. The adjustment dated 20251305 lowers it to 700.25 from that date
    // on. 1105 on 20260101 is 900.5, and 110505 reaches 905.5 after January's 5. Before the first
    // movement the balance is 0.
    for (const auto &s : saldos)
        EXPECT_EQ(cnt->saldo_cuenta(QLatin1String(s.cuenta), QLatin1String(s.fecha)),
                  *Money::parse(QLatin1String(s.saldo)))
            << s.cuenta << " " << s.fecha;

    sql(QStringLiteral("INSERT INTO ACTIVOS_FIJOS VALUES ('VEH01', 'CAMIONETA DE REPARTO')"));
    QString descripcion = QStringLiteral("x");
    cnt->desc_activo(QStringLiteral("VEH01"), descripcion);
    EXPECT_EQ(descripcion, QStringLiteral("CAMIONETA DE REPARTO"));
    // An unknown code clears the output.
    cnt->desc_activo(QStringLiteral("VEH02"), descripcion);
    EXPECT_EQ(descripcion, QString());
    // The marker is set again so the empty-code call must clear it itself.
    descripcion = QStringLiteral("x");
    cnt->desc_activo(QString(), descripcion);
    EXPECT_EQ(descripcion, QString());
}

} // namespace
