/*
 * Tests the chart-of-accounts windows and rules on the review fixture. The areas covered are:
 * picking an account from a voucher line; creating accounts by hand or from the standard chart
 * (PUC), whose kind comes from a setting; changing and deleting accounts under their locks and
 * database guards; the postable flag kept by the database; the NIIF list; cost centres with branch
 * filtering and the save right; accounting concepts; and NIIF norms of an account. Dialogs are
 * answered by a callback given to Modal::answer before the action that opens them, and questions
 * by Messages::answerButton. tomarMensajes and tomarErrores collect what was shown, so each step
 * can check it.
 */
#include <QCheckBox>
#include <QDate>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "accounting/chart_rules.h"
#include "accounting/search_box.h"
#include "accounting/tfcentros.h"
#include "accounting/tfconceptos.h"
#include "accounting/tfcontabiliza.h"
#include "accounting/tfcuentas.h"
#include "accounting/tfcuentasniif.h"
#include "accounting/tfmodcuenta.h"
#include "accounting/tfnormacuenta.h"
#include "accounting/tfnormas.h"
#include "accounting/tfnvacuenta.h"
#include "accounting/tfpuc.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "review_fixture.h"

using kelvaro::ui::Messages;
using kelvaro::ui::Modal;
namespace accounting = kelvaro::accounting;

namespace {

// The access-denied text expected wherever derecho has revoked the right a window or action needs.
const QString sinAcceso =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");

class Charts : public ReviewFixture
{
protected:
    // Reads one column, or a concatenated expression, of the row with the given account code. A
    // missing row reads as an empty string, which is how a deletion is checked. Arguments are
    // spliced into the SQL text, so only test literals are passed.
    QString cuenta(const char *tabla, const char *codigo, const char *columna)
    {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE CUEN_COD = '%3'")
                         .arg(QLatin1String(columna), QLatin1String(tabla), QLatin1String(codigo)))
            .toString();
    }
    // The code of a row of a list as the grid shows it.
    static QString codigo(ListaCuentas &l, int fila)
    {
        // Column 0 of the list grid's model holds the account code.
        return l.DBGrid1->model()->index(fila, 0).data().toString();
    }
    // Inserts a standard-chart row of the given kind with fixed adjustment data: adjustment
    // account "<code> 99", side 'D' and correction account 4705. An account created from it reads
    // "4705D" in the correction and side columns.
    void puc(int tipo, const char *codigo, const char *nombre, const char *tercero = "N")
    {
        sql(QStringLiteral(
                "INSERT INTO PUC (TIPU_COD, PUC_COD, PUC_NOM, PUC_TERC, PUC_RETEN, PUC_CTAAJUS, PUC_AJDB, "
                "PUC_CTACORR) VALUES (%1, '%2', '%3', '%4', 'N', '%2 99', 'D', '4705')")
                .arg(tipo)
                .arg(QLatin1String(codigo), QLatin1String(nombre), QLatin1String(tercero)));
    }
};

// "?11" typed in a line's account opens the chart positioned on the first code that begins with "11"; the
// account chosen comes back into the line, and Esc leaves what was typed.
TEST_F(Charts, TheAccountPickerOfTheReview)
{
    venta(7, 50);
    // These three fields put Tfcontabiliza in review mode on document type 31, id 50.
    modulo->revisar_contabilizacion = true;
    modulo->tipo_contabilizacion = 31;
    modulo->id_contabilizacion = 50;
    Tfcontabiliza w;
    auto *g = w.lineas();
    g->setCurrentRow(0);
    QString abierta, primera;
    bool mantenimiento = true;
    // The callback runs once the picker opens. It records the title, the first account shown and
    // whether any maintenance button is visible, then selects row 1 and accepts, as a user would.
    Modal::answer([&](QDialog *d) {
        auto *lista = qobject_cast<Tfcuentas *>(d);
        EXPECT_NE(lista, nullptr);
        abierta = lista->windowTitle();
        primera = lista->cuenta_actual();
        mantenimiento =
            !lista->BNueva->isHidden() || !lista->BModificar->isHidden() || !lista->BEliminar->isHidden();
        lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(1, 0)); // 110505
        lista->Seleccionar();
        return lista->result();
    });
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("?11")));
    EXPECT_EQ(abierta, QStringLiteral("Mantenimiento de cuentas"));
    EXPECT_EQ(primera, QStringLiteral("1105"));
    // Opened as a picker, the chart hides its new, modify and delete buttons.
    EXPECT_FALSE(mantenimiento);
    EXPECT_EQ(w.CContadetalle->text(QStringLiteral("CNDE_CUENTA")), QStringLiteral("110505"));
    EXPECT_EQ(w.LCuenta->text(), QStringLiteral("CAJA GENERAL"));
    // The choice goes straight into the line, and cnt->cuenta_sel stays empty.
    EXPECT_TRUE(cnt->cuenta_sel.isEmpty());

    // Rejecting the picker leaves "?11" in the cell as typed.
    Modal::answer([](QDialog *d) {
        d->reject();
        return d->result();
    });
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("?11")));
    EXPECT_EQ(w.CContadetalle->text(QStringLiteral("CNDE_CUENTA")), QStringLiteral("?11"));
}

