// Document numbers: padding, the taken-number check, a document's prefix and number from its id, and the
// number a new document takes when it is stored.
#include <QLineEdit>

#include "core/hand_over.h"
#include "core/tfdm.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

namespace {

// How the taken-number check matches a type: Prefijo compares prefix and number, SoloNumero
// compares only the number, and No makes existe_numero, valide_numero and sentencia_existe refuse
// the type.
enum class Existe { No, Prefijo, SoloNumero };

// Where each document type keeps its documents. The statements of the numbering services are composed
// from this table only; values always go as parameters.
struct TipoDocumento
{
    // Document type code, the key that tipo searches by.
    int tido;
    const char *desde; // table, or the join that holds the document
    // Column that holds the document's id: the by-id statement matches :id against it, and the
    // taken-number check selects it.
    const char *id;
    const char *prefijo; // column, or a constant for types without prefixes
    // Column that holds the number, which the taken-number check compares with the padded number.
    const char *numero;
    const char *condicion; // further condition on the rows of a shared table
    Existe existe;         // known to the taken-number check
    bool num;              // known to num_documento
    bool doc;              // known to numero_documento
};

// One row per type code. tipo takes the first row with a code, and tipos_numerados lists the codes
// in this order. Some codes share a table: 37 and 38 read RUTERO alike, and 132 and 137 read
// FACTURA_PROFORMA alike, while 85 and 87 split CARGA_REMESA by their condition. Row 30 reads an
// invoice's prefix and number through the delivery rows of type 31, matching :id against
// ENDO_IDDOC.
const TipoDocumento tipos[] = {
    {10, "CAMBIO_COSTO", "CACO_ID", "PREF_PRE", "CACO_NUMERO", "", Existe::Prefijo, false, false},
    {11, "ENTRADAS", "ENTR_ID", "PREF_PRE", "ENTR_NUMERO", "", Existe::Prefijo, true, true},
    {12, "SALIDAS", "SALI_ID", "PREF_PRE", "SALI_NUMERO", "", Existe::Prefijo, true, true},
    {13, "TRASFERENCIAS", "TRAN_ID", "PREF_PRE", "TRAN_NUMERO", "", Existe::Prefijo, true, true},
    {14, "AJUSTES", "AJUS_ID", "PREF_PRE", "AJUS_NUMERO", "", Existe::Prefijo, true, true},
    {15, "ENSAMBLES", "ENSA_ID", "PREF_PRE", "ENSA_NUMERO", "", Existe::Prefijo, false, true},
    {16, "DESENSAMBLES", "DESE_ID", "PREF_PRE", "DESE_NUMERO", "", Existe::Prefijo, false, true},
    {17, "RESERVAS", "RESE_ID", "PREF_PRE", "RESE_NUMERO", "", Existe::Prefijo, false, false},
    {18, "ORDENES_INVENTARIO", "ORIN_ID", "PREF_PRE", "ORIN_NUMERO", "", Existe::Prefijo, false, false},
    {19, "PRODUCCION_ORDEN", "PROR_ID", "PREF_PRE", "PROR_NUMERO", "", Existe::Prefijo, false, true},
    {20, "PRODUCCION_ENTRADA_ENC", "PRDE_ID", "PRDE_PREF", "PRDE_NUMERO", "", Existe::Prefijo, false, true},
    {21, "FACTURAS_COMPRA", "FACO_ID", "PREF_PRE", "FACO_NUMERO", "", Existe::Prefijo, true, true},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "PREF_PRE", "REPR_NUMERO", "", Existe::Prefijo, true, true},
    {23, "ORDENES_COMPRA", "ORDC_ID", "PREF_PRE", "ORDC_NUMERO", "", Existe::Prefijo, true, true},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "PREF_PRE", "DVCO_NUMERO", "", Existe::Prefijo, true, true},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", "PREF_PRE", "COPR_NUMERO", "", Existe::Prefijo, true, true},
    {27, "PLAN_PRODUCCION", "PLPR_ID", "PLPR_PREF", "PLPR_NUMERO", "", Existe::Prefijo, false, false},
    {28, "PRODUCCION_SALIDA_ENC", "PRSA_ID", "PRSA_PREF", "PRSA_NUMERO", "", Existe::Prefijo, false, true},
    {29, "PRODUCCION_DEVOLUCION", "PRDD_ID", "PRDD_PREF", "PRDD_NUMERO", "", Existe::Prefijo, false, true},
    {30, "FACTURAS JOIN ENTREGA_DOCUMENTOS ON ENTREGA_DOCUMENTOS.ENDO_IDDOC = FACTURAS.FACT_ID",
     "ENTREGA_DOCUMENTOS.ENDO_IDDOC", "FACTURAS.PREF_PRE", "FACTURAS.FACT_NUMERO",
     "ENTREGA_DOCUMENTOS.TIDO_COD = 31", Existe::No, false, true},
    {31, "FACTURAS", "FACT_ID", "PREF_PRE", "FACT_NUMERO", "", Existe::Prefijo, true, true},
    {32, "REMISIONES_VENTA", "REVT_ID", "PREF_PRE", "REVT_NUMERO", "", Existe::Prefijo, true, true},
    {33, "DEVOLUCIONES_VENTAS", "DEVT_ID", "PREF_PRE", "DEVT_NUMERO", "", Existe::Prefijo, true, true},
    {34, "PEDIDOS", "PEDI_ID", "PREF_PRE", "PEDI_NUMERO", "", Existe::Prefijo, true, true},
    {35, "COTIZACIONES", "COTI_ID", "PREF_PRE", "COTI_NUMERO", "", Existe::Prefijo, true, true},
    {37, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", "", Existe::No, true, false},
    {38, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", "", Existe::No, true, false},
    {39, "REVISION_PRECIOS", "RVPR_ID", "RVPR_PREF", "RVPR_NUMERO", "", Existe::No, true, false},
    {40, "PENDIENTE_VENTAS", "PEND_ID", "PREF_PRE", "PEND_NUMERO", "", Existe::Prefijo, true, true},
    {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "PREF_PRE", "NDCL_NUMERO", "", Existe::Prefijo, true, true},
    {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "PREF_PRE", "NCCL_NUMERO", "", Existe::Prefijo, true, true},
    {43, "APLICACION_CLIENTE", "APCL_ID", "PREF_PRE", "APCL_NUMERO", "", Existe::Prefijo, false, true},
    {44, "PAGOS_CLIENTES", "PACL_ID", "PREF_PRE", "PACL_NUMERO", "", Existe::Prefijo, false, false},
    {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "PREF_PRE", "ANCL_NUMERO", "", Existe::Prefijo, true, true},
    {46, "CAUSA_INTERES", "CAIN_ID", "PREF_PRE", "CAIN_NUMERO", "", Existe::Prefijo, false, false},
    {47, "DETERIORO_CARTERA_ENC", "DECA_ID", "PREF_PRE", "DECA_NUMERO", "", Existe::Prefijo, true, true},
    {48, "CREDITO_CARTERA", "CRCA_ID", "CRCA_PREF", "CRCA_NUMERO", "", Existe::Prefijo, true, true},
    {49, "CREDITO_CARTERA_CUOTAS", "CRCC_IDCUOTA", "CRCC_PREF", "CRCC_NUMERO", "", Existe::Prefijo, true,
     true},
    {50, "FACTURA_PROFV", "FACP_ID", "PREF_PRE", "FACP_NUMERO", "", Existe::Prefijo, true, true},
    {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "PREF_PRE", "NDPR_NUMERO", "", Existe::Prefijo, true, true},
    {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "PREF_PRE", "NCPR_NUMERO", "", Existe::Prefijo, true, true},
    {53, "APLICACION_PROVEDOR", "APPR_ID", "PREF_PRE", "APPR_NUMERO", "", Existe::Prefijo, false, true},
    {54, "PAGOS_PROVEEDOR", "PAPR_ID", "PREF_PRE", "PAPR_NUMERO", "", Existe::Prefijo, false, false},
    {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "PREF_PRE", "ANPR_NUMERO", "", Existe::Prefijo, true, true},
    {56, "ORDEN_SERVICIO", "ORSE_ID", "PREF_PRE", "ORSE_NUMERO", "", Existe::Prefijo, true, true},
    {61, "RECIBOS_CAJA", "RECA_ID", "PREF_PRE", "RECA_NUMERO", "", Existe::Prefijo, true, true},
    {62, "EGRESOS", "EGRE_ID", "PREF_PRE", "EGRE_NUMERO", "", Existe::Prefijo, true, true},
    {63, "CAMBIO_DOCUMENTOS", "CADO_ID", "PREF_PRE", "CADO_NUMERO", "", Existe::Prefijo, false, false},
    {64, "CONSIGNA_TARJETAS", "COTJ_ID", "PREF_PRE", "COTJ_NUMERO", "", Existe::Prefijo, false, true},
    {65, "RECIBO_PROVISIONAL", "RCPR_ID", "PREF_PRE", "RCPR_NUMERO", "", Existe::Prefijo, false, true},
    {66, "TRASLADOS_CAJA", "TRCJ_ID", "PREF_PRE", "TRCJ_NUMERO", "", Existe::Prefijo, false, true},
    {67, "ARQUEO_CAJA", "ARQC_ID", "PREF_PRE", "ARQC_NUMERO", "", Existe::Prefijo, false, false},
    {71, "CONSIGNA", "CONS_ID", "PRBA_PREF", "CONS_NUMERO", "", Existe::No, false, true},
    {74, "NOTAS_DEBITO", "NDBC_ID", "PRBA_PREF", "NDBC_NUMERO", "", Existe::No, false, true},
    {75, "NOTAS_CREDITO", "NCBC_ID", "PRBA_PREF", "NCBC_NUMERO", "", Existe::No, false, true},
    {76, "TRASLADOS", "TRAS_ID", "PRBA_PREF", "TRAS_NUMERO", "", Existe::No, false, true},
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "PRBA_PREF", "DVCH_NUMDOC", "", Existe::No, true, true},
    {81, "PUNTOS_REDENCION", "PTRE_ID", "CAST('0000' AS VARCHAR(4))", "PTRE_NUMERO", "", Existe::No, true,
     true},
    {85, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "TIDO_COD = 85", Existe::Prefijo, true, true},
    {86, "TIQUETE_PASAJERO", "TIQP_ID", "TIQP_PREF", "TIQP_NUMERO", "", Existe::Prefijo, true, true},
    {87, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "TIDO_COD = 87", Existe::Prefijo, true, true},
    {88, "PLANILLA_PASAJEROS", "PLPA_ID", "PLPA_PREF", "PLPA_NUMERO", "", Existe::Prefijo, true, true},
    {89, "MANIFIESTO_CARGA", "MANC_ID", "MANC_PREF", "MANC_NUMERO", "", Existe::Prefijo, true, true},
    {92, "NOMINA", "NOMI_ID", "NOMI_ANO", "NOMI_PERIODO", "", Existe::No, false, true},
    {99, "LIQUIDACION", "LIQD_ID", "CAST(' ' AS VARCHAR(1))", "TERC_NIT", "", Existe::No, false, true},
    {132, "FACTURA_PROFORMA", "FAPO_ID", "PREF_PRE", "FAPO_NUMERO", "", Existe::Prefijo, true, true},
    {133, "IMPORTACION", "IMPO_ID", "IMPO_PREF", "IMPO_NUMERO", "", Existe::Prefijo, true, true},
    {137, "FACTURA_PROFORMA", "FAPO_ID", "PREF_PRE", "FAPO_NUMERO", "", Existe::Prefijo, true, true},
    {138, "GASTOS_IMPORTACION", "GAIN_ID", "GAIN_PREF", "GAIN_NUMERO", "", Existe::Prefijo, false, false},
    {139, "SOLICITUD_IMPORTACION", "SLIM_ID", "PREF_PRE", "SLIM_NUMERO", "", Existe::Prefijo, true, true},
    {147, "REEMPLAZO_FACTURA", "REEF_ID", "REEF_PREFN", "REEF_NUMN", "", Existe::No, true, true},
    {158, "CREDITO_CXPAGAR", "CRCP_ID", "CRCP_PREF", "CRCP_NUMERO", "", Existe::Prefijo, true, true},
    {159, "CREDITO_CXPAGAR_CUOTAS", "CRPC_IDCUOTA", "CRPC_PREF", "CRPC_NUMERO", "", Existe::Prefijo, true,
     true},
    {181, "CONTRATOS_COLEGIOS", "CNCL_ID", "CAST('0000' AS VARCHAR(4))", "CNCL_NUMERO", "",
     Existe::SoloNumero, true, true},
    {182, "LIQUIDACION_RUTA_COLEGIO", "LIQR_ID", "CAST('0000' AS VARCHAR(4))", "LIQR_NUMERO", "",
     Existe::SoloNumero, true, true},
    {301, "CRM_EVENTOS", "CREV_ID", "EVEN_PREF", "EVEN_NUMERO", "", Existe::Prefijo, true, true},
};

