/*
 * Tests for the point-of-sale window Tffactpos05 and for the till rules it relies on: which setups
 * open it, how the sale settings are read, what a new or reopened ticket holds, when the window
 * may close, the register's cash alert, and what it takes on activation. Most tests are tables of
 * cases run in a loop under SCOPED_TRACE, each preparing the database or the fprincipal and fdm
 * globals before calling abrir(). The cashier's messages are drained with
 * ui::Messages::takeShownTexts and compared whole per case. Global flags a case changes
 * (programa_terminado, error_ocurrido) are put back at its end so the next case starts clean.
 */
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/status_line.h"
#include "parties/tfdmter.h"
#include "pos/sale_rules.h"
#include "pos/sale_settings.h"
#include "sale_fixture.h"

using namespace kelvaro;
using kelvaro::till::MomentoAlerta;

namespace {

class SaleWindow : public test::SaleFixture
{
protected:
    QString valorTexto(const QString &sql) { return valor(sql).toString().trimmed(); }
    // A default QCloseEvent starts out accepted, and sendEvent delivers it synchronously, so this
    // returns false only when the window's close handler ignores the event.
    static bool cerrar(QWidget *w)
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(w, &e);
        return e.isAccepted();
    }
};

// What opening the window checks, and what the cashier is told.
TEST_F(SaleWindow, OpeningChecks)
{
    // Expected text shared by three refusals: the authorised numbers used up, and an authorisation
    // on another branch than the user's.
    const QString sinAutorizacion = QStringLiteral("No hay una autorización vigente para el prefijo FV. "
                                                   "Revise el rango de fechas y de numeración de la misma.");
    // One opening scenario: preparar runs after otraBase, abre says whether abrir must return a
    // window, mensajes is the exact ordered list of texts shown, and revisar holds extra checks
    // run only when the window opened.
    struct Caso
    {
        const char *nombre;
        std::function<void()> preparar;
        bool abre;
        QStringList mensajes;
        std::function<void(Tffactpos05 *)> revisar;
    };
    const std::vector<Caso> casos = {
        {"the demo point opens on a new ticket of its prefix",
         [] {},
         true,
         {},
         [](Tffactpos05 *w) {
             // The demo point opens with prefix FV, and the ticket number shown is six digits
             // wide.
             EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FV"));
             EXPECT_EQ(w->LPrefijo->text(), QStringLiteral("FV"));
             EXPECT_EQ(w->LNumero->text(), QStringLiteral("000001"));
             EXPECT_TRUE(w->LContingencia->isHidden());
             EXPECT_TRUE(w->LBloqueoFE->isHidden());
             EXPECT_TRUE(w->LDiaSinIva->isHidden());
             // With no amount limit on the prefix, tope_ventas stays zero, while the register's
             // alert and block amounts come from the demo register.
             EXPECT_TRUE(w->tope_ventas.isZero());
             EXPECT_EQ(w->alerta_caja, Money::fromInt(3000000));
             EXPECT_EQ(w->bloqueo_caja, Money::fromInt(8000000));
             EXPECT_EQ(w->prefijo_recibo, QStringLiteral("RC"));
             EXPECT_EQ(w->LListaPrecios->text(), QStringLiteral("Lista: PRECIO GENERAL"));
             EXPECT_FALSE(w->Panel7->isHidden()) << "typed codes go through the quantity panel";
             EXPECT_TRUE(w->SpeedButton7->isEnabled());
             // The save button starts disabled because nothing has been received yet.
             EXPECT_FALSE(w->SBGrabar->isEnabled()) << "until the received amount covers the total";
         }},
        {"no print layout for the prefix",
         [] { fprincipal->prefijo = QStringLiteral("FX"); },
         false,
         {QStringLiteral("No se encontró el formato de impresión del prefijo FX")},
         nullptr},
        {"a point without a register still opens",
         [] { fprincipal->caja.clear(); },
         true,
         {QStringLiteral("Debe asociar una caja al punto de venta para poder ingresar.")},
         nullptr},
        {"no receipt prefix ends the program",
         [this] {
             // Without a receipt prefix the window does not open, and this is the only case whose
             // message also ends the program; the loop checks that through programa_terminado.
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_PREFRDC = NULL WHERE PREF_PRE = 'FV'"));
         },
         false,
         {QStringLiteral(
             "No se encontró el prefijo del recibo. No se pueden grabar recibos. Se cerrará el programa.")},
         nullptr},
        {"no cash customer for the point",
         [] { fprincipal->cliente_contado.clear(); },
         false,
         {QStringLiteral("Debe indicar un cliente de contado para el punto de venta")},
         nullptr},
        {"the authorised numbers are used up",
         [this] { sql(QStringLiteral("UPDATE PREFIJOS SET PREF_ACTUAL = '5000001' WHERE PREF_PRE = 'FV'")); },
         false,
         {sinAutorizacion},
         nullptr},
        // As text "00000002" sorts before the authorisation's first number "1".
        {"a padded current number inside the range",
         [this] {
             // The window still opens in this case, and the number shown is the range's first, six
             // digits wide, not the stored current number.
             sql(QStringLiteral("UPDATE PREFIJOS SET PREF_ACTUAL = '00000002' WHERE PREF_PRE = 'FV'"));
         },
         true,
         {},
         [](Tffactpos05 *w) { EXPECT_EQ(w->LNumero->text(), QStringLiteral("000001")); }},
        {"a user of branch 3 and an authorisation of branch 2",
         [this] {
             // The user's branch is changed in memory only; the authorisation row is moved to
             // another branch, so no authorisation matches and opening is refused.
             fdm->sucursal = 3;
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET SUCU_ID = 2 WHERE PREF_PRE = 'FV'"));
         },
         false,
         {sinAutorizacion},
         nullptr},
        {"a user of branch 3 and an authorisation of branch 3",
         [this] {
             // Same user branch, but the authorisation now names that branch, so the window opens
             // without any message.
             fdm->sucursal = 3;
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET SUCU_ID = 3 WHERE PREF_PRE = 'FV'"));
         },
         true,
         {},
         nullptr},
        {"a user of branch 3 and an authorisation of every branch",
         [] { fdm->sucursal = 3; },
         true,
         {},
         nullptr},
        {"an electronic prefix on a blocked point sells but cannot be paid",
         [this] {
             // A non-empty AUTO_TOKENEMP makes the prefix electronic; together with the point's
             // PTVT_BLOQFE flag the window opens but blocks payment.
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'tk-1' WHERE PREF_PRE = 'FV'"));
             sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = 1"));
         },
         true,
         {},
         [](Tffactpos05 *w) {
             const QString texto =
                 QStringLiteral("El punto de venta PUNTO DE VENTA 1 no puede facturar "
                                "electrónicamente hasta no resolver un problema previamente "
                                "detectado");
             // The status bar shows the text with a warning prefix and a final period, while the
             // label shows it bare.
             EXPECT_EQ(fprincipal->StatusBar1->currentMessage(),
                       QStringLiteral("Advertencia: ") + texto + '.');
             EXPECT_EQ(w->LBloqueoFE->text(), texto);
             EXPECT_FALSE(w->LBloqueoFE->isHidden());
             // All four payment-related buttons must be disabled; the button text in the failure
             // output names the one that is not.
             for (QPushButton *b : {w->SpeedButton7, w->SpeedButton1, w->AdvGlowButton17, w->AdvGlowButton18})
                 EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
             // The detail dataset is not in Browse, so a line is still open for entry while
             // payment is blocked.
             EXPECT_FALSE(w->CDetalle->state() == data::Dataset::State::Browse)
                 << "items can still be rung up";
         }},
        {"an electronic prefix on a point in contingency",
         [this] {
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'tk-1' WHERE PREF_PRE = 'FV'"));
             sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_CONTINGENCIA = 'S' WHERE PTVT_ID = 1"));
         },
         true,
         {},
         [](Tffactpos05 *w) {
             // In contingency the ticket switches to prefix FC and restarts at number 000001 on
             // it.
             EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FC"));
             EXPECT_EQ(w->CFactura->text(QStringLiteral("FACT_NUMERO")), QStringLiteral("000001"));
             EXPECT_FALSE(w->LContingencia->isHidden());
             // The panel's colorFinal property is compared as the exact stored string.
             EXPECT_EQ(w->AdvPanel1->property("colorFinal").toString(), QStringLiteral("$E1FFFF"));
         }},
        {"contingency is not looked at on a prefix that is not electronic",
         [this] { sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_CONTINGENCIA = 'S' WHERE PTVT_ID = 1")); },
         true,
         {},
         [](Tffactpos05 *w) {
             // Without a token the prefix is not electronic, so the point's contingency flag has
             // no effect and FV stays.
             EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FV"));
             EXPECT_TRUE(w->LContingencia->isHidden());
         }},
        {"a VAT-free day",
         [this] { sql(QStringLiteral("INSERT INTO DIAS_IVA (DIVA_FECHA) VALUES ('2026-06-15')")); },
         true,
         {},
         [](Tffactpos05 *w) {
             // A row in DIAS_IVA marks the ticket with FACT_DIAIVA 'S' and shows both VAT-free
             // labels.
             EXPECT_EQ(w->CFactura->text(QStringLiteral("FACT_DIAIVA")), QStringLiteral("S"));
             EXPECT_FALSE(w->LDiaSinIva->isHidden());
             EXPECT_FALSE(w->LTotdiaiva->isHidden());
         }},
        {"the prefix's amount limit",
         [this] {
             // AUTO_TOPEFE sets the sales limit read into tope_ventas, and AUTO_PREFFE the
             // alternative prefix read into prefijo_tope.
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOPEFE = 1000000, AUTO_PREFFE = 'FE' WHERE "
                                "PREF_PRE = 'FV'"));
         },
         true,
         {},
         [](Tffactpos05 *w) {
             EXPECT_EQ(w->tope_ventas, Money::fromInt(1000000));
             EXPECT_EQ(w->prefijo_tope, QStringLiteral("FE"));
         }},
        {"the amount limit before its start date",
         [this] {
             sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOPEFE = 1000000, AUTO_PREFFE = 'FE' WHERE "
                                "PREF_PRE = 'FV'"));
             // With the limit's start day set after the day the test runs, the limit reads as zero
             // while the alternative prefix is still read.
             setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                     QStringLiteral("FECHA INICIO TOPE DE VENTAS POS"), QStringLiteral("2026/06/16"));
         },
         true,
         {},
         [](Tffactpos05 *w) {
             EXPECT_TRUE(w->tope_ventas.isZero());
             EXPECT_EQ(w->prefijo_tope, QStringLiteral("FE"));
         }},
    };
    // Each case starts from otraBase and only then applies its own preparation.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        otraBase();
        c.preparar();
        Tffactpos05 *w = abrir();
        // A refused opening returns a null window; its message list is checked all the same.
        EXPECT_EQ(w != nullptr, c.abre);
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
        if (w && c.revisar)
            c.revisar(w);
        // No case, including those that open, may write a ticket row.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS")).toInt(), 0)
            << "opening stores nothing";
        // The program is expected to end only when the first message shown announces it, which in
        // this table is only the missing receipt prefix.
        const bool termina =
            !c.mensajes.isEmpty() && c.mensajes.front().contains(QStringLiteral("Se cerrará el programa"));
        EXPECT_EQ(fprincipal->programa_terminado, termina);
        // Reset here, or a terminated program would carry over into every later case.
        fprincipal->programa_terminado = false;
    }
}

