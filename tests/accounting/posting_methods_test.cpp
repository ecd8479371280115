/*
 * Checks that each contabilice_* method runs its local posting procedure and then, when it has one
 * and the date allows, its NIIF procedure with the local result. It also checks that the method
 * reports errors read from ERRORES, sets modulo->revisar_contabilizacion, and that abre_interfaz
 * picks an interface per area. PostingMethods::SetUp creates procedures that log each call to
 * STUB_LLAMADAS and return the rows stored for them in STUB_RESPUESTAS; responda stores those rows
 * and llamadas reads the log back in call order. InterfaceChoice inserts interface rows and
 * answers the Tfpreginterfaz chooser through Modal::answer callbacks.
 */
#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <optional>
#include <set>

#include "accounting/posting.h"
#include "accounting/tfpreginterfaz.h"
#include "accounting_fixture.h"
#include "platform/ui/data_grid.h"

using kelvaro::ui::Modal;

namespace {

// The posting methods as the callers know them: what each must run and where it reads its errors.
struct Metodo
{
    // Label prefixed to every failure message so a failing method and scenario can be told apart.
    const char *nombre;
    // Wraps each module call in one (id, interface, date) signature so the table can drive every
    // method the same way.
    std::function<qint64(qint64 id, qint64 interfaz, const QDate &fecha)> llamar;
    // Local procedure, expected as the first logged call with the document id and interfaz_usada.
    const char *procedimiento;
    // When set, this procedure is expected as the second logged call, with the local IDCNT as its
    // third argument.
    const char *niif; // null: no NIIF step
    // ERRO_TIPODOC under which the method is expected to read local posting errors.
    int errores;
    // ERRO_TIPODOC read when the NIIF step fails; it is ignored for methods whose niif is null.
    int errores_niif;
    // Only rutero sets this; its NIIF errors are then headed "...contabilización niif: " instead
    // of the general heading.
    bool encabezado_niif_propio = false;
    // Only the recicaja entry overrides this, with 4, the lowest INTERFAZ_CAJA id under prefix RC
    // inserted in SetUp.
    qint64 interfaz_usada = 3; // the interface the procedure receives
};

// After the NIIF opening year 2016 set in SetUp, so scenarios using it may run the NIIF step.
const QDate kFecha(2026, 4, 15);
// Falls in 2015, before the opening year, so only the local procedure should be called.
const QDate kAntesNiif(2015, 12, 31);
// Equals the default interfaz_usada, so the logged interface shows the argument was passed through
// unchanged.
constexpr qint64 kInterfaz = 3;

// Builds a capture-free lambda that forwards the three arguments to the named method of the given
// module; it is undefined right after the table.
#define METODO(modulo, nombre) [](qint64 id, qint64 i, const QDate &f) { return modulo->nombre(id, i, f); }

// Several entries share procedure names (CONTABIL_RECICAJA twice), which SetUp creates only once.
// Methods without a NIIF step carry the same value in both error types.
std::vector<Metodo> metodos()
{
    return {
        {"entrada", METODO(fdmInv, contabilice_entrada), "CONTABIL_ENTRADA", "CONTABIL_ENTRADA_NIIF", 11, 11},
        {"salida", METODO(fdmInv, contabilice_salida), "CONTABIL_SALIDA", "CONTABIL_SALIDA_NIIF", 12, 11},
        {"traslado", METODO(fdmInv, contabilice_traslado), "CONTABIL_TRASLAMERCANCIA",
         "CONTABIL_TRASMERC_NIIF", 13, 11},
        {"ajuste", METODO(fdmInv, contabilice_ajuste), "CONTABIL_AJUSTE", "CONTABIL_AJUSTE_NIIF", 14, 11},
        {"ensamble", METODO(fdmInv, contabilice_ensamble), "CONTABIL_ENSAMBLE", "CONTABIL_ENSAMBLE_NIIF", 15,
         11},
        {"desensamble", METODO(fdmInv, contabilice_desensamble), "CONTABIL_DESENSAMBLE",
         "CONTABIL_DESENSAMBLE_NIIF", 16, 11},
        {"cambcosto", METODO(fdmInv, contabilice_cambcosto), "CONTABIL_CAMBCOSTO", "CONTABIL_CAMBCOSTO_NIIF",
         10, 11},
        {"produccion", METODO(fdmInv, contabilice_produccion), "CONTABIL_PRODUCCION",
         "CONTABIL_PRODUCCION_NIIF", 19, 11},
        {"produccionEnt", METODO(fdmInv, contabilice_produccionEnt), "CONTABIL_PRODUCCION_ENT",
         "CONTABIL_PRODENT_NIIF", 20, 11},
        {"produccionSal", METODO(fdmInv, contabilice_produccionSal), "CONTABIL_PRODUCCION_SAL",
         "CONTABIL_PRODSAL_NIIF", 28, 11},
        {"produccionDev", METODO(fdmInv, contabilice_produccionDev), "CONTABIL_PRODUCCION_DEV",
         "CONTABIL_PRODDEV_NIIF", 29, 11},
        {"factura", METODO(fdmfact, contabilice_factura), "CONTABIL_FACTURA", nullptr, 31, 31},
        {"factprofv", METODO(fdmfact, contabilice_factprofv), "CONTABIL_FACTPROFV", nullptr, 50, 50},
        {"devolucion", METODO(fdmfact, contabilice_devolucion), "CONTABIL_DEVOLCLI", nullptr, 33, 33},
        {"remiclie", METODO(fdmfact, contabilice_remiclie), "CONTABIL_REMICLIE", "CONTABIL_REMICLIE_NIIF", 32,
         32},
        {"rutero", METODO(fdmfact, contabilice_rutero), "CONTABIL_RUTERO", "CONTABIL_RUTERO_NIIF", 37, 1037,
         true},
        {"notadb proveedor", METODO(fdmcxp, contabilice_notadb), "CONTABIL_NOTADBPR",
         "CONTABIL_NOTADBPR_NIIF", 51, 31},
        {"notacr proveedor", METODO(fdmcxp, contabilice_notacr), "CONTABIL_NOTACRPR",
         "CONTABIL_NOTACRPR_NIIF", 52, 31},
        {"aplicapr", METODO(fdmcxp, contabilice_aplicapr), "CONTABIL_APLICAPR", "CONTABIL_APLICAPR_NIIF", 53,
         31},
        {"recibo", METODO(fdmcja, contabilice_recibo), "CONTABIL_RECICAJA", "CONTABIL_RECICAJA_NIIF", 61, 31},
        {"recicaja (own interface)",
         [](qint64 id, qint64, const QDate &f) {
             // recicaja takes a prefix instead of an interface, so the interface argument is
             // dropped. With prefix "RC" the method must find its own interface; 4 is expected.
             return fdmcja->contabilice_recicaja(id, QStringLiteral("RC"), f);
         },
         "CONTABIL_RECICAJA", "CONTABIL_RECICAJA_NIIF", 61, 31, false, 4},
        {"reciprov", METODO(fdmcja, contabilice_reciprov), "CONTABIL_RECIPROV", "CONTABIL_RECIPROV_NIIF", 65,
         31},
        {"egreso", METODO(fdmcja, contabilice_egreso), "CONTABIL_EGRESO", "CONTABIL_EGRESO_NIIF", 62, 31},
        {"trascaja", METODO(fdmcja, contabilice_trascaja), "CONTABIL_TRASLACAJA", "CONTABIL_TRASLACAJA_NIIF",
         66, 31},
        {"consignatj", METODO(fdmcja, contabilice_consignatj), "CONTABIL_CONSIGNATAR",
         "CONTABIL_CONSIGNATAR_NIIF", 64, 31},
        {"notadb cliente", METODO(fdmcar, contabilice_notadb), "CONTABIL_NOTADBCL", "CONTABIL_NOTADBCL_NIIF",
         41, 31},
        {"notacr cliente", METODO(fdmcar, contabilice_notacr), "CONTABIL_NOTACRCL", "CONTABIL_NOTACRCL_NIIF",
         42, 31},
        {"aplica", METODO(fdmcar, contabilice_aplica), "CONTABIL_APLICACL", "CONTABIL_APLICACL_NIIF", 43, 31},
        {"deterioro", METODO(fdmcar, contabilice_deterioro), "CONTABIL_DETERIORO", nullptr, 47, 47},
        {"facturai", METODO(fdmimport, contabilice_facturai), "CONTABIL_FACTCOMP_INT",
         "CONTABIL_FACTCOMP_INTN", 137, 1137},
        {"cierrefaci", METODO(fdmimport, contabilice_cierrefaci), "CONTABIL_CIERRE_COMP_INT", nullptr, 137,
         137},
        {"consignacion", METODO(fdmbnc, contabilice_consignacion), "CONTABIL_CONSIGNA",
         "CONTABIL_CONSIGNA_NIIF", 71, 31},
        {"devolcheque", METODO(fdmbnc, contabilice_devolcheque), "CONTABIL_DEVOLCHEQ",
         "CONTABIL_DEVOLCHEQ_NIIF", 77, 31},
    };
}

#undef METODO

// One row a created procedure returns. NIIF procedures select only NERROR and REVISAR, so idcnt
// matters only for local answers.
struct Respuesta
{
    int nerror;
    const char *revisar;
    qint64 idcnt;
};

// One combination of procedure answers and posting date, with separate expectations for methods
// with and without a NIIF step.
struct Escenario
{
    const char *nombre;
    // nullopt stores no answer, so the procedure returns no row at all.
    std::optional<Respuesta> local;
    std::optional<Respuesta> niif;
    QDate fecha;
    // Expected, for a method with a NIIF step and for one without.
    bool niif_llamado;
    // Expected return of the method; it follows the local IDCNT, or 0 when the local procedure
    // returned no row.
    qint64 resultado;
    bool revisar_con_niif;
    bool revisar_sin_niif;
    // Which error type's rows the reported message should list; Ninguno expects no message.
    enum { Ninguno, Locales, Niif } mensaje;
};

// The expectations tie the review flag to the NIIF answer when that step runs. In the first case
// the local 'N' and NIIF 'S' give true with NIIF and false without. In the last case the local 'S'
// with no NIIF row gives false with NIIF and true without. Local errors (nerror 2) still return
// idcnt 8 but skip the NIIF step.
const std::vector<Escenario> escenarios = {
    {"a clean local posting and a NIIF twin that asks review", Respuesta{0, "N", 7}, Respuesta{0, "S", 0},
     kFecha, true, 7, true, false, Escenario::Ninguno},
    {"local errors are listed and stop the NIIF step", Respuesta{2, "S", 8}, Respuesta{0, "N", 0}, kFecha,
     false, 8, true, true, Escenario::Locales},
    {"a date before the NIIF opening year posts the local book only", Respuesta{0, "N", 9},
     Respuesta{0, "S", 0}, kAntesNiif, false, 9, false, false, Escenario::Ninguno},
    {"NIIF errors are listed under the NIIF type", Respuesta{0, "N", 10}, Respuesta{1, "S", 0}, kFecha, true,
     10, true, false, Escenario::Niif},
    {"no row posts nothing", std::nullopt, Respuesta{0, "S", 0}, kFecha, false, 0, false, false,
     Escenario::Ninguno},
    {"a NIIF twin without a row leaves no review", Respuesta{0, "S", 11}, std::nullopt, kFecha, true, 11,
     false, true, Escenario::Ninguno},
};

// Fixture whose SetUp leaves a logging procedure for every local and NIIF procedure named in
// metodos().
class PostingMethods : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // The opening year 2016 places kFecha after it and kAntesNiif before it.
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral("ANO BALANCE DE APERTURA NIIF"), QStringLiteral("2016"));
        // ORDEN is an identity column, so llamadas can return calls in the order they were made.
        sql(QStringLiteral("CREATE TABLE STUB_LLAMADAS (ORDEN INTEGER GENERATED BY DEFAULT AS IDENTITY, "
                           "PROC VARCHAR(40), ID BIGINT, INTERFAZ BIGINT, IDCNT BIGINT)"));
        // Each row here becomes one returned row of the procedure named in PROC; none means an
        // empty result.
        sql(QStringLiteral("CREATE TABLE STUB_RESPUESTAS (PROC VARCHAR(40), NERROR INTEGER, REVISAR CHAR(1), "
                           "IDCNT BIGINT)"));
        // The receipt posted with its own interface takes the lowest of its prefix's.
        sql(QStringLiteral("INSERT INTO INTERFAZ_CAJA VALUES (9, 'RECIBOS B', 61, 'RC')"));
        // 9 is inserted before 4, so an answer of 4 cannot come from taking the first row
        // inserted.
        sql(QStringLiteral("INSERT INTO INTERFAZ_CAJA VALUES (4, 'RECIBOS A', 61, 'RC')"));
        // Names already created, so a procedure shared by two methods is created once.
        std::set<QString> hechos;
        for (const Metodo &m : metodos()) {
            // Stand-ins for the database's posting procedures: they note the call and answer as told.
            if (hechos.insert(QLatin1String(m.procedimiento)).second)
                sql(QStringLiteral(
                        "CREATE OR ALTER PROCEDURE %1 (ID BIGINT, INTERFAZ BIGINT) RETURNS (NERROR "
                        "INTEGER, REVISAR CHAR(1), IDCNT BIGINT) AS BEGIN "
                        "INSERT INTO STUB_LLAMADAS (PROC, ID, INTERFAZ) VALUES ('%1', :ID, :INTERFAZ); "
                        "FOR SELECT NERROR, REVISAR, IDCNT FROM STUB_RESPUESTAS WHERE PROC = '%1' INTO "
                        ":NERROR, :REVISAR, :IDCNT DO SUSPEND; END")
                        .arg(QLatin1String(m.procedimiento)));
            // NIIF procedures take and log IDCNT as a third argument, which lets the log show the
            // local result being handed over.
            if (m.niif && hechos.insert(QLatin1String(m.niif)).second)
                sql(QStringLiteral(
                        "CREATE OR ALTER PROCEDURE %1 (ID BIGINT, INTERFAZ BIGINT, IDCNT BIGINT) RETURNS "
                        "(NERROR INTEGER, REVISAR CHAR(1)) AS BEGIN "
                        "INSERT INTO STUB_LLAMADAS (PROC, ID, INTERFAZ, IDCNT) VALUES ('%1', :ID, "
                        ":INTERFAZ, :IDCNT); "
                        "FOR SELECT NERROR, REVISAR FROM STUB_RESPUESTAS WHERE PROC = '%1' INTO :NERROR, "
                        ":REVISAR DO SUSPEND; END")
                        .arg(QLatin1String(m.niif)));
        }
    }

    // Stores nothing when the method has no NIIF procedure or the scenario gives no answer, so
    // that procedure returns no row.
    void responda(const char *procedimiento, const std::optional<Respuesta> &r)
    {
        if (procedimiento && r)
            sql(QStringLiteral("INSERT INTO STUB_RESPUESTAS VALUES ('%1', %2, '%3', %4)")
                    .arg(QLatin1String(procedimiento))
                    .arg(r->nerror)
                    .arg(QLatin1String(r->revisar))
                    .arg(r->idcnt));
    }

    // The calls the stand-ins noted, as "PROC(id,interface[,idcnt])".
    QStringList llamadas()
    {
        QStringList out;
        // Ordered by ORDEN so a NIIF call logged before its local call would fail the comparison.
        auto ds =
            consulta(QStringLiteral("SELECT PROC, ID, INTERFAZ, IDCNT FROM STUB_LLAMADAS ORDER BY ORDEN"));
        for (int r = 0; r < ds->recordCount(); ++r) {
            QString c = ds->value(r, 0).toString() + QLatin1Char('(') + ds->value(r, 1).toString() +
                        QLatin1Char(',') + ds->value(r, 2).toString();
            // Only NIIF calls log IDCNT, giving entries like "CONTABIL_SALIDA_NIIF(501,3,7)";
            // local calls stay two-part.
            if (!ds->value(r, 3).isNull())
                c += QLatin1Char(',') + ds->value(r, 3).toString();
            out << c + QLatin1Char(')');
        }
        return out;
    }
};