// Searches the table linearly. A code with no row, such as 26 or 36, gives nullptr, and each
// caller then treats the type as having no numbering.
const TipoDocumento *tipo(int tido)
{
    for (const auto &t : tipos)
        if (t.tido == tido)
            return &t;
    return nullptr;
}

// Shows the user an error that names the code. Callers then return their own refusal value.
void rechaceTipo(int tido)
{
    ui::Messages::error(
        QStringLiteral("El tipo de documento %1 no tiene numeración de documentos.").arg(tido));
}

// Empties the delivery field that core::campo_entrega gives for each table type that has one. This
// way no id found by an earlier search of any type is left behind for the next one.
void limpieEntregas()
{
    for (const auto &t : tipos)
        if (QString *f = core::campo_entrega(t.tido))
            f->clear();
}

// Gives the row's extra condition followed by AND, ready to go before the next comparison. A row
// with an empty condition adds nothing; for type 85 it gives "TIDO_COD = 85 AND ".
QString dondeCondicion(const TipoDocumento &t)
{
    return *t.condicion ? QLatin1String(t.condicion) + QStringLiteral(" AND ") : QString();
}

// Composes the taken-number query. For type 11 it gives SELECT ENTR_ID FROM ENTRADAS WHERE
// PREF_PRE = :prefijo AND ENTR_NUMERO = :numero. For type 181, which is checked by number only, it
// gives SELECT CNCL_ID FROM CONTRATOS_COLEGIOS WHERE CNCL_NUMERO = :numero.
QString sentenciaExiste(const TipoDocumento &t)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(QLatin1String(t.id), QLatin1String(t.desde), dondeCondicion(t));
    if (t.existe == Existe::Prefijo)
        sql += QLatin1String(t.prefijo) + QStringLiteral(" = :prefijo AND ");
    return sql + QLatin1String(t.numero) + QStringLiteral(" = :numero");
}

