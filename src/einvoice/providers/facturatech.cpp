/*
 * Turns an invoice into the provider's flat XML of coded groups (ENC, EMI, ADQ, TOT, TIM, ITE and
 * others), built from the print rows, the invoice record, configuration values and database
 * lookups. Document wraps a QXmlStreamWriter: each open() must be matched by a close(), and
 * bytes() is called once at the end. send() builds the document, saves it in the application's
 * Facturacion folder and stops there when no provider URL is set. Otherwise it uploads the
 * document as base64 in a SOAP envelope, polls the returned transaction until its status is
 * SIGNED_XML, downloads the CUFE and stores it, and deletes the saved file once the CUFE is
 * stored. A transaction id already held in FACT_UUID is checked first, so the invoice is not
 * uploaded twice.
 */
#include "einvoice/providers/facturatech.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QXmlStreamWriter>

#include "core/tfdm.h"
#include "einvoice/invoice_writes.h"
#include "einvoice/providers/provider_answers.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "printing/print_data.h"

namespace kelvaro::einvoice {

namespace {

// This is the SOAP namespace that envelope() sets as the default for Envelope and Body.
const QString Soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// What XML cannot carry at all (control characters other than tab and line breaks) is left out.
QString xmlSafe(QString v)
{
    // Tab, LF and CR are kept. For example, "A", U+0007, "B" becomes "AB".
    v.removeIf([](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r');
    });
    return v;
}

// Amounts are always written with two decimals.
QString f2(const Money &m)
{
    return m.toString(2);
}

// The document as the provider lays it out: one element per line, a group's tags on lines of their own,
// tabs for indentation, no declaration.
class Document
{
public:
    // m_bytes is declared before m_xml, so the buffer exists before the writer is bound to it.
    Document()
        : m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(true);
        // A negative indent makes the writer indent with tabs instead of spaces.
        m_xml.setAutoFormattingIndent(-1);
    }
    // close() ends the innermost open group. Groups nest in the order they are opened.
    void open(const char *group) { m_xml.writeStartElement(QLatin1String(group)); }
    void close() { m_xml.writeEndElement(); }
    void put(const char *element, const QString &value)
    {
        // Values are cleaned by xmlSafe and then escaped by the writer.
        m_xml.writeTextElement(QLatin1String(element), xmlSafe(value));
    }
    // writeEndDocument ends the writing, so bytes() is meant to be called only after the last
    // close().
    QByteArray bytes()
    {
        m_xml.writeEndDocument();
        // trimmed() drops the whitespace around the whole document. The two replaces that follow
        // turn "a\r\nb" into "a\nb" and then back into "a\r\nb", so existing CR LF pairs never get
        // a second CR.
        QByteArray b = m_bytes.trimmed();
        // Line breaks inside values become CR LF as well: an XML reader takes both as one.
        b.replace("\r\n", "\n");
        b.replace("\n", "\r\n");
        return b + "\r\n";
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

} // namespace

FacturatechSend::FacturatechSend(const DispatchContext &context, const Authorisation &autorizacion)
    : ProviderSend(context, autorizacion, QStringLiteral("FACTURATECH"))
{}

// The number goes through toLongLong, so "00123" with prefix "FE" gives
// ".../Facturacion/FE123.XML".
QString FacturatechSend::documentPath() const
{
    return m.carpeta_aplicacion + QStringLiteral("/Facturacion/") + m_prefijo +
           QString::number(m_numero.toLongLong()) + QStringLiteral(".XML");
}

QByteArray FacturatechSend::document() const
{
    const QString nit = text("NIT");
    const QString folio = QString::number(m_numero.toLongLong());

    // Currency and rate: pesos at 1 when the invoice names no currency with an ISO code.
    data::Dataset moneda(m.db);
    // The LEFT JOIN still returns the invoice when FACT_MONEDA matches no currency type. The ISO
    // code then comes back empty and the rate stays at 1.
    moneda.setCommandText(
        QStringLiteral("SELECT T.TIMO_CODISO, F.FACT_TRM FROM FACTURAS F LEFT JOIN TIPOS_MONEDA T "
                       "ON F.FACT_MONEDA = T.TIMO_COD WHERE F.FACT_ID = :id"));
    moneda.setParam(QStringLiteral("id"), m.id_factura);
    moneda.open();
    QString divisa = moneda.text(QStringLiteral("TIMO_CODISO")).trimmed();
    Money tasa = Money::fromInt(1);
    if (divisa.isEmpty())
        divisa = QStringLiteral("COP");
    else
        tasa = Money::fromVariant(moneda.value(QStringLiteral("FACT_TRM")));

    const ClienteFe c = cliente();
    // "02" is used unless the customer's country code is "169". In that case the type is "01", or
    // "03" when the range holding the number is marked AUTO_CONTINGENCIA "S".
    QString tipo = QStringLiteral("02");
    if (c.pais == QLatin1String("169")) {
        // The contingency of the range that holds the number, whatever the document type.
        data::Dataset rangos(m.db);
        rangos.setCommandText(QStringLiteral(
            "SELECT AUTO_INICIAL, AUTO_FINAL, AUTO_CONTINGENCIA FROM AUTORIZACIONES WHERE PREF_PRE = :pref"));
        rangos.setParam(QStringLiteral("pref"), m_prefijo);
        rangos.setPacketRecords(0);
        bool contingencia = false;
        const qlonglong n = m_numero.toLongLong();
        // Ranges whose bounds do not parse are skipped. The first range with desde ≤ n ≤ hasta
        // decides the contingency; if none matches, the type is "01".
        if (rangos.open())
            for (bool more = rangos.first(); more && !rangos.eof(); more = rangos.next()) {
                bool ok1 = false, ok2 = false;
                const qlonglong desde =
                    rangos.text(QStringLiteral("AUTO_INICIAL")).trimmed().toLongLong(&ok1);
                const qlonglong hasta = rangos.text(QStringLiteral("AUTO_FINAL")).trimmed().toLongLong(&ok2);
                if (ok1 && ok2 && desde <= n && n <= hasta) {
                    contingencia = rangos.text(QStringLiteral("AUTO_CONTINGENCIA")) == QLatin1String("S");
                    break;
                }
            }
        tipo = contingencia ? QStringLiteral("03") : QStringLiteral("01");
    }

    // This city code feeds several groups below, sometimes whole and sometimes as its first two
    // characters.
    const QString ciudadCompania =
        fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("TERCEROS"),
                           QStringLiteral("CODIGO DE CIUDAD A SUGERIR"));
    data::Dataset ciudadEmisor(m.db);
    ciudadEmisor.setCommandText(
        QStringLiteral("SELECT CIUD_NOM, CIUD_DPTO FROM CIUDADES WHERE CIUD_COD = :cod"));
    ciudadEmisor.setParam(QStringLiteral("cod"), ciudadCompania);
    ciudadEmisor.open();

