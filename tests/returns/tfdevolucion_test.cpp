/*
 * Tests the return window's header and its ties to the rest of the program. The header side covers
 * a new return's defaults, numbers and prefixes, customers, salespersons, branch filters, dates,
 * the order of header checks and leaving with unsaved lines. The ties cover values handed over on
 * activation, switching prices with and without VAT, currency, freight and the keys that open
 * other windows. ReturnHeader adds codigos to read a dataset column, and ReturnRules adds tecla to
 * send key presses. Where another window would open, a test registers a hook with
 * core::registrar_ventana. The hook records the call or reads what the return left in shared
 * objects such as fdmfact, fdmter, fdm and fdmArt.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "accounting/tfdmfact.h"
#include "articles/tfdmart.h"
#include "parties/tfdmter.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/modal.h"
#include "pos/pos_commands.h"
#include "pos/tfclave.h"
#include "return_fixture.h"

using namespace kelvaro;
using ui::Messages;

namespace {

class ReturnHeader : public test::ReturnFixture
{
protected:
    // Reads the named column of every record of ds as text, in record order, so a filtered list
    // can be compared whole.
    static QStringList codigos(data::Dataset *ds, const char *campo)
    {
        QStringList c;
        for (int r = 0; r < ds->recordCount(); ++r)
            c << ds->value(r, ds->fieldIndex(QLatin1String(campo))).toString();
        return c;
    }
};

TEST_F(ReturnHeader, ANewReturnTakesItsDefaults)
{
    // With the fixture's data, opening raises no message, and the header fields below are filled
    // before any input.
    Tfdevolucion *w = abrir();
    EXPECT_EQ(mensajes(), QStringList());
    EXPECT_EQ(w->texto(QStringLiteral("PREF_PRE")), QStringLiteral("DV"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000001"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_IVAINC")), QStringLiteral("S"));
    EXPECT_EQ(w->valor(QStringLiteral("DEVT_FECHA")).toDate(), hoy());
    EXPECT_EQ(w->valor(QStringLiteral("PTVT_ID")).toInt(), 1);
    EXPECT_EQ(w->texto(QStringLiteral("BODE_COD")), QStringLiteral("01"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_APLICA")), QStringLiteral("S"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_CONFIRMACXC")), QStringLiteral("S"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_AFINV")), QStringLiteral("S"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_USUARIO")), QStringLiteral("ADMIN"));
    EXPECT_EQ(w->ENumero->text(), QStringLiteral("000001"));
    // One prefix: nothing to choose.
    EXPECT_FALSE(w->CPrefijo->isEnabled());
    // Nothing of it is in the database while it is being entered.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS")).toInt(), 0);
}

// The grid's pop-up menu, and its export named after the return.
TEST_F(ReturnHeader, TheGridsMenuCutsPastesAndSavesUnderTheReturnsName)
{
    Tfdevolucion *w = abrir();
    QStringList captions;
    // Separators are skipped, so only the six captions, accelerators included, are compared in
    // order.
    for (QAction *a : w->MenuLineas->PopupMenu1->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Cor&tar", "&Copiar", "&Pegar", "&Borrar", "Se&lecccionar todo",
                                     "&Guardar selección"}));
    // 45 is padded to 000045 and joined to the prefix, so the export is proposed as
    // devolucionDV000045.
    w->asigne(QStringLiteral("DEVT_NUMERO"), QStringLiteral("45"));
    w->MenuLineas->ppmSaveSelectionClick();
    const QStringList elegido = w->MenuLineas->SaveDialog1->selectedFiles();
    ASSERT_EQ(elegido.size(), 1);
    EXPECT_TRUE(elegido[0].endsWith(QStringLiteral("/devolucionDV000045"))) << elegido[0].toStdString();
}

// With the setting on, the first activation asks the user's own password: refused, the window closes.
TEST_F(ReturnHeader, TheUsersPasswordOpensTheWindowWhenTheSettingAsksForIt)
{
    setting("FACTURACION", "DEVOLUCIONES", "PREGUNTAR CLAVE DE USUARIO AL ENTRAR A REGISTRAR DEVOLUCIONES",
            QStringLiteral("SI"));
    till::registrar_claves();
    // The same steps run twice, once accepting and once rejecting the password dialog.
    for (const int respuesta : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(respuesta);
        Tfdevolucion *w = abrir();
        w->show();
        // Modal::answer supplies the reply to the modal dialog. The callback checks that the
        // dialog is a Tfclave asking for the user's password and not the returns key.
        ui::Modal::answer([respuesta](QDialog *d) {
            auto *p = qobject_cast<Tfclave *>(d);
            EXPECT_NE(p, nullptr);
            EXPECT_FALSE(p && p->clave_devoluciones) << "the returns key was asked, not the user's password";
            return respuesta;
        });
        // Events are processed after each activation, so whatever the activation queued has run
        // before visibility is checked.
        w->FormActivate();
        QCoreApplication::processEvents();
        // Asked once: a later activation goes straight on.
        w->FormActivate();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->isVisible(), respuesta == QDialog::Accepted);
        EXPECT_EQ(mensajes(), QStringList());
    }
}

TEST_F(ReturnHeader, WithoutAPrefixOfReturnsTheWindowSaysSoAndStays)
{
    // With the PREFIJOS rows set inactive, the window opens, shows the message and leaves PREF_PRE
    // empty.
    sql(QStringLiteral("UPDATE PREFIJOS SET PREF_ACTIVO = 'N' WHERE TIDO_COD = 33"));
    Tfdevolucion *w = abrir();
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Debe crear antes un prefijo válido para el documento.")});
    EXPECT_TRUE(w->texto(QStringLiteral("PREF_PRE")).isEmpty());
}

// A return an earlier run left with id 0 is annulled under an id of its own, or taken up again.
TEST_F(ReturnHeader, AReturnLeftWithIdZeroIsAnnulledOrTakenUp)
{
    // dejada seeds a header with DEVT_ID 0 and number 000009, plus one detail and one serial, both
    // item 4 under id 0.
    auto dejada = [this] {
        sql(QStringLiteral(
            "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, TERC_NIT, DEVT_FECHA, "
            "BODE_COD) VALUES (0, 'DV', '000009', '900555123', '2026-06-14', '01')"));
        sql(QStringLiteral("INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, "
                           "DVDE_CANT) VALUES (0, 4, '01', '10001', 2)"));
        sql(QStringLiteral("INSERT INTO SERIALES_DOCUMENTO (TIDO_COD, SEDO_IDDOC, SEDO_ITEM, SEDO_SERIAL, "
                           "SEDO_ARTICULO, SEDO_BOD) VALUES (33, 0, 4, 'SN-1', '10001', '01')"));
    };
    const QString pregunta =
        QStringLiteral("Se encontró una devolución previa que no está correctamente registrada. "
                       "Desea Eliminarla o Recuperarla?");
    dejada();
    // Abort leads to annulment: the left return gets a new id, is marked annulled and has its
    // detail and serial moved with it. The window starts a clean return numbered 000001.
    Messages::answerButton(QMessageBox::Abort);
    Tfdevolucion *w = abrir();
    EXPECT_EQ(mensajes(), QStringList{pregunta});
    const qint64 id =
        valor(QStringLiteral("SELECT DEVT_ID FROM DEVOLUCIONES_VENTAS WHERE DEVT_NUMERO = '000009'"))
            .toLongLong();
    EXPECT_GT(id, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT DEVT_ANULADO FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"),
                    {{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("S"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = :id"),
                    {{QStringLiteral("id"), id}})
                  .toInt(),
              1);
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT COUNT(*) FROM SERIALES_DOCUMENTO WHERE TIDO_COD = 33 AND SEDO_IDDOC = :id"),
                    {{QStringLiteral("id"), id}})
                  .toInt(),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 0")).toInt(), 0);
    EXPECT_EQ(w->CDetalle->recordCount(), 0);
    EXPECT_TRUE(w->texto(QStringLiteral("TERC_NIT")).isEmpty());
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000001"));

    // Taken up again: its header and lines are the window's, and a new line follows the highest item.
    sql(QStringLiteral("DELETE FROM SERIALES_DOCUMENTO"));
    // Headers and serials are deleted before seeding again, so the second run finds only the new
    // id-0 return.
    sql(QStringLiteral("DELETE FROM DEVOLUCIONES_VENTAS"));
    dejada();
    // Retry takes the return up: its customer, its line and its serial load into the window.
    Messages::answerButton(QMessageBox::Retry);
    w = abrir();
    EXPECT_EQ(mensajes(), QStringList{pregunta});
    EXPECT_EQ(w->texto(QStringLiteral("TERC_NIT")), QStringLiteral("900555123"));
    EXPECT_EQ(w->CDetalle->recordCount(), 1);
    EXPECT_EQ(w->CSerialdoc->recordCount(), 1);
    // The left line is item 4, so a new line gets 5, and the id-0 header stays in the database
    // while the return is being entered.
    w->nueva_linea();
    EXPECT_EQ(de(w, "DVDE_ITEM"), QStringLiteral("5"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 0")).toInt(), 1);
}

TEST_F(ReturnHeader, TheNumberIsPaddedAndATakenOneOffersTheStoredReturn)
{
    QString consultada;
    // The hook for Tfconsdevolucion takes the id the return left in fdmfact->id_devolucion and
    // clears that field with std::exchange.
    core::registrar_ventana(QStringLiteral("Tfconsdevolucion"), [&](QWidget *) {
        consultada = std::exchange(fdmfact->id_devolucion, QString());
    });
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO) VALUES (77, 'DV', '000046')"));
    Tfdevolucion *w = abrir();
    w->asigne(QStringLiteral("DEVT_NUMERO"), QStringLiteral("45"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000045"));
    EXPECT_EQ(mensajes(), QStringList());

    const QString pregunta = QStringLiteral("Documento 000046 previamente registrado. Consultar?");
    // 000046 is stored under id 77. Yes hands that id to the hook and resets the number to 000001,
    // while No below just empties the number.
    Messages::answerButton(QMessageBox::Yes);
    w->asigne(QStringLiteral("DEVT_NUMERO"), QStringLiteral("000046"));
    EXPECT_EQ(mensajes(), QStringList{pregunta});
    EXPECT_EQ(consultada, QStringLiteral("77"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000001"));

    Messages::answerButton(QMessageBox::No);
    w->asigne(QStringLiteral("DEVT_NUMERO"), QStringLiteral("000046"));
    EXPECT_EQ(mensajes(), QStringList{pregunta});
    EXPECT_TRUE(w->texto(QStringLiteral("DEVT_NUMERO")).isEmpty());

    // The prefix's own number, taken meanwhile by another till, moves on to the next free one.
    sql(QStringLiteral(
        "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO) VALUES (78, 'DV', '000001')"));
    // With 000001 already stored under id 78, a new window moves on to 000002.
    w = abrir();
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NUMERO")), QStringLiteral("000002"));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnHeader, TheCustomerBringsItsWithholdingsBranchAndSalespersonAndTakesTheLinesAway)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NOMTERC")), QStringLiteral("TIENDA LA ESQUINA S.A.S."));
    // The title joins the prefix and the customer's name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DV TIENDA LA ESQUINA S.A.S."));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_RTFTEPORC")), m("2.5"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_RTIVAPORC")), m("15"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_RTICAPORC")), m("9.66"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_SUCURSAL")), QStringLiteral("01"));
    EXPECT_EQ(w->valor(QStringLiteral("VEND_COD")).toInt(), 2);
    EXPECT_EQ(w->lista_cliente, 1);
    EXPECT_FALSE(w->CSucursal->isEnabled());

    linea(w, QStringLiteral("10001"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    linea(w, QStringLiteral("10002"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    ASSERT_EQ(w->CDetalle->recordCount(), 2);
    // The invoice is written straight into the dataset, so the customer change below can be seen
    // to clear it along with both lines and the total.
    w->CFactura->setValue(QStringLiteral("DEVT_FACTURA"), QStringLiteral("FV00000500"));
    cliente(w, QStringLiteral("79555123"));
    EXPECT_EQ(w->CDetalle->recordCount(), 0);
    EXPECT_TRUE(w->texto(QStringLiteral("DEVT_FACTURA")).isEmpty());
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), Money());
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NOMTERC")), QStringLiteral("PEREZ GOMEZ JUAN CARLOS"));
    EXPECT_EQ(mensajes(), QStringList());

    // A NIT that is no customer is refused; a blocked customer stops after its message.
    cliente(w, QStringLiteral("123"));
    // An unknown NIT raises a message and leaves TERC_NIT empty.
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Cliente no encontrado.")});
    EXPECT_TRUE(w->texto(QStringLiteral("TERC_NIT")).isEmpty());
    // An inactive customer raises one message, and its name becomes Tfdmter::inactivo while its
    // branch stays empty.
    sql(QStringLiteral("UPDATE CLIENTES SET CLIE_ESTADO = 'I' WHERE TERC_NIT = '900555123'"));
    cliente(w, QStringLiteral("900555123"));
    EXPECT_EQ(mensajes().size(), 1);
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_NOMTERC")), QLatin1String(Tfdmter::inactivo));
    EXPECT_TRUE(w->texto(QStringLiteral("DEVT_SUCURSAL")).isEmpty());
}

TEST_F(ReturnHeader, AnInactiveSalespersonIsEmptied)
{
    Tfdevolucion *w = abrir();
    // Salesperson 3 is refused as inactive or absent and the field is emptied.
    w->asigne(QStringLiteral("VEND_COD"), 3);
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El vendedor 3 está inactivo o no existe.")});
    EXPECT_TRUE(w->texto(QStringLiteral("VEND_COD")).isEmpty());
}

TEST_F(ReturnHeader, AUserOfABranchSeesWhatBelongsToItsBranchOrToNone)
{
    // Branches 3 and 5 each get a point, a prefix and a warehouse, and an inactive warehouse 06
    // gets branch 0. D3 also gets an interface of its own.
    sql(QStringLiteral(
        "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID, BODE_COD, PREF_PRE) "
        "VALUES (7, 'PUNTO SUCURSAL 3', 'S', 3, '03', 'FV')"));
    sql(QStringLiteral(
        "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, PTVT_ACTIVO, SUCU_ID, BODE_COD, PREF_PRE) "
        "VALUES (8, 'PUNTO SUCURSAL 5', 'S', 5, '05', 'FV')"));
    sql(QStringLiteral(
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, SUCU_ID) VALUES (33, 'D3', '1', 3)"));
    sql(QStringLiteral(
        "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, SUCU_ID) VALUES (33, 'D5', '1', 5)"));
    sql(QStringLiteral(
        "INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, SUCU_ID) VALUES ('03', 'TRES', 'S', 3)"));
    sql(QStringLiteral(
        "INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, SUCU_ID) VALUES ('05', 'CINCO', 'S', 5)"));
    sql(QStringLiteral(
        "INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, SUCU_ID) VALUES ('06', 'CERRADA', 'N', 0)"));
    sql(QStringLiteral(
        "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, PRCO_PREF, "
        "INVE_REVISAR) VALUES (91, 'DEVOLUCIONES 3', 33, 'D3', 'FV', 'FV', 'N')"));
    // With the user in branch 3, the lists keep D3 and DV, points 1 and 7, and warehouses 01 to
    // 03, leaving out branch 5's rows and the inactive 06.
    fdm->sucursal = 3;
    Tfdevolucion *w = abrir();
    EXPECT_EQ(codigos(w->CPrefijos, "PREF_PRE"), (QStringList{QStringLiteral("D3"), QStringLiteral("DV")}));
    EXPECT_EQ(codigos(w->CPtosventa, "PTVT_ID"), (QStringList{QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(codigos(w->CBodegas, "BODE_COD"),
              (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    // With two prefixes to choose from, the prefix box is enabled.
    EXPECT_TRUE(w->CPrefijo->isEnabled());
    EXPECT_EQ(mensajes(), QStringList());

    // Points filtered to the prefix fall back to the branch's when the prefix has none.
    setting("FACTURACION", "DOCUMENTOS", "FILTRAR PUNTOS DE VENTA SEGUN EL PREFIJO", QStringLiteral("SI"));
    // Point 7 now carries D3, so choosing D3 leaves only point 7 and brings its warehouse 03;
    // choosing DV again shows points 1 and 7.
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PREF_PRE = 'D3' WHERE PTVT_ID = 7"));
    w = abrir();
    w->asigne(QStringLiteral("PREF_PRE"), QStringLiteral("D3"));
    EXPECT_EQ(codigos(w->CPtosventa, "PTVT_ID"), QStringList{QStringLiteral("7")});
    EXPECT_EQ(w->valor(QStringLiteral("PTVT_ID")).toInt(), 7);
    EXPECT_EQ(w->texto(QStringLiteral("BODE_COD")), QStringLiteral("03"));
    w->asigne(QStringLiteral("PREF_PRE"), QStringLiteral("DV"));
    EXPECT_EQ(codigos(w->CPtosventa, "PTVT_ID"), (QStringList{QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnHeader, ThePrefixWithoutPostingInterfaceIsOnlyWarned)
{
    // Without interface rows the window still opens, with one warning. Only the warning's start
    // and end are compared, since its middle names the document type.
    sql(QStringLiteral("DELETE FROM INTERFAZ_VENTAS WHERE TIDO_COD = 33"));
    abrir();
    const QStringList m = mensajes();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se han definido interfaces para el tipo ")))
        << m[0].toStdString();
    EXPECT_TRUE(m[0].endsWith(QStringLiteral(" con prefijo DV. No podrá grabar hasta no definirla.")));
}

TEST_F(ReturnHeader, TheDateStaysAfterThePointsCloseAndTheInvoice)
{
    // Point 1 is closed up to 2026-06-12 and the invoice is dated 2026-06-14.
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_FECCIE = '2026-06-12' WHERE PTVT_ID = 1"));
    factura(500, {{"10001", "10001", "2", "0", "4450"}});
    sql(QStringLiteral("UPDATE FACTURAS SET FACT_FECHA = '2026-06-14' WHERE FACT_ID = 500"));
    Tfdevolucion *w = abrir();
    w->asigne(QStringLiteral("DEVT_FECHA"), QDate(2026, 6, 11));
    // A date before the close is replaced by the closing date itself.
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("El punto de venta esta cerrado a 2026/06/12")});
    EXPECT_EQ(w->valor(QStringLiteral("DEVT_FECHA")).toDate(), QDate(2026, 6, 12));
    conFactura(w, 500);
    // Once the invoice is given, a date before it is replaced by the invoice's date, 2026-06-14.
    w->asigne(QStringLiteral("DEVT_FECHA"), QDate(2026, 6, 13));
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("La factura no puede ser posterior a la devolución, revise la "
                                         "fecha de la devolución.")});
    EXPECT_EQ(w->valor(QStringLiteral("DEVT_FECHA")).toDate(), QDate(2026, 6, 14));
}

TEST_F(ReturnHeader, TheHeaderChecksRunInOrderAndTheFirstFailingOneRefusesThePost)
{
    Tfdevolucion *w = abrir();
    struct Paso
    {
        const char *campo;
        QVariant valor; // what makes the check pass
        const char *mensaje;
    };
    // Listed in the order the post checks them. All six are emptied first; each pass expects the
    // message of the first field still empty and then fills it, so a different order would show up
    // as a different message.
    const Paso pasos[] = {
        {"PREF_PRE", QStringLiteral("DV"), "Debe indicar el prefijo del documento."},
        {"DEVT_NUMERO", QStringLiteral("000001"), "Debe indicar el número del documento."},
        {"TERC_NIT", QStringLiteral("79555123"), "Debe indicar el Cliente."},
        {"VEND_COD", 1, "Debe indicar el vendedor."},
        {"DEVT_FECHA", hoy(), "Debe indicar la fecha del documento."},
        {"PTVT_ID", 1, "Debe indicar el punto de venta."},
    };
    for (const Paso &p : pasos)
        w->CFactura->setValue(QLatin1String(p.campo), QVariant());
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.campo);
        EXPECT_FALSE(w->poste_encabezado());
        EXPECT_EQ(mensajes(), QStringList{QString::fromUtf8(p.mensaje)});
        // encabezado_posteado stays false on every refusal.
        EXPECT_FALSE(w->encabezado_posteado);
        w->CFactura->setValue(QLatin1String(p.campo), p.valor);
    }
    // The demo asks for the returned document.
    EXPECT_FALSE(w->poste_encabezado());
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral(
                              "Debe indicar el número completo de la factura/remisión de venta.")});
    // Giving invoice 500 lets the post succeed and sets encabezado_posteado.
    conFactura(w, 500);
    EXPECT_TRUE(w->poste_encabezado());
    EXPECT_TRUE(w->encabezado_posteado);
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnHeader, LeavingAskswhenLinesWouldBeLost)
{
    sinFactura();
    // Without lines the window just closes.
    Tfdevolucion *w = abrir();
    w->show();
    // salir on a window without lines closes it without asking.
    w->salir();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(mensajes(), QStringList());

    w = abrir();
    w->show();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10001"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    linea(w, QStringLiteral("10002"), QStringLiteral("1"));
    ASSERT_TRUE(w->poste_linea());
    // Closing with two lines asks first; No keeps everything.
    Messages::answerButton(QMessageBox::No);
    // close() and salir each ask their own question, and answering No to either keeps the window
    // open with both lines.
    w->close();
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("Perderá los items previamente digitados, Continuar?")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CDetalle->recordCount(), 2);
    // "Esc:Salir" asks its own question; No keeps the lines, Yes drops them and closes without another.
    Messages::answerButton(QMessageBox::No);
    w->salir();
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")});
    EXPECT_EQ(w->CDetalle->recordCount(), 2);
    // Yes to salir closes at once with no second question from the close, and nothing has been
    // stored.
    Messages::answerButton(QMessageBox::Yes);
    w->salir();
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS")).toInt(), 0);
}

TEST_F(ReturnHeader, HandOverFieldsAreTakenOnActivationAndCleared)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    // Values left in fdmter are taken on activation and then cleared, so each is used once.
    fdmter->nit_seleccionado = QStringLiteral("79555123");
    fdmter->vehiculo_sel = QStringLiteral("ABC123");
    w->FormActivate();
    EXPECT_EQ(w->texto(QStringLiteral("TERC_NIT")), QStringLiteral("79555123"));
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_VEHICULO")), QStringLiteral("ABC123"));
    EXPECT_TRUE(fdmter->nit_seleccionado.isEmpty());
    EXPECT_TRUE(fdmter->vehiculo_sel.isEmpty());

    // Several articles chosen at once become one line each with quantity 1.
    sql(QStringLiteral("INSERT INTO CONSOLIDE_ARTICULOS (CONA_ID, ARTI_COD) VALUES (31, '10001')"));
    sql(QStringLiteral("INSERT INTO CONSOLIDE_ARTICULOS (CONA_ID, ARTI_COD) VALUES (31, '10002')"));
    // The id handed in fdmArt->id_consolidado is used once and cleared. Its rows become lines in
    // the order they were inserted.
    fdmArt->id_consolidado = QStringLiteral("31");
    w->FormActivate();
    EXPECT_TRUE(fdmArt->id_consolidado.isEmpty());
    ASSERT_EQ(w->CDetalle->recordCount(), 2);
    EXPECT_EQ(en(w, 0, "ARTI_COD").toString(), QStringLiteral("10001"));
    EXPECT_EQ(en(w, 1, "ARTI_COD").toString(), QStringLiteral("10002"));
    EXPECT_EQ(Money::fromVariant(en(w, 1, "DVDE_CANT")), m("1"));
    EXPECT_EQ(mensajes(), QStringList());

    // An article chosen in the article search goes into a new line while the grid holds the focus.
    fdm->articulo_sel = QStringLiteral("10003");
    // Without grilla_activa the chosen article waits in fdm->articulo_sel. Once the grid is
    // active, the next activation puts it in a new line and clears the field.
    w->FormActivate();
    EXPECT_EQ(fdm->articulo_sel, QStringLiteral("10003")) << "the grid was not active";
    w->grilla_activa = true;
    w->FormActivate();
    EXPECT_TRUE(fdm->articulo_sel.isEmpty());
    EXPECT_EQ(de(w, "ARTI_COD"), QStringLiteral("10003"));

    // An invoice handed over is written as typed.
    factura(500, {{"10001", "10001", "2", "0", "4450"}});
    // The invoice id handed in fdmfact->id_impr_factura becomes the typed number FV00000500 and
    // marks the window as opened for that invoice.
    fdmfact->id_impr_factura = QStringLiteral("500");
    w->FormActivate();
    EXPECT_TRUE(fdmfact->id_impr_factura.isEmpty());
    EXPECT_TRUE(w->abierta_para_factura);
    EXPECT_EQ(w->texto(QStringLiteral("DEVT_FACTURA")), QStringLiteral("FV00000500"));
}

} // namespace

namespace {

class ReturnRules : public test::ReturnFixture
{
protected:
    // sendEvent delivers the key press straight to the widget and returns after it is handled, so
    // checks can follow at once.
    static void tecla(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
    }
};

// Taxes excluded and back: every line is computed again.
TEST_F(ReturnRules, ChangingWhetherPricesIncludeTaxesComputesEveryLineAgain)
{
    sinFactura();
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("79555123"));
    linea(w, QStringLiteral("10069"), QStringLiteral("1")); // 6,650 with 19 %
    ASSERT_TRUE(w->poste_linea());
    linea(w, QStringLiteral("10001"), QStringLiteral("2")); // 4,450 with 5 %
    ASSERT_TRUE(w->poste_linea());
    // 6,650 + 2 x 4,450 = 15,550 with VAT included.
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), m("15550"));
    w->asigne(QStringLiteral("DEVT_IVAINC"), QStringLiteral("N"));
    EXPECT_EQ(Money::fromVariant(en(w, 0, "DVDE_IVAMONTO")), m("1263.5"));
    EXPECT_EQ(Money::fromVariant(en(w, 1, "DVDE_TOTAL")), m("9345"));
    w->asigne(QStringLiteral("DEVT_IVAINC"), QStringLiteral("S"));
    EXPECT_EQ(Money::fromVariant(en(w, 1, "DVDE_TOTAL")), m("8900"));
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnRules, ForeignCurrencyTakesTheDaysRateAndTotalsInCents)
{
    // With the exchange-rate setting on, a new return takes currency 2 and the seeded rate of
    // 4,000, shows the currency box and sets documentDigit to -2 for totals in cents.
    setting("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA", QStringLiteral("SI"));
    sql(QStringLiteral("INSERT INTO TASA_CAMBIO_MONEDA (TACA_ID, TACA_FECHA, TIMO_COD, TACA_VALOR) "
                       "VALUES (900, '2026-06-15', 2, 4000)"));
    Tfdevolucion *w = abrir();
    EXPECT_EQ(w->valor(QStringLiteral("DEVT_MONEDA")).toInt(), 2);
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TRM")), m("4000"));
    EXPECT_EQ(w->ajustes.calc.documentDigit, -2);
    EXPECT_FALSE(w->CMoneda->isHidden());
    EXPECT_EQ(mensajes(), QStringList());
}

TEST_F(ReturnRules, BillingFreightTakesTheBranchsMonthlyValue)
{
    // CLSU_VALORMES on the customer's branch becomes the freight value once DEVT_FLETE is S. With
    // no lines the total stays zero.
    sql(QStringLiteral("UPDATE CLIENTE_SUCURSALES SET CLSU_VALORMES = 35000 WHERE TERC_NIT = '900555123'"));
    Tfdevolucion *w = abrir();
    cliente(w, QStringLiteral("900555123"));
    w->asigne(QStringLiteral("DEVT_FLETE"), QStringLiteral("S"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_VRFLETE")), m("35000"));
    EXPECT_EQ(w->importe(QStringLiteral("DEVT_TOTAL")), Money());
}

// The windows of other subsystems open through their hooks with what the return hands them; buttons
// of windows nobody has built stay hidden.
TEST_F(ReturnRules, KeysOpenOtherWindowsWithTheirHandOverFields)
{
    QStringList abiertas;
    // registre appends each opened class name in call order; the lambda keeps clase, a string
    // literal, by value.
    auto registre = [&](const char *clase) {
        core::registrar_ventana(QLatin1String(clase),
                                [&abiertas, clase](QWidget *) { abiertas << QLatin1String(clase); });
    };
    Tfdevolucion *w = abrir();
    w->show();
    // BCliente stays hidden until Tfbuscclie is registered and the window is activated again.
    EXPECT_TRUE(w->BCliente->isHidden());
    for (const char *c : {"Tfbuscclie", "TFBuscarti", "Tfartifact", "TFExistencias", "Tfdatosadicart"})
        registre(c);
    w->FormActivate();
    EXPECT_FALSE(w->BCliente->isHidden());

    factura(500, {{"10001", "10001", "3", "0", "4450"}});
    cliente(w, QStringLiteral("900555123"));
    conFactura(w, 500);
    linea(w, QStringLiteral("10001"));
    // The recorded order matches the keys: F6 opens Tfbuscclie with the NIT handed over, F9 opens
    // Tfartifact with the invoice id and type, F8 opens TFExistencias with article, date and
    // warehouse, and Shift+F6 opens Tfdatosadicart. None of them opens TFBuscarti.
    tecla(w->ENit, Qt::Key_F6);
    EXPECT_EQ(fdmter->nit_seleccionado, QStringLiteral("900555123"));
    // On a return that asks for the invoice, F9 offers the invoice's items.
    tecla(w->ENit, Qt::Key_F9);
    EXPECT_EQ(fdmfact->id_documento, QStringLiteral("500"));
    EXPECT_EQ(fdm->tipodoc_ref, QStringLiteral("31"));
    EXPECT_TRUE(fdm->desde_documento);
    tecla(w->ENit, Qt::Key_F8);
    EXPECT_EQ(fdm->articulo_existencias, QStringLiteral("10001"));
    EXPECT_EQ(fdm->fecha_existencias, hoy());
    EXPECT_EQ(fdmArt->bodega_consulta, QStringLiteral("01"));
    tecla(w->ENit, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(fdm->articulo_param, QStringLiteral("10001"));
    EXPECT_EQ(abiertas, (QStringList{"Tfbuscclie", "Tfartifact", "TFExistencias", "Tfdatosadicart"}));
    // A "?" in the customer box hands the rest to the search.
    w->asigne(QStringLiteral("TERC_NIT"), QStringLiteral("?ESQUINA"));
    EXPECT_EQ(fdmter->texto_busqueda, QStringLiteral("ESQUINA"));
    // The '?' search opens a fifth window through its hook.
    EXPECT_EQ(abiertas.size(), 5);
    EXPECT_EQ(mensajes(), QStringList());
}

} // namespace