// Composes the query that reads a document's prefix and number by id. The multi-argument arg fills
// every marker in one pass, so %4%5 can sit together; for type 85 the statement ends WHERE
// TIDO_COD = 85 AND CGRM_ID = :id.
QString sentenciaDocumento(const TipoDocumento &t)
{
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4%5 = :id")
        .arg(QLatin1String(t.prefijo), QLatin1String(t.numero), QLatin1String(t.desde), dondeCondicion(t),
             QLatin1String(t.id));
}

// Reads the prefix and number of the document of a type with the given id; false when there is none.
bool leaPrefijoNumero(kelvaro::data::Dataset *d, const TipoDocumento &t, qint64 id, QString &prefijo,
                      QString &numero)
{
    // The shared dataset gets the new statement and its parameters are cleared, so no parameter
    // left by an earlier statement goes with this one.
    d->setCommandText(sentenciaDocumento(t));
    d->clearParams();
    d->setParam(QStringLiteral("id"), id);
    // A failed open and a missing row both give false, and in both cases prefijo and numero keep
    // what they held.
    const bool hay = d->open() && !d->isEmpty();
    if (hay) {
        prefijo = d->value(0, 0).toString();
        numero = d->value(0, 1).toString();
    }
    // Closed on every path, so the dataset is ready for the next call.
    d->close();
    return hay;
}