    // The customer's name may travel in the observations ("NOMBRE:name:"), for a sale to a cash customer.
    QString nombre = c.nombre;
    // With obs "x NOMBRE:Ana:", at is 2 and the closing ':' is searched from index 10, so it is
    // found at 12. mid(9, 3) then gives "Ana". Without a closing ':' the customer's own name is
    // kept.
    if (fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA")) ==
        QLatin1String("SI")) {
        const QString obs = text("OBS");
        const qsizetype at = obs.indexOf(QLatin1String("NOMBRE:"));
        const qsizetype end = at < 0 ? -1 : obs.indexOf(QLatin1Char(':'), at + 8);
        if (end >= 0)
            nombre = obs.mid(at + 7, end - at - 7);
    }
    // On one line; the writer escapes what XML would take for markup.
    nombre.replace(QLatin1String("\r\n"), QLatin1String(" "));
    nombre.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Every natur other than "J", including empty, is treated as a natural person.
    const bool natural = c.natur != QLatin1String("J");
    const CiudadFe ciu = ciudad();

    // The numbering authorisation of the invoice's resolution.
    data::Dataset drf(m.db);
    drf.setCommandText(
        QStringLiteral("SELECT AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL FROM AUTORIZACIONES "
                       "WHERE TIDO_COD = 31 AND PREF_PRE = :pref AND AUTO_NUMERO = :num"));
    drf.setParam(QStringLiteral("pref"), m_prefijo);
    drf.setParam(QStringLiteral("num"), text("AUTORIZACION"));
    // Both BlockStops are thrown before anything is written or sent, so the send stops with no
    // file on disk.
    if (!drf.open() || drf.isEmpty())
        throw BlockStop(
            QStringLiteral("no se encontró la autorización de numeración %1 del prefijo %2 (tipo 31).")
                .arg(text("AUTORIZACION"), m_prefijo));
    bool inicialOk = false, finalOk = false;
    const qlonglong inicial = drf.text(QStringLiteral("AUTO_INICIAL")).trimmed().toLongLong(&inicialOk);
    const qlonglong final_ = drf.text(QStringLiteral("AUTO_FINAL")).trimmed().toLongLong(&finalOk);
    if (!inicialOk || !finalOk)
        throw BlockStop(
            QStringLiteral("el rango de la autorización de numeración %1 del prefijo %2 no es numérico "
                           "(desde «%3» hasta «%4»).")
                .arg(text("AUTORIZACION"), m_prefijo, drf.text(QStringLiteral("AUTO_INICIAL")),
                     drf.text(QStringLiteral("AUTO_FINAL"))));

    const TarifaFe iva19 = tarifa(19);
    const TarifaFe iva5 = tarifa(5);
    const TarifaFe iva16 = tarifa(16, true);

    // FACTURA is the root. It is closed just before bytes(), after all other groups.
    Document d;
    d.open("FACTURA");
    d.open("ENC");
    d.put("ENC_1", QStringLiteral("INVOIC"));
    d.put("ENC_2", m.nit_compania);
    d.put("ENC_3", nit);
    d.put("ENC_4", QStringLiteral("UBL 2.1"));
    d.put("ENC_5", QStringLiteral("DIAN 2.1"));
    d.put("ENC_6", m_prefijo + folio);
    d.put("ENC_7", isoDate(text("FECHA")));
    // A fixed offset is appended to the time, so "14:30:00" becomes "14:30:00-05:00".
    d.put("ENC_8", text("HORA") + QStringLiteral("-05:00"));
    d.put("ENC_9", tipo);
    d.put("ENC_10", divisa);
    d.put("ENC_15", text("NUMITEMS"));
    d.put("ENC_20", m.modo_debug ? QStringLiteral("2") : QStringLiteral("1"));
    d.put("ENC_21", QStringLiteral("10"));
    d.close();