// Crosses every method with every scenario, resetting the database state per case.
TEST_F(PostingMethods, EachMethodRunsItsProceduresAndReadsItsErrors)
{
    // One ERRORES row inserted for the case.
    struct Error
    {
        int tipo;
        qint64 id;
        const char *codigo;
        const char *texto;
    };
    // Incremented before use, so the first case (entrada, first scenario) posts document 501 and
    // no two cases share an id.
    qint64 id = 500;
    for (const Metodo &m : metodos()) {
        for (const Escenario &e : escenarios) {
            const std::string caso = std::string(m.nombre) + ": " + e.nombre;
            ++id;
            // The log, the answers and the errors are cleared so nothing from the previous case
            // shows in this one.
            sql(QStringLiteral("DELETE FROM STUB_LLAMADAS"));
            sql(QStringLiteral("DELETE FROM STUB_RESPUESTAS"));
            sql(QStringLiteral("DELETE FROM ERRORES"));
            responda(m.procedimiento, e.local);
            responda(m.niif, e.niif);
            // Rows under both error types of the method, and rows of other documents and types that must
            // never show.
            const std::vector<Error> filas = {{m.errores, id, "L1", "cuenta sin definir"},
                                              {m.errores_niif, id, "N1", "cuenta niif sin definir"},
                                              {m.errores, id, "L2", "descuadre"},
                                              {m.errores, id + 1000, "X1", "de otro documento"},
                                              {999, id, "X2", "de otro tipo"}};
            // Inserts the decoy rows too: id + 1000 and type 999 must be filtered out by document
            // and type.
            for (const Error &f : filas)
                sql(QStringLiteral("INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA) "
                                   "VALUES (%1, %2, '%3', '%4')")
                        .arg(f.tipo)
                        .arg(f.id)
                        .arg(QLatin1String(f.codigo), QLatin1String(f.texto)));
            // Starts the flag at the opposite of the expected value, so the later check proves the
            // method wrote it.
            modulo->revisar_contabilizacion = !(m.niif ? e.revisar_con_niif : e.revisar_sin_niif);

            const qint64 resultado = m.llamar(id, kInterfaz, e.fecha);

            EXPECT_EQ(resultado, e.resultado) << caso;
            EXPECT_EQ(modulo->revisar_contabilizacion, m.niif ? e.revisar_con_niif : e.revisar_sin_niif)
                << caso;
            // For entrada in the first scenario this is "CONTABIL_ENTRADA(501,3)".
            QStringList esperadas{QStringLiteral("%1(%2,%3)")
                                      .arg(QLatin1String(m.procedimiento))
                                      .arg(id)
                                      .arg(m.interfaz_usada)};
            // The NIIF call receives the local result as IDCNT; for the same case it is
            // "CONTABIL_ENTRADA_NIIF(501,3,7)".
            if (m.niif && e.niif_llamado)
                esperadas << QStringLiteral("%1(%2,%3,%4)")
                                 .arg(QLatin1String(m.niif))
                                 .arg(id)
                                 .arg(m.interfaz_usada)
                                 .arg(e.resultado);
            EXPECT_EQ(llamadas(), esperadas) << caso;

            // tipo 0 means no message is expected; a Niif scenario on a method without a NIIF step
            // expects none.
            int tipo = 0;
            bool propio = false;
            if (e.mensaje == Escenario::Locales)
                tipo = m.errores;
            else if (e.mensaje == Escenario::Niif && m.niif) {
                tipo = m.errores_niif;
                propio = m.encabezado_niif_propio;
            }
            QStringList esperado;
            // Heading followed by "code:text " for each row of that type and this id, in insertion
            // order. For factura (31 and 31) with local errors, L1, N1 and L2 all match type 31
            // and all three are expected.
            if (tipo) {
                QString texto =
                    propio
                        ? QStringLiteral("Se presentaron los siguientes errores en la contabilización niif: ")
                        : QStringLiteral("Se presentaron los siguientes errores en la contabilización: ");
                for (const Error &f : filas)
                    if (f.tipo == tipo && f.id == id)
                        texto += QLatin1String(f.codigo) + QLatin1Char(':') + QLatin1String(f.texto) +
                                 QLatin1Char(' ');
                esperado << texto;
            }
            EXPECT_EQ(tomarMensajes(), esperado) << caso;
        }
    }
}