TEST_F(Charts, ANewAccountTakesItsParentsFlagsAndRefusesAnExistingCode)
{
    // Right 0 of CONTABILIDAD is what Tfnvacuenta needs to open, as the end of this test shows.
    derecho("CONTABILIDAD", 0, true);
    sql(QStringLiteral(
        "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_CENTRO) VALUES ('4135', 'COMERCIO', "
        "'S', 'S')"));
    Tfnvacuenta w;
    ASSERT_TRUE(w.abierta());
    // ECodigoExit is the code field's leave handler. An existing code gives a message and clears
    // the field.
    w.ECodigo->setText(QStringLiteral("110505"));
    w.ECodigoExit();
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("La cuenta 110505 ya existe.")});
    EXPECT_TRUE(w.ECodigo->text().isEmpty());

    // 413525 takes its third-party and centre flags from its parent 4135, seeded with 'S' for
    // both; retention stays off.
    w.ECodigo->setText(QStringLiteral("413525"));
    w.ECodigoExit();
    EXPECT_TRUE(w.CBTercero->isChecked());
    EXPECT_TRUE(w.CBCentro->isChecked());
    EXPECT_FALSE(w.CBRetencion->isChecked());
    w.ENombre->setText(QStringLiteral("VENTAS EN ALMACENES"));
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(cuenta("CUENTAS", "413525", "CUEN_TERCERO || CUEN_CENTRO || CUEN_TIPO"), QStringLiteral("SSN"));
    EXPECT_TRUE(w.ECodigo->text().isEmpty()) << "a fresh account follows";

    // The same code from the standard chart takes the chart's third-party flag and no centre.
    sql(QStringLiteral("DELETE FROM CUENTAS WHERE CUEN_COD = '413525'"));
    // The row is type 1, and the setting "COMERCIAL" selects type 1, so the PUC picker lists it.
    puc(1, "413525", "VENTA EN ALMACENES NO ESPECIALIZADOS");
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
            QStringLiteral("TIPO DE PUC A UTILIZAR"), QStringLiteral("COMERCIAL"));
    Modal::answer([](QDialog *d) {
        auto *p = qobject_cast<Tfpuc *>(d);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(p->tipo(), 1);
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(0, 0));
        p->Selecciona();
        return p->result();
    });
    // Puc opens the standard-chart picker. The row chosen in the callback fills the code and name
    // and sets the flags from the row.
    w.Puc();
    EXPECT_EQ(w.ECodigo->text(), QStringLiteral("413525"));
    EXPECT_EQ(w.ENombre->text(), QStringLiteral("VENTA EN ALMACENES NO ESPECIALIZADOS"));
    EXPECT_FALSE(w.CBTercero->isChecked());
    EXPECT_FALSE(w.CBCentro->isChecked());
    EXPECT_TRUE(w.Grabar());
    // The correction account and side come from the PUC row written by puc().
    EXPECT_EQ(cuenta("CUENTAS", "413525", "CUEN_TERCERO || CUEN_CENTRO || CUEN_CTACORRECION || CUEN_AJUSDB"),
              QStringLiteral("NN4705D"));

    // Without the right the window does not open.
    derecho("CONTABILIDAD", 0, false);
    Tfnvacuenta sin;
    EXPECT_FALSE(sin.abierta());
    EXPECT_EQ(tomarMensajes(), QStringList{sinAcceso});
}

TEST_F(Charts, TheKindOfStandardChartComesFromTheSetting)
{
    puc(1, "1105", "CAJA COMERCIAL");
    puc(2, "1105", "CAJA OFICIAL");
    puc(3, "1105", "CAJA COOPERATIVA");
    puc(4, "1105", "CAJA SERVICIOS");
    puc(5, "1105", "CAJA OTRA");
    // Only the exact upper-case names map to kinds 1 to 4. An empty, lower-case or unknown value
    // falls to 5. tipo_puc and the TIPO_PUC procedure must agree.
    struct Caso
    {
        const char *valor;
        int tipo;
    } casos[] = {{"COMERCIAL", 1}, {"OFICIAL", 2},   {"COOPERATIVO", 3}, {"SERVICIOSP", 4},
                 {"", 5},          {"comercial", 5}, {"OTRO", 5}};
    for (const Caso &c : casos) {
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral("TIPO DE PUC A UTILIZAR"), QLatin1String(c.valor));
        EXPECT_EQ(accounting::tipo_puc(QLatin1String(c.valor)), c.tipo) << c.valor;
        EXPECT_EQ(valor(QStringLiteral("EXECUTE PROCEDURE TIPO_PUC")).toInt(), c.tipo)
            << c.valor << ": the database";
        // Built after the setting is written, the window lists only the 1105 row of that kind out
        // of the five.
        Tfpuc p;
        ASSERT_EQ(p.QPuc->recordCount(), 1) << c.valor;
        EXPECT_EQ(p.QPuc->text(QStringLiteral("PUC_NOM")).left(4), QStringLiteral("CAJA")) << c.valor;
        EXPECT_EQ(p.QPuc->integer(QStringLiteral("TIPU_COD")), c.tipo) << c.valor;
    }
}