    d.open("EMI");
    d.put("EMI_1", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                      QStringLiteral("TIPO DE IDENTIFICACION DE LA COMPANIA")));
    d.put("EMI_2", m.nit_compania);
    d.put("EMI_3", QStringLiteral("31"));
    d.put("EMI_6", m.nombre_compania);
    d.put("EMI_7", m.nombre_compania);
    d.put("EMI_10", m.direccion_compania);
    d.put("EMI_11", ciudadCompania.left(2));
    d.put("EMI_13", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                       QStringLiteral("CIUDAD COMPANIA")));
    d.put("EMI_15", QStringLiteral("CO"));
    d.put("EMI_19", ciudadEmisor.text(QStringLiteral("CIUD_DPTO")));
    d.put("EMI_21", QStringLiteral("Colombia"));
    d.put("EMI_22", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                       QStringLiteral("DV NIT DE LA COMPANIA")));
    d.put("EMI_23", ciudadCompania);
    d.put("EMI_24", m.nombre_compania);
    // TAC, DFE, ICC, CDE and GTE are opened while EMI is still open, so they nest inside it. The
    // second close() after GTE ends EMI.
    d.open("TAC");
    d.put("TAC_1", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                      QStringLiteral("RESPONSABILIDADES RUT DE LA COMPANIA")));
    d.close();
    d.open("DFE");
    d.put("DFE_1", ciudadCompania);
    d.put("DFE_2", ciudadCompania.left(2));
    d.put("DFE_3", QStringLiteral("CO"));
    d.put("DFE_4", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                      QStringLiteral("CODIGO ZONA POSTAL COMPANIA")));
    d.put("DFE_5", QStringLiteral("Colombia"));
    d.put("DFE_6", ciudadEmisor.text(QStringLiteral("CIUD_DPTO")));
    d.put("DFE_7", ciudadEmisor.text(QStringLiteral("CIUD_NOM")));
    d.put("DFE_8", m.direccion_compania);
    d.close();
    d.open("ICC");
    d.put("ICC_1", fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                      QStringLiteral("NUMERO MATRICULA MERCANTIL DE LA COMPANIA")));
    d.put("ICC_9", m_prefijo);
    d.close();
    d.open("CDE");
    d.put("CDE_1", QStringLiteral("1"));
    d.put("CDE_2", fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                      QStringLiteral("NOMBRE Y CARGO ENCARGADO FACTURACION")));
    d.put("CDE_3", fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                      QStringLiteral("TELEFONO ENCARGADO FACTURACION")));
    d.put("CDE_4", fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                      QStringLiteral("CORREO ELECTRONICO ENCARGADO FACTURACION")));
    d.close();
    const QString regimen = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                               QStringLiteral("TIPO DE REGIMEN IVA/INC DE LA COMPANIA"));
    d.open("GTE");
    d.put("GTE_1", regimen);
    // Any regime other than "01" is labelled "INC".
    d.put("GTE_2", regimen == QLatin1String("01") ? QStringLiteral("IVA") : QStringLiteral("INC"));
    d.close();
    d.close();

    d.open("ADQ");
    d.put("ADQ_1", natural ? QStringLiteral("2") : QStringLiteral("1"));
    d.put("ADQ_2", nit);
    d.put("ADQ_3", c.codigo);
    d.put("ADQ_6", nombre);
    d.put("ADQ_7", nombre);
    // Given names, surnames and ADQ_24 are sent only for natural persons.
    if (natural) {
        d.put("ADQ_8", c.nombres());
        d.put("ADQ_9", c.apellidos());
        d.put("ADQ_24", nit);
    }
    d.put("ADQ_10", text("DIRECCION"));
    d.put("ADQ_11", ciu.codigo.left(2));
    d.put("ADQ_13", ciu.ciudad);
    d.put("ADQ_14", c.zona_postal);
    d.put("ADQ_15", ciu.pais_codigo);
    d.put("ADQ_19", ciu.departamento);
    d.put("ADQ_21", ciu.pais_nombre);
    d.put("ADQ_22", text("DV"));
    d.put("ADQ_23", ciu.codigo);
    d.open("TCR");
    d.put("TCR_1", c.resp_rut);
    d.close();
    d.open("ILA");
    d.put("ILA_1", nombre);
    d.put("ILA_2", nit);
    d.put("ILA_3", c.codigo);
    d.put("ILA_4", text("DV"));
    d.close();
    d.open("DFA");
    d.put("DFA_1", ciu.pais_codigo);
    d.put("DFA_2", ciu.codigo.left(2));
    d.put("DFA_3", c.zona_postal);
    d.put("DFA_4", ciu.codigo);
    d.put("DFA_5", ciu.pais_nombre);
    d.put("DFA_6", ciu.departamento);
    d.put("DFA_7", ciu.ciudad);
    d.put("DFA_8", text("DIRECCION"));
    d.close();
    d.open("ICR");
    d.put("ICR_1", c.matricula);
    d.close();
    d.open("CDA");
    d.put("CDA_1", QStringLiteral("1"));
    d.put("CDA_2", text("CONTACTO"));
    d.put("CDA_3", text("TELEFONO"));
    d.put("CDA_4", c.email);
    d.close();
    d.open("GTA");
    d.put("GTA_1", QStringLiteral("01"));
    d.put("GTA_2", QStringLiteral("IVA"));
    d.close();
    d.close();

    const Money subtotal = amount("SUBTOTAL");
    const Money descuento = amount("DTOMONTO");
    const Money consumo = amount("TOTCONSUMO");
    const Money bolsa = amount("TOTIMPBOLSA");
    const Money total = amount("TOTALFAC");
    const Money iva = amount("IVAMONTO");
    // DSC is written only for a positive discount. Its rate, amount and base are the print texts
    // as they stand.
    if (descuento > Money()) {
        d.open("DSC");
        d.put("DSC_1", QStringLiteral("1"));
        d.put("DSC_2", text("DTOPORC"));
        d.put("DSC_3", text("DTOMONTO"));
        d.put("DSC_4", divisa);
        d.put("DSC_5", QStringLiteral("01"));
        d.put("DSC_6", QStringLiteral("Descuento general"));
        d.put("DSC_7", text("SUBTOTAL"));
        d.put("DSC_8", divisa);
        d.close();
    }

    // For example, 1000 subtotal − 100 discount − 80 consumption − 50 bag gives 770.00, which is
    // used for TOT_1 and TOT_3. TOT_7 adds the discount back onto the total.
    const QString neto = f2(subtotal - descuento - consumo - bolsa);
    d.open("TOT");
    d.put("TOT_1", neto);
    d.put("TOT_2", divisa);
    d.put("TOT_3", neto);
    d.put("TOT_4", divisa);
    d.put("TOT_5", f2(total));
    d.put("TOT_6", divisa);
    d.put("TOT_7", f2(total + descuento));
    d.put("TOT_8", divisa);
    d.close();

    d.open("DRF");
    d.put("DRF_1", text("AUTORIZACION"));
    d.put("DRF_2", isoDate(drf.text(QStringLiteral("AUTO_FECHA"))));
    d.put("DRF_3", isoDate(drf.text(QStringLiteral("AUTO_VENCE"))));
    d.put("DRF_4", m_prefijo);
    // The bounds are written from their parsed values, so "0001" is sent as "1".
    d.put("DRF_5", QString::number(inicial));
    d.put("DRF_6", QString::number(final_));
    d.close();

    // A rate-based tax: base, tax and rate.
    const auto imp = [&](const QString &codigo, const QString &base, const QString &monto,
                         const QString &tasaTexto) {
        d.open("IMP");
        d.put("IMP_1", codigo);
        d.put("IMP_2", base);
        d.put("IMP_3", divisa);
        d.put("IMP_4", monto);
        d.put("IMP_5", divisa);
        d.put("IMP_6", tasaTexto);
        d.close();
    };
    // A per-unit tax: base, tax, quantity, unit and amount per unit.
    const auto impUnidad = [&](const QString &codigo, const QString &base, const QString &monto,
                               const QString &cantidad, const QString &porUnidad) {
        d.open("IMP");
        d.put("IMP_1", codigo);
        d.put("IMP_2", base);
        d.put("IMP_3", divisa);
        d.put("IMP_4", monto);
        d.put("IMP_5", divisa);
        d.put("IMP_7", cantidad);
        d.put("IMP_8", QStringLiteral("94"));
        d.put("IMP_9", porUnidad);
        d.close();
    };
    // tim leaves TIM open so that the following IMP groups nest inside it. Every caller adds its
    // IMP groups and then calls d.close() once.
    const auto tim = [&](bool retencion, const Money &monto) {
        d.open("TIM");
        d.put("TIM_1", retencion ? QStringLiteral("true") : QStringLiteral("false"));
        d.put("TIM_2", f2(monto));
        d.put("TIM_3", divisa);
    };

    // The IVA TIM is always written, even when IVA is zero. Its IMP entries cover the exempt base
    // at 0.00 and then the 19, 5 and 16 rates that have a base.
    tim(false, iva);
    if (!amount("SUMAEX").isZero())
        imp(QStringLiteral("01"), f2(amount("SUMAEX")), QStringLiteral("0.00"), QStringLiteral("0.00"));
    if (!iva19.base.isZero())
        imp(QStringLiteral("01"), f2(iva19.base), f2(iva19.iva), QStringLiteral("19.00"));
    if (!iva5.base.isZero())
        imp(QStringLiteral("01"), f2(iva5.base), f2(iva5.iva), QStringLiteral("5.00"));
    if (!iva16.base.isZero())
        imp(QStringLiteral("01"), f2(iva16.base), f2(iva16.iva), QStringLiteral("16.00"));
    d.close();

    const QString articuloBolsa =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                           QStringLiteral("CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR"))
            .trimmed();
    // IS DISTINCT FROM keeps rows whose ARTI_COD is NULL. Only the configured bag article is left
    // out here.
    if (!consumo.isZero()) {
        tim(false, consumo);
        // Per article; the bag's tax has a group of its own below.
        data::Dataset ds(m.db);
        ds.setCommandText(
            QStringLiteral("SELECT ARTI_COD, CAST(SUM(FADE_CANT) AS NUMERIC(18,4)) AS CANTIDAD, "
                           "CAST(SUM(FADE_CONSUMO) AS NUMERIC(18,2)) AS IMPUESTO FROM FACTURAS_DETALLE "
                           "WHERE FACT_ID = :id AND FADE_CONSUMO <> 0 AND ARTI_COD IS DISTINCT FROM :bolsa "
                           "GROUP BY ARTI_COD"));
        ds.setParam(QStringLiteral("id"), m.id_factura);
        ds.setParam(QStringLiteral("bolsa"), articuloBolsa);
        ds.setPacketRecords(0);
        if (ds.open())
            for (bool more = ds.first(); more && !ds.eof(); more = ds.next()) {
                const Money cantidad = ds.money(QStringLiteral("CANTIDAD"));
                const Money impuesto = ds.money(QStringLiteral("IMPUESTO"));
                // For each article the base and the quantity are both the summed quantity. The
                // amount per unit is tax over quantity, so 150.00 over 3 gives 50.00.
                impUnidad(QStringLiteral("02"), cantidad.toPlainString(), impuesto.toPlainString(),
                          cantidad.toPlainString(), f2(impuesto.divided(cantidad)));
            }
        d.close();
    }
    if (!bolsa.isZero()) {
        tim(false, bolsa);
        // The bag quantity is summed only from the bag article's rows that carry a consumption
        // value.
        const Money cantidad = Money::fromVariant(m.db->scalar(
            QStringLiteral(
                "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,2)) FROM FACTURAS_DETALLE WHERE FACT_ID = :id "
                "AND FADE_CONSUMO <> 0 AND ARTI_COD = :bolsa"),
            {{QStringLiteral("id"), m.id_factura}, {QStringLiteral("bolsa"), articuloBolsa}}));
        impUnidad(QStringLiteral("22"), cantidad.toPlainString(), f2(bolsa), cantidad.toPlainString(),
                  f2(bolsa.divided(cantidad)));
        d.close();
    }
    if (!amount("RTEFTEMONTO").isZero()) {
        tim(true, amount("RTEFTEMONTO"));
        const bool conConsumo =
            fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                               QStringLiteral("INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE")) ==
            QLatin1String("SI");
        // When the setting is not "SI", consumption comes out of the base: 1000 − 80 gives 920.00.
        // The rate is written with four decimals.
        imp(QStringLiteral("06"), f2(conConsumo ? subtotal : subtotal - consumo), f2(amount("RTEFTEMONTO")),
            amount("RTEFTEPORC").toString(4));
        d.close();
    }
    if (!amount("RTEIVAMONTO").isZero()) {
        tim(true, amount("RTEIVAMONTO"));
        imp(QStringLiteral("05"), f2(iva), f2(amount("RTEIVAMONTO")), f2(amount("RTEIVAPORC")));
        d.close();
    }
    if (!amount("RTEICAMONTO").isZero()) {
        tim(true, amount("RTEICAMONTO"));
        // The column holds the rate per thousand.
        imp(QStringLiteral("07"), f2(subtotal), f2(amount("RTEICAMONTO")),
            amount("RTEICAPORC").divided(Money::fromInt(10)).toString(4));
        d.close();
    }

    // TDC is written only for a rate that is neither zero nor 1. An invoice in pesos always has
    // rate 1 and skips it. Each amount is divided by the rate, so 4,000,000 at 4000 gives 1000.00.
    if (!tasa.isZero() && tasa != Money::fromInt(1)) {
        // SUMDTOIT comes from the first print row. When it is null, the gross subtotal is the
        // plain subtotal and TDCE_2 is "0.00".
        const QVariant sumDtoit = m.filas ? m.filas->value(0, QStringLiteral("SUMDTOIT")) : QVariant();
        const Money dtoit = Money::fromVariant(sumDtoit);
        const auto enDivisa = [&tasa](const Money &v) { return f2(v.divided(tasa)); };
        d.open("TDC");
        d.put("TDC_1", divisa);
        d.put("TDC_3", tasa.toPlainString());
        d.open("TDCE");
        d.put("TDCE_1", enDivisa(sumDtoit.isNull() ? subtotal : subtotal + dtoit));
        d.put("TDCE_2", sumDtoit.isNull() ? QStringLiteral("0.00") : enDivisa(dtoit));
        d.put("TDCE_3", QStringLiteral("0.00"));
        d.put("TDCE_4", enDivisa(subtotal));
        d.put("TDCE_5", enDivisa(iva));
        d.put("TDCE_6", enDivisa(consumo));
        d.put("TDCE_7", enDivisa(bolsa));
        d.put("TDCE_8", QStringLiteral("0.00"));
        d.put("TDCE_9", enDivisa(iva + consumo + bolsa));
        d.put("TDCE_10", enDivisa(total + amount("EXTRA") + amount("ADICIONAL") - descuento));
        d.put("TDCE_11", enDivisa(descuento));
        d.put("TDCE_12", enDivisa(amount("ADICIONAL") + amount("EXTRA")));
        d.put("TDCE_13", enDivisa(total));
        d.put("TDCE_14", enDivisa(amount("RTEFTEMONTO")));
        d.put("TDCE_15", enDivisa(amount("RTEIVAMONTO")));
        d.put("TDCE_16", enDivisa(amount("RTEICAMONTO")));
        d.put("TDCE_17", enDivisa(amount("ANTICIPO")));
        d.close();
        d.close();
    }

    // The payment method must exist in MEDIOS_PAGO_DIAN. Otherwise MEP_1 falls back to "1".
    QString medio =
        m.db->scalar(QStringLiteral("SELECT FIRST 1 M.MEPA_ID FROM FORMAS_PAGO F JOIN MEDIOS_PAGO_DIAN M "
                                    "ON F.FOPA_CODDIAN = M.MEPA_ID WHERE F.FOPA_NOM = :nom"),
                     {{QStringLiteral("nom"), text("FORMAP")}})
            .toString();
    if (medio.isEmpty())
        medio = QStringLiteral("1");
    d.open("MEP");
    d.put("MEP_1", medio);
    d.put("MEP_2", factura(QStringLiteral("FACT_CONTADO")).toString() == QLatin1String("S")
                       ? QStringLiteral("1")
                       : QStringLiteral("2"));
    d.put("MEP_3", isoDate(text("VENCE")));
    d.close();

    // Rows whose ARTICULO starts with four spaces or ".t" are skipped. The counter advances only
    // for emitted lines, so ITE_1 runs 1, 2, 3 with no gaps.
    int item = 0;
    for (int i = 0; i < rows(); ++i) {
        const QString articulo = text("ARTICULO", i);
        if (articulo.startsWith(QLatin1String("    ")) || articulo.startsWith(QLatin1String(".t")))
            continue;
        const Money cant = amount("CANT", i);
        const Money prsiniva = amount("PRSINIVA", i);
        const Money prunit = amount("PRUNIT", i);
        const Money subtotit = amount("SUBTOTIT", i);
        const Money ivaItem = amount("IVAITMONTO", i);
        const Money consumoItem = amount("CONSUMO", i);
        const Money bolsaItem = amount("IMPBOLSA", i);
        const Money inalc = amount("INALC", i);
        d.open("ITE");
        d.put("ITE_1", QString::number(++item));
        d.put("ITE_3", f2(cant));
        d.put("ITE_4", QStringLiteral("94"));
        d.put("ITE_5", f2(subtotit));
        d.put("ITE_6", divisa);
        d.put("ITE_7", prsiniva.toString(3));
        d.put("ITE_8", divisa);
        d.put("ITE_11", text("ARTIDES", i));
        d.put("ITE_18", articulo);
        d.put("ITE_19", f2(amount("TOTAL", i)));
        d.put("ITE_20", divisa);
        d.put("ITE_21", f2(amount("TOTAL", i)));
        d.put("ITE_22", divisa);
        d.put("ITE_27", text("CANT", i));
        d.put("ITE_28", QStringLiteral("94"));
        // IPA is written only when the price before tax is zero. It then carries PRUNIT, or 1.00
        // when that is zero too.
        if (prsiniva.isZero()) {
            d.open("IPA");
            d.put("IPA_1", QStringLiteral("01"));
            d.put("IPA_2", prunit.isZero() ? QStringLiteral("1.00") : f2(prunit));
            d.put("IPA_3", divisa);
            d.close();
        }
        d.open("IAE");
        d.put("IAE_1", articulo);
        d.put("IAE_2", QStringLiteral("999"));
        d.close();
        if (!text("LOTE", i).isEmpty()) {
            d.open("IEI");
            d.put("IEI_1", QStringLiteral("Lote"));
            d.put("IEI_2", text("LOTE", i));
            d.close();
        }
        // Both amounts are multiplied by the quantity: 5.00 discount × 3 gives 15.00 in IDE_2.
        if (!amount("DTOITMONTO", i).isZero()) {
            d.open("IDE");
            d.put("IDE_1", QStringLiteral("false"));
            d.put("IDE_2", f2(amount("DTOITMONTO", i).multiplied(cant)));
            d.put("IDE_3", divisa);
            d.put("IDE_6", f2(amount("DTOITPORC", i)));
            d.put("IDE_7", f2(prsiniva.multiplied(cant)));
            d.close();
        }
        // This query runs once per emitted row, matching the detail by the row's ITEM. CMI is
        // written only when FADE_MANDANTE is not blank.
        data::Dataset mandante(m.db);
        mandante.setCommandText(
            QStringLiteral("SELECT D.FADE_MANDANTE, TI.TIID_COD, T.TERC_DV FROM FACTURAS_DETALLE D "
                           "LEFT JOIN TERCEROS T ON T.TERC_NIT = D.FADE_MANDANTE LEFT JOIN TIPO_ID TI ON "
                           "T.TERC_TIPOID = TI.TIID_COD "
                           "WHERE D.FACT_ID = :id AND D.FADE_ITEM = :item"));
        mandante.setParam(QStringLiteral("id"), m.id_factura);
        mandante.setParam(QStringLiteral("item"), m.filas->value(i, QStringLiteral("ITEM")));
        if (mandante.open() && !mandante.text(QStringLiteral("FADE_MANDANTE")).trimmed().isEmpty()) {
            d.open("CMI");
            d.put("CMI_1", mandante.text(QStringLiteral("FADE_MANDANTE")));
            d.put("CMI_2", mandante.text(QStringLiteral("TIID_COD")));
            d.put("CMI_3", mandante.text(QStringLiteral("TERC_DV")));
            d.close();
        }
        // tii opens TII and IIM and leaves both open. Each caller writes its remaining IIM fields
        // and then closes twice.
        const auto tii = [&](const Money &monto, const char *codigo) {
            d.open("TII");
            d.put("TII_1", f2(monto));
            d.put("TII_2", divisa);
            d.put("TII_3", QStringLiteral("false"));
            d.open("IIM");
            d.put("IIM_1", QLatin1String(codigo));
            d.put("IIM_2", f2(monto));
            d.put("IIM_3", divisa);
        };
        // The IVA entry is left out only when the line subtotal is zero and the line carries
        // consumption or bag tax. A line with subtotal 0 and consumption 80 therefore gets no "01"
        // entry.
        if (!(subtotit.isZero() && (!consumoItem.isZero() || !bolsaItem.isZero()))) {
            tii(ivaItem, "01");
            d.put("IIM_4", f2(subtotit));
            d.put("IIM_5", divisa);
            d.put("IIM_6", f2(amount("IVAPORC", i)));
            d.close();
            d.close();
        }
        const auto porUnidad = [&](const Money &monto, const char *codigo) {
            tii(monto, codigo);
            d.put("IIM_4", QStringLiteral("0.00"));
            d.put("IIM_5", QStringLiteral("COP"));
            d.put("IIM_7", text("CANT", i));
            d.put("IIM_8", QStringLiteral("94"));
            // The amount per unit is the line tax over the quantity, at two decimals.
            d.put("IIM_9", f2(monto.divided(cant)));
            d.put("IIM_10", divisa);
            d.close();
            d.close();
        };
        if (!consumoItem.isZero())
            porUnidad(consumoItem, "02");
        if (!bolsaItem.isZero())
            porUnidad(bolsaItem, "22");
        if (!inalc.isZero()) {
            tii(inalc, "04");
            d.put("IIM_4", f2(subtotit));
            d.put("IIM_5", divisa);
            // Code "04" is always written at a fixed rate of 8.00.
            d.put("IIM_6", QStringLiteral("8.00"));
            d.close();
            d.close();
        }
        // This closes ITE.
        d.close();
    }

    const QString orden = factura(QStringLiteral("FACT_ORDENCLI")).toString();
    if (!orden.isEmpty()) {
        d.open("ORC");
        d.put("ORC_1", orden);
        d.put("ORC_2", isoDate(text("FECHA")));
        d.put("ORC_3", orden);
        d.close();
    }
    d.open("NOT");
    // The vendor code and name are joined with a pipe, for example "Codigo:12|Ventas".
    d.put("NOT_1", QStringLiteral("Codigo:") + text("VENDEDOR") + QLatin1Char('|') + text("NOMVENDEDOR"));
    d.close();
    if (!text("OBS").isEmpty()) {
        d.open("NOT");
        d.put("NOT_1", text("OBS"));
        d.close();
    }
    // This closes FACTURA, so bytes() can end the document.
    d.close();
    return d.bytes();
}