// The taken-number check. Fallo: the check itself failed, and its error has gone to the handler.
enum class Busqueda { Libre, Tomado, Fallo };

// Runs the taken-number query on the shared CBorrar dataset. An empty number counts as taken
// without any query. On Libre or Tomado, the type's delivery field, when it has one, gets the
// found id or is emptied. On Fallo that field is left as it was.
Busqueda busqueNumero(Tfdm &m, const TipoDocumento &t, const QString &prefijo, const QString &numero)
{
    if (numero.isEmpty())
        return Busqueda::Tomado;
    // Padded to the type's own width, as TOME_NUMERO stores it: a six-digit invoice number must find the
    // eight-digit one stored.
    QString completo;
    // Uses the width from ancho_numero: six digits for most types and eight for types 31 and 50.
    Tfdm::complete_numero_n(numero, Tfdm::ancho_numero(t.tido), completo);
    m.CBorrar->setCommandText(sentenciaExiste(t));
    m.CBorrar->clearParams();
    m.CBorrar->setParam(QStringLiteral("prefijo"), prefijo);
    m.CBorrar->setParam(QStringLiteral("numero"), completo);
    if (!m.CBorrar->open())
        return Busqueda::Fallo;
    const bool existe = !m.CBorrar->isEmpty();
    const QString id = existe ? m.CBorrar->value(0, 0).toString() : QString();
    m.CBorrar->close();
    if (QString *f = core::campo_entrega(t.tido))
        *f = id;
    return existe ? Busqueda::Tomado : Busqueda::Libre;
}

} // namespace

