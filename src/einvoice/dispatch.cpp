/*
 * Decides whether a saved invoice is sent electronically, and through which provider, then runs
 * that send. readAuthorisation finds the authorisation range of the prefix that holds the invoice
 * number. providerBlock turns the range's provider code, tokens and contingency flag into a block.
 * decideSend adds the annulment, the automatic-send setting and any stored CUFE. Dispatch takes
 * its prefix, number and salesperson from the first print row. run sends through the chosen block
 * between the two calls of the enviando callback, or calls storedRepresentation, which renders and
 * stores the PDF of an invoice that already holds a CUFE.
 */
#include "einvoice/dispatch.h"

#include <QFile>

#include "core/tfdm.h"
#include "einvoice/folder_drop.h"
#include "einvoice/hka_send.h"
#include "einvoice/invoice_writes.h"
#include "einvoice/providers/dataico.h"
#include "einvoice/providers/dian_kelvaro.h"
#include "einvoice/providers/facturatech.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "printing/invoice_layout_choice.h"
#include "printing/print_data.h"

namespace kelvaro::einvoice {

namespace {

// These codes have branches of their own in providerBlock. Any other code that has both tokens and
// no contingency goes to Hka.
const QStringList NamedProviders{
    QStringLiteral("SI"),          QStringLiteral("CARVAJAL"),   QStringLiteral("DATAICO"),
    QStringLiteral("DIANKelvaro"), QStringLiteral("PLEMSI"),     QStringLiteral("YABI"),
    QStringLiteral("FACTURA1"),    QStringLiteral("DISPAPELES"), QStringLiteral("FACTURATECH")};

} // namespace

Authorisation readAuthorisation(data::Connection &db, const QString &prefijo, const QString &numero)
{
    Authorisation a;
    bool numeric = false;
    const qlonglong n = numero.toLongLong(&numeric);
    // A number that is not numeric returns the same untouched Authorisation as a number that no
    // range holds.
    if (!numeric)
        return a;
    // The ranges are compared here: one range of the prefix that is no number holds no invoice, and must not
    // keep the others from being found.
    data::Dataset ds(&db);
    ds.setCommandText(QStringLiteral(
        "SELECT AUTO_INICIAL, AUTO_FINAL, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_ARCHFE, AUTO_CONTINGENCIA, "
        "AUTO_URL, AUTO_REPGRA, AUTO_RGPLAN FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = "
        ":prefijo"));
    ds.setParam(QStringLiteral("prefijo"), prefijo);
    ds.setPacketRecords(0);
    if (!ds.open())
        return a;
    // The first matching row wins. Example: with the ranges 1–1000 and 1001–5000, the number
    // "1500" skips the first and takes the second, and a range whose start reads "ABC" is skipped.
    for (bool more = ds.first(); more && !ds.eof(); more = ds.next()) {
        bool desdeOk = false, hastaOk = false;
        const qlonglong desde = ds.text(QStringLiteral("AUTO_INICIAL")).trimmed().toLongLong(&desdeOk);
        const qlonglong hasta = ds.text(QStringLiteral("AUTO_FINAL")).trimmed().toLongLong(&hastaOk);
        if (!desdeOk || !hastaOk || desde > n || n > hasta)
            continue;
        a.encontrada = true;
        a.token_empresa = ds.text(QStringLiteral("AUTO_TOKENEMP"));
        a.token_clave = ds.text(QStringLiteral("AUTO_TOKENPSW"));
        a.codigo_proveedor = ds.text(QStringLiteral("AUTO_ARCHFE"));
        a.contingencia = ds.text(QStringLiteral("AUTO_CONTINGENCIA"));
        a.url_proveedor = ds.text(QStringLiteral("AUTO_URL"));
        a.repgrafica_propia = ds.text(QStringLiteral("AUTO_REPGRA"));
        a.plantilla_repgrafica = ds.text(QStringLiteral("AUTO_RGPLAN"));
        if (a.plantilla_repgrafica.isEmpty())
            a.plantilla_repgrafica = QStringLiteral("7");
        break;
    }
    return a;
}

ProviderBlock providerBlock(const Authorisation &a, const QString &cufeFilas)
{
    const QString &code = a.codigo_proveedor;
    // Only the exact value "S" counts as contingency.
    const bool contingencia = a.contingencia == QLatin1String("S");
    // Example: code "XYZ" with both tokens set and no contingency gives Hka. The same code in
    // contingency falls through every branch to None.
    if (!NamedProviders.contains(code) && !a.token_empresa.isEmpty() && !a.token_clave.isEmpty() &&
        !contingencia)
        return ProviderBlock::Hka;
    if (code == QLatin1String("SI"))
        return cufeFilas.isEmpty() ? ProviderBlock::FolderDrop : ProviderBlock::None;
    if (code == QLatin1String("FACTURATECH"))
        return ProviderBlock::Facturatech;
    if (code == QLatin1String("DATAICO"))
        return ProviderBlock::Dataico;
    if (code == QLatin1String("DIANKelvaro"))
        return ProviderBlock::DianKelvaro;
    // In contingency PLEMSI, DISPAPELES and FACTURA1 give None, while FACTURATECH, DATAICO,
    // DIANKelvaro and YABI keep their blocks.
    if (code == QLatin1String("PLEMSI") && !contingencia)
        return ProviderBlock::Plemsi;
    if (code == QLatin1String("DISPAPELES") && !contingencia)
        return ProviderBlock::Dispapeles;
    if (code == QLatin1String("YABI"))
        return ProviderBlock::Yabi;
    if (code == QLatin1String("FACTURA1") && !contingencia)
        return ProviderBlock::Factura1;
    return ProviderBlock::None;
}

Decision decideSend(bool anulada, const QString &envioAutomatico, const Authorisation &a,
                    const QString &cufeGuardado, const QString &cufeFilas)
{
    if (anulada || envioAutomatico != QLatin1String("SI"))
        return {};
    // An invoice that already has a stored CUFE is not sent again; only its stored PDF is handled.
    if (!cufeGuardado.isEmpty())
        return {Step::StoredRepresentation, ProviderBlock::None};
    return {Step::Send, providerBlock(a, cufeFilas)};
}

std::optional<InvoiceState> readInvoiceState(data::Connection &db, qint64 idFactura)
{
    data::Dataset ds(&db);
    ds.setCommandText(QStringLiteral("SELECT FACT_ANULADO, FACT_TRM, FACT_CUFE, FACT_TRANSMIT, FACT_TIPOFE "
                                     "FROM FACTURAS WHERE FACT_ID = :id"));
    ds.setParam(QStringLiteral("id"), idFactura);
    // A failed query gives nullopt. A missing invoice gives a state that this code leaves without
    // encontrada set.
    if (!ds.open())
        return std::nullopt;
    InvoiceState s;
    if (ds.isEmpty())
        return s;
    s.encontrada = true;
    s.anulada = ds.text(QStringLiteral("FACT_ANULADO")) == QLatin1String("S");
    // Any rate other than exactly 1 counts as foreign currency: 1 gives false, 4000.5 gives true.
    s.moneda_extranjera = ds.money(QStringLiteral("FACT_TRM")) != Money::fromInt(1);
    s.cufe = ds.text(QStringLiteral("FACT_CUFE"));
    s.transmit = ds.text(QStringLiteral("FACT_TRANSMIT"));
    const QVariant tipo = ds.value(QStringLiteral("FACT_TIPOFE"));
    // A null or empty type defaults to 10, and a non-numeric text gives 0 through toInt.
    s.tipo_operacion_fe = tipo.isNull() || tipo.toString().isEmpty() ? 10 : tipo.toInt();
    return s;
}

QString Dispatch::document(const QString &prefijo, const QString &numero)
{
    // Converting through a number drops leading zeros: "SETT" with "00042" gives "SETT42". A
    // number that is not numeric becomes 0.
    return prefijo + QString::number(numero.toLongLong());
}

Dispatch::Dispatch(DispatchContext context)
    : m(std::move(context))
{
    // Only the first print row is read. Without rows the prefix stays empty, and run returns
    // before doing any work.
    if (m.filas && m.filas->rowCount() > 0) {
        m_prefijo = m.filas->text(0, QStringLiteral("PREF"));
        m_numero = m.filas->text(0, QStringLiteral("NUMERO"));
        m_vendedor = m.filas->value(0, QStringLiteral("VENDEDOR")).toInt();
    }
}

Decision Dispatch::run(const InvoiceState &state)
{
    const QString automatico =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR"));
    // Without print rows there is no prefix and number to send under.
    if (state.anulada || automatico != QLatin1String("SI") || m_prefijo.isEmpty())
        return {};
    autorizacion = readAuthorisation(*m.db, m_prefijo, m_numero);
    const QString cufeFilas = m.filas ? m.filas->text(0, QStringLiteral("CUFE")) : QString();
    const Decision d = decideSend(state.anulada, automatico, autorizacion, state.cufe, cufeFilas);
    if (d.step == Step::StoredRepresentation) {
        storedRepresentation();
        return d;
    }
    // The stored-representation path returned above, so enviando is only called around a send. It
    // is still called when the block is None.
    if (m.enviando)
        m.enviando(true);
    // This is the customer's e-invoice mailbox, looked up by the NIT of the first row. A null
    // result becomes an empty string.
    correo_fe =
        m.db->scalar(QStringLiteral("SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = :nit"),
                     {{QStringLiteral("nit"), m.filas ? m.filas->text(0, QStringLiteral("NIT")) : QString()}})
            .toString();
    if (d.block == ProviderBlock::Hka) {
        HkaSend send(m, autorizacion, m_prefijo, m_numero, m_vendedor, correo_fe, state.tipo_operacion_fe);
        send.run();
        // Only the Hka send leaves a PDF name and a printer for the caller.
        nombre_pdf = send.nombre_pdf;
        impresora_fe = send.impresora_fe;
    } else if (d.block == ProviderBlock::FolderDrop) {
        // m.filas is never null here: a non-empty prefix is set only when print rows exist.
        FolderDrop(*m.db, m.id_factura, *m.filas, m.carpeta_aplicacion).run();
    } else if (d.block == ProviderBlock::Facturatech) {
        FacturatechSend(m, autorizacion).run();
    } else if (d.block == ProviderBlock::Dataico) {
        DataicoSend(m, autorizacion).run();
    } else if (d.block == ProviderBlock::DianKelvaro) {
        DianKelvaroSend(m, autorizacion).run();
    } else if (d.block != ProviderBlock::None) {
        // These providers' clients come with their own work; until then the invoice waits, unsent, and the
        // next opening of the print window tries again.
        fdm->mensaje_FE(
            QStringLiteral("El envío de facturas electrónicas por el proveedor %1 no está disponible "
                           "todavía: la factura %2 queda sin enviar.")
                .arg(autorizacion.codigo_proveedor, m_prefijo + m_numero));
    }
    if (m.enviando)
        m.enviando(false);
    return d;
}

void Dispatch::storedRepresentation()
{
    // Both are needed: the setting must read "SI" and the authorisation's own-representation flag
    // must be "S".
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS")) !=
            QLatin1String("SI") ||
        autorizacion.repgrafica_propia != QLatin1String("S"))
        return;
    // Example: prefix "SETT" and number "42" give "FVSETT42", rendered to the application folder
    // as FVSETT42.PDF.
    nombre_pdf = QStringLiteral("FV") + m_prefijo + m_numero;
    const QVariant stored =
        m.db->scalar(QStringLiteral("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = :id"),
                     {{QStringLiteral("id"), m.id_factura}});
    // A non-empty stored representation is kept, and nothing is rendered.
    if (!stored.isNull() && !stored.toByteArray().isEmpty())
        return;
    const QString pdf = m.carpeta_aplicacion + QLatin1Char('/') + nombre_pdf + QStringLiteral(".PDF");
    const QString formato = printing::electronicLayoutPrefix(*m.db, m_prefijo);
    // A missing render callback, or one that fails, stores nothing.
    if (!m.renderice || !m.renderice(formato, pdf, false))
        return;
    QFile f(pdf);
    // The whole file is read and stored; a file that cannot be opened stores nothing.
    if (f.open(QIODevice::ReadOnly))
        guarde_representacion(*m.db, m.id_factura, f.readAll());
}

} // namespace kelvaro::einvoice
