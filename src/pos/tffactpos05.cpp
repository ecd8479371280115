/*
 * Sale window of the point of sale. Its constructor builds the widgets, then reads the point's
 * names, register limits, payment methods, salespeople, settings, print layout and prefix limit.
 * It then reopens the ticket the main window left pending or starts a new one. The header, detail
 * and payment datasets all come from one TicketStore owned by the window. Activation refreshes the
 * clock, asks for the password after a screen lock and takes over articles or customers chosen in
 * searches. Closing is refused while an amount is left to pay; otherwise a ticket with lines is
 * closed.
 */
#include "pos/tffactpos05.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include "core/key_prompts.h"
#include "core/panel_color.h"
#include "core/tfacercade.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "parties/tfdmter.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/messages.h"
#include "pos/pos_amounts.h"
#include "pos/till_devices.h"

using kelvaro::Clock;
using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::till::MomentoAlerta;
using kelvaro::ui::Messages;

namespace {
// Shown when closing is refused because the ticket still has an amount to pay.
const char *const kNoSalir =
    "No se puede salir sin antes grabar el recibo o devolver la mercancía facturada.";

// Today as kelvaro::dates::toText writes it; tope_ventas compares it as text with
// fecha_inicio_tope.
QString hoy_texto()
{
    return kelvaro::dates::toText(Clock::today());
}
} // namespace

// CFactura, CDetalle and Cfactpago are taken from ticket in the initialiser list, so ticket has to
// be declared before them for this to be valid. prepare_entrada_items runs even when FormCreate
// stopped early.
Tffactpos05::Tffactpos05(QWidget *parent)
    : QWidget(parent)
    , ticket(new kelvaro::till::TicketStore(fdm->Kelvaro, this))
    , CFactura(ticket->CFactura)
    , CDetalle(ticket->CDetalle)
    , Cfactpago(ticket->Cfactpago)
{
    construya();
    construya_pago();
    FormCreate();
    prepare_entrada_items();
}

Tffactpos05::~Tffactpos05() = default;

// Single-value lookup; the first value returned is turned into trimmed text.
QString Tffactpos05::consulta_texto(const QString &sql, const QVariantMap &params)
{
    return fdm->Kelvaro->scalar(sql, params).toString().trimmed();
}

