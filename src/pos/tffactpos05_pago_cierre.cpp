// The save with cash, the closing of a ticket into its invoice and the closing sequence that follows,
// the print hand-off to the invoice print window, and the reversal of an open ticket.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <optional>
#include <utility>

#include "accounting/posting.h"
#include "accounting/posting_review.h"
#include "accounting/tfdmfact.h"
#include "core/key_prompts.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "pos/cash_payment.h"
#include "pos/tffactpos05.h"
#include "pos/tffactpos05_pago.h"
#include "pos/till_devices.h"
#include "printing/invoice_print_data.h"
#include "printing/tfimprfactura.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::till::MomentoAlerta;
using kelvaro::ui::Messages;
namespace accounting = kelvaro::accounting;
namespace data = kelvaro::data;
namespace till = kelvaro::till;
using namespace kelvaro::till::pago;

void Tffactpos05::SBGrabarClick()
{
    if (!SBGrabar->isEnabled() || grabando)
        return;
    grabando = true;
    QString porque;
    const auto tecleado = formato_montos.read(Recibido->text(), &porque);
    if (!tecleado && !Recibido->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("El valor recibido «%1» no es válido: %2.")
                              .arg(Recibido->text().trimmed(), porque));
        grabando = false;
        return;
    }
    const Money tasa = Money::fromDouble(fprincipal->tasa_cambio);
    const Money recibido = !tecleado           ? Money()
                           : moneda_extranjera ? till::toLocal(*tecleado, tasa)
                                               : *tecleado;
    // Compared in local money on both sides; nothing tendered never saves.
    if (recibido.isZero() || (recibido < m_pago.tot && !fprincipal->recibido_menor)) {
        Messages::warning(QStringLiteral("El valor recibido es menor que el valor de la factura."));
        grabando = false;
        return;
    }
    CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_RECIBIDO"), QVariant::fromValue(recibido));
    CFactura->post();

    // One cash line for what the sale costs; the change is not stored. An earlier attempt's line goes.
    if (Cfactpago->state() != Dataset::State::Browse)
        Cfactpago->cancel();
    while (!Cfactpago->isEmpty()) {
        Cfactpago->first();
        Cfactpago->remove();
    }
    Cfactpago->append();
    Cfactpago->setValue(QStringLiteral("FCNT_ID"), ticket->id());
    Cfactpago->setValue(QStringLiteral("FCNP_ITEM"), 1);
    Cfactpago->setValue(QStringLiteral("FOPA_ID"), 1);
    for (const char *campo : {"FCNP_BANCO", "FCNP_CUENTA", "FCNP_NUMERO"})
        Cfactpago->setValue(QString::fromLatin1(campo), QVariant());
    Cfactpago->setValue(QStringLiteral("FCNP_FECHA"), CFactura->value(QStringLiteral("FACT_FECHA")));
    Cfactpago->setValue(QStringLiteral("FCNP_MONTO"),
                        QVariant::fromValue(recibido < m_pago.tot ? recibido : m_pago.tot));
    Cfactpago->setValue(QStringLiteral("FCNP_ANULADO"), QStringLiteral("N"));
    Cfactpago->setValue(QStringLiteral("FCNP_CERRADO"), QStringLiteral("N"));
    Cfactpago->setValue(QStringLiteral("FCNP_DTO"), QVariant::fromValue(Money()));
    Cfactpago->post();

    const int vendedor = CFactura->integer(QStringLiteral("VEND_COD"));
    const Cierre cierre = cierre_en_unidad();
    if (cierre.factura == 0) {
        // Nothing was stored (the handler told why): the panel stays for another F2, unless another till
        // closed the ticket meanwhile.
        grabando = false;
        siga_si_cerrada_en_otra_caja();
        return;
    }
    secuencia_cierre(vendedor, cierre);
}