// The result is Envelope, then Body, then the operation element, with no XML declaration. The
// operation and its parameters take "urn:" plus the trimmed provider URL as their default
// namespace. Parameters are written in the order given, each value passed through xmlSafe, with
// single spaces between elements.
QString FacturatechSend::envelope(const QString &operation,
                                  const QList<QPair<QString, QString>> &parameters) const
{
    QString body;
    QXmlStreamWriter x(&body);
    x.writeStartElement(QStringLiteral("Envelope"));
    x.writeDefaultNamespace(Soap);
    x.writeCharacters(QStringLiteral(" "));
    x.writeStartElement(QStringLiteral("Body"));
    x.writeCharacters(QStringLiteral(" "));
    x.writeStartElement(QStringLiteral("FtechAction.") + operation);
    x.writeDefaultNamespace(QStringLiteral("urn:") + a.url_proveedor.trimmed());
    for (const auto &[name, value] : parameters) {
        x.writeCharacters(QStringLiteral(" "));
        x.writeTextElement(name, xmlSafe(value));
    }
    x.writeCharacters(QStringLiteral(" "));
    x.writeEndElement();
    x.writeCharacters(QStringLiteral(" "));
    x.writeEndElement();
    x.writeCharacters(QStringLiteral(" "));
    x.writeEndElement();
    return body;
}

