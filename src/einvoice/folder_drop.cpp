/*
 * Builds the folder-drop text file of one invoice and delivers it. text() reads the heading from
 * print row 0 and the lines from every print row, and queries the invoice's currency, customer,
 * city, delivery notes, orders, VAT slots and customer order. It lays these out as sections of
 * keyed lines and pipe-separated tables, each line ended by CR LF. run() writes that text as
 * Latin-1 into the application folder and copies the bytes into the configured folder, then checks
 * the copy by reading it back. Only then does it remove the local file and hand the file name to
 * guarde_respuesta_dian. The connection and print rows are held by reference, so they must outlive
 * the FolderDrop.
 */
#include "einvoice/folder_drop.h"

#include <QFile>
#include <QSaveFile>

#include "core/tfdm.h"
#include "einvoice/invoice_writes.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/types/money.h"
#include "printing/print_data.h"

namespace kelvaro::einvoice {

namespace {

// Ends every line, the last one included.
const QString CrLf = QStringLiteral("\r\n");

// Fill that lines up the '|' after each key; keyed and to28 clamp negative widths to 0 before
// calling.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Some fills mix tabs with blanks; the mix is part of the line text and is written exactly as
// built.
QString tabs(int n)
{
    return QString(n, QLatin1Char('\t'));
}

// One value on one line: a line break inside free text would start a line of its own.
QString oneLine(QString v)
{
    // The CR LF pair is replaced first so it becomes one blank rather than two: "a\r\nb" gives "a
    // b".
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// A column of a table section: nor may it hold the column separator.
QString cell(QString v)
{
    // A value "A|B" becomes "A/B", so the row keeps its number of columns.
    return oneLine(v).replace(QLatin1Char('|'), QLatin1Char('/'));
}

// yyyy/mm/dd as yyyy-mm-dd.
QString dateOf(const QString &text)
{
    // Takes characters 0–3, 5–6 and 8–9, so the separators at 4 and 7 may be any character;
    // shorter text yields shorter parts, not an error.
    return text.mid(0, 4) + QLatin1Char('-') + text.mid(5, 2) + QLatin1Char('-') + text.mid(8, 2);
}

// An amount as the column's own text: the shortest plain decimal.
QString amountOf(const QVariant &v)
{
    // A null value gives an empty field rather than "0".
    return v.isNull() ? QString() : Money::fromVariant(v).toPlainString();
}

// Runs a query with the :id parameter and returns the first column of every row as text; a failed
// open or no rows gives an empty list.
QStringList column(data::Connection &db, const QString &sql, qint64 id)
{
    data::Dataset ds(&db);
    ds.setCommandText(sql);
    ds.setParam(QStringLiteral("id"), id);
    ds.setPacketRecords(0);
    QStringList out;
    if (ds.open())
        for (bool more = ds.first(); more && !ds.eof(); more = ds.next())
            out << ds.value(ds.fieldNames().value(0)).toString();
    return out;
}

} // namespace

FolderDrop::FolderDrop(data::Connection &db, qint64 idFactura, const printing::PrintData &filas,
                       QString carpetaAplicacion)
    : m_db(db)
    , m_id(idFactura)
    , m_filas(filas)
    , m_carpeta(std::move(carpetaAplicacion))
{}

// Blanks become hyphens before trimming, so outer blanks survive as hyphens. The number goes
// through toLongLong, which drops leading zeros and turns a non-numeric text into 0: " A" + "abc"
// gives "-A0.txt".
QString FolderDrop::fileName(const QString &prefijo, const QString &numero)
{
    QString p = prefijo;
    return p.replace(QLatin1Char(' '), QLatin1Char('-')).trimmed() + QString::number(numero.toLongLong()) +
           QStringLiteral(".txt");
}

QString FolderDrop::text() const
{
    // col reads only row 0 and flattens line breaks; amount reads any row and leaves amounts
    // unflattened.
    const auto col = [this](const char *c) { return oneLine(m_filas.text(0, QLatin1String(c))); };
    const auto amount = [this](int row, const char *c) {
        return amountOf(m_filas.value(row, QLatin1String(c)));
    };
    const QString prefijo = m_filas.text(0, QStringLiteral("PREF"));
    const QString numero = m_filas.text(0, QStringLiteral("NUMERO"));
    // The file name without ".txt", so NumeroDocumento always matches the delivered file's name.
    const QString documento = fileName(prefijo, numero).chopped(4);
    const QString fecha = dateOf(m_filas.text(0, QStringLiteral("FECHA")));
    QString hora = m_filas.text(0, QStringLiteral("HORA"));
    // Only one zero is prepended: a 7-character "H:MM:SS" becomes "0H:MM:SS", but shorter text
    // stays short.
    if (hora.size() < 8)
        hora.prepend(QLatin1Char('0'));
    const QString nit = m_filas.text(0, QStringLiteral("NIT"));

    data::Dataset moneda(&m_db);
    moneda.setCommandText(QStringLiteral("SELECT TIMO_CODISO, FACT_TRM FROM FACTURAS F, TIPOS_MONEDA T "
                                         "WHERE F.FACT_MONEDA = T.TIMO_COD AND F.FACT_ID = :id"));
    moneda.setParam(QStringLiteral("id"), m_id);
    moneda.open();
    // COP is used when the currency join finds no row or the ISO code is empty; the factor is "0"
    // only when no row is found.
    QString iso = moneda.text(QStringLiteral("TIMO_CODISO"));
    if (iso.isEmpty())
        iso = QStringLiteral("COP");
    const QString factor =
        moneda.isEmpty() ? QStringLiteral("0") : amountOf(moneda.value(QStringLiteral("FACT_TRM")));

    data::Dataset tercero(&m_db);
    // TIPO is 1 for a TIID_NATUR of 'J' and 2 otherwise. With no customer row, every tercero field
    // prints empty.
    tercero.setCommandText(
        QStringLiteral("SELECT IIF(TIID_NATUR = 'J', 1, 2) AS TIPO, TIID_CODIGO, TERC_RESPRUT, "
                       "TERC_REGIMEN, CIUD_COD FROM TIPO_ID TI, TERCEROS T "
                       "WHERE T.TERC_NIT = :nit AND T.TERC_TIPOID = TI.TIID_COD"));
    tercero.setParam(QStringLiteral("nit"), nit);
    tercero.open();
    data::Dataset ciudad(&m_db);
    ciudad.setCommandText(
        QStringLiteral("SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(:nit)"));
    ciudad.setParam(QStringLiteral("nit"), nit);
    ciudad.open();

    // Delivery notes and orders gathered by the invoice; the print rows' own column without any.
    const auto joined = [this](const QString &sql, const char *fallback) {
        const QStringList v = column(m_db, sql, m_id);
        return v.isEmpty() ? oneLine(m_filas.text(0, QLatin1String(fallback)))
                           : oneLine(v.join(QLatin1Char(',')));
    };
    const QString remisiones = joined(
        QStringLiteral(
            "SELECT DISTINCT R.PREF_PRE || R.REVT_NUMERO FROM CONSOLIDADO_FALTANTES C, REMISIONES_VENTA R, "
            "FACTURAS F WHERE C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 32 AND C.COFA_IDORI = "
            "R.REVT_ID AND C.COFA_CANTCR <> 0 AND F.FACT_ID = :id"),
        "REMISION");
    const QString pedidos = joined(
        QStringLiteral(
            "SELECT DISTINCT P.PREF_PRE || P.PEDI_NUMERO FROM CONSOLIDADO_FALTANTES C, PEDIDOS P, "
            "FACTURAS F WHERE C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 34 AND C.COFA_CANTCR <> 0 "
            "AND C.COFA_IDORI = P.PEDI_ID AND F.FACT_ID = :id"),
        "PEDIDO");

    QString t = QStringLiteral("<ENCABEZADO>") + CrLf;
    // Every keyed line is key, fill, '|', value and CR LF.
    const auto line = [&t](const QString &key, const QString &fill, const QString &value) {
        t += key + fill + QLatin1Char('|') + value + CrLf;
    };
    // Pads the key with blanks to 41 characters, e.g. "Total" (5 characters) gets 36 blanks; keys
    // of 41 or more get none.
    const auto keyed = [&line](const char *key, const QString &value) {
        const QString k = QLatin1String(key);
        line(k, blanks(qMax(0, 41 - int(k.size()))), value);
    };
    // Same layout as keyed with a 28-character width: "xReteIVA" (8 characters) gets 20 blanks.
    const auto to28 = [&line](const char *key, const QString &value) {
        const QString k = QLatin1String(key);
        line(k, blanks(qMax(0, 28 - int(k.size()))), value);
    };
    keyed("NumeroDocumento", documento);
    keyed("FechaEmision", fecha);
    keyed("HoraEmision", hora);
    keyed("TipoDocumento", QStringLiteral("1"));
    keyed("TipoFactura", QStringLiteral("01"));
    keyed("TipoOperacion", QStringLiteral("10"));
    keyed("xObs1", col("OBS"));
    keyed("TipoMoneda", iso);
    keyed("TerceroTipoEmpresa", tercero.text(QStringLiteral("TIPO")));
    keyed("TerceroNroDoc", oneLine(nit));
    keyed("TerceroNroDocDV", col("DV"));
    keyed("TerceroIdenDoc", tercero.text(QStringLiteral("TIID_CODIGO")));
    keyed("TerceroResponsabilidades", oneLine(tercero.text(QStringLiteral("TERC_RESPRUT"))));
    keyed("TerceroRegimen", tercero.text(QStringLiteral("TERC_REGIMEN")));
    keyed("TerceroRazonSocial", col("NOMCLIENTE"));
    keyed("TerceroMunicipioCodigo", tercero.text(QStringLiteral("CIUD_COD")));
    keyed("TerceroCiudad", oneLine(ciudad.text(QStringLiteral("CIU"))));
    keyed("TerceroDepartamento", oneLine(ciudad.text(QStringLiteral("DPTO"))));
    // Only the first two characters of the city code are written.
    keyed("TerceroDepartamentoCodigo", ciudad.text(QStringLiteral("CODCIU")).left(2));
    keyed("TerceroDireccion", col("DIRECCION"));
    keyed("TerceroPaisCodigo", ciudad.text(QStringLiteral("PAISCOD")));
    keyed("TerceroPais", oneLine(ciudad.text(QStringLiteral("PAISNOM"))));
    keyed("TerceroPaisLenguaje", QStringLiteral("ES"));
    // This key and the x-keys below carry explicit tab-and-blank fills instead of the computed
    // blank padding.
    line(QStringLiteral("TerceroContactoTelefono"), tabs(5) + blanks(8), col("TELEFONO"));
    keyed("TipoCambioMonedaDesde", iso);
    keyed("TipoCambioMonedaHacia", QStringLiteral("COP"));
    keyed("TipoCambioFactor", factor);
    keyed("TipoCambioFecha", fecha);
    keyed("NetoLineas", amount(0, "SUBTOTAL"));
    keyed("TotalBaseImponible", amount(0, "SUBTOTAL"));
    keyed("TotalImpuestoIncluidos", amount(0, "TOTALFAC"));
    keyed("Total", amount(0, "TOTALFAC"));
    keyed("ImpuestoTotal_01", amount(0, "IVAMONTO"));
    const QString tabbed = tabs(4) + blanks(1) + tabs(4) + blanks(1);
    line(QStringLiteral("xDespachado"), tabbed, col("DESPACHO"));
    line(QStringLiteral("xRemision"), tabbed, remisiones);
    line(QStringLiteral("xPedido"), tabs(9) + blanks(1), pedidos);
    line(QStringLiteral("xCondicionesPago"), tabs(3) + blanks(1) + tabs(3) + blanks(1), col("CONTCRED"));
    line(QStringLiteral("xVendedor"), blanks(2) + tabbed, col("NOMVENDEDOR"));
    // The amount in words is taken from TOTALPAGAR, not from the TOTALFAC written as Total.
    line(QStringLiteral("MontoLetras"), tabbed,
         QStringLiteral("Son: ") +
             fdm->numero_a_letras(Money::fromVariant(m_filas.value(0, QStringLiteral("TOTALPAGAR")))));
    to28("xReteFuente", amount(0, "RTEFTEMONTO"));
    to28("xReteIVA", amount(0, "RTEIVAMONTO"));
    to28("xReteICA", amount(0, "RTEICAMONTO"));
    to28("xTotalPagar", amount(0, "TOTALPAGAR"));

    t += QStringLiteral("<PAGO>") + CrLf;
    t += QStringLiteral("PagoMetodo|PagoMedioCodigo|PagoFecha |PagoID") + CrLf;
    // One payment row with fixed codes 2 and 41 and PagoID 1; only the date comes from the VENCE
    // column.
    t += QStringLiteral("2") + blanks(9) + QStringLiteral("|41") + blanks(13) + QLatin1Char('|') +
         dateOf(m_filas.text(0, QStringLiteral("VENCE"))) + QStringLiteral("|1") + CrLf;

    t += QStringLiteral("<IMPUESTO O RETENCION>") + CrLf;
    t += QStringLiteral("ImpRetTipo") + tabs(1) + QStringLiteral("|ImpRetCodigo|ImpRetNombre|ImpRetTasa") +
         blanks(2) + QStringLiteral("|ImpRetBase") + blanks(2) + QStringLiteral("|ImpRetValor") + CrLf;
    const QString impuesto = QStringLiteral("IMPUESTO") + blanks(3) + tabs(1) + QStringLiteral("|01") +
                             blanks(10) + QStringLiteral("|IVA") + blanks(9) + QLatin1Char('|');
    // The exempt line, at rate 0 with VAT 0, is written only when SUMAEX is present and not zero.
    const QVariant exento = m_filas.value(0, QStringLiteral("SUMAEX"));
    if (!exento.isNull() && !Money::fromVariant(exento).isZero())
        t += impuesto + QStringLiteral("0") + blanks(10) + QLatin1Char('|') + amountOf(exento) +
             QStringLiteral("|0") + CrLf;
    // The print rows carry the base and VAT of each rate in the slot the rate prints in (TAIV_ORDIMP).
    for (const int tarifa : {19, 5}) {
        const int k =
            m_db.scalar(QStringLiteral("SELECT TAIV_ORDIMP FROM TARIFA_IVA WHERE TAIV_PORC = :porc"),
                        {{QStringLiteral("porc"), tarifa}})
                .toInt();
        if (k < 1 || k > 8)
            continue;
        const QVariant iva = m_filas.value(0, QStringLiteral("IVA%1").arg(k));
        if (iva.isNull() || Money::fromVariant(iva).isZero())
            continue;
        t += impuesto + QString::number(tarifa) + blanks(10) + QLatin1Char('|') +
             amount(0, QStringLiteral("SUMA%1").arg(k).toLatin1().constData()) + QLatin1Char('|') +
             amountOf(iva) + CrLf;
    }

    t += QStringLiteral("<DETALLE>") + CrLf;
    t += QStringLiteral("ItemLinea|ItemCantidad|ItemUM") + blanks(1) + tabs(2) + blanks(1) +
         QStringLiteral("|ItemPrecioVentaUnit|ItemPrecioCantidadReal|ItemPrecioUM") + blanks(1) +
         QStringLiteral("|ItemDescripcion") + blanks(1) + tabs(1) +
         QStringLiteral("|ItemVendedorCodigo|ItemEstandarCodigo|ItemValorVenta") + CrLf;
    // One line per print row, numbered from 1; CANT fills both the quantity and the real-quantity
    // column, each with unit "94".
    for (int r = 0; r < m_filas.rowCount(); ++r)
        t += QString::number(r + 1) + QLatin1Char('|') + amount(r, "CANT") + QStringLiteral("|94") +
             blanks(12) + QLatin1Char('|') + amount(r, "PRNETO") + QLatin1Char('|') + amount(r, "CANT") +
             QStringLiteral("|94") + blanks(11) + QLatin1Char('|') +
             cell(m_filas.text(r, QStringLiteral("ARTIDES"))) + QLatin1Char('|') +
             cell(m_filas.text(r, QStringLiteral("ARTICULO"))) + QLatin1Char('|') + tabs(4) + blanks(5) +
             QLatin1Char('|') + amount(r, "SUBTOTIT") + CrLf;

    t += QStringLiteral("<IMP O RET LINEAS>") + CrLf;
    t += QStringLiteral("ImpRetDetLinea|ImpRetDetTipo|ImpRetDetCodigo|ImpRetDetNombre |ImpRetDetTasa   "
                        "|ImpRetDetBase   |ImpRetDetValor") +
         CrLf;
    // One VAT line per print row with the same numbering, so each tax line matches the detail line
    // of the same number.
    for (int r = 0; r < m_filas.rowCount(); ++r)
        t += QString::number(r + 1) + QStringLiteral("|IMPUESTO") + blanks(5) + QStringLiteral("|01") +
             blanks(13) + QStringLiteral("| IVA") + blanks(12) + QLatin1Char('|') + amount(r, "IVAPORC") +
             QLatin1Char('|') + amount(r, "SUBTOTIT") + QLatin1Char('|') + amount(r, "IVAITMONTO") + CrLf;

    t += QStringLiteral("<REFERENCIA>") + CrLf;
    t += QStringLiteral("ReferenciaNroDoc|ReferenciaTipo   |ReferenciaFechaDoc |ReferenciaTipoDoc|"
                        "ReferenciaCUFEAlgoritmo|ReferenciaCUFE") +
         CrLf;
    // The customer's order number is read straight from the invoice, not from the print rows.
    const QString orden =
        cell(m_db.scalar(QStringLiteral("SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = :id"),
                         {{QStringLiteral("id"), m_id}})
                 .toString());
    // Without an order number, "OC1" padded by 13 blanks stands in its column; the date is the
    // invoice's issue date.
    t += (orden.isEmpty() ? QStringLiteral("OC1") + blanks(13) : orden) + QStringLiteral("|Orden") +
         blanks(12) + QLatin1Char('|') + fecha + QLatin1Char('|') + blanks(17) + QLatin1Char('|') +
         blanks(23) + QLatin1Char('|') + CrLf;
    return t;
}

void FolderDrop::run()
{
    // The same name is used for the local file, for the copy in the configured folder, and for
    // what is stored on the invoice.
    const QString name =
        fileName(m_filas.text(0, QStringLiteral("PREF")), m_filas.text(0, QStringLiteral("NUMERO")));
    const QString local = m_carpeta + QLatin1Char('/') + name;
    {
        // Written under a temporary name and renamed when whole: a half-written file never takes the
        // invoice's name.
        QSaveFile out(local);
        // Characters outside Latin-1 do not survive this conversion.
        const QByteArray bytes = text().toLatin1();
        // A failed write only adds a line to ERRORES.TXT: date, time, user, error text and file
        // name. The method still goes on to read the local file, so the message below appears only
        // when no file is there.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            QFile log(m_carpeta + QStringLiteral("/ERRORES.TXT"));
            if (log.open(QIODevice::WriteOnly | QIODevice::Append))
                log.write((dates::toText(Clock::today()) + QLatin1Char(',') +
                           dates::timeText(Clock::now().time()) + QLatin1Char(',') + fdm->usuario +
                           QLatin1Char(',') + out.errorString() + QStringLiteral("creando archivo ") + name +
                           CrLf)
                              .toUtf8());
        }
    }
    // The bytes are read back from disk rather than reused, so what gets copied is what the local
    // write left there.
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        fdm->mensaje_FE(QStringLiteral("No se encontró el archivo a enviar."));
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    // The target is the configured folder joined with '/' and the file name.
    const QString target =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA")) +
        QLatin1Char('/') + name;
    // The provider's program may take the file the moment it appears: it appears whole or not at all, and
    // counts as delivered only when what is there reads back as what was written.
    bool delivered = false;
    {
        QSaveFile copy(target);
        if (copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size() && copy.commit()) {
            QFile check(target);
            delivered = check.open(QIODevice::ReadOnly) && check.readAll() == content;
        }
    }
    if (!delivered) {
        fdm->mensaje_FE(QStringLiteral("Error copiando archivo ") + local);
        return;
    }
    // The local file is removed only after a verified delivery; on any failure it stays in the
    // application folder.
    QFile::remove(local);
    guarde_respuesta_dian(m_db, m_id, RespuestaDian{name, std::nullopt, false, std::nullopt});
}

} // namespace kelvaro::einvoice