// The opening year setting must parse as a number; here it does not.
TEST_F(PostingMethods, AMissingOrWrongNiifYearEndsThePostingWithAnException)
{
    responda("CONTABIL_SALIDA", Respuesta{0, "N", 7});
    responda("CONTABIL_SALIDA_NIIF", Respuesta{0, "N", 0});
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
            QStringLiteral("ANO BALANCE DE APERTURA NIIF"), QStringLiteral("dos mil"));
    try {
        // Local and NIIF answers are stored, so only the bad year can stop this call.
        fdmInv->contabilice_salida(1, kInterfaz, kFecha);
        // Reached only when the call returns instead of throwing.
        ADD_FAILURE() << "no exception";
    } catch (const kelvaro::accounting::ErrorContable &e) {
        // The message quotes the bad value and names the setting as its three keys joined by
        // hyphens.
        EXPECT_EQ(e.texto(),
                  QStringLiteral("'dos mil' no es un número válido para CONTABILIDAD-GENERAL-ANO BALANCE "
                                 "DE APERTURA NIIF."));
    }
    // The local book had been posted in the posting's unit, which the exception rolled back: nothing of a
    // posting half done stays, and the twin never ran.
    EXPECT_TRUE(llamadas().isEmpty()) << llamadas().join(QLatin1Char(' ')).toStdString();
}