QString FacturatechSend::providerText(const QString &value) const
{
    return m_exchange.shown(value.toUtf8(), 500);
}

bool FacturatechSend::signedXml(const QString &transaccion, bool quiet)
{
    // There are at most five requests. The pause m_pausa comes before each request except the
    // first, so there are at most four pauses.
    constexpr int Tries = 5;
    QString estado;
    RespuestaProveedor r;
    for (int vez = 1; vez <= Tries; ++vez) {
        if (vez > 1)
            QThread::msleep(qulonglong(m_pausa.count()));
        r = request(
            titulo(QStringLiteral("TokenID")),
            envelope(QStringLiteral("documentStatusFile"), {{QStringLiteral("username"), a.token_empresa},
                                                            {QStringLiteral("password"), a.token_clave},
                                                            {QStringLiteral("transaccionID"), transaccion}}));
        estado = answers::xmlText(r.body, QStringLiteral("status"));
        // The method returns as soon as one answer reports SIGNED_XML. Other statuses lead to a
        // retry.
        if (estado == QLatin1String("SIGNED_XML"))
            return true;
    }
    // quiet callers get false without any refusal. Otherwise the message shows the last status, or
    // the whole answer when the status was empty.
    if (!quiet)
        refused(
            QStringLiteral(
                "El proveedor FACTURATECH no firmó la factura electrónica %1 (transacción %2): queda "
                "sin enviar. Estado: %3")
                .arg(m_prefijo + m_numero, transaccion, estado.isEmpty() ? shown(r) : providerText(estado)));
    return false;
}

