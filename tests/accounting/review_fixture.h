/*
 * Builds a shared accounting test setup. SetUp runs the base setup and creates a Tfdmter, owned by
 * ter, whose pointer is also put in fdmter. It then seeds a user, voucher type CG with prefix 0000
 * at 000001, six accounts written into both CUENTAS and CUENTAS_NIIF, third party 900123, project
 * COME with centres PV01 and MAYO, and five CONTABILIDAD settings. Tests then call derecho to set
 * access rights, and pendiente or venta to leave a pending posting with its detail lines. They use
 * tecla and teclee to drive widgets and grids. TearDown drops the raw pointer before the owned
 * object and only then runs the base teardown.
 */
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <memory>

#include "accounting_fixture.h"
#include "parties/tfdmter.h"
#include "platform/types/money.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/record_grid.h"

// A small chart in both books, a voucher type with its numbering, a third party and a project with two
// centres; the user "CONTADOR" exists and has the rights a test grants (derecho).
class ReviewFixture : public AccountingFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so its sql and setting helpers have their environment before
        // any row is inserted.
        AccountingFixture::SetUp();
        // The object is created before fdmter is set, since fdmter only borrows the pointer that
        // ter owns.
        ter = std::make_unique<Tfdmter>();
        fdmter = ter.get();
        sql(QStringLiteral("INSERT INTO USUARIO (USER_COD) VALUES ('CONTADOR')"));
        sql(QStringLiteral("INSERT INTO TIPO_COMPROBANTE VALUES ('CG', 'GENERAL')"));
        sql(QStringLiteral(
            "INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PREF_NUMERO) VALUES ('CG', '0000', "
            "'000001')"));
        // Code, name, third party, centre, withholding, kind, minimum base, percentage.
        const char *const cuentas[][8] = {
            {"1105", "CAJA", "N", "N", "N", "N", "0", "0"},
            {"110505", "CAJA GENERAL", "N", "N", "N", "N", "0", "0"},
            {"130505", "CLIENTES", "S", "N", "N", "C", "0", "0"},
            {"135515", "RETENCION EN LA FUENTE", "S", "N", "S", "N", "100000", "2.5"},
            {"152405", "MUEBLES Y ENSERES", "N", "N", "N", "A", "0", "0"},
            {"413505", "VENTAS", "N", "S", "N", "N", "0", "0"},
        };
        // Each of the six rows is inserted once per table, giving twelve inserts with identical
        // codes in both charts. The last two columns go in unquoted as numbers, for example 100000
        // and 2.5 for 135515; the rest are quoted text.
        for (const auto &c : cuentas)
            for (const char *tabla : {"CUENTAS", "CUENTAS_NIIF"})
                sql(QStringLiteral(
                        "INSERT INTO %1 (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, "
                        "CUEN_TIPO, CUEN_BASEMIN, CUEN_PORC) VALUES ('%2', '%3', '%4', '%5', '%6', '%7', "
                        "%8, %9)")
                        .arg(QLatin1String(tabla), QLatin1String(c[0]), QLatin1String(c[1]),
                             QLatin1String(c[2]), QLatin1String(c[3]), QLatin1String(c[4]),
                             QLatin1String(c[5]), QLatin1String(c[6]), QLatin1String(c[7])));
        sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_ESTADO) VALUES ('900123', "
                           "'DISTRIBUIDORA ANDINA', 'S')"));
        sql(QStringLiteral("INSERT INTO PROYECTOS VALUES ('COME', 'COMERCIAL')"));
        // Both centres belong to project COME and branch id 0, so COME-PV01 and COME-MAYO are the
        // valid project-centre pairs.
        sql(QStringLiteral(
            "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM, SUCU_ID) VALUES ('COME', 'PV01', "
            "'PUNTO 1', 0)"));
        sql(QStringLiteral(
            "INSERT INTO CENTROS (PROY_COD, CENT_COD, CENT_NOM, SUCU_ID) VALUES ('COME', 'MAYO', "
            "'MAYORISTAS', 0)"));
        // Each setting is given as module, group, name and value; these five fix the answers that
        // the code under test reads from the configuration.
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral("PERMITIR CERRAR LA VENTANA DE CONTABILIZACION SIN GRABAR EL COMPROBANTE"),
                QStringLiteral("NO"));
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral("GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS"),
                QStringLiteral("INTERFAZ"));
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral(
                    "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS"),
                QStringLiteral("2649"));
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                QStringLiteral("PERMITIR COMPROBANTES DESCUADRADOS"), QStringLiteral("NO"));
        setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPROBANTES"),
                QStringLiteral("FILTRAR CENTROS DE COSTO POR AGENCIA"), QStringLiteral("NO"));
    }

    void TearDown() override
    {
        // The raw pointer is cleared before ter releases the object, so fdmter never points at a
        // destroyed object, even briefly.
        fdmter = nullptr;
        ter.reset();
        AccountingFixture::TearDown();
    }

    // UPDATE OR INSERT ... MATCHING makes a second call for the same module and option overwrite
    // the earlier row instead of adding one. For example, derecho("CONTABILIDAD", 0, false) after
    // a true call leaves a single row with ACUS_SI 'N'.
    void derecho(const char *modulo, int opcion, bool si)
    {
        sql(QStringLiteral(
                "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                "VALUES ('CONTADOR', '%1', %2, '%3') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)")
                .arg(QLatin1String(modulo))
                .arg(opcion)
                .arg(si ? QLatin1Char('S') : QLatin1Char('N')));
    }

    // One detail line of a pending posting. The amounts are spliced into the SQL unquoted, so they
    // must be numeric literals. The four optional fields default to null and are written as SQL
    // NULL.
    struct Linea
    {
        int item;
        const char *cuenta;
        const char *debito;
        const char *credito;
        const char *tercero = nullptr;
        const char *proyecto = nullptr;
        const char *centro = nullptr;
        const char *concepto = nullptr;
    };

    // The pending posting a posting procedure would have left for document (type 31, id) with the lines.
    void pendiente(qint64 idcnt, qint64 id, const std::vector<Linea> &lineas)
    {
        // The header always refers to the same document: type 31, FV00000007, dated 20250310, to
        // become voucher CG 0000 000001. Only the posting id and the document id vary.
        sql(QStringLiteral(
                "INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, "
                "CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_NUMERO, CNTB_REF, CNTB_CONCEPTO) VALUES "
                "(%1, 31, %2, 'FV', '00000007', '20250310', 'CG', '0000', '000001', 'FV00000007', "
                "'VENTA FV00000007')")
                .arg(idcnt)
                .arg(id));
        for (const Linea &l : lineas) {
            // Quotes a present value and turns a null pointer into the NULL keyword, so optional
            // columns stay empty rather than holding an empty string.
            const auto texto = [](const char *v) {
                return v ? QStringLiteral("'%1'").arg(QLatin1String(v)) : QStringLiteral("NULL");
            };
            // The two single-argument arg calls fill %1 and %2. The seven-argument call then fills
            // %3 through %9 in order.
            sql(QStringLiteral(
                    "INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, "
                    "CNDE_CREDITOS, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_CONC) VALUES (%1, %2, '%3', %4, "
                    "%5, %6, %7, %8, %9)")
                    .arg(idcnt)
                    .arg(l.item)
                    .arg(QLatin1String(l.cuenta), QLatin1String(l.debito), QLatin1String(l.credito),
                         texto(l.tercero), texto(l.proyecto), texto(l.centro), texto(l.concepto)));
        }
    }

    // A sale of 100,000 posted in both books: the customer owes it, the income goes to a centre.
    void venta(qint64 idcnt, qint64 id)
    {
        // Each pair balances at 100,000 debit against 100,000 credit. The second pair repeats the
        // first with item numbers offset by 100000.
        pendiente(idcnt, id,
                  {{1, "130505", "100000", "0", "900123", nullptr, nullptr, "VENTA"},
                   {2, "413505", "0", "100000", nullptr, "COME", "PV01", "VENTA"},
                   {100001, "130505", "100000", "0", "900123", nullptr, nullptr, "VENTA"},
                   {100002, "413505", "0", "100000", nullptr, "COME", "PV01", "VENTA"}});
    }

    // Sends only a key press, synchronously through sendEvent; no key release follows.
    static void tecla(QWidget *destino, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(destino, &e);
    }

    // Types a value into a cell of the current line as the grid's editor would.
    static bool teclee(kelvaro::ui::RecordGrid *g, const char *campo, const QVariant &valor)
    {
        // Writes through the model with EditRole at the current row and the column named campo. It
        // returns the model's own accept or refuse answer.
        auto *modelo = g->model();
        return modelo->setData(modelo->index(g->currentRow(), modelo->column(QLatin1String(campo))), valor,
                               Qt::EditRole);
    }

    // The parse result is dereferenced without a check, so the text given must be a valid amount.
    static kelvaro::Money m(const char *texto) { return *kelvaro::Money::parse(QString::fromLatin1(texto)); }

    // Owns the object that fdmter points at between SetUp and TearDown.
    std::unique_ptr<Tfdmter> ter;
};