// "Crear Seleccionados" creates the three accounts selected, in one unit, and closes without a choice:
// the new-account window keeps its empty row.
TEST_F(Charts, CreateTheSelectedAccountsOfTheStandardChart)
{
    // In code order, picker rows 0, 1 and 3 are 2205, 220505 and 2335; row 2, 220510, is left
    // unselected.
    derecho("CONTABILIDAD", 0, true);
    puc(5, "2205", "NACIONALES");
    puc(5, "220505", "PROVEEDORES NACIONALES", "S");
    puc(5, "220510", "PROVEEDORES DEL EXTERIOR", "S");
    puc(5, "2335", "COSTOS Y GASTOS POR PAGAR");
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
            QStringLiteral("TIPO DE PUC A UTILIZAR"), QString());
    Tfnvacuenta w;
    Modal::answer([](QDialog *d) {
        auto *p = qobject_cast<Tfpuc *>(d);
        EXPECT_NE(p, nullptr);
        auto *seleccion = p->DBGrid1->selectionModel();
        for (int fila : {0, 1, 3})
            seleccion->select(p->DBGrid1->model()->index(fila, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // CrearSeleccionados closes the picker itself, so the callback only passes on its result
        // and no row is chosen.
        EXPECT_TRUE(p->CrearSeleccionados());
        return p->result();
    });
    w.Puc();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT LIST(CUEN_COD, ' ') FROM (SELECT CUEN_COD FROM CUENTAS WHERE CUEN_COD "
                             "STARTING WITH '22' OR CUEN_COD STARTING WITH '23' ORDER BY CUEN_COD)"))
            .toString(),
        QStringLiteral("2205 220505 2335"));
    // The chart's third-party 'S' is carried over to 220505, and the centre flag is 'N'.
    EXPECT_EQ(cuenta("CUENTAS", "220505", "CUEN_TERCERO || CUEN_CENTRO"), QStringLiteral("SN"));
    EXPECT_TRUE(w.ECodigo->text().isEmpty());
    EXPECT_TRUE(w.ENombre->text().isEmpty());
    // A code the standard chart lacks is refused by the database.
    sql(QStringLiteral("EXECUTE PROCEDURE CREE_CUENTA_PUC('2205')")); // an existing account stays as it is
    // exec returns false on a database error, and the error is recorded once for tomarErrores.
    EXPECT_FALSE(modulo->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE CREE_CUENTA_PUC('9999')")));
    ASSERT_EQ(tomarErrores().size(), 1u);
}

