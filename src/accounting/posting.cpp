/*
 * Holds the table of posting methods of the area modules and runs one of them inside the caller's
 * unit of work. contabilice calls the local posting procedure and reads its single row: error
 * count, review flag and pending posting id. It then gathers that call's errors from ERRORES. Only
 * when the local step had no errors and the date reaches the NIIF year does it run the NIIF twin
 * on the same pending posting. contabilice_pendiente turns a reviewed pending posting into its
 * voucher, either in the caller's unit or in one of its own.
 */
#include "accounting/posting.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/lookup.h"
#include "platform/data/sqlquote.h"
#include "platform/data/transaction.h"

namespace kelvaro::accounting {

namespace {

// Marks the rows that have no NIIF twin; contabilice then skips the NIIF step for them.
constexpr const char *sinNiif = nullptr;

} // namespace

// Built once, on the first call, and returned by reference, so the pointers metodo_contable hands
// out stay valid. The columns are, in order: area, method name, document type, procedure, NIIF
// procedure, local error type, NIIF error type, dataset and own NIIF heading.
const std::vector<MetodoContable> &metodos_contables()
{
    // clang-format off
    static const std::vector<MetodoContable> tabla = {
        {Area::Inventario, "contabilice_entrada", 11, "contabil_entrada", "contabil_entrada_niif", 11, 11, "CContainv", false},
        {Area::Inventario, "contabilice_salida", 12, "contabil_salida", "contabil_salida_niif", 12, 11, "CContainv", false},
        {Area::Inventario, "contabilice_traslado", 13, "contabil_traslamercancia", "contabil_trasmerc_niif", 13, 11, "CContainv", false},
        {Area::Inventario, "contabilice_ajuste", 14, "contabil_ajuste", "contabil_ajuste_niif", 14, 11, "CContainv", false},
        {Area::Inventario, "contabilice_ensamble", 15, "contabil_ensamble", "contabil_ensamble_niif", 15, 11, "CContainv", false},
        {Area::Inventario, "contabilice_desensamble", 16, "contabil_desensamble", "contabil_desensamble_niif", 16, 11, "CContainv", false},
        {Area::Inventario, "contabilice_cambcosto", 10, "contabil_cambcosto", "contabil_cambcosto_niif", 10, 11, "CContainv", false},
        {Area::Inventario, "contabilice_produccion", 19, "contabil_produccion", "contabil_produccion_niif", 19, 11, "CContainv", false},
        {Area::Inventario, "contabilice_produccionEnt", 20, "contabil_produccion_ent", "contabil_prodent_niif", 20, 11, "CContainv", false},
        {Area::Inventario, "contabilice_produccionSal", 28, "contabil_produccion_sal", "contabil_prodsal_niif", 28, 11, "CContainv", false},
        {Area::Inventario, "contabilice_produccionDev", 29, "contabil_produccion_dev", "contabil_proddev_niif", 29, 11, "CContainv", false},
        {Area::Ventas, "contabilice_factura", 31, "contabil_factura", sinNiif, 31, 31, "CContafactura", false},
        {Area::Ventas, "contabilice_factprofv", 50, "contabil_factprofv", sinNiif, 50, 50, "CContafactura", false},
        {Area::Ventas, "contabilice_devolucion", 33, "contabil_devolcli", sinNiif, 33, 33, "CContafactura", false},
        {Area::Ventas, "contabilice_remiclie", 32, "contabil_remiclie", "contabil_remiclie_niif", 32, 32, "CContafactura", false},
        {Area::Ventas, "contabilice_rutero", 37, "contabil_rutero", "contabil_rutero_niif", 37, 1037, "CContafactura", true},
        {Area::CxPagar, "contabilice_notadb", 51, "contabil_notadbpr", "contabil_notadbpr_niif", 51, 31, "CContanotdb", false},
        {Area::CxPagar, "contabilice_notacr", 52, "contabil_notacrpr", "contabil_notacrpr_niif", 52, 31, "CContanotcr", false},
        {Area::CxPagar, "contabilice_aplicapr", 53, "contabil_aplicapr", "contabil_aplicapr_niif", 53, 31, "CContaaplica", false},
        {Area::Caja, "contabilice_recibo", 61, "contabil_recicaja", "contabil_recicaja_niif", 61, 31, "CContardc", false},
        {Area::Caja, "contabilice_recicaja", 61, "contabil_recicaja", "contabil_recicaja_niif", 61, 31, "CContacaja", false},
        {Area::Caja, "contabilice_reciprov", 65, "contabil_reciprov", "contabil_reciprov_niif", 65, 31, "CContarprov", false},
        {Area::Caja, "contabilice_egreso", 62, "contabil_egreso", "contabil_egreso_niif", 62, 31, "CContaegr", false},
        {Area::Caja, "contabilice_trascaja", 66, "contabil_traslacaja", "contabil_traslacaja_niif", 66, 31, "CContatrcj", false},
        {Area::Caja, "contabilice_consignatj", 64, "contabil_consignatar", "contabil_consignatar_niif", 64, 31, "CContacons", false},
        {Area::Cartera, "contabilice_notadb", 41, "contabil_notadbcl", "contabil_notadbcl_niif", 41, 31, "CContand", false},
        {Area::Cartera, "contabilice_notacr", 42, "contabil_notacrcl", "contabil_notacrcl_niif", 42, 31, "CContanc", false},
        {Area::Cartera, "contabilice_aplica", 43, "contabil_aplicacl", "contabil_aplicacl_niif", 43, 31, "CContaapl", false},
        {Area::Cartera, "contabilice_deterioro", 47, "contabil_deterioro", sinNiif, 47, 47, "CContadet", false},
        {Area::Importaciones, "contabilice_facturai", 137, "contabil_factcomp_int", "contabil_factcomp_intn", 137, 1137, "CContacmp", false},
        // The closing of an import invoice is reviewed under its own type but leaves its errors under the
        // invoice's.
        {Area::Importaciones, "contabilice_cierrefaci", 132, "contabil_cierre_comp_int", sinNiif, 137, 137, "CContacmp", false},
        {Area::Bancos, "contabilice_consignacion", 71, "CONTABIL_CONSIGNA", "contabil_consigna_niif", 71, 31, "Ccontabanco", false},
        {Area::Bancos, "contabilice_devolcheque", 77, "CONTABIL_DEVOLCHEQ", "contabil_devolcheq_niif", 77, 31, "Ccontabanco", false},
    };
    // clang-format on
    return tabla;
}

// A linear search on both keys, because a name alone is not unique: contabilice_notadb exists
// under both CxPagar and Cartera. The first match wins.
const MetodoContable *metodo_contable(Area area, const QString &metodo)
{
    for (const MetodoContable &m : metodos_contables())
        if (m.area == area && metodo == QLatin1String(m.metodo))
            return &m;
    return nullptr;
}

ErrorContable::ErrorContable(const QString &texto)
    : std::runtime_error(texto.toStdString())
{}

QString ErrorContable::texto() const
{
    // Reads back the text that the constructor stored through toStdString.
    return QString::fromStdString(what());
}

int entero_configuracion(const QString &valor, const QString &clave)
{
    bool ok = false;
    // Surrounding blanks are allowed, so "  12 " gives 12. An empty value or "12a" throws, and the
    // message quotes the value untrimmed.
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorContable(QStringLiteral("'%1' no es un número válido para %2.").arg(valor, clave));
    return n;
}

QString encabezado_errores(bool niif_propio)
{
    return niif_propio ? QStringLiteral("Se presentaron los siguientes errores en la contabilización niif: ")
                       : QStringLiteral("Se presentaron los siguientes errores en la contabilización: ");
}

namespace {

// "select * from procedure(id,interface[,idcnt])": the procedure's name comes from the table above, the
// numbers are ours.
QString llamada(const char *procedimiento, std::initializer_list<qint64> argumentos)
{
    // Only numbers and the table's procedure name reach the SQL text. For example, ids {5, 3}
    // become the argument list "5,3".
    QStringList numeros;
    for (const qint64 n : argumentos)
        numeros << sql::number(n);
    return QStringLiteral("select * from %1(%2)")
        .arg(sql::identifier(QLatin1String(procedimiento)), numeros.join(QLatin1Char(',')));
}

// Every error a procedure left for the document, each as its code, a colon, its text and a blank. Read in
// the unit that wrote them.
QString lista_errores(data::Transaction &tx, data::Dataset &errores, int tipo, qint64 id, bool niif_propio)
{
    // The heading is returned even when the lookup fails or finds no rows. contabilice calls this
    // only after a procedure reported errors.
    QString texto = encabezado_errores(niif_propio);
    if (data::lookup(&errores,
                     QStringLiteral("select erro_codigo, erro_cadena from errores where erro_tipodoc = :tipo "
                                    "and erro_iddoc = :id order by erro_id"),
                     {{QStringLiteral("tipo"), tipo}, {QStringLiteral("id"), id}}, tx)) {
        for (int r = 0; r < errores.recordCount(); ++r)
            texto += errores.value(r, 0).toString() + QLatin1Char(':') + errores.value(r, 1).toString() +
                     QLatin1Char(' ');
    }
    // Closed on every path, so the same dataset can serve the next document.
    errores.close();
    return texto;
}

// Reads the one row of a posting procedure, which writes: inside the unit.
bool corra(data::Transaction &tx, data::Dataset &posting, const QString &llamada_)
{
    // Closing and clearing the parameters drop the previous call's state; contabilice reuses this
    // one dataset for both the local and the NIIF step. An empty result counts as a failure, just
    // like an open that fails.
    posting.close();
    posting.clearParams();
    posting.setCommandText(llamada_);
    return posting.open(tx) && !posting.isEmpty();
}

} // namespace

ResultadoContable contabilice(data::Transaction &tx, data::Dataset &posting, data::Dataset &errores,
                              data::Dataset &errores_niif, const MetodoContable &m, qint64 id,
                              qint64 interfaz, const QDate &fecha, const std::function<int()> &ano_niif)
{
    ResultadoContable r;
    // With no row, nothing was posted: idcnt stays 0 and revisar stays false.
    if (!corra(tx, posting, llamada(m.procedimiento, {id, interfaz}))) {
        posting.close();
        return r;
    }
    // Columns are read by position: 0 is the error count, 1 the review flag and 2 the pending
    // posting id.
    r.idcnt = posting.value(0, 2).toLongLong();
    QString revisar = posting.value(0, 1).toString();
    // Local errors end the posting here. The NIIF twin does not run and ano_niif is not called.
    if (posting.value(0, 0).toInt() > 0) {
        r.mensaje = lista_errores(tx, errores, m.errores, id, false);
    } else if (m.procedimiento_niif && fecha.year() >= ano_niif()) {
        r.niif = true;
        // From here on only the twin's review flag counts. If the twin call fails, revisar ends
        // false while niif stays true.
        revisar.clear();
        // The twin receives the local pending posting id as its third argument.
        if (corra(tx, posting, llamada(m.procedimiento_niif, {id, interfaz, r.idcnt}))) {
            revisar = posting.value(0, 1).toString();
            if (posting.value(0, 0).toInt() > 0)
                r.mensaje = lista_errores(tx, errores_niif, m.errores_niif, id, m.encabezado_niif);
        }
    }
    posting.close();
    // Blanks around the flag are ignored; any value other than "S" means no review.
    r.revisar = revisar.trimmed() == QLatin1String("S");
    return r;
}

qint64 contabilice_pendiente(data::Transaction &tx, qint64 idcnt)
{
    bool ok = false;
    const QVariant consec =
        tx.connection()->scalar(QStringLiteral("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(:idcnt)"),
                                {{QStringLiteral("idcnt"), idcnt}}, &ok, &tx);
    // A refused call yields 0 rather than a voucher id.
    return ok ? consec.toLongLong() : 0;
}

qint64 contabilice_pendiente(data::Connection &conexion, qint64 idcnt)
{
    qint64 consec = 0;
    // The lambda returns false when the database refused, which reports the unit as unsuccessful.
    data::runUnit(conexion, [&](data::Transaction &tx) {
        consec = contabilice_pendiente(tx, idcnt);
        return consec != 0;
    });
    return consec;
}

} // namespace kelvaro::accounting