// Gives the digit count a number is padded to: codes 31 and 50 give 8, and every other code gives
// 6. tome_numero passes this same width to the database, so the two agree.
int Tfdm::ancho_numero(int tido)
{
    return tido == 31 || tido == 50 ? 8 : 6;
}

bool Tfdm::existe_numero(int tido, const QString &prefijo, const QString &numero)
{
    // An empty number is reported as taken, so it is never stored as free.
    if (numero.isEmpty())
        return true;
    const TipoDocumento *t = tipo(tido);
    if (!t || t->existe == Existe::No) {
        // Counts as taken, so that no caller stores a number that could not be checked.
        rechaceTipo(tido);
        return true;
    }
    // A check that failed counts as taken for the same reason.
    return busqueNumero(*this, *t, prefijo, numero) != Busqueda::Libre;
}

// Checks the number typed in campo against the documents of the type. An empty field or a free
// number passes, and an unknown type or a failed check does not. A taken number equal to sugerido
// is replaced by the next free one. Any other taken number asks the user, and a yes passes with
// the found id still in the type's delivery field.
bool Tfdm::valide_numero(int tido, const QString &prefijo, QLineEdit *campo, const QString &sugerido)
{
    const QString valor = campo->text();
    if (valor.isEmpty())
        return true;
    const TipoDocumento *t = tipo(tido);
    if (!t || t->existe == Existe::No) {
        rechaceTipo(tido);
        return false;
    }
    // Clears every delivery field first, so after the search only this type's field can hold an
    // id.
    limpieEntregas();
    switch (busqueNumero(*this, *t, prefijo, valor)) {
    case Busqueda::Libre:
        return true;
    case Busqueda::Fallo:
        return false;
    case Busqueda::Tomado:
        break;
    }
    if (valor == sugerido) {
        // The user kept the proposal and another document took it meanwhile: move to the first free one.
        bool entero = false;
        // Example: sugerido 000123 for type 11 gives n = 123, and the loop then tries 000124,
        // 000125 and so on at width six until one is free. Text that is not an integer, such as
        // 12A, goes to ENoManejada as a message and the check fails.
        qint64 n = sugerido.toLongLong(&entero);
        if (!entero) {
            ENoManejada(QLatin1Char('\'') + sugerido + QStringLiteral("' is not a valid integer value"));
            return false;
        }
        QString siguiente;
        // Each try overwrites the delivery field, so the free number found last leaves it empty.
        for (Busqueda b = Busqueda::Tomado; b == Busqueda::Tomado;) {
            complete_numero_n(QString::number(++n), ancho_numero(tido), siguiente);
            b = busqueNumero(*this, *t, prefijo, siguiente);
            // A check that fails ends the search with its error, instead of taking every number as taken.
            if (b == Busqueda::Fallo)
                return false;
        }
        campo->setText(siguiente);
        return true;
    }
    // A yes accepts with the found id still in the delivery field. A no clears every field and
    // rejects.
    if (ui::Messages::confirm(QStringLiteral("Documento ") + valor +
                              QStringLiteral(" previamente registrado. Consultar?")))
        return true;
    limpieEntregas();
    return false;
}

