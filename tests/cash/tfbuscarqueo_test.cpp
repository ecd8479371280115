/*
 * Tests the search window for stored cash counts (rows of TIDO_COD 67), its annul and delete on F3
 * and F5, and the read-only consultation it opens. The fixture inserts counts straight into
 * ARQUEO_CAJA and ARQUEO_CAJA_DET. It builds a search over June 2026 with buscar. It then reads
 * back what the list holds through CBusqueda, and what the database and audit hold through valor
 * and auditoria. Tests pick a row with elija before sending keys, since F3, Enter and F4 act on
 * the grid's current row.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

#include "arqueo_fixture.h"
#include "cash/tfbuscarqueo.h"
#include "cash/tfconsarqueo.h"

using namespace kelvaro;

namespace {

// The search, annul and consultation of stored counts. Each count here has its lines unless a test says
// otherwise: one line of $50.000 pieces.
class TfbuscarqueoTest : public test::ArqueoFixture
{
protected:
    void SetUp() override
    {
        // Stops when the base fixture's setup failed fatally, so no statement runs on a half-built
        // database.
        ArqueoFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Numbers as given: the counts of these tests were typed on a prefix the user numbers.
        sql(QStringLiteral("UPDATE PREFIJOS SET PREF_AUTO = 'N' WHERE TIDO_COD = 67"));
    }

    // Inserts one count header on register 1. When piezas is above zero, it also inserts one
    // detail line with ARQD_TOTAL of piezas × 50,000, so piezas 2 gives 100,000. Piezas 0 leaves a
    // count with no lines, and the list leaves such a count out.
    void arqueo(qint64 id, const char *prefijo, const char *numero, const char *fecha, const char *obs,
                int piezas = 1, const char *anulado = "N")
    {
        sql(QStringLiteral("INSERT INTO ARQUEO_CAJA (ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA, "
                           "ARQC_OBS, ARQC_ANULADO) VALUES (%1, '%2', '%3', '%4', 1, '%5', '%6')")
                .arg(id)
                .arg(QLatin1String(prefijo), QLatin1String(numero), QLatin1String(fecha), QLatin1String(obs),
                     QLatin1String(anulado)));
        if (piezas > 0)
            sql(QStringLiteral(
                    "INSERT INTO ARQUEO_CAJA_DET (ARQC_ID, ARQD_ITEM, DENO_ID, ARQD_CANT, ARQD_MONTO, "
                    "ARQD_TOTAL) VALUES (%1, 1, 2, %2, 50000, %3)")
                    .arg(id)
                    .arg(piezas)
                    .arg(piezas * 50000));
    }

    // Fixes the range to June 2026 before compone_query, so a count dated outside it, such as the
    // May one, never appears whatever the day the test runs.
    std::unique_ptr<Tfbuscarqueo> buscar()
    {
        auto w = std::make_unique<Tfbuscarqueo>();
        w->Desde->setDate(QDate(2026, 6, 1));
        w->Hasta->setDate(QDate(2026, 6, 30));
        w->compone_query();
        return w;
    }

    // The numbers listed, in the list's order.
    static QStringList listados(Tfbuscarqueo &w)
    {
        QStringList n;
        for (int i = 0; i < w.CBusqueda->recordCount(); ++i)
            n << w.CBusqueda->value(i, w.CBusqueda->fieldIndex(QStringLiteral("ARQC_NUMERO"))).toString();
        return n;
    }
    static void elija(Tfbuscarqueo &w, const QString &numero)
    {
        // Maps the dataset row holding numero through the grid's proxy to make it current. An
        // absent number leaves the current row as it was, and if several rows match, the last one
        // wins.
        for (int i = 0; i < w.CBusqueda->recordCount(); ++i)
            if (w.CBusqueda->value(i, w.CBusqueda->fieldIndex(QStringLiteral("ARQC_NUMERO"))).toString() ==
                numero)
                w.DBGrid1->setCurrentIndex(w.DBGrid1->proxy()->mapFromSource(w.modelo->index(i, 1)));
    }

    // Lists the count's audit entries in AUDI_ID order as OPER:REASON, with '-' for no reason. A
    // count annulled after its insert reads "I:- A:CONTEO ERRADO".
    QString auditoria(qint64 id)
    {
        QStringList filas;
        for (const auto &f :
             test::rows(*company, QStringLiteral("SELECT AUDI_OPER, COALESCE(AUDI_RAZON, '-') FROM "
                                                 "AUDITORIA WHERE TIDO_COD = 67 AND AUDI_IDDOC = %1 "
                                                 "ORDER BY AUDI_ID")
                                      .arg(id)))
            filas << f[0].toString() + QLatin1Char(':') + f[1].toString();
        return filas.join(QLatin1Char(' '));
    }
};

// The list: counts of the dates with at least one line, the latest first, with the money counted; the
// text condition by number (from that number on, or anywhere), observation or date written yyyy/mm/dd;
// with a branch, only the counts whose prefix is the branch's.
TEST_F(TfbuscarqueoTest, WhatTheListHolds)
{
    // 000010 has two pieces, so 100,000 counted. 000012 has no lines, and AR 000001 is dated in
    // May, so neither is listed.
    arqueo(1, "0000", "000010", "2026-06-10", "MAÑANA", 2);
    arqueo(2, "0000", "000011", "2026-06-12", "tarde 50%");
    arqueo(3, "0000", "000012", "2026-06-14", "SIN LINEAS", 0);
    arqueo(4, "AR", "000001", "2026-05-20", "OTRO MES");
    auto w = buscar();
    // Latest date first: 000011 (June 12) comes before 000010 (June 10).
    EXPECT_EQ(listados(*w), (QStringList{"000011", "000010"}));
    // Row 1 is 000010, whose two 50,000 pieces sum to 100,000.
    EXPECT_EQ(
        Money::fromVariant(w->CBusqueda->value(1, w->CBusqueda->fieldIndex(QStringLiteral("ARQD_MONTO")))),
        Money::fromInt(100000));
    EXPECT_TRUE(w->DBGrid1->isColumnHidden(w->CBusqueda->fieldIndex(QStringLiteral("ARQC_ID"))));

    // A case picks its radio button through a member pointer, says whether the text may match
    // anywhere, and gives the text and the numbers expected.
    struct Caso
    {
        const char *nombre;
        QRadioButton *Tfbuscarqueo::*por;
        bool cualquiera;
        const char *texto;
        QStringList numeros;
    };
    // "From on" keeps values that sort at or after the text. So "000011" keeps 000011 but not
    // 000010, and "n", taken as "N", drops "MAÑANA" but keeps "tarde 50%". "Anywhere" finds the
    // text inside the value, so "01" matches both numbers, while "%", "_" and "'" match only
    // themselves.
    const std::vector<Caso> casos = {
        {"number from on", &Tfbuscarqueo::RNumero, false, "000011", {"000011"}},
        {"number anywhere", &Tfbuscarqueo::RNumero, true, "01", {"000011", "000010"}},
        {"observation from on, upper case", &Tfbuscarqueo::RConcepto, false, "n", {"000011"}},
        {"observation anywhere, as typed", &Tfbuscarqueo::RConcepto, true, "50%", {"000011"}},
        {"a wildcard is a character", &Tfbuscarqueo::RConcepto, true, "_", {}},
        {"date anywhere", &Tfbuscarqueo::RFecha, true, "06/12", {"000011"}},
        {"date from on", &Tfbuscarqueo::RFecha, false, "2026/06/11", {"000011"}},
        {"a quote is a character", &Tfbuscarqueo::RConcepto, true, "'", {}},
    };
    // The window is reused across cases, but each case sets the radio button, the box and the
    // text, so no case leans on the one before.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        (w.get()->*c.por)->setChecked(true);
        w->CkCualquier->setChecked(c.cualquiera);
        w->EBuscar->setText(QString::fromUtf8(c.texto));
        // Return in the search box runs the search again with the new inputs.
        tecla(w->EBuscar, Qt::Key_Return);
        EXPECT_EQ(listados(*w), c.numeros);
    }

    // Puts prefix AR in branch 3 and adds a June count on it. With fdm->sucursal at 3, only that
    // count is listed.
    sql(QStringLiteral("UPDATE PREFIJOS SET SUCU_ID = 3 WHERE TIDO_COD = 67 AND PREF_PRE = 'AR'"));
    arqueo(5, "AR", "000002", "2026-06-15", "SUCURSAL");
    fdm->sucursal = 3;
    w->EBuscar->clear();
    w->compone_query();
    EXPECT_EQ(listados(*w), QStringList{"000002"}) << "the branch's prefix alone";
    // Back to no branch, so the rest of the test sees every prefix.
    fdm->sucursal = 0;

    // The grid's filter row narrows the rows read, column by column, and goes with its box.
    w->EBuscar->clear();
    w->compone_query();
    // Three June counts have lines: 000010, 000011 and AR 000002.
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 3);
    // Shown so that isVisible can report the filter panel's state.
    w->show();
    w->CkFiltros->setChecked(true);
    EXPECT_TRUE(w->PFiltros->isVisible());
    // Only 000011's observation contains "tarde", leaving one row in the grid's model.
    w->filtros[5]->setText(QStringLiteral("tarde")); // "Observación"
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    // Unchecking the box hides the panel, and the grid shows all three rows again.
    w->CkFiltros->setChecked(false);
    EXPECT_FALSE(w->PFiltros->isVisible());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 3);
}

// F3: a count annulled with the reason typed, in one unit; an annulled one deleted for good by an
// administrator; nothing for anyone else; No leaves the count and its audit as they were.
TEST_F(TfbuscarqueoTest, AnnulAndDeleteWithTheirReason)
{
    struct Caso
    {
        const char *nombre;
        const char *anulado;
        bool administrador;
        QMessageBox::StandardButton respuesta;
        const char *pregunta; // none: nothing is asked
        const char *queda;    // ARQC_ANULADO afterwards, "" when deleted
        const char *auditoria;
    };
    const std::vector<Caso> casos = {
        {"annul", "N", false, QMessageBox::Yes, "Esta seguro de anular el arqueo 0000%1?", "S",
         "I:- A:CONTEO ERRADO"},
        {"annul answered no", "N", false, QMessageBox::No, "Esta seguro de anular el arqueo 0000%1?", "N",
         "I:-"},
        {"annulled, not an administrator", "S", false, QMessageBox::NoButton, nullptr, "S", "I:-"},
        {"annulled, administrator", "S", true, QMessageBox::Yes,
         "Esta seguro de eliminar completamente el arqueo 0000%1?", "", "I:- D:CONTEO ERRADO"},
    };
    // Ids run 21 to 24, a fresh count per case. Id 21 gives numero "000021", so the question reads
    // "arqueo 0000000021": the prefix 0000 followed by the number.
    qint64 id = 20;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ++id;
        const QString numero = QStringLiteral("0000%1").arg(id);
        arqueo(id, "0000", numero.toLatin1().constData(), "2026-06-15", "X", 1, c.anulado);
        cajero({133});
        fprincipal->administrador = c.administrador;
        auto w = buscar();
        w->show();
        elija(*w, numero);
        tecla(w->DBGrid1, Qt::Key_F3);
        ASSERT_TRUE(w->PRazon->isVisible()) << "the demo asks why";
        w->ERazon->setText(QStringLiteral("CONTEO ERRADO"));
        // An answer is queued only where a question is expected.
        if (c.pregunta)
            ui::Messages::answerButton(c.respuesta);
        // F5 in the reason box confirms, and afterwards the panel is hidden whatever the outcome.
        tecla(w->ERazon, Qt::Key_F5);
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  c.pregunta ? QStringList{QString::fromLatin1(c.pregunta).arg(numero)} : QStringList());
        EXPECT_FALSE(w->PRazon->isVisible());
        // A deleted count leaves no row, so valor gives a null value whose text is empty, which
        // matches queda "".
        EXPECT_EQ(valor(QStringLiteral("SELECT ARQC_ANULADO FROM ARQUEO_CAJA WHERE ARQC_ID = %1").arg(id))
                      .toString(),
                  QString::fromLatin1(c.queda));
        // Each expectation starts with the I:- entry the count had before F3. Answering No and the
        // refused case add nothing to it.
        EXPECT_EQ(auditoria(id), QString::fromLatin1(c.auditoria));
        // Drops this case's grants, so the next case starts without them.
        sql(QStringLiteral("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO'"));
    }
}

// F3 without the right to annul closes the search; F5 with no reason typed annuls nothing.
TEST_F(TfbuscarqueoTest, WhatF3AndF5Refuse)
{
    arqueo(30, "0000", "000030", "2026-06-15", "X");
    // No options granted: F3 shows the access message and closes the whole search window.
    cajero({});
    auto w = buscar();
    w->show();
    elija(*w, QStringLiteral("000030"));
    tecla(w->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->PRazon->isVisible());

    cajero({133});
    // Replacing w destroys the closed window before a fresh search opens with option 133 granted.
    w = buscar();
    w->show();
    elija(*w, QStringLiteral("000030"));
    tecla(w->DBGrid1, Qt::Key_F3);
    ASSERT_TRUE(w->PRazon->isVisible());
    // Blanks alone count as no reason: the panel closes, the count stays N and its audit stays
    // I:-.
    w->ERazon->setText(QStringLiteral("   "));
    tecla(w->ERazon, Qt::Key_F5);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el "
                                         "documento. Intentelo de nuevo.")});
    EXPECT_FALSE(w->PRazon->isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT ARQC_ANULADO FROM ARQUEO_CAJA WHERE ARQC_ID = 30")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(auditoria(30), QStringLiteral("I:-"));
}

// Enter on a row opens the count read-only with its totals and who registered it; Esc closes it without
// printing, F2 prints it and closes; a count that is gone is told and no window stays.
TEST_F(TfbuscarqueoTest, TheConsultationShowsPrintsAndCloses)
{
    arqueo(40, "0000", "000040", "2026-06-15", "TARDE", 3); // $150.000 counted
    sql(QStringLiteral(
        "UPDATE ARQUEO_CAJA SET ARQC_SALDO = 160000, ARQC_CONSPEND = 5000 WHERE ARQC_ID = 40"));
    auto w = buscar();
    w->show();
    // Selects 000040 and sends the key. It returns the consultation only when exactly one document
    // window is open, else nullptr, so a key that opens none or opens two fails the ASSERT.
    const auto consulte = [&](int key) -> Tfconsarqueo * {
        elija(*w, QStringLiteral("000040"));
        tecla(w->DBGrid1, key);
        if (fprincipal->ventanas_documento() != 1)
            return nullptr;
        return qobject_cast<Tfconsarqueo *>(fprincipal->mdiArea()->subWindowList().constFirst()->widget());
    };

    Tfconsarqueo *c = consulte(Qt::Key_Return);
    ASSERT_NE(c, nullptr);
    // The count's id reaches the consultation through fdmcja->id_arqueo.
    EXPECT_EQ(fdmcja->id_arqueo, QStringLiteral("40"));
    EXPECT_EQ(c->ENumero->text(), QStringLiteral("0000 000040"));
    EXPECT_EQ(c->LNombreCaja->text(),
              valor(QStringLiteral("SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = 1")).toString());
    // With 150,000 counted, 5,000 pending and a balance of 160,000, the expected texts match these
    // sums: 150,000 + 5,000 = 155,000; 160,000 − 150,000 = 10,000; and 160,000 − 155,000 = 5,000.
    EXPECT_EQ(
        QStringList({c->LContado->text(), c->LTotal->text(), c->LDifInicial->text(), c->LDifNeta->text()}),
        QStringList({"150,000.00", "155,000.00", "10,000.00", "5,000.00"}));
    const QString quien =
        valor(QStringLiteral("SELECT AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 67 AND AUDI_IDDOC = 40"))
            .toString()
            .trimmed();
    // The label must end with a dash and the user recorded in the count's audit entry.
    EXPECT_TRUE(c->LRegistro->text().startsWith(QStringLiteral("Registro: ")) &&
                c->LRegistro->text().endsWith(QLatin1Char('-') + quien))
        << c->LRegistro->text().toStdString();
    // Esc closes the window, and processEvents lets the close finish before windows are counted.
    // Nothing has been printed.
    tecla(c->DBGrid1, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(fprincipal->ventanas_documento(), 0);
    EXPECT_TRUE(impresos.empty());

    // F4 opens the same consultation as Enter.
    c = consulte(Qt::Key_F4);
    ASSERT_NE(c, nullptr);
    imprimaAlGrabar();
    // F2 prints once, and the printed text holds the number, then the window closes.
    tecla(c->DBGrid1, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(fprincipal->ventanas_documento(), 0);
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_TRUE(textoImpreso(impresos[0]).contains(QStringLiteral("000040")));

    // An id with no count: the constructor reports it and abierta returns false.
    fdmcja->id_arqueo = QStringLiteral("999");
    Tfconsarqueo ida;
    EXPECT_FALSE(ida.abierta());
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral("No se encontró el arqueo de caja.")});
}

} // namespace