Cierre Tffactpos05::cierre_en_unidad()
{
    Cierre c;
    const bool contabilizar = fprincipal->contabilizar_en_linea;
    const bool boletas = config.boletas_sorteo;
    const QDate fecha = CFactura->value(QStringLiteral("FACT_FECHA")).toDate();
    // The interface may be chosen in a dialog, so before the unit starts.
    const qint64 interfaz =
        contabilizar ? fdmfact->abre_interfaz(31, CFactura->text(QStringLiteral("PREF_PRE")).trimmed(), true)
                     : 0;

    bool fallo_contable = false;
    const auto unidad = [&](bool con_contabilidad) {
        return data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
            c = Cierre{};
            fallo_contable = false;
            c.factura = ticket->cerrar(tx);
            if (c.factura == 0)
                return false;
            if (con_contabilidad) {
                c.contabilizada = true;
                try {
                    c.contable = fdmfact->contabilice_factura(tx, c.factura, interfaz, fecha);
                    // A proposal nobody has to review becomes its voucher at once, when the review's
                    // checks let it through; otherwise it waits for the review after the unit.
                    c.comprobante = accounting::contabilice_sin_revision(tx, c.contable);
                } catch (const accounting::ErrorContable &e) {
                    c.error_contable = e.texto();
                    fallo_contable = true;
                    return false;
                }
                if (tx.failed()) {
                    fallo_contable = true;
                    return false;
                }
            }
            return !boletas || fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE ASIGNE_BOLETAS(:idf)"),
                                                  {{QStringLiteral("idf"), c.factura}}, &tx);
        });
    };

    // A setting the posting misses is told once the unit has let go of the prefix's row, not while every
    // other till closing on that prefix waits for this cashier to read it.
    std::optional<Tfdm::AvisosDiferidos> avisos(std::in_place);
    QList<data::DbError> retenidos;
    bool cerrada = false;
    {
        data::ErrorCapture captura;
        cerrada = unidad(contabilizar);
        retenidos = captura.errors();
    }
    if (!cerrada && fallo_contable) {
        // A posting that fails does not undo the sale: the ticket is closed again without it, and the
        // posting stays to be done.
        QStringList textos;
        if (!c.error_contable.isEmpty())
            textos << c.error_contable;
        for (const data::DbError &e : retenidos)
            textos << e.message;
        cerrada = unidad(false);
        c.error_contable = textos.join(QLatin1Char('\n'));
        c.contabilizada = true;
    } else if (!cerrada) {
        for (const data::DbError &e : retenidos)
            data::reportError(e);
    }
    avisos.reset();
    if (!cerrada)
        c.factura = 0;
    return c;
}

void Tffactpos05::secuencia_cierre(int vendedor, const Cierre &cierre)
{
    const auto paso = [this](const char *nombre) {
        if (paso_cierre)
            paso_cierre(QString::fromLatin1(nombre));
    };
    id_factura = QString::number(cierre.factura);
    // The sequence's reads share one read-only transaction, and the invoice's print data is read once:
    // the status line takes it here, and the print window is handed it.
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);

    paso("estado");
    m_filas_factura = kelvaro::printing::loadInvoiceRows(*fdm->Kelvaro, cierre.factura);
    if (m_filas_factura && !m_filas_factura->isEmpty())
        LEstado->setText(texto_factura(QStringLiteral("Ult. factura "), primera_fila(*m_filas_factura)));

    if (cierre.contabilizada) {
        paso("contabilizacion");
        TfdmArea::muestre(cierre.contable);
        if (cierre.contable.idcnt != 0 && !cierre.comprobante)
            accounting::revise_contabilizacion(this, 31, cierre.factura);
        if (!cierre.error_contable.isEmpty())
            Messages::error(QStringLiteral("Error contabilizando:") + cierre.error_contable);
    }

    paso("cajon");
    if (auto *dispositivos = findChild<TillDevices *>(QStringLiteral("dispositivos")))
        dispositivos->abra_cajon();

    paso("espera");
    const int segundos =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                           QStringLiteral("SEGUNDOS DE ESPERA DESPUES DE GRABAR Y ANTES DE IMPRIMIR FACTURA"))
            .trimmed()
            .toInt();
    for (int i = 0; i < segundos; ++i) {
        if (espere_un_segundo)
            espere_un_segundo();
        else
            QThread::sleep(1);
    }

    paso("impresion");
    imprimir_factura();

    paso("alerta");
    alerta_maximo_caja(MomentoAlerta::TrasVenta);

    paso("nueva");
    if (!nueva_factura()) {
        grabando = false;
        cierre_ventana();
        return;
    }
    CFactura->setValue(QStringLiteral("VEND_COD"), vendedor);

    GroupBox4->hide();
    GroupBox2->show();
    habilite_teclas_pago(false);
    SBSalir->setEnabled(true);
    foco_entrada(true);

    paso("bloqueo");
    if (!bloqueo_caja.isZero() && bloqueo_caja < saldo_caja) {
        Messages::warning(
            QStringLiteral("El saldo en caja es superior al máximo especificado para esta caja."));
        grabando = false;
        cierre_ventana();
        return;
    }
    grabando = false;
}