// Prefix "ZZ" has no INTERFAZ_CAJA row.
TEST_F(PostingMethods, AReceiptWithoutInterfaceOfItsPrefixIsNotPosted)
{
    // Set beforehand so the false check shows the method cleared it.
    modulo->revisar_contabilizacion = true;
    EXPECT_EQ(fdmcja->contabilice_recicaja(1, QStringLiteral("ZZ"), kFecha), 0);
    EXPECT_FALSE(modulo->revisar_contabilizacion);
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral(
                                   "Interfaz de recibo no encontrada. No se contabilizará el recibo.")});
    // No procedure ran, since the log is empty.
    EXPECT_TRUE(llamadas().isEmpty());
}

// AUTO_CONTADO 'S' marks prefix CT, and so invoice 1, as a cash sale; invoice 2 under CR is a
// credit sale.
TEST_F(PostingMethods, ACashSaleIsPostedOnlyWhenTheCompanyPostsThemOneByOne)
{
    sql(QStringLiteral(
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_CONTADO) "
        "VALUES (31, 'CT', '1', '2025-01-01', 'S')"));
    sql(QStringLiteral(
        "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_CONTADO) "
        "VALUES (31, 'CR', '2', '2025-01-01', 'N')"));
    sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('800', 'CLIENTE')"));
    sql(QStringLiteral(
        "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, TERC_NIT) VALUES (1, 'CT', '1', '800')"));
    sql(QStringLiteral(
        "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, TERC_NIT) VALUES (2, 'CR', '2', '800')"));
    responda("CONTABIL_FACTURA", Respuesta{0, "S", 5});
    const QString clave =
        QStringLiteral("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO");

    // With "NO", the cash invoice returns 0, clears the flag and calls nothing, while the credit
    // invoice still posts and returns 5.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), clave, QStringLiteral("NO"));
    modulo->revisar_contabilizacion = true;
    EXPECT_EQ(fdmfact->contabilice_factura(1, kInterfaz, kFecha), 0);
    EXPECT_FALSE(modulo->revisar_contabilizacion);
    EXPECT_TRUE(llamadas().isEmpty());
    EXPECT_EQ(fdmfact->contabilice_factura(2, kInterfaz, kFecha), 5) << "a credit invoice is posted";

    // The log is not cleared after the credit posting, so it lists invoice 2 first and then the
    // cash invoice 1 posted under "SI".
    setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), clave, QStringLiteral("SI"));
    EXPECT_EQ(fdmfact->contabilice_factura(1, kInterfaz, kFecha), 5);
    EXPECT_EQ(llamadas(), (QStringList{QStringLiteral("CONTABIL_FACTURA(2,3)"),
                                       QStringLiteral("CONTABIL_FACTURA(1,3)")}));
}