// A number setting that is not a number stops the set-up through the error handler.
TEST_F(SaleWindow, NonNumericSettingStopsTheSetUp)
{
    // A word where the barcode code length expects an integer.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
            QStringLiteral("TAMANO DEL CODIGO DE ARTICULO INCLUIDO EN EL CODIGO DE BARRAS"),
            QStringLiteral("cinco"));
    // The error dialog answer is registered before abrir, since the set-up raises it while
    // opening.
    contestarError();
    EXPECT_EQ(abrir(), nullptr);
    ASSERT_EQ(dialogosError.size(), 1u);
    // The dialog shows the integer conversion's own message, quoting the bad value.
    EXPECT_EQ(dialogosError.front(), QStringLiteral("'cinco' is not a valid integer value"));
}

// Every setting of the window with its meaning; the demo company holds them all.
TEST_F(SaleWindow, SettingsTable)
{
    // With every setting present, reading succeeds and shows nothing; the three values checked are
    // the demo's.
    const auto demo = till::lea_configuracion_venta();
    ASSERT_TRUE(demo.has_value());
    EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty()) << "the demo company misses a setting";
    EXPECT_EQ(demo->digito_redondeo, 0);
    EXPECT_EQ(demo->tamano_codigo, 5);
    EXPECT_EQ(demo->factor_peso, *Money::parse(QStringLiteral("0.001")));

    using C = till::ConfiguracionVenta;
    // One setting row: categoria and propiedad under module FACTURACION, valor the text stored,
    // and leido a check on the field it feeds.
    struct Caso
    {
        const char *categoria;
        const char *propiedad;
        const char *valor; // nullptr: the row is missing
        std::function<bool(const C &)> leido;
    };
    // Traced from the rows: "SI" turns rounding on but "si" and "SI " do not, so the comparison is
    // exact and case-sensitive; "NO" gives the read-only salesperson and F7 flags while "" and
    // "SI" clear them; " -2" still parses as -2; a missing rounding or bag row falls back to true
    // or empty and shows a message.
    const std::vector<Caso> casos = {
        {"POS", "REDONDEO POR DEFECTO AL MULTIPLO DE 50 MAS CERCANO EN TOTAL FACTURA", "SI",
         [](const C &c) { return c.redondeo_50; }},
        {"POS", "REDONDEO POR DEFECTO AL MULTIPLO DE 50 MAS CERCANO EN TOTAL FACTURA", "si",
         [](const C &c) { return !c.redondeo_50; }},
        {"POS", "PREGUNTAR FORMA DE PAGO EN CADA NUEVA FACTURA", "SI ",
         [](const C &c) { return !c.preguntar_forma_pago; }},
        {"POS", "PREGUNTAR VENDEDOR EN CADA NUEVA FACTURA", "NO",
         [](const C &c) { return c.vendedor_solo_lectura; }},
        {"POS", "PREGUNTAR VENDEDOR EN CADA NUEVA FACTURA", "",
         [](const C &c) { return !c.vendedor_solo_lectura; }},
        {"POS", "INACTIVAR TECLA F7 PARA CANTIDADES DIFERENTES A 1", "NO",
         [](const C &c) { return c.tecla_f7; }},
        {"POS", "INACTIVAR TECLA F7 PARA CANTIDADES DIFERENTES A 1", "SI",
         [](const C &c) { return !c.tecla_f7; }},
        {"FACTURAS", "VALIDAR PRECIO MENOR QUE EL MINIMO SI DESCUENTOS POR DIA Y HORA", "NO",
         [](const C &c) { return c.minimo_sin_descuento_hora; }},
        {"DOCUMENTOS", "DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA", "SI",
         [](const C &c) { return !c.impoconsumo_en_base_iva; }},
        {"DOCUMENTOS", "DESCONTAR IMPOCONSUMO EN BASE DE LIQUIDACION DE IVA", nullptr,
         [](const C &c) { return c.impoconsumo_en_base_iva; }},
        {"DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", " -2",
         [](const C &c) { return c.digito_redondeo == -2; }},
        {"POS", "DESCUENTO MAXIMO PERMITIDO EN FACTURAS POS EN PORCENTAJE", "12.5",
         [](const C &c) { return c.descuento_maximo == *Money::parse(QStringLiteral("12.5")); }},
        {"POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", "BOLSA01",
         [](const C &c) { return c.codigo_bolsa == QStringLiteral("BOLSA01"); }},
        {"POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", nullptr,
         [](const C &c) { return c.codigo_bolsa.isEmpty(); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.propiedad) + " = " + (c.valor ? c.valor : "(missing)"));
        const QString modulo = QStringLiteral("FACTURACION");
        const QString categoria = QString::fromLatin1(c.categoria),
                      propiedad = QString::fromLatin1(c.propiedad);
        // The stored value is kept so it can be written back at the end of the case.
        const QVariant antes =
            valor(QStringLiteral("SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = :m AND "
                                 "CONF_CATEGORIA = :c AND CONF_PROPIEDAD = :p"),
                  {{QStringLiteral("m"), modulo},
                   {QStringLiteral("c"), categoria},
                   {QStringLiteral("p"), propiedad}});
        if (c.valor) {
            setting(modulo, categoria, propiedad, QString::fromLatin1(c.valor));
        } else {
            company->exec(
                QStringLiteral("DELETE FROM CONFIGURACION WHERE CONF_MODULO = :m AND CONF_CATEGORIA = :c "
                               "AND CONF_PROPIEDAD = :p"),
                {{QStringLiteral("m"), modulo},
                 {QStringLiteral("c"), categoria},
                 {QStringLiteral("p"), propiedad}});
            // The delete goes straight to the company connection, so the loaded configuration is
            // refreshed by hand before reading.
            fdm->cargue_configuracion();
        }
        const auto leida = till::lea_configuracion_venta();
        ASSERT_TRUE(leida.has_value());
        EXPECT_TRUE(c.leido(*leida));
        // A missing row shows exactly one message naming module, category and property joined by
        // '-'; a present one shows none.
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  c.valor ? QStringList{}
                          : QStringList{QStringLiteral("No se encontró la configuración ") + modulo + '-' +
                                        categoria + '-' + propiedad});
        // Written back even after a deletion, so later rows and tests see the demo value.
        setting(modulo, categoria, propiedad, antes.toString());
    }

    // Numbers must be numbers: the reading stops at the first one that is not.
    for (const char *malo : {"", "1,5x"}) {
        // Both an empty value and "1,5x" make the whole reading fail with an empty optional.
        setting(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                QStringLiteral("FACTOR DE CONVERSION PESO INCLUIDO EN EL CODIGO DE BARRAS"),
                QString::fromLatin1(malo));
        // Each failing read raises one error dialog, so one answer is registered per value; the
        // two dialogs are counted below.
        contestarError();
        EXPECT_FALSE(till::lea_configuracion_venta().has_value()) << malo;
    }
    EXPECT_EQ(dialogosError.size(), 2u);
}