// Changing an account: the sub-account question only when a detail flag changed; the flags locked once
// the account has movements or opening balances; "Modificado:" from the chart's own audit rows.
TEST_F(Charts, ChangingAnAccount)
{
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('1305', 'CLIENTES')"));
    sql(QStringLiteral(
        "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('130510', 'CLIENTES DEL EXTERIOR')"));
    // A NIIF change of the same code, later, is not the local account's.
    sql(QStringLiteral(
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD, AUDI_RAZON, AUDI_FECHA, "
        "AUDI_HORA, AUDI_USUARIO) VALUES (100, 0, 'U', '1305', 'CUENTAS_NIIF', '2099-01-01', "
        "'10:00:00', 'OTRO')"));
    // Tfmodcuenta takes the account from cnt->cuenta_sel when built and clears it.
    cnt->cuenta_sel = QStringLiteral("1305");
    Tfmodcuenta w;
    EXPECT_TRUE(cnt->cuenta_sel.isEmpty());
    EXPECT_EQ(w.ENombre->text(), QStringLiteral("CLIENTES"));
    EXPECT_FALSE(w.marcas_bloqueadas());
    // The audit row dated 2099 belongs to CUENTAS_NIIF and is ignored. "Modificado:" shows today's
    // row written when 1305 was inserted.
    EXPECT_TRUE(w.EModificado->text().startsWith(kelvaro::dates::toText(QDate::currentDate())))
        << w.EModificado->text().toStdString();

    w.ENombre->setText(QStringLiteral("CLIENTES NACIONALES Y DEL EXTERIOR"));
    EXPECT_TRUE(w.Grabar());
    // Only a change in a detail flag asks about the sub-accounts; a new name is saved without a
    // question.
    EXPECT_TRUE(tomarMensajes().isEmpty()) << "no question for a name";
    EXPECT_EQ(cuenta("CUENTAS", "1305", "CUEN_NOM"), QStringLiteral("CLIENTES NACIONALES Y DEL EXTERIOR"));

    w.CBTercero->setChecked(true);
    // The Yes is queued before Grabar asks. With it, the third-party flag reaches 1305 and every
    // account whose code starts with 1305: 1305, 130505 and 130510.
    Messages::answerButton(QMessageBox::Yes);
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("Desea aplicar el cambio a las subcuentas?")});
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT LIST(CUEN_TERCERO, '') FROM (SELECT CUEN_TERCERO FROM CUENTAS WHERE CUEN_COD "
                        "STARTING WITH '1305' ORDER BY CUEN_COD)"))
                  .toString(),
              QStringLiteral("SSS"));
    EXPECT_EQ(cuenta("CUENTAS", "110505", "CUEN_TERCERO"), QStringLiteral("N")) << "other accounts untouched";
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 100 AND AUDI_COD = '130510' AND "
                        "AUDI_RAZON = 'CUENTAS' AND AUDI_OPER = 'U'"))
                  .toInt(),
              1)
        << "the trigger wrote the sub-account's change";

    // Movements or an opening balance lock the flags, account by account.
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO) VALUES (1, "
        "'CG', '0000', '000001')"));
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES (1, 1, "
        "'130505', 5)"));
    sql(QStringLiteral("INSERT INTO SALDOS_INICIALES (SAIN_ITEM, CUEN_COD) VALUES (1, '130510')"));
    // A voucher line locks 130505 and an opening balance locks 130510. A fresh window for each
    // code checks its lock on its own.
    for (const char *codigo : {"130505", "130510"}) {
        cnt->cuenta_sel = QLatin1String(codigo);
        Tfmodcuenta b;
        EXPECT_TRUE(b.marcas_bloqueadas()) << codigo;
        EXPECT_FALSE(b.CBTercero->isEnabled()) << codigo;
        EXPECT_FALSE(b.CBCentro->isEnabled()) << codigo;
        EXPECT_FALSE(b.CBRetencion->isEnabled()) << codigo;
    }
    // Moving on decides it again for the account reached.
    w.Anterior();
    EXPECT_EQ(w.ECodigo->text(), QStringLiteral("110505"));
    EXPECT_FALSE(w.marcas_bloqueadas());
    w.Siguiente();
    w.Siguiente();
    EXPECT_EQ(w.ECodigo->text(), QStringLiteral("130505"));
    EXPECT_TRUE(w.marcas_bloqueadas());
}