// ---- Interface choice ------------------------------------------------------------------------------------

struct Area
{
    // Area label used in failure messages.
    const char *nombre;
    // Takes document type, prefix and whether the user may be asked to choose.
    std::function<qint64(int, const QString &, bool)> abre;
    // Table the test fills with interface rows for this area.
    const char *tabla;
};

// Five modules sharing the three-argument abre_interfaz; the bank module takes an account as well
// and is tested on its own.
std::vector<Area> areas()
{
    return {
        {"ventas", [](int t, const QString &p, bool e) { return fdmfact->abre_interfaz(t, p, e); },
         "INTERFAZ_VENTAS"},
        {"inventario", [](int t, const QString &p, bool e) { return fdmInv->abre_interfaz(t, p, e); },
         "INTERFAZ_INVENTARIO"},
        {"cxpagar", [](int t, const QString &p, bool e) { return fdmcxp->abre_interfaz(t, p, e); },
         "INTERFAZ_CXPAGAR"},
        {"caja", [](int t, const QString &p, bool e) { return fdmcja->abre_interfaz(t, p, e); },
         "INTERFAZ_CAJA"},
        {"cartera", [](int t, const QString &p, bool e) { return fdmcar->abre_interfaz(t, p, e); },
         "INTERFAZ_CARTERA"},
    };
}