// A new ticket carries the working context of the login and every default; nothing is stored until its
// first item.
TEST_F(SaleWindow, NewTicketDefaults)
{
    // PREF_IVAINC 'N' on the prefix is expected to be copied into the ticket's FACT_IVAINC.
    sql(QStringLiteral("UPDATE PREFIJOS SET PREF_IVAINC = 'N' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"));
    // "0" means there is no pending ticket to reopen, so a new one is started.
    fprincipal->factura_pendiente = QStringLiteral("0");
    fprincipal->solo_codigos_barras = true;
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    const auto *f = w->CFactura;
    // Header fields compared as text, so numeric and string expectations share one table.
    const struct
    {
        const char *campo;
        QVariant esperado;
    } valores[] = {
        {"FACT_ID", 0},
        {"PTVT_ID", 1},
        {"VEND_COD", 1},
        {"TERC_NIT", QString::fromLatin1(kContado)},
        {"PREF_PRE", QStringLiteral("FV")},
        {"FACT_NUMERO", QStringLiteral("000001")},
        {"FACT_FECHA", hoy()},
        {"FACT_VENCE", hoy()},
        {"FACT_DTOFFECHA", hoy()},
        {"FACT_IVAINC", QStringLiteral("N")},
        {"BODE_COD", QStringLiteral("01")},
        {"FACT_USUARIO", QStringLiteral("ADMIN")},
        {"FACT_SUCURSAL", QStringLiteral("01")},
        {"FACT_FORMAP", 1},
        {"FACT_DIAIVA", QStringLiteral("N")},
        {"FACT_1ACOMPRA", QStringLiteral("N")},
        {"NUMOK", QStringLiteral("N")},
        {"FACT_ANULADO", QStringLiteral("N")},
        {"FACT_TRANSMIT", QStringLiteral("S")},
    };
    for (const auto &v : valores)
        EXPECT_EQ(f->value(QLatin1String(v.campo)).toString(), v.esperado.toString()) << v.campo;
    // Every amount of a fresh ticket starts at zero.
    for (const char *campo : {"FACT_TOTAL", "FACT_IVAMONTO", "FACT_DTOPOR", "FACT_DTOMONTO", "FACT_EXTRA",
                              "FACT_RTFTEPOR", "FACT_RECIBIDO"})
        EXPECT_TRUE(f->money(QLatin1String(campo)).isZero()) << campo;
    EXPECT_EQ(w->Total->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Nit->text(), QString::fromLatin1(kContado));
    EXPECT_EQ(w->Vende->currentText(), QStringLiteral("VENDEDOR GENERAL"));
    EXPECT_TRUE(w->solo_codigos);
    EXPECT_TRUE(w->Panel7->isHidden()) << "barcodes only: the code goes in Codigo";
    EXPECT_EQ(fprincipal->factura_pendiente, QStringLiteral("0"));

    // The first line is pending with its defaults.
    ASSERT_EQ(w->CDetalle->state(), data::Dataset::State::Insert);
    // The pending first line is item 1 with quantity 1, the point's warehouse and price list 1.
    EXPECT_EQ(w->CDetalle->integer(QStringLiteral("FADE_ITEM")), 1);
    EXPECT_EQ(w->CDetalle->money(QStringLiteral("FADE_CANT")), Money::fromInt(1));
    EXPECT_EQ(w->CDetalle->text(QStringLiteral("BODE_COD")), QStringLiteral("01"));
    EXPECT_EQ(w->CDetalle->integer(QStringLiteral("LIPR_COD")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS")).toInt(), 0);

    // Asked per ticket, the payment method starts unset and the first line waits for it.
    setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
            QStringLiteral("PREGUNTAR FORMA DE PAGO EN CADA NUEVA FACTURA"), QStringLiteral("SI"));
    // Reopened with the payment method asked per ticket: FACT_FORMAP is 0, the prompt label is
    // visible and no line is opened yet.
    w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CFactura->integer(QStringLiteral("FACT_FORMAP")), 0);
    EXPECT_FALSE(w->Lformap->isHidden());
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Browse);
}