bool FacturatechSend::fetchCufe(const QString &path, bool quiet)
{
    // The CUFE is requested by prefix and folio on the secondary channel. The folio drops leading
    // zeros, as in documentPath.
    const RespuestaProveedor r =
        request(titulo(QStringLiteral("Descarga CUFE")),
                envelope(QStringLiteral("getCUFEFile"),
                         {{QStringLiteral("username"), a.token_empresa},
                          {QStringLiteral("password"), a.token_clave},
                          {QStringLiteral("prefijo"), m_prefijo},
                          {QStringLiteral("folio"), QString::number(m_numero.toLongLong())}}),
                Canal::Secundario);
    const QString cufe = answers::xmlText(r.body, QStringLiteral("resourceData"));
    // The saved document is removed only after storeKey succeeds. If storing fails, the file stays
    // and false is returned.
    if (answers::isKey(cufe)) {
        if (!storeKey(cufe))
            return false;
        QFile::remove(path);
        return true;
    }
    if (quiet)
        return false;
    const QString error = answers::xmlText(r.body, QStringLiteral("error"));
    refused(!error.isEmpty() ? QStringLiteral("Error consultando CUFE:") + providerText(error)
                             : withoutKey(r));
    return false;
}

void FacturatechSend::send()
{
    // document() can throw BlockStop, so a failed build never leaves a file behind.
    const QByteArray xml = document();
    const QString path = documentPath();
    const QString carpeta = QFileInfo(path).absolutePath();
    if (!QFileInfo(carpeta).isDir())
        throw BlockStop(
            QStringLiteral("no existe la carpeta %1, donde se escribe el documento del proveedor.")
                .arg(QDir::toNativeSeparators(carpeta)));
    // QSaveFile replaces the file only on commit, so a failed write keeps any earlier copy intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw BlockStop(
            QStringLiteral("no se pudo escribir el documento %1.").arg(QDir::toNativeSeparators(path)));
    // Without a provider URL the document is only saved, never uploaded.
    if (a.url_proveedor.trimmed().isEmpty())
        return;

    // A send whose CUFE did not come is asked after before the invoice is uploaded again.
    const QString previa = factura(QStringLiteral("FACT_UUID")).toString().trimmed();
    // The && chain stops at the first failure. If the earlier transaction is not signed, or its
    // CUFE cannot be stored, the invoice is uploaded again and neither quiet step reports
    // anything.
    if (answers::isProviderId(previa) && signedXml(previa, true) && fetchCufe(path, true))
        return;

    const RespuestaProveedor r =
        request(titulo(QStringLiteral("Enviar")),
                envelope(QStringLiteral("uploadInvoiceFile"),
                         {{QStringLiteral("username"), a.token_empresa},
                          {QStringLiteral("password"), a.token_clave},
                          {QStringLiteral("xmlBase64"), QString::fromLatin1(xml.toBase64())}}));
    // A refused answer, an "error" element and a missing transaction id each stop the send with a
    // refusal before anything is stored.
    if (!r.accepted()) {
        refused(shown(r));
        return;
    }
    const QString error = answers::xmlText(r.body, QStringLiteral("error"));
    if (!error.isEmpty()) {
        refused(providerText(error));
        return;
    }
    const QString transaccion = answers::xmlText(r.body, QStringLiteral("transaccionID"));
    if (!answers::isProviderId(transaccion)) {
        refused(QStringLiteral(
                    "El proveedor FACTURATECH no devolvió la transacción de la factura electrónica %1: "
                    "queda sin enviar. Respuesta del proveedor: %2")
                    .arg(m_prefijo + m_numero, shown(r)));
        return;
    }
    // The transaction must be saved before polling. A later retry of send() finds it in FACT_UUID
    // and can pick up the CUFE without uploading again.
    if (!guarde_transaccion(*m.db, m.id_factura, transaccion))
        return;
    // The CUFE is fetched only after the provider reports SIGNED_XML for this transaction.
    if (signedXml(transaccion, false))
        fetchCufe(path, false);
}

} // namespace kelvaro::einvoice