// Each area has its own table, so every area in the loop starts with no interfaces.
class InterfaceChoice : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // Type 12 is named SALIDA, and that name appears in the "no interfaces" message.
        sql(QStringLiteral("INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO) VALUES (12, 'SALIDA')"));
        // INTERFAZ_VENTAS rows refer to voucher type and prefix FV, so both are inserted here.
        sql(QStringLiteral("INSERT INTO TIPO_COMPROBANTE VALUES ('FV', 'VENTAS')"));
        sql(QStringLiteral("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF) VALUES ('FV', 'FV')"));
    }

    // INTERFAZ_VENTAS gets a named-column insert with the FV references; the other tables take id,
    // name, type 12 and prefix positionally.
    void interfaz(const char *tabla, int id, const QString &nombre, const QString &prefijo)
    {
        if (QLatin1String(tabla) == QLatin1String("INTERFAZ_VENTAS"))
            sql(QStringLiteral(
                    "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, "
                    "PRCO_PREF) VALUES (%1, '%2', 12, '%3', 'FV', 'FV')")
                    .arg(id)
                    .arg(nombre, prefijo));
        else
            sql(QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', 12, '%4')")
                    .arg(QLatin1String(tabla))
                    .arg(id)
                    .arg(nombre, prefijo));
    }
};