void Tffactpos05::imprimir_factura()
{
    const QVariantMap id{{QStringLiteral("id"), id_factura.toLongLong()}};
    // The print data the closing sequence read, or else read now; handed on to the print window.
    std::optional<kelvaro::printing::PrintData> filas = std::exchange(m_filas_factura, std::nullopt);
    if (!filas)
        filas = kelvaro::printing::loadInvoiceRows(*fdm->Kelvaro, id_factura.toLongLong());
    if (filas && !filas->isEmpty())
        LEstado->setText(texto_factura(QStringLiteral("Ultima factura "), primera_fila(*filas)));
    const QVariantMap factura =
        fila(QStringLiteral(
                 "SELECT FACT_TRANSMIT, PREF_PRE || FACT_NUMERO AS NUMERO FROM FACTURAS WHERE FACT_ID = :id"),
             id);
    if (factura.value(QStringLiteral("FACT_TRANSMIT")).toString().trimmed() == QLatin1String("S")) {
        Messages::warning(
            QStringLiteral("La factura ") + factura.value(QStringLiteral("NUMERO")).toString().trimmed() +
            QStringLiteral(" no se ha terminado de cerrar en el POS. No podrá imprimirla hasta que se "
                           "cierre correctamente."));
        return;
    }
    const auto modal = [this] {
        QPointer<Tfimprfactura> w = new Tfimprfactura(this);
        kelvaro::ui::Modal::exec(w);
        delete w.data();
    };
    // Each print window created here is handed the rows read above.
    const auto entregue = [&] {
        if (filas)
            Tfimprfactura::entregue_filas(id_factura.toLongLong(), *filas);
    };
    fdmfact->id_impr_factura = id_factura;
    fdmfact->imprimir_al_grabar = true;
    entregue();
    if (!fprincipal->imprimir_automatico) {
        modal();
        return;
    }
    {
        QPointer<Tfimprfactura> w = new Tfimprfactura(this);
        w->SpeedButton1Click();
        // The window closes itself after printing unless it waits for more copies; it is not shown here.
        delete w.data();
    }
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")) ==
        QLatin1String("SI")) {
        fdmfact->id_impr_factura = id_factura;
        entregue();
        modal();
    }
}

void Tffactpos05::AdvGlowButton17Click()
{
    if (lineas_con_articulo() == 0)
        return;
    if (transaccion_aprobada) {
        // The card terminal's approval cannot be undone from the sale window.
        Messages::warning(
            QStringLiteral("Ya hay una transacción aprobada en el datafono, no puede reversar la factura."));
        return;
    }
    if (!fdm->valide_acceso(QStringLiteral("FACTURACION"), 40)) {
        fprincipal->clave_cierre = fprincipal->clave_precio = fprincipal->clave_credito = false;
        if (!kelvaro::core::pedir_clave(kelvaro::core::Clave::Supervisor, this))
            return;
    }
    if (!Messages::confirm(
            QStringLiteral("Si continúa no podrá recuperar los artículos. Esta seguro de reversar "
                           "completamente la factura?")))
        return;
    const qint64 id = ticket->id();
    for (Dataset *ds : {CFactura, CDetalle, Cfactpago}) {
        if (ds->state() != Dataset::State::Browse)
            ds->cancel();
        ds->cancelUpdates();
    }
    // The database removes the lines and payment lines with the ticket. Only an open ticket goes: one
    // another till closed meanwhile is an invoice now, and stays.
    const QVariantMap ticket_id{{QStringLiteral("id"), id}};
    if (id != 0 &&
        fdm->Kelvaro
            ->scalar(QStringLiteral("DELETE FROM FACTURAS_POS WHERE FACT_ID = :id AND FACT_TRANSMIT = 'S' "
                                    "RETURNING FACT_ID"),
                     ticket_id)
            .isNull() &&
        fdm->Kelvaro
                ->scalar(QStringLiteral("SELECT FACT_TRANSMIT FROM FACTURAS_POS WHERE FACT_ID = :id"),
                         ticket_id)
                .toString() == QLatin1String("N"))
        Messages::warning(QStringLiteral("La factura ya fue cerrada en otra caja; no se reversó."));
    if (!otra_factura())
        cierre_ventana();
}