// A ticket left open is reopened whole: its totals with the withholding dates, its counters, its prefix,
// the surcharge of its payment method, and a new line numbered after its last.
TEST_F(SaleWindow, PendingTicketIsReopenedWhole)
{
    // A 5 % surcharge on method 2, expected to show as factor 1.05 once the ticket using that
    // method is reopened.
    sql(QStringLiteral("UPDATE FORMAS_PAGO SET FOPA_RECARGO = 5 WHERE FOPA_ID = 2"));
    setting(QStringLiteral("CARTERA"), QStringLiteral("SALDOS"),
            QStringLiteral("FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS"),
            QStringLiteral("2026/07/01"));
    // Lines are saved as items 3, 4 and 5 with no payment line; item 4 is then marked as returned.
    till::TicketStore t(fdm->Kelvaro);
    const qint64 id = ticketGuardado(
        t, {{"10069", "2", "11900", "19"}, {"10001", "3", "2100", "5"}, {"10069", "-1", "11900", "19"}}, 3,
        0);
    sql(QStringLiteral(
            "UPDATE FACTURAS_POS_DETALLE SET FADE_DEVUELTO = 1 WHERE FACT_ID = %1 AND FADE_ITEM = 4")
            .arg(id));
    // The stored header is moved to prefix FC and method 2, and given withholdings of 150 and 400.
    sql(QStringLiteral("UPDATE FACTURAS_POS SET PREF_PRE = 'FC', FACT_FORMAP = 2, FACT_RTIVAMONTO = 150, "
                       "FACT_RTFTEMONTO = 400, FACT_NOMCLIENTE = 'LUIS' WHERE FACT_ID = %1")
            .arg(id));
    // Naming the ticket's id as pending makes abrir reload it instead of starting a new one.
    fprincipal->factura_pendiente = QString::number(id);
    fprincipal->solo_codigos_barras = false;

    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ticket->id(), id);
    EXPECT_EQ(w->CFactura->state(), data::Dataset::State::Edit);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert) << "a new line is being entered";
    // Total 2×11,900 + 3×2,100 − 11,900 = 18,200; withholdings 150 + 400 = 550; net 18,200 − 550 =
    // 17,650.
    EXPECT_EQ(w->Total->text(), QStringLiteral("18,200.00"));
    EXPECT_EQ(w->Retes->text(), QStringLiteral("550"));
    EXPECT_EQ(w->Neto->text(), QStringLiteral("17,650"));
    // Of the three lines, item 4 is returned and item 5 is a negative quantity, leaving one item
    // counted; the quantity total is 2 + 3 − 1 = 4.
    EXPECT_EQ(w->ContIte->text(), QStringLiteral("1")) << "sold and not returned";
    EXPECT_EQ(w->Canttot->text(), QStringLiteral("4"));
    // The last stored item is 5, so the new line being entered is item 6.
    EXPECT_EQ(w->ultimo_item, 5);
    EXPECT_EQ(w->CDetalle->integer(QStringLiteral("FADE_ITEM")), 6);
    EXPECT_EQ(w->ticket->lineas(), 3);
    EXPECT_EQ(w->LPrefijo->text(), QStringLiteral("FC"));
    // The stored prefix FC differs from the login's FV, which sets en_prefijo_tope.
    EXPECT_TRUE(w->en_prefijo_tope) << "left the login's prefix";
    EXPECT_EQ(w->factor_recargo_pago, *Money::parse(QStringLiteral("1.05")));
    EXPECT_EQ(w->NomTerc->text(), QStringLiteral("LUIS"));
    // The pending id is consumed on reopening, and the ticket count stays at one.
    EXPECT_EQ(fprincipal->factura_pendiente, QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS")).toInt(), 1);
}