// The message names the document type and the prefix that were searched.
const QString kSinInterfaz = QStringLiteral(
    "No se han definido interfaces para el tipo SALIDA con prefijo 0000. No podrá grabar hasta no "
    "definirla.");

// Walks each area through zero, one and three rows.
TEST_F(InterfaceChoice, NoneOneOrSeveralInEveryArea)
{
    for (const Area &a : areas()) {
        const std::string caso = a.nombre;
        // None: said whether asked to choose or not.
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), true), 0) << caso;
        EXPECT_EQ(tomarMensajes(), QStringList{kSinInterfaz}) << caso;
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), false), 0) << caso;
        EXPECT_EQ(tomarMensajes(), QStringList{kSinInterfaz}) << caso;

        // One: its id without a window; without choosing, 0 and nothing said.
        interfaz(a.tabla, 21, QStringLiteral("UNICA"), QStringLiteral("0000"));
        // A single match returns its id without opening the chooser; with choosing disallowed the
        // result is 0 and nothing is said.
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), true), 21) << caso;
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), false), 0) << caso;
        EXPECT_TRUE(tomarMensajes().isEmpty()) << caso;

        // Several: the chooser lists them; OK takes the row under the cursor, Esc takes none.
        interfaz(a.tabla, 22, QStringLiteral("SEGUNDA"), QStringLiteral("0000"));
        // Row 23 carries prefix FV, so it must not be listed for prefix 0000.
        interfaz(a.tabla, 23, QStringLiteral("DE OTRO PREFIJO"), QStringLiteral("FV"));
        QStringList listadas;
        Modal::answer([&](QDialog *d) {
            auto *w = qobject_cast<Tfpreginterfaz *>(d);
            EXPECT_TRUE(w);
            for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
                listadas << w->DBGrid1->model()->index(r, 1).data().toString();
            // Row 1 is SEGUNDA, so accepting returns 22.
            w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 1));
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), true), 22) << caso;
        EXPECT_EQ(listadas, (QStringList{QStringLiteral("UNICA"), QStringLiteral("SEGUNDA")})) << caso;
        // Rejecting the chooser returns 0.
        Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), true), 0) << caso;
        // Several matches without choosing give 0 and no message.
        EXPECT_EQ(a.abre(12, QStringLiteral("0000"), false), 0) << caso;
        EXPECT_TRUE(tomarMensajes().isEmpty()) << caso;
    }
}