// An account is deleted only when nothing uses it; the database refuses it too.
TEST_F(Charts, AnAccountInUseIsNotDeleted)
{
    // Right 1 opens the lists and right 2 allows deletion; both are checked at the end of this
    // test and in TheNiifList.
    derecho("CONTABILIDAD", 1, true);
    derecho("CONTABILIDAD", 2, true);
    // The voucher header, sales interface and template header exist so the detail rows inserted by
    // each case have parents.
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO) VALUES (1, "
        "'CG', '0000', '000001')"));
    sql(QStringLiteral(
        "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, PRCO_PREF) "
        "VALUES (1, 'VENTAS', 31, 'FV', 'CG', '0000')"));
    sql(QStringLiteral("INSERT INTO PLANTILLA_ENCABEZADO (PLAN_ID) VALUES (1)"));
    // Each case gives a use, the local and NIIF statements that create it (%1 is the account
    // code), and the reason in the refusal. A null statement means the use is a pending posting,
    // made with pendiente.
    struct Caso
    {
        const char *uso;
        const char *local;
        const char *niif;
        const char *mensaje;
    } casos[] = {
        {"voucher lines",
         "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD) VALUES (1, 1, '%1')",
         "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD) VALUES (1, 1, '%1')",
         "ya tiene movimientos"},
        {"a pending posting", nullptr, nullptr, "tiene contabilizaciones pendientes"},
        {"an opening balance", "INSERT INTO SALDOS_INICIALES (SAIN_ITEM, CUEN_COD) VALUES (1, '%1')",
         "INSERT INTO SALDOS_INICIALES_NIIF (SAIN_ITEM, CUEN_COD) VALUES (1, '%1')",
         "tiene saldos iniciales"},
        {"a template", "INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD) VALUES (1, 1, '%1')",
         "INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD) VALUES (1, 2, '%1')",
         "se usa en plantillas de comprobantes"},
        {"a posting rule", "INSERT INTO INTERFAZ_VENTAS_CTAS VALUES (1, 'CLIENTES', -1, '%1', NULL, NULL)",
         "INSERT INTO INTERFAZ_VENTAS_NIIF VALUES (1, 'CLIENTES', -1, '%1', NULL, NULL)",
         "se usa en interfaces contables"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        for (const bool niif : {false, true}) {
            SCOPED_TRACE(std::string(c.uso) + (niif ? " NIIF" : " local"));
            // n counts across all cases and both charts, giving each of the ten runs a fresh code
            // (510501, 510502, …) so one use cannot affect the next.
            const QString codigo = QStringLiteral("5105%1").arg(++n, 2, 10, QLatin1Char('0'));
            sql(QStringLiteral("INSERT INTO %1 (CUEN_COD, CUEN_NOM) VALUES ('%2', 'GASTO')")
                    .arg(niif ? QStringLiteral("CUENTAS_NIIF") : QStringLiteral("CUENTAS"), codigo));
            if (c.local)
                sql(QString::fromLatin1(niif ? c.niif : c.local).arg(codigo));
            else
                pendiente(100 + n, 100 + n, {{niif ? 100001 : 1, codigo.toLatin1().constData(), "1", "0"}});
            // Both lists share the ListaCuentas base, so ubique and Eliminar are driven alike.
            std::unique_ptr<ListaCuentas> lista;
            if (niif)
                lista = std::make_unique<Tfcuentasniif>();
            else
                lista = std::make_unique<Tfcuentas>();
            ASSERT_TRUE(lista->ubique(codigo));
            // Eliminar finds the use and refuses with its message before any question, so no
            // answer is queued.
            lista->Eliminar();
            EXPECT_EQ(tomarMensajes(), QStringList{(niif ? QStringLiteral("La cuenta NIIF '")
                                                         : QStringLiteral("La cuenta '")) +
                                                   codigo + QStringLiteral("' ") + QLatin1String(c.mensaje) +
                                                   QStringLiteral(" y no puede ser eliminada.")});
            // Whoever else tries, the database says no.
            EXPECT_FALSE(modulo->Kelvaro->exec(
                QStringLiteral("DELETE FROM %1 WHERE CUEN_COD = '%2'")
                    .arg(accounting::tabla_cuentas(niif ? accounting::Plan::Niif : accounting::Plan::Local),
                         codigo)));
            // The database refuses the plain DELETE with one error, and the row is still counted
            // afterwards.
            EXPECT_EQ(tomarErrores().size(), 1u);
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CUEN_COD = '%2'")
                          .arg(niif ? QStringLiteral("CUENTAS_NIIF") : QStringLiteral("CUENTAS"), codigo))
                    .toInt(),
                1);
        }
    }
    // Unused, it goes after the question.
    sql(QStringLiteral("INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM) VALUES ('519595', 'OTROS')"));
    Tfcuentasniif lista;
    ASSERT_TRUE(lista.ubique(QStringLiteral("519595")));
    // The Yes answers the confirmation that Eliminar shows before deleting.
    Messages::answerButton(QMessageBox::Yes);
    lista.Eliminar();
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("Desea borrar definitivamente la cuenta NIIF 519595 ?")});
    EXPECT_TRUE(cuenta("CUENTAS_NIIF", "519595", "CUEN_COD").isEmpty());
    // Without the right to delete, nothing is asked.
    derecho("CONTABILIDAD", 2, false);
    // Without right 2, Eliminar stops at the access message and asks nothing.
    lista.Eliminar();
    EXPECT_EQ(tomarMensajes(), QStringList{sinAcceso});
}

TEST_F(Charts, ThePostableFlagFollowsTheSubAccounts)
{
    // Adding a child under 110505 makes the database set the parent's CUEN_AFECTABLE to 'N' and
    // the child's to 'S'. Deleting the only child sets it back. 1105 stays 'N' even when written
    // directly. Each chart keeps its own flag, so the NIIF child changes CUENTAS_NIIF only.
    sql(QStringLiteral("INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('11050501', 'CAJA 1')"));
    EXPECT_EQ(cuenta("CUENTAS", "110505", "CUEN_AFECTABLE"), QStringLiteral("N"));
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT LIST(AUDI_OPER) FROM AUDITORIA WHERE TIDO_COD = 100 AND AUDI_COD = '110505' "
                        "AND AUDI_RAZON = 'CUENTAS'"))
                  .toString(),
              QStringLiteral("I"))
        << "the database's own change of the flag is not audited";
    EXPECT_EQ(cuenta("CUENTAS", "11050501", "CUEN_AFECTABLE"), QStringLiteral("S"));
    EXPECT_EQ(cuenta("CUENTAS", "1105", "CUEN_AFECTABLE"), QStringLiteral("N")) << "above the postable level";
    sql(QStringLiteral("DELETE FROM CUENTAS WHERE CUEN_COD = '11050501'"));
    EXPECT_EQ(cuenta("CUENTAS", "110505", "CUEN_AFECTABLE"), QStringLiteral("S"));
    sql(QStringLiteral("UPDATE CUENTAS SET CUEN_AFECTABLE = 'S' WHERE CUEN_COD = '1105'"));
    EXPECT_EQ(cuenta("CUENTAS", "1105", "CUEN_AFECTABLE"), QStringLiteral("N")) << "nobody writes it";
    sql(QStringLiteral("INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM) VALUES ('11050501', 'CAJA 1')"));
    EXPECT_EQ(cuenta("CUENTAS_NIIF", "110505", "CUEN_AFECTABLE"), QStringLiteral("N"));
    EXPECT_EQ(cuenta("CUENTAS", "110505", "CUEN_AFECTABLE"), QStringLiteral("S")) << "each chart its own";
}