// The window's close: a ticket with an amount to pay stays until it is paid; a ticket with lines is
// closed into its invoice; after an error only with the payment lines it holds.
TEST_F(SaleWindow, ClosingTheWindow)
{
    // One closing scenario: the saved lines (none means no ticket), the payment line's method,
    // whether an error was flagged before closing, whether the close is accepted, and whether an
    // invoice results.
    struct Caso
    {
        const char *nombre;
        std::vector<Linea> lineas;
        int forma; // payment line's method; 0 = none
        bool error_previo;
        bool cierra;
        bool factura;
    };
    // As traced: an amount to pay with no payment is refused even after an error; a payment line
    // alone is refused unless an error occurred; lines that cancel out and an empty window close.
    const std::vector<Caso> casos = {
        {"an amount to pay and no payment", {{"10069", "1", "11900", "19"}}, 0, false, false, false},
        {"an amount to pay and no payment, after an error",
         {{"10069", "1", "11900", "19"}},
         0,
         true,
         false,
         false},
        {"an amount to pay, paid but not saved", {{"10069", "1", "11900", "19"}}, 1, false, false, false},
        {"after an error, with the payment line it holds",
         {{"10069", "1", "11900", "19"}},
         1,
         true,
         true,
         true},
        {"lines that cancel out",
         {{"10069", "1", "11900", "19"}, {"10069", "-1", "11900", "19"}},
         0,
         false,
         true,
         true},
        {"no lines", {}, 0, false, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both tables are emptied so the invoice count below reflects only this case.
        sql(QStringLiteral("DELETE FROM FACTURAS"));
        sql(QStringLiteral("DELETE FROM FACTURAS_POS"));
        fprincipal->factura_pendiente = QStringLiteral("0");
        if (!c.lineas.empty()) {
            till::TicketStore t(fdm->Kelvaro);
            // The saved ticket is made pending so abrir reloads it with its payment line.
            fprincipal->factura_pendiente = QString::number(ticketGuardado(t, c.lineas, 1, c.forma));
        }
        Tffactpos05 *w = abrir();
        ASSERT_NE(w, nullptr);
        // Set after opening so only the close sees the earlier error.
        fdm->error_ocurrido = c.error_previo;
        EXPECT_EQ(cerrar(w), c.cierra);
        // A refused close shows exactly one message; an accepted one shows none.
        EXPECT_EQ(
            ui::Messages::takeShownTexts(),
            c.cierra
                ? QStringList{}
                : QStringList{QStringLiteral(
                      "No se puede salir sin antes grabar el recibo o devolver la mercancía facturada.")});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")).toInt(), c.factura ? 1 : 0);
        fdm->error_ocurrido = false;
        // The window is dropped before the next case opens a new one.
        ventana.reset();
    }
}

// The register's cash against its alert: the label blinks purple and red, and the administrator is told
// (with the text bound, whatever it holds) once per cycle.
TEST_F(SaleWindow, CashMaximumAlert)
{
    // The doubled quote is SQL escaping; the stored administrator name holds one apostrophe, and
    // the message destination must hold it unchanged.
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_ADMIN = 'O''NEIL' WHERE PTVT_ID = 1"));
    // A cash movement of 3,500,000.25 puts the register above the demo alert of 3,000,000 at
    // opening.
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, MVCJ_VALOR) "
        "VALUES (1, '2026-06-15', 31, 1, 1, 3500000.25)"));
    const auto mensajes = [this] {
        return consulta(
            QStringLiteral("SELECT MENS_MENSAJE, MENS_NIVEL, MENS_DESTINO, MENS_LEIDO FROM MENSAJERIA "
                           "ORDER BY MENS_ID"));
    };
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(fprincipal->LabMaxcaja->isHidden());
    EXPECT_EQ(fprincipal->LabMaxcaja->property("color").toString(), QStringLiteral("red"));
    EXPECT_EQ(w->saldo_caja, *Money::parse(QStringLiteral("3500000.25")));
    auto m = mensajes();
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->text(QStringLiteral("MENS_MENSAJE")),
              QStringLiteral("El acumulado en caja 1 llegó a 3500000.25 favor hacer traslado."));
    EXPECT_EQ(m->integer(QStringLiteral("MENS_NIVEL")), 1);
    EXPECT_EQ(m->text(QStringLiteral("MENS_DESTINO")), QStringLiteral("O'NEIL"));
    EXPECT_EQ(m->text(QStringLiteral("MENS_LEIDO")).trimmed(), QStringLiteral("N"));

    // After a sale the red label turns purple and a second message is stored; the next call turns
    // it red again without a message.
    w->alerta_maximo_caja(MomentoAlerta::TrasVenta);
    EXPECT_EQ(fprincipal->LabMaxcaja->property("color").toString(), QStringLiteral("purple"));
    EXPECT_EQ(mensajes()->recordCount(), 2) << "after a sale, red turning purple tells again";
    w->alerta_maximo_caja(MomentoAlerta::TrasVenta);
    EXPECT_EQ(fprincipal->LabMaxcaja->property("color").toString(), QStringLiteral("red"));
    EXPECT_EQ(mensajes()->recordCount(), 2);

    // Raising the alert to exactly the balance hides the label on the next opening.
    sql(QStringLiteral("UPDATE CAJAS SET CAJA_VRALERTA = 3500000.25 WHERE CAJA_ID = 1"));
    EXPECT_NE(abrir(), nullptr);
    EXPECT_TRUE(fprincipal->LabMaxcaja->isHidden()) << "a balance equal to the alert is not above it";
}