// Drives the chooser with key presses instead of setting its result directly.
TEST_F(InterfaceChoice, TheChooserAnswersTheKeyboard)
{
    interfaz("INTERFAZ_INVENTARIO", 5, QStringLiteral("SALIDAS A PRODUCCION"), QStringLiteral("0000"));
    interfaz("INTERFAZ_INVENTARIO", 6, QStringLiteral("SALIDAS A CONSUMO"), QStringLiteral("0000"));
    // Sends only the press event, with no release.
    const auto tecla = [](QWidget *w, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    struct Caso
    {
        const char *nombre;
        std::vector<int> teclas;
        qint64 esperado;
    } casos[] = {
        {"Enter on the first row", {Qt::Key_Return}, 5},
        {"down then F2", {Qt::Key_Down, Qt::Key_F2}, 6},
        {"Esc", {Qt::Key_Down, Qt::Key_Escape}, 0},
    };
    for (const Caso &c : casos) {
        QString titulo, columna;
        Modal::answer([&](QDialog *d) {
            auto *w = qobject_cast<Tfpreginterfaz *>(d);
            titulo = w->windowTitle();
            columna = w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString();
            // Column 0 must be hidden and column 1 carries the header checked below.
            EXPECT_TRUE(w->DBGrid1->isColumnHidden(0));
            // The grid needs focus before the keys are sent.
            w->DBGrid1->setFocus();
            for (int k : c.teclas)
                tecla(w->DBGrid1, k);
            // Returns whatever result the key handling left on the dialog, so the outcome depends
            // on the keys alone.
            return w->result();
        });
        EXPECT_EQ(fdmInv->abre_interfaz(12, QStringLiteral("0000"), true), c.esperado) << c.nombre;
        EXPECT_EQ(titulo, QStringLiteral("Interfaz contable")) << c.nombre;
        EXPECT_EQ(columna, QStringLiteral("Interfaz a aplicar")) << c.nombre;
    }
}

// Bank interfaces take an account number between the document type and the prefix.
TEST_F(InterfaceChoice, BankInterfacesDependOnTheAccountUnlessReturnedChequesAreNumberedByPrefix)
{
    sql(QStringLiteral("INSERT INTO TIPO_DOCUMENTO (TIDO_COD, TIDO_NOMCORTO) VALUES (77, 'DEVCHEQUE')"));
    sql(QStringLiteral("INSERT INTO INTERFAZ_BANCOS VALUES (1, 'CONSIGNACIONES CTA 10', 71, 10, 'CB')"));
    sql(QStringLiteral("INSERT INTO INTERFAZ_BANCOS VALUES (2, 'CHEQUES DEVUELTOS CTA 10', 77, 10, 'CB')"));
    const QString clave = QStringLiteral("CONSECUTIVOS POR CUENTA");
    // With "NO", type 77 finds account 10's interface even when asked for account 20, but type 71
    // matches only its own account: 10 gives 1 and 20 gives 0.
    setting(QStringLiteral("BANCOS"), QStringLiteral("DEVOLUCIONES"), clave, QStringLiteral("NO"));
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 20, QStringLiteral("CB"), true), 2) << "any account's interface";
    EXPECT_EQ(fdmbnc->abre_interfaz(71, 10, QStringLiteral("CB"), true), 1);
    EXPECT_EQ(fdmbnc->abre_interfaz(71, 20, QStringLiteral("CB"), true), 0)
        << "a consignment always by account";
    // Type 71 has no TIPO_DOCUMENTO row here, and its message carries no type name.
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("No se han definido interfaces para el documentocon prefijo "
                                         "CB. No podrá grabar hasta no definirla.")});
    // With "SI", type 77 also needs the account to match: 20 gives 0 with a message naming
    // DEVCHEQUE, and 10 gives 2.
    setting(QStringLiteral("BANCOS"), QStringLiteral("DEVOLUCIONES"), clave, QStringLiteral("SI"));
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 20, QStringLiteral("CB"), true), 0);
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("No se han definido interfaces para el documentoDEVCHEQUEcon "
                                         "prefijo CB. No podrá grabar hasta no definirla.")});
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 10, QStringLiteral("CB"), true), 2);
}

} // namespace