// Every early return clears m_abierta, which FormCloseQuery and cierre_ventana check. A window
// whose setup failed therefore closes without the payment check.
void Tffactpos05::FormCreate()
{
    // 1. Providers on the common error path; the scale frame end.
    fdm->ConfigurarProviders(this);
    // An empty configured terminator falls back to CR LF. Steps 10 and 13 below assign fin_trama
    // again from the devices.
    fin_trama =
        fprincipal->balanza_caracter.isEmpty() ? QStringLiteral("\r\n") : fprincipal->balanza_caracter;

    // 2. Its place among the document windows open now.
    m_geometria =
        kelvaro::till::geometria_venta(fprincipal->mdiArea()->size(), fprincipal->ventanas_documento());

    // 3. Who sells where, the register's limits, the price list, the payment methods and salespeople.
    solo_codigos = fprincipal->solo_codigos_barras;
    LUsuario->setText(QStringLiteral("Usuario: ") + fdm->nombre_usuario);
    const QVariantMap punto{{QStringLiteral("punto"), fprincipal->punto_venta.toInt()}};
    LPuntoVenta->setText(
        QStringLiteral("Punto de venta: ") + fprincipal->punto_venta + QLatin1Char(' ') +
        consulta_texto(QStringLiteral("SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = :punto"), punto));
    // A register id that is not numeric leaves alerta_caja and bloqueo_caja as they were.
    bool cajaNumerica = false;
    const int caja = fprincipal->caja.toInt(&cajaNumerica);
    if (cajaNumerica) {
        Dataset cajas(fdm->Kelvaro);
        cajas.setCommandText(
            QStringLiteral("SELECT CAJA_VRALERTA, CAJA_VRBLOQUEO FROM CAJAS WHERE CAJA_ID = :caja"));
        cajas.setParam(QStringLiteral("caja"), caja);
        if (cajas.open() && !cajas.isEmpty()) {
            alerta_caja = cajas.money(QStringLiteral("CAJA_VRALERTA"));
            bloqueo_caja = cajas.money(QStringLiteral("CAJA_VRBLOQUEO"));
        }
    }
    LListaPrecios->setText(
        QStringLiteral("Lista: ") +
        consulta_texto(QStringLiteral("SELECT LIPR_NOM FROM LISTA_PRECIOS WHERE LIPR_COD = :lista"),
                       {{QStringLiteral("lista"), fprincipal->lista_precios.toInt()}}));
    {
        Dataset formas(fdm->Kelvaro);
        formas.setCommandText(QStringLiteral("SELECT FOPA_ID, FOPA_NOM, FOPA_RECARGO FROM FORMAS_PAGO WHERE "
                                             "FOPA_ACTIVO = 'S' ORDER BY FOPA_ID"));
        formas.setPacketRecords(0);
        if (formas.open())
            for (formas.first(); !formas.eof(); formas.next())
                Lformap->addItem(formas.text(QStringLiteral("FOPA_NOM")),
                                 QVariantList{formas.value(QStringLiteral("FOPA_ID")),
                                              formas.value(QStringLiteral("FOPA_RECARGO"))});
        Dataset vendedores(fdm->Kelvaro);
        vendedores.setCommandText(QStringLiteral(
            "SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES WHERE VEND_ESTADO = 'A' ORDER BY VEND_NOMBRE"));
        vendedores.setPacketRecords(0);
        if (vendedores.open())
            for (vendedores.first(); !vendedores.eof(); vendedores.next())
                Vende->addItem(vendedores.text(QStringLiteral("VEND_NOMBRE")),
                               vendedores.integer(QStringLiteral("VEND_COD")));
    }

    // 4. The settings, read once.
    const auto leida = kelvaro::till::lea_configuracion_venta();
    // The conversion error has already been reported, so setup just stops and the window counts as
    // not open.
    if (!leida) {
        m_abierta = false;
        return;
    }
    config = *leida;
    LFormap->setVisible(config.preguntar_forma_pago);
    Lformap->setVisible(config.preguntar_forma_pago);
    LPropina->setVisible(!config.porcentaje_propina.isZero());
    EPropina->setVisible(!config.porcentaje_propina.isZero());
    LDtoDec2->setVisible(config.descontar_2799);
    DtoDec2->setVisible(config.descontar_2799);
    LInalc2->setVisible(config.impuesto_nacional_consumo);
    EInalc2->setVisible(config.impuesto_nacional_consumo);
    Vende->setEnabled(!config.vendedor_solo_lectura);
    NomTerc->setReadOnly(!config.digitar_nombre_cliente);
    // A zero maximum discount makes the percentage read-only and also hides its button below.
    DtoP->setReadOnly(config.descuento_maximo.isZero());
    // A button that a setting switches off is not offered.
    AdvGlowButton5->setVisible(!config.descuento_maximo.isZero());
    AdvGlowButton13->setVisible(config.tecla_f7);
    DBEdit3->setReadOnly(!config.descuento_pie_en_pesos);
    // The style applies only when the configured text yields a colour.
    if (const auto color = kelvaro::core::color_configurado(config.color_descripcion))
        Desc->setStyleSheet(QStringLiteral("QLineEdit#Desc { background: %1; }").arg(color->name()));

    // 5. The print layout of the prefix chosen at login.
    Dataset formato(fdm->Kelvaro);
    formato.setCommandText(
        QStringLiteral("SELECT FORM_IMPRE FROM FORMATOS WHERE TIDO_COD = 31 AND PREF_PRE = :prefijo"));
    formato.setParam(QStringLiteral("prefijo"), fprincipal->prefijo);
    // Without a print layout for document type 31 and the login prefix, setup stops.
    if (!formato.open() || formato.isEmpty()) {
        Messages::warning(QStringLiteral("No se encontró el formato de impresión del prefijo ") +
                          fprincipal->prefijo);
        m_abierta = false;
        return;
    }
    const QString impresora = formato.text(QStringLiteral("FORM_IMPRE"));

    // 6. What the cashier may change on a line; the hand-over fields start empty.
    PrUnit->setReadOnly(!fprincipal->modificar_precios);
    Uni->setEnabled(fprincipal->unidades_alternativas);
    columnas_pago_solo_lectura = fprincipal->numeracion_formas_pago;
    fdm->articulo_sel.clear();
    if (fdmter)
        fdmter->nit_seleccionado.clear();

    // 7. The amount limit of the prefix. Numbers are compared as numbers: as text "00000002" would
    // sort before "1".
    Dataset tope(fdm->Kelvaro);
    // Selects the authorisation whose numeric range holds the prefix's current number. For
    // example, a range of 1 to 500 with current number "00000002" matches, because 1 ≤ 2 ≤ 500.
    // FIRST 1 keeps one row if ranges overlap.
    tope.setCommandText(QStringLiteral(
        "SELECT FIRST 1 A.AUTO_TOPEFE, A.AUTO_PREFFE FROM AUTORIZACIONES A, PREFIJOS P WHERE A.TIDO_COD = 31 "
        "AND P.TIDO_COD = 31 AND A.PREF_PRE = P.PREF_PRE AND A.PREF_PRE = :prefijo AND "
        "CAST(A.AUTO_INICIAL AS BIGINT) <= CAST(P.PREF_ACTUAL AS BIGINT) AND "
        "CAST(A.AUTO_FINAL AS BIGINT) >= CAST(P.PREF_ACTUAL AS BIGINT)"));
    tope.setParam(QStringLiteral("prefijo"), fprincipal->prefijo);
    if (tope.open() && !tope.isEmpty()) {
        // The limit is zero before the start date or when AUTO_TOPEFE is null.
        tope_ventas = kelvaro::till::tope_ventas(hoy_texto(), config.fecha_inicio_tope,
                                                 tope.value(QStringLiteral("AUTO_TOPEFE")));
        // The limit prefix, kept for switching the ticket to it and back.
        prefijo_tope = tope.text(QStringLiteral("AUTO_PREFFE")).trimmed();
    }

    // 8. The ticket left open at this point, or a new one.
    lista_precios = fprincipal->lista_precios;
    // The pending ticket is tried first. Only when none reopens is the register checked and the
    // cash warning run with the creation rule.
    if (!reabra_factura()) {
        if (fprincipal->caja.isEmpty())
            Messages::warning(QStringLiteral("Debe asociar una caja al punto de venta para poder ingresar."));
        else
            alerta_maximo_caja(MomentoAlerta::Creacion);
        // If no new ticket can be made either, the window counts as not open.
        if (!nueva_factura()) {
            m_abierta = false;
            return;
        }
    }

    // 9. The quantity panel starts grey (sale, not return); the open ticket has been taken.
    kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
    // Reset to "0", which reabra_factura reads as no pending ticket, so the same ticket is not
    // reopened by another window.
    fprincipal->factura_pendiente = QStringLiteral("0");

    // 11. Receipts of this prefix need their own prefix; without it the till cannot work at all.
    prefijo_recibo = consulta_texto(
        QStringLiteral(
            "SELECT FIRST 1 AUTO_PREFRDC FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = :prefijo"),
        {{QStringLiteral("prefijo"), CFactura->text(QStringLiteral("PREF_PRE"))}});
    if (prefijo_recibo.isEmpty()) {
        Messages::error(QStringLiteral(
            "No se encontró el prefijo del recibo. No se pueden grabar recibos. Se cerrará el programa."));
        m_abierta = false;
        // This ends the whole program, not just this window.
        fprincipal->terminar_programa();
        return;
    }

    // 10, 13. The scale's factor and the cash drawer's port.
    auto *dispositivos = new TillDevices(this);
    dispositivos->setObjectName(QStringLiteral("dispositivos"));
    dispositivos->clave_impresora = impresora;
    factor_balanza = dispositivos->factor_balanza;
    fin_trama = dispositivos->fin_trama;

    // 12. Typed codes go through the quantity panel unless the till works with barcodes only.
    Panel7->setVisible(!solo_codigos);
    Codigo->parentWidget()->setVisible(solo_codigos);

    // The logo of the company where the article's photo will show.
    const QImage logo = fprincipal->logo_compania;
    // The company logo is fitted into 280×110 keeping its proportions. With no logo the emblem is
    // shown at 72 instead.
    if (!logo.isNull()) {
        Image5->setPixmap(
            QPixmap::fromImage(logo.scaled(280, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Image5->show();
    } else {
        Image4->setPixmap(Tfacercade::emblema(72));
        Image4->show();
    }
    // Started in FormActivate; each tick rewrites the clock label.
    connect(Timer1, &QTimer::timeout, this,
            [this] { LReloj->setText(Clock::now().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))); });
}

bool Tffactpos05::reabra_factura()
{
    // toLongLong gives 0 for "0", empty or non-numeric text, all meaning no pending ticket. A
    // ticket that no longer opens, or is already closed, also leads to a new one.
    const qint64 id = fprincipal->factura_pendiente.toLongLong();
    if (id == 0 || !ticket->abrir(id) || ticket->cerrada())
        return false;
    CFactura->edit();
    viendo_facturado = false;
    fprincipal->solo_codigos_barras = solo_codigos;
    // Saving is enabled according to the main window's recibido_menor flag.
    SBGrabar->setEnabled(fprincipal->recibido_menor);
    muestre_totales();
    cuente_items();
    // The change and tax boxes are shown as zero until muestre_totales or later steps refill them.
    for (QLineEdit *e : {Cambio, CamOtros, Base16, Base162, Ivat, Ivat2, DtoDec, DtoDec2, EInalc, EInalc2})
        e->setText(QStringLiteral("0"));
    lista_precios = fprincipal->lista_precios;
    if (config.preguntar_forma_pago)
        habilite_pagos_por_forma();
    AdvGlowButton17->setEnabled(true);
    AdvGlowButton18->setEnabled(true);
    // The surcharge of the ticket's payment method applies to the items still to come.
    factor_recargo_pago = Money::fromInt(1);
    const int forma = CFactura->integer(QStringLiteral("FACT_FORMAP"));
    for (int i = 0; i < Lformap->count(); ++i) {
        const QVariantList datos = Lformap->itemData(i).toList();
        if (datos.value(0).toInt() == forma)
            factor_recargo_pago =
                Money::fromInt(1) + Money::fromVariant(datos.value(1)).divided(Money::fromInt(100));
    }
    const QString prefijo = CFactura->text(QStringLiteral("PREF_PRE")).trimmed();
    LPrefijo->setText(prefijo);
    LNumero->setText(CFactura->text(QStringLiteral("FACT_NUMERO")).trimmed());
    // A prefix different from the login prefix means the ticket had been switched to the limit
    // prefix.
    en_prefijo_tope = prefijo != fprincipal->prefijo;
    muestre_encabezado();
    // Goes to the first detail row, then starts a fresh line for typing.
    CDetalle->first();
    inserte_linea();
    return true;
}

void Tffactpos05::habilite_pagos_por_forma()
{
    // Payment method 1 enables SpeedButton7 and disables SpeedButton1; any other method does the
    // reverse.
    const bool efectivo = CFactura->integer(QStringLiteral("FACT_FORMAP")) == 1;
    SpeedButton7->setEnabled(efectivo);
    SpeedButton1->setEnabled(!efectivo);
}

void Tffactpos05::alerta_maximo_caja(MomentoAlerta momento)
{
    // The label sits on the main window. Its "color" property therefore carries the blink state
    // from one check to the next, across sale windows.
    QLabel *etiqueta = fprincipal->LabMaxcaja;
    bool ok = false;
    const int caja = fprincipal->caja.toInt(&ok);
    // A non-numeric register id skips the whole check and leaves the label untouched.
    if (!ok)
        return;
    // The balance comes from SALDO_EN_EFECTIVO, given tomorrow's date.
    saldo_caja = Money::fromVariant(fdm->Kelvaro->scalar(
        QStringLiteral("SELECT SALDO FROM SALDO_EN_EFECTIVO(:caja, :manana)"),
        {{QStringLiteral("caja"), caja}, {QStringLiteral("manana"), Clock::today().addDays(1)}}));
    // A label with no stored colour counts as purple. The first check on creation therefore turns
    // it red and sends the message.
    const QString actual = etiqueta->property("color").toString().isEmpty()
                               ? QStringLiteral("purple")
                               : etiqueta->property("color").toString();
    const auto alerta = kelvaro::till::alerta_caja(alerta_caja, saldo_caja, actual, momento);
    etiqueta->setVisible(alerta.visible);
    if (!alerta.visible)
        return;
    // Beeps on every check that shows the warning, not only on those that send.
    QApplication::beep();
    etiqueta->setProperty("color", alerta.color);
    etiqueta->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(alerta.color));
    if (!alerta.enviar)
        return;
    const QString admin =
        consulta_texto(QStringLiteral("SELECT PTVT_ADMIN FROM PUNTO_VENTA WHERE PTVT_ID = :punto"),
                       {{QStringLiteral("punto"), fprincipal->punto_venta.toInt()}});
    // With no administrator configured, no message is stored.
    if (admin.isEmpty())
        return;
    // Stored as an unread level-1 message addressed to the administrator.
    fdm->Kelvaro->exec(
        QStringLiteral("INSERT INTO MENSAJERIA (MENS_MENSAJE, MENS_NIVEL, MENS_DESTINO, MENS_LEIDO) "
                       "VALUES (:mensaje, 1, :destino, 'N')"),
        {{QStringLiteral("mensaje"), kelvaro::till::mensaje_alerta_caja(fprincipal->caja, saldo_caja)},
         {QStringLiteral("destino"), admin}});
}