// What the window takes on activation: a screen locked meanwhile, an article or a customer chosen in a
// search.
TEST_F(SaleWindow, Activation)
{
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    QStringList entradas;
    // The article entry is replaced by a recorder of the code field's text at the moment of the
    // call.
    w->entrada_articulo = [&] { entradas << w->Codigo2->text(); };

    // The article comes back only when the till takes codes from the search; it is cleared in any case.
    fprincipal->traer_codigos_busqueda = false;
    // With traer_codigos_busqueda off the chosen article is discarded: cleared and not entered.
    fdm->articulo_sel = QStringLiteral("10069");
    w->FormActivate();
    EXPECT_TRUE(fdm->articulo_sel.isEmpty());
    EXPECT_TRUE(w->Codigo2->text().isEmpty());
    EXPECT_TRUE(entradas.isEmpty());
    fprincipal->traer_codigos_busqueda = true;
    fdm->articulo_sel = QStringLiteral("10069");
    w->FormActivate();
    EXPECT_TRUE(fdm->articulo_sel.isEmpty());
    EXPECT_EQ(entradas, QStringList{"10069"});

    // A customer chosen in the search is copied into the header and the NIT field, then cleared.
    fdmter->nit_seleccionado = QStringLiteral("900555123");
    w->FormActivate();
    EXPECT_EQ(w->CFactura->text(QStringLiteral("TERC_NIT")), QStringLiteral("900555123"));
    EXPECT_EQ(w->Nit->text(), QStringLiteral("900555123"));
    EXPECT_TRUE(fdmter->nit_seleccionado.isEmpty());

    // A locked screen asks the user's password; anything but the right one locks again.
    fprincipal->pantalla_bloqueada = true;
    // The handler runs while the password dialog is up, when the lock is lifted; rejecting it
    // locks the screen again.
    ui::Modal::answer([](QDialog *d) {
        EXPECT_EQ(fprincipal->pantalla_bloqueada, false);
        d->reject();
        return int(QDialog::Rejected);
    });
    w->FormActivate();
    EXPECT_TRUE(fprincipal->pantalla_bloqueada);
}