// The NIIF list: active accounts only until asked, a search that ignores case and follows the typing,
// and the right to open it.
TEST_F(Charts, TheNiifList)
{
    // Marking 152405 inactive leaves five of the six NIIF accounts listed until CBInactivas is
    // checked.
    sql(QStringLiteral("UPDATE CUENTAS_NIIF SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = '152405'"));
    derecho("CONTABILIDAD", 1, false);
    {
        Tfcuentasniif sin;
        EXPECT_FALSE(sin.abierta());
        EXPECT_EQ(tomarMensajes(), QStringList{sinAcceso});
    }
    derecho("CONTABILIDAD", 1, true);
    Tfcuentasniif w;
    EXPECT_EQ(w.CCuentas->recordCount(), 5);
    w.CBInactivas->setChecked(true);
    EXPECT_EQ(w.CCuentas->recordCount(), 6);
    // "muebles" in lower case matches the name. Unchecking the inactive accounts then hides the
    // only match, leaving zero.
    w.PBusqueda->EBuscar->setText(QStringLiteral("muebles"));
    ASSERT_EQ(w.CCuentas->recordCount(), 1) << "a name typed in lower case finds it";
    EXPECT_EQ(codigo(w, 0), QStringLiteral("152405"));
    w.CBInactivas->setChecked(false);
    EXPECT_EQ(w.CCuentas->recordCount(), 0);
    // F8 on a valid account hands it to the ledger.
    w.PBusqueda->EBuscar->clear();
    ASSERT_TRUE(w.ubique(QStringLiteral("130505")));
    QString dada;
    // F8 sets cnt->cuenta_consulta and calls abrir_auxiliar_niif. The lambda here records the code
    // instead of opening the ledger.
    cnt->abrir_auxiliar_niif = [&] { dada = cnt->cuenta_consulta; };
    tecla(&w, Qt::Key_F8);
    EXPECT_EQ(dada, QStringLiteral("130505"));
    // A picker given a text that is no exact code opens on the first account.
    EXPECT_FALSE(w.ubique(QStringLiteral("13")));
    EXPECT_EQ(w.cuenta_actual(), QStringLiteral("1105"));
}

