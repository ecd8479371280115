#include "einvoice/providers/provider_send.h"

#include "core/tfdm.h"
#include "einvoice/invoice_writes.h"
#include "einvoice/providers/provider_answers.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "printing/print_data.h"

namespace kelvaro::einvoice {

QString ClienteFe::nombres() const
{
    return nombre2.isEmpty() ? nombre1 : nombre1 + QLatin1Char(' ') + nombre2;
}

QString ClienteFe::apellidos() const
{
    return apellido2.isEmpty() ? apellido1 : apellido1 + QLatin1Char(' ') + apellido2;
}

QString ClienteFe::correo() const
{
    return email_fe ? *email_fe : email;
}

QString isoDate(const QString &text)
{
    return QString(text).replace(QLatin1Char('/'), QLatin1Char('-'));
}

ProviderSend::ProviderSend(const DispatchContext &context, const Authorisation &autorizacion,
                           QString proveedor)
    : m(context)
    , a(autorizacion)
    , m_proveedor(std::move(proveedor))
    , m_exchange(ProviderExchange::invoiceLog(context.carpeta_aplicacion),
                 {autorizacion.token_empresa, autorizacion.token_clave})
{
    m_prefijo = text("PREF");
    m_numero = text("NUMERO");
}

void ProviderSend::run()
{
    try {
        send();
    } catch (const BlockStop &e) {
        fdm->mensaje_FE(QStringLiteral("No se envió la factura electrónica %1: %2")
                            .arg(m_prefijo + m_numero, QString::fromStdString(e.what())));
    } catch (const MoneyOverflow &e) {
        fdm->mensaje_FE(QStringLiteral("No se envió la factura electrónica %1: %2")
                            .arg(m_prefijo + m_numero, QString::fromUtf8(e.what())));
    }
}

QString ProviderSend::text(const char *column, int row) const
{
    return m.filas ? m.filas->text(row, QLatin1String(column)) : QString();
}

Money ProviderSend::amount(const char *column, int row) const
{
    return m.filas ? Money::fromVariant(m.filas->value(row, QLatin1String(column))) : Money();
}

int ProviderSend::rows() const
{
    return m.filas ? m.filas->rowCount() : 0;
}

QVariant ProviderSend::factura(const QString &column) const
{
    // Only the invoice's own columns are asked for, by the blocks' literal names.
    return m.db->scalar(QStringLiteral("SELECT %1 FROM FACTURAS WHERE FACT_ID = :id").arg(column),
                        {{QStringLiteral("id"), m.id_factura}});
}

ClienteFe ProviderSend::cliente() const
{
    ClienteFe c;
    data::Dataset ds(m.db);
    ds.setCommandText(QStringLiteral(
        "SELECT TI.TIID_NATUR, TI.TIID_CODIGO, TI.TIID_CODSHD, TI.TIID_NOMFE, TI.TIID_COD, T.TERC_NOM, "
        "T.TERC_NOMBRE1, T.TERC_NOMBRE2, T.TERC_APELLIDO1, T.TERC_APELLIDO2, T.TERC_ZONAPOSTAL, "
        "T.TERC_EMAIL, T.TERC_EMAILFE, T.TERC_MATRICULA, T.TERC_RESPRUT, T.TERC_DIR, T.PAIS_ID, T.TERC_DV "
        "FROM TERCEROS T JOIN TIPO_ID TI ON T.TERC_TIPOID = TI.TIID_COD WHERE T.TERC_NIT = :nit"));
    ds.setParam(QStringLiteral("nit"), text("NIT"));
    if (!ds.open() || ds.isEmpty())
        return c;
    const auto t = [&ds](const char *col) { return ds.text(QLatin1String(col)); };
    c.encontrado = true;
    c.natur = t("TIID_NATUR").trimmed();
    c.codigo = t("TIID_CODIGO");
    c.codigo_shd = t("TIID_CODSHD").trimmed();
    c.nombre_fe = t("TIID_NOMFE").trimmed();
    c.tipo_cod = t("TIID_COD");
    c.nombre = t("TERC_NOM");
    c.nombre1 = t("TERC_NOMBRE1");
    c.nombre2 = t("TERC_NOMBRE2");
    c.apellido1 = t("TERC_APELLIDO1");
    c.apellido2 = t("TERC_APELLIDO2");
    c.zona_postal = t("TERC_ZONAPOSTAL");
    c.email = t("TERC_EMAIL");
    if (!ds.value(QStringLiteral("TERC_EMAILFE")).isNull())
        c.email_fe = t("TERC_EMAILFE");
    c.matricula = t("TERC_MATRICULA");
    c.resp_rut = t("TERC_RESPRUT");
    c.direccion = t("TERC_DIR");
    c.pais = t("PAIS_ID");
    c.dv = t("TERC_DV");
    return c;
}

CiudadFe ProviderSend::ciudad() const
{
    CiudadFe c;
    data::Dataset ds(m.db);
    ds.setCommandText(
        QStringLiteral("SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM, CODPT FROM CIUDAD_TERCERO(:nit)"));
    ds.setParam(QStringLiteral("nit"), text("NIT"));
    if (!ds.open() || ds.isEmpty())
        return c;
    c.ciudad = ds.text(QStringLiteral("CIU"));
    c.departamento = ds.text(QStringLiteral("DPTO"));
    c.codigo = ds.text(QStringLiteral("CODCIU"));
    c.pais_codigo = ds.text(QStringLiteral("PAISCOD"));
    c.pais_nombre = ds.text(QStringLiteral("PAISNOM"));
    c.codigo_proveedor = ds.text(QStringLiteral("CODPT"));
    return c;
}

TarifaFe ProviderSend::tarifa(int porcentaje, bool primera) const
{
    // The print rows keep the base and the VAT of each rate in the column of its print slot
    // (TARIFA_IVA.TAIV_ORDIMP, SUMA0..SUMA14 and IVA0..IVA14); rates that share a slot count once.
    data::Dataset ds(m.db);
    ds.setCommandText(QStringLiteral(
        "SELECT TAIV_COD, TAIV_ORDIMP FROM TARIFA_IVA WHERE TAIV_PORC = :porc ORDER BY TAIV_COD"));
    ds.setParam(QStringLiteral("porc"), porcentaje);
    ds.setPacketRecords(0);
    TarifaFe t;
    if (!ds.open())
        throw BlockStop(QStringLiteral("no se pudieron leer las tarifas de IVA del %1 %.").arg(porcentaje));
    QStringList vistas;
    for (bool more = ds.first(); more && !ds.eof(); more = ds.next()) {
        const QString slot = ds.text(QStringLiteral("TAIV_ORDIMP")).trimmed();
        const QString base = QStringLiteral("SUMA") + slot;
        if (!m.filas || slot.isEmpty() || m.filas->columnIndex(base) < 0 ||
            m.filas->columnIndex(QStringLiteral("IVA") + slot) < 0)
            throw BlockStop(
                QStringLiteral("la tarifa de IVA %1 (%2 %) no tiene columna de impresión con su base "
                               "y su IVA (TAIV_ORDIMP debe estar entre 0 y 14; es «%3»). Corrija la "
                               "tarifa en la tabla de tarifas de IVA.")
                    .arg(ds.text(QStringLiteral("TAIV_COD")))
                    .arg(porcentaje)
                    .arg(slot));
        if (!vistas.contains(slot)) {
            vistas << slot;
            t.base += amount(base.toLatin1().constData());
            t.iva += amount((QStringLiteral("IVA") + slot).toLatin1().constData());
        }
        if (primera)
            break;
    }
    return t;
}

QString ProviderSend::titulo(const QString &accion) const
{
    return accion + QStringLiteral(" FACTURA ") + m_prefijo + m_numero;
}

PeticionProveedor ProviderSend::peticion(const QString &titulo, const QString &cuerpo, Canal canal) const
{
    PeticionProveedor p;
    p.proveedor = m_proveedor;
    p.canal = canal;
    p.titulo = titulo;
    p.url = a.url_proveedor;
    p.cuerpo = cuerpo;
    p.modo_debug = m.modo_debug;
    p.token_clave = a.token_clave;
    return p;
}

RespuestaProveedor ProviderSend::request(const QString &titulo, const QString &cuerpo, Canal canal)
{
    return m_exchange.send(peticion(titulo, cuerpo, canal));
}

QString ProviderSend::shown(const RespuestaProveedor &r) const
{
    const QString t = m_exchange.shown(r.body);
    if (!r.error.isEmpty())
        return t.isEmpty() ? r.error : r.error + QLatin1Char('\n') + t;
    return t;
}

void ProviderSend::refused(const QString &texto)
{
    fdm->mensaje_FE(texto);
    if (fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral(
                "BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA")) ==
        QLatin1String("SI"))
        bloquee_punto_venta(*m.db, m.filas ? m.filas->value(0, QStringLiteral("PUNTOVTA")).toInt() : 0);
}

QString ProviderSend::withoutKey(const RespuestaProveedor &r) const
{
    return QStringLiteral(
               "El proveedor %1 no devolvió el CUFE de la factura electrónica %2: queda sin enviar. "
               "Respuesta del proveedor: %3")
        .arg(m_proveedor, m_prefijo + m_numero, shown(r));
}

std::optional<RespuestaProveedor> ProviderSend::sendForKey(const QString &cuerpo, QString &cufe)
{
    if (a.url_proveedor.trimmed().isEmpty())
        return std::nullopt;
    const RespuestaProveedor r = request(titulo(QStringLiteral("Enviar")), cuerpo);
    if (!r.accepted()) {
        refused(shown(r));
        return std::nullopt;
    }
    cufe = answers::jsonString(r.body, QStringLiteral("cufe"));
    if (!answers::isKey(cufe)) {
        refused(withoutKey(r));
        return std::nullopt;
    }
    return r;
}

bool ProviderSend::storeKey(const QString &cufe, const std::optional<QString> &uuid)
{
    RespuestaDian r;
    r.cufe = cufe;
    r.uuid = uuid;
    return guarde_respuesta_dian(*m.db, m.id_factura, r);
}

} // namespace kelvaro::einvoice