// Pure rule behind the window's alert, checked without a database.
TEST(CashAlertRule, BlinksAndTellsOncePerCycle)
{
    // Money() serves as an unset alert; igual equals the alert, encima is one above it.
    const Money alerta = Money::fromInt(100), encima = Money::fromInt(101), igual = Money::fromInt(100);
    struct Caso
    {
        Money alerta, saldo;
        const char *color;
        MomentoAlerta momento;
        bool visible;
        const char *nuevo;
        bool enviar;
    };
    // Traced: no alert or a balance equal to it hides the label; above it, the colour toggles on
    // each call, and a message goes out on purple to red at creation and on red to purple after a
    // sale.
    const Caso casos[] = {
        {Money(), encima, "purple", MomentoAlerta::Creacion, false, "", false},
        {alerta, igual, "purple", MomentoAlerta::Creacion, false, "", false},
        {alerta, encima, "purple", MomentoAlerta::Creacion, true, "red", true},
        {alerta, encima, "red", MomentoAlerta::Creacion, true, "purple", false},
        {alerta, encima, "red", MomentoAlerta::TrasVenta, true, "purple", true},
        {alerta, encima, "purple", MomentoAlerta::TrasVenta, true, "red", false},
    };
    for (const Caso &c : casos) {
        const auto a = till::alerta_caja(c.alerta, c.saldo, QLatin1String(c.color), c.momento);
        EXPECT_EQ(a.visible, c.visible);
        EXPECT_EQ(a.color, QLatin1String(c.nuevo));
        EXPECT_EQ(a.enviar, c.enviar);
    }
    // One spot check of the sale window geometry: a 1000×700 area with 2 gives the rectangle at
    // 4,12 sized 928×598.
    EXPECT_EQ(till::geometria_venta(QSize(1000, 700), 2), QRect(4, 12, 928, 598));
}

} // namespace