// Centres: a user of branch 2 sees the centres of every branch and of branch 2; the right 20 stores.
TEST_F(Charts, CostCentres)
{
    // MAYO moves to branch 2 and NORT is added at branch 3. With filtering at "SI" and sucursal 2,
    // the grid shows MAYO and PV01 but not NORT.
    sql(QStringLiteral("UPDATE CENTROS SET SUCU_ID = 2 WHERE CENT_COD = 'MAYO'"));
    sql(QStringLiteral(
        "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM, SUCU_ID) VALUES ('COME', 'NORT', 'NORTE', 3)"));
    // Reads CENT_COD for each row the centres grid shows, in the order shown.
    const auto vistos = [](Tfcentros &c) {
        QStringList codigos;
        for (int f : c.centros()->shownRows())
            codigos << c.TCentros->value(f, c.TCentros->fieldIndex(QStringLiteral("CENT_COD"))).toString();
        return codigos;
    };
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPROBANTES"),
            QStringLiteral("FILTRAR CENTROS DE COSTO POR AGENCIA"), QStringLiteral("SI"));
    modulo->sucursal = 2;
    {
        Tfcentros c;
        EXPECT_EQ(vistos(c), (QStringList{QStringLiteral("MAYO"), QStringLiteral("PV01")}));
    }
    // Sucursal 0 turns the branch filter off, so all three centres show.
    modulo->sucursal = 0;
    {
        Tfcentros c;
        EXPECT_EQ(vistos(c).size(), 3) << "a user without branch sees them all";
    }

    // Without the right, the edits are lost with a message.
    derecho("CONTABILIDAD", 20, false);
    {
        Tfcentros c;
        c.proyectos()->insert();
        ASSERT_TRUE(teclee(c.proyectos(), "PROY_COD", QStringLiteral("ADMI")));
        ASSERT_TRUE(teclee(c.proyectos(), "PROY_NOM", QStringLiteral("ADMINISTRACION")));
        // Without right 20, Modificar returns false with the message, and PROYECTOS keeps its
        // single row.
        EXPECT_FALSE(c.Modificar());
        EXPECT_EQ(tomarMensajes(),
                  QStringList{QStringLiteral("Acceso no permitido. NO se grabarán los cambios.")});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PROYECTOS")).toInt(), 1);
    }
    // With it, a new project and its centre are stored together; a refused save keeps the window.
    derecho("CONTABILIDAD", 20, true);
    {
        Tfcentros c;
        c.proyectos()->insert();
        ASSERT_TRUE(teclee(c.proyectos(), "PROY_COD", QStringLiteral("ADMI")));
        ASSERT_TRUE(teclee(c.proyectos(), "PROY_NOM", QStringLiteral("ADMINISTRACION")));
        c.centros()->insert();
        ASSERT_TRUE(teclee(c.centros(), "CENT_COD", QStringLiteral("GERE")));
        ASSERT_TRUE(teclee(c.centros(), "CENT_NOM", QStringLiteral("GERENCIA")));
        c.centros()->insert();
        // A second GERE under the same project fails the save on the database with one error.
        // Nothing is stored, and TCentros keeps both pending rows. Removing the duplicate lets the
        // project and the first centre be stored together.
        ASSERT_TRUE(teclee(c.centros(), "CENT_COD", QStringLiteral("GERE")));
        ASSERT_TRUE(teclee(c.centros(), "CENT_NOM", QStringLiteral("OTRA GERENCIA")));
        EXPECT_FALSE(c.Modificar()) << "the same code twice";
        EXPECT_EQ(tomarErrores().size(), 1u);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PROYECTOS")).toInt(), 1)
            << "nothing half stored";
        EXPECT_EQ(c.TCentros->changeCount(), 2) << "the edits stay";
        c.centros()->remove();
        EXPECT_TRUE(c.Modificar());
        EXPECT_EQ(valor(QStringLiteral(
                            "SELECT CENT_NOM FROM CENTROS WHERE PROY_COD = 'ADMI' AND CENT_COD = 'GERE'"))
                      .toString(),
                  QStringLiteral("GERENCIA"));
    }
    // The picker gives the project and the centre.
    Modal::answer([](QDialog *d) {
        auto *c = qobject_cast<Tfcentros *>(d);
        // elegir_centro opens Tfcentros in selection mode and returns the project and centre
        // picked as a pair.
        EXPECT_TRUE(c->modo_seleccion());
        // The last project row is COME, and the last shown centre under it is PV01.
        c->proyectos()->setCurrentRow(c->TProyectos->recordCount() - 1); // COME
        c->centros()->setCurrentRow(c->centros()->shownRows().last());
        c->Selecciona();
        return c->result();
    });
    const auto elegido = Tfcentros::elegir_centro();
    ASSERT_TRUE(elegido);
    EXPECT_EQ(elegido->first, QStringLiteral("COME"));
    EXPECT_EQ(elegido->second, QStringLiteral("PV01"));
}

TEST_F(Charts, AccountingConcepts)
{
    sql(QStringLiteral("INSERT INTO CONCEPTO_CONTABLE VALUES ('VTA', 'VENTAS')"));
    {
        Tfconceptos w;
        auto *g = w.conceptos();
        g->insert();
        ASSERT_TRUE(teclee(g, "CONC_NOMBRE", QStringLiteral("SIN CODIGO")));
        EXPECT_TRUE(g->setCurrentRow(0)) << "a row without code goes away without a word";
        EXPECT_EQ(w.CConcepto->recordCount(), 1);
        ASSERT_TRUE(teclee(g, "CONC_NOMBRE", QStringLiteral("VENTAS DE CONTADO")));
        // Esc drops every unsaved change as the window goes, so the name stays "VENTAS".
        tecla(&w, Qt::Key_Escape);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT CONC_NOMBRE FROM CONCEPTO_CONTABLE")).toString(),
              QStringLiteral("VENTAS"))
        << "Esc leaves the table as it was";
    Tfconceptos w;
    auto *g = w.conceptos();
    g->insert();
    ASSERT_TRUE(teclee(g, "CONC_COD", QStringLiteral("VTA")));
    ASSERT_TRUE(teclee(g, "CONC_NOMBRE", QStringLiteral("REPETIDO")));
    // The code VTA already exists, so the save fails with one database error. The edits stay, so
    // the code can be corrected and saved again.
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(tomarErrores().size(), 1u);
    EXPECT_EQ(w.CConcepto->recordCount(), 2) << "the window stays with its edits";
    ASSERT_TRUE(teclee(g, "CONC_COD", QStringLiteral("REC")));
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONCEPTO_CONTABLE")).toInt(), 2);
    Tfconceptos elegir;
    // Row 0 of a fresh window is REC. Seleccionar places its code in cnt->concepto_sel.
    elegir.conceptos()->setCurrentRow(0);
    elegir.Seleccionar();
    EXPECT_EQ(cnt->concepto_sel, QStringLiteral("REC"));
}