// Joins prefix and number: prefix 0000 and number 000045 give 0000000045. texto is cleared first,
// so an unknown type, a type with num false or a missing document all leave it empty.
void Tfdm::num_documento(int tido, qint64 id, QString &texto)
{
    texto.clear();
    const TipoDocumento *t = tipo(tido);
    if (!t || !t->num) {
        rechaceTipo(tido);
        return;
    }
    QString prefijo, numero;
    if (leaPrefijoNumero(QNumerodoc, *t, id, prefijo, numero))
        texto = prefijo + numero;
}

// Fills the two fields with the document's prefix and number, read through QNumerodoc. Codes below
// 11 only clear the fields and show no error. A rejected type or a missing document leaves both
// fields with their previous text.
void Tfdm::numero_documento(int tido, qint64 id, QLineEdit *campo_prefijo, QLineEdit *campo_numero)
{
    if (tido < 11) {
        campo_prefijo->clear();
        campo_numero->clear();
        return;
    }
    const TipoDocumento *t = tipo(tido);
    if (!t || !t->doc) {
        rechaceTipo(tido);
        return;
    }
    QString prefijo, numero;
    if (leaPrefijoNumero(QNumerodoc, *t, id, prefijo, numero)) {
        campo_prefijo->setText(prefijo);
        campo_numero->setText(numero);
    }
}

void Tfdm::nombre_tipo(int tido, QString &nombre)
{
    nombre = Kelvaro
                 ->scalar(QStringLiteral("SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :tido"),
                          {{QStringLiteral("tido"), tido}})
                 .toString();
}

void Tfdm::registre_prefijo(int tido)
{
    // The database inserts the type's prefix '0000' when missing and activates it otherwise; users who may
    // not write the prefixes themselves may still ask it that.
    Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE REGISTRE_PREFIJO(:tido)"),
                  {{QStringLiteral("tido"), tido}});
}

// Asks the database routine TOME_NUMERO, inside the caller's transaction, for the number a new
// document of the type receives, passing the proposal and the width from ancho_numero. Without a
// connection the transaction is failed with its inactive error. In that case, and when the query
// is not ok, the result is an empty string.
QString Tfdm::tome_numero(data::Transaction &tx, int tido, const QString &prefijo, const QString &propuesto)
{
    data::Connection *c = tx.connection();
    if (!c) {
        tx.fail(tx.inactiveError());
        return QString();
    }
    bool ok = false;
    const QVariant numero =
        c->scalar(QStringLiteral("SELECT NUMERO FROM TOME_NUMERO(:tido, :prefijo, :propuesto, :ancho)"),
                  {{QStringLiteral("tido"), tido},
                   {QStringLiteral("prefijo"), prefijo},
                   {QStringLiteral("propuesto"), propuesto},
                   {QStringLiteral("ancho"), ancho_numero(tido)}},
                  &ok, &tx);
    return ok ? numero.toString() : QString();
}

// Exposes the taken-number statement. It is empty for codes with no row or checked with
// Existe::No, such as 30 or 77.
QString Tfdm::sentencia_existe(int tido)
{
    const TipoDocumento *t = tipo(tido);
    return t && t->existe != Existe::No ? sentenciaExiste(*t) : QString();
}

// Exposes the by-id statement. It is empty for codes with no row or with both num and doc false,
// such as 10 or 17.
QString Tfdm::sentencia_documento(int tido)
{
    const TipoDocumento *t = tipo(tido);
    return t && (t->num || t->doc) ? sentenciaDocumento(*t) : QString();
}

// Lists every code in the table, in table order, including codes that some services refuse.
QList<int> Tfdm::tipos_numerados()
{
    QList<int> todos;
    for (const auto &t : tipos)
        todos << t.tido;
    return todos;
}