void Tffactpos05::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Placement and the activation hookup happen once, on the first show.
    if (m_ubicada)
        return;
    m_ubicada = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->setGeometry(m_geometria);
        // FormActivate runs each time the subwindow changes from inactive to active.
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                        FormActivate();
                });
        // A subwindow already active at the first show will not send that change, so FormActivate
        // is queued to run after the show completes.
        if (sub->isActiveWindow() || sub->mdiArea()->activeSubWindow() == sub)
            QMetaObject::invokeMethod(this, &Tffactpos05::FormActivate, Qt::QueuedConnection);
    }
}

bool Tffactpos05::event(QEvent *e)
{
    // Outside the main window (a window of its own) activation comes from the window system.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        FormActivate();
    return QWidget::event(e);
}

// The key map: the window sees each key before the box that has the focus.
bool Tffactpos05::eventFilter(QObject *o, QEvent *e)
{
    // Returning true keeps the key from the box that has the focus; tecla decides whether the key
    // is taken.
    if (e->type() == QEvent::KeyPress && tecla(o, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

void Tffactpos05::FormActivate()
{
    // 1. The clock.
    LReloj->setText(Clock::now().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    Timer1->start();

    // 2. A screen locked while the window was away asks the user's password first.
    if (fprincipal->pantalla_bloqueada) {
        fprincipal->pantalla_bloqueada = false;
        if (!kelvaro::core::pedir_clave(kelvaro::core::Clave::Usuario, this))
            fprincipal->BitBtn12Click();
    }

    // 3 and painting: where the cashier types.
    QLineEdit *codigo = solo_codigos && !Panel7->isVisible() ? Codigo : Codigo2;
    // The payment-method box takes the focus when it is asked for and visible. Otherwise the code
    // box takes it only when a walk-in customer is set.
    if (config.preguntar_forma_pago && Lformap->isVisible())
        Lformap->setFocus();
    else if (!fprincipal->cliente_contado.isEmpty())
        codigo->setFocus();

    // 4. An article chosen in the article search is entered when the till allows it.
    if (!fdm->articulo_sel.isEmpty()) {
        const QString articulo = fdm->articulo_sel;
        fdm->articulo_sel.clear();
        if (fprincipal->traer_codigos_busqueda) {
            codigo->setText(articulo);
            if (entrada_articulo)
                entrada_articulo();
        }
    }

    // 5. A customer chosen in the customer search.
    if (fdmter && !fdmter->nit_seleccionado.isEmpty()) {
        // The chosen customer's NIT is written into the header, cleared from the search and shown.
        CFactura->setValue(QStringLiteral("TERC_NIT"), fdmter->nit_seleccionado);
        fdmter->nit_seleccionado.clear();
        muestre_encabezado();
    }
}

void Tffactpos05::SBSalirClick()
{
    // Inside the main window the subwindow is closed, which also closes this widget; otherwise the
    // window closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool Tffactpos05::FormCloseQuery()
{
    // A window that never opened, or one already being closed, skips every check.
    if (!m_abierta || m_cerrando)
        return true;
    // 1. The line being typed is dropped.
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    // 2. A ticket with an amount to pay stays until it is paid or its goods are returned. After an
    // error the ticket may be closed with the payment lines it holds, never without.
    const QVariant total = CFactura->value(QStringLiteral("FACT_TOTAL"));
    // A null or zero total means nothing to pay. After an error closing is allowed only once the
    // ticket holds at least one payment line.
    const bool porPagar = !total.isNull() && !Money::fromVariant(total).isZero();
    if (porPagar && (!fdm->error_ocurrido || ticket->pagos() == 0)) {
        Messages::warning(QString::fromUtf8(kNoSalir));
        return false;
    }
    // 3. A ticket with lines is closed into its invoice (one whose lines cancel out needs no payment).
    if (ticket->lineas() > 0 && !ticket->cerrada())
        ticket->cerrar();
    return true;
}

void Tffactpos05::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // 5. What is not stored is dropped.
    Timer1->stop();
    // Set so that a second close request passes FormCloseQuery at once.
    m_cerrando = true;
    e->accept();
}

void Tffactpos05::cierre_ventana()
{
    // Set before queuing so that the later close passes FormCloseQuery without checks. m_abierta
    // keeps the close from being queued twice. Queuing lets the close run after the current call
    // returns.
    m_cerrando = true;
    if (!m_abierta)
        return;
    m_abierta = false;
    QMetaObject::invokeMethod(this, &Tffactpos05::SBSalirClick, Qt::QueuedConnection);
}