// A norm item is linked to an account once, however often the account's window comes back; a norm with
// its items is stored in one save, and removed with them in another.
TEST_F(Charts, NormsOfAnAccount)
{
    sql(QStringLiteral("INSERT INTO NORMAS_NIIF VALUES (2, 'NIC 2 INVENTARIOS')"));
    sql(QStringLiteral(
        "INSERT INTO NORMAS_NIIF_DETALLE VALUES (2, 9, 'MEDICION', 'Al menor entre costo y valor "
        "neto realizable.')"));
    // Tfnormacuenta shows the account in cnt->cuenta_consulta. On FormActivate it links the norm
    // and item in norma_sel and item_norma_sel. Activating twice with the same selection still
    // leaves a single link.
    cnt->cuenta_consulta = QStringLiteral("130505");
    Tfnormacuenta w;
    EXPECT_EQ(w.ENombre->text(), QStringLiteral("CLIENTES"));
    cnt->norma_sel = QStringLiteral("2");
    cnt->item_norma_sel = QStringLiteral("9");
    w.FormActivate();
    w.FormActivate();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM CUENTAS_NIIF_NORMA WHERE CUEN_COD = '130505'")).toInt(),
        1);
    EXPECT_EQ(w.QNormacta->recordCount(), 1);
    EXPECT_EQ(w.MTexto->toPlainText(), QStringLiteral("Al menor entre costo y valor neto realizable."));
    Messages::answerButton(QMessageBox::Yes);
    // Eliminar removes only the account's link; the norm item itself stays.
    w.Eliminar();
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral(
                                   "Desea borrar definitivamente la norma MEDICION para la cuenta 130505")});
    EXPECT_EQ(w.QNormacta->recordCount(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NORMAS_NIIF_DETALLE")).toInt(), 1)
        << "the item stays";

    {
        Tfnormas n;
        n.normas()->insert();
        // Norm 16 and its item 7 wait as edits in the two grids until a single Modificar stores
        // both.
        ASSERT_TRUE(teclee(n.normas(), "NNIF_ID", QStringLiteral("16")));
        ASSERT_TRUE(teclee(n.normas(), "NNIF_NOMBRE", QStringLiteral("NIC 16 PROPIEDADES")));
        n.items()->insert();
        ASSERT_TRUE(teclee(n.items(), "NNID_ITEM", QStringLiteral("7")));
        ASSERT_TRUE(teclee(n.items(), "NNIF_NOMBRE", QStringLiteral("RECONOCIMIENTO")));
        EXPECT_TRUE(n.Modificar());
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT NNIF_NOMBRE FROM NORMAS_NIIF_DETALLE WHERE NNIF_ID = 16")).toString(),
        QStringLiteral("RECONOCIMIENTO"));
    {
        Tfnormas n;
        // Row 1 is norm 16, after norm 2. Its item and the norm are removed and then saved
        // together.
        n.normas()->setCurrentRow(1); // 16
        n.items()->setCurrentRow(n.items()->shownRows().first());
        n.items()->remove();
        n.normas()->remove();
        EXPECT_TRUE(n.Modificar()) << "the items go before their norm";
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NORMAS_NIIF")).toInt(), 1);
}

TEST(ListSearch, TheConditionBindsTheTextAndTakesItLiterally)
{
    // An empty text gives no condition and no parameter. Otherwise the text is bound as :texto and
    // never put into the SQL, so "50%" is taken as written. {…, true, false} gives a contains test
    // with position(); {…, false, true} gives a case-insensitive >= comparison.
    QVariantMap p;
    EXPECT_TRUE(
        accounting::condicion_busqueda({QStringLiteral("CUEN_NOM"), QString(), true, false}, p).isEmpty());
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(
        accounting::condicion_busqueda({QStringLiteral("CUEN_NOM"), QStringLiteral("50%"), true, false}, p),
        QStringLiteral("position(cast(:texto as varchar(100)) in CUEN_NOM) > 0"));
    EXPECT_EQ(p.value(QStringLiteral("texto")).toString(), QStringLiteral("50%"));
    EXPECT_EQ(
        accounting::condicion_busqueda({QStringLiteral("CUEN_COD"), QStringLiteral("11"), false, true}, p),
        QStringLiteral("upper(CUEN_COD) >= upper(cast(:texto as varchar(100)))"));
}

} // namespace
