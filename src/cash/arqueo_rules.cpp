/*
 * The rules of a cash count that need no database. They compute the totals from the line amounts,
 * hold the largest amount a count field takes, and guard the product of pieces and piece value
 * against overflow. They also parse typed quantities and amounts in the system number format, and
 * build the search statement. consulta_arqueos only returns the SQL text and its parameter map;
 * the caller runs it.
 */
#include "cash/arqueo_rules.h"

#include "platform/types/number_format.h"

namespace kelvaro::cash {

TotalesArqueo totales_arqueo(const std::vector<Money> &montos, Money consignaciones, Money egresos,
                             Money saldo)
{
    TotalesArqueo t;
    for (const Money &m : montos)
        t.contado += m;
    t.total = t.contado + consignaciones + egresos;
    t.diferencia_inicial = saldo - t.contado;
    t.diferencia_neta = saldo - t.total;
    return t;
}

Money monto_maximo()
{
    return Money::fromRaw(99999999999999900); // 9,999,999,999,999.99
}

std::optional<Money> total_linea(qint64 cantidad, Money monto)
{
    // A negative quantity or value is refused outright; a zero quantity skips the division check
    // below and yields 0.
    if (cantidad < 0 || monto < Money())
        return std::nullopt;
    // Checked before multiplying: the product itself must not overflow on the way.
    if (cantidad != 0 && monto > Money::fromRaw(monto_maximo().raw() / cantidad))
        return std::nullopt;
    // Reached only when the product stays within monto_maximo(); for example, with 1000 pieces a
    // value above monto_maximo()/1000 (about 9,999,999,999.99) was refused above.
    return monto * cantidad;
}

std::optional<int> lea_cantidad(const QString &texto, QString *why)
{
    const QString limpio = texto.trimmed();
    // An empty field means 0 pieces, not an error.
    if (limpio.isEmpty())
        return 0;
    const NumberFormat formato = NumberFormat::system();
    const std::optional<Money> leida = formato.read(limpio, why);
    if (!leida)
        return std::nullopt;
    // Fractions, negatives and values above 2147483647 are refused, so the int conversion below
    // cannot overflow; "1.5" is refused with the Spanish reason.
    if (leida->fractionRaw() != 0 || *leida < Money() || leida->integerPart() > 2147483647) {
        if (why)
            *why = QStringLiteral("la cantidad es un número entero de piezas, de 0 en adelante");
        return std::nullopt;
    }
    return int(leida->integerPart());
}

std::optional<Money> lea_monto(const QString &texto, QString *why)
{
    const QString limpio = texto.trimmed();
    // An empty field is a zero amount, not an error.
    if (limpio.isEmpty())
        return Money();
    const std::optional<Money> leido = NumberFormat::system().read(limpio, why);
    if (!leido)
        return std::nullopt;
    if (*leido < Money() || *leido > monto_maximo()) {
        if (why)
            *why =
                QStringLiteral("el valor va de 0 a %1").arg(NumberFormat::system().number(monto_maximo(), 2));
        return std::nullopt;
    }
    // Cents are the smallest part of an amount here: more decimals are a typing slip, not a rounding.
    if (leido->rounded(2) != *leido) {
        if (why)
            *why = QStringLiteral("el valor lleva a lo sumo dos decimales");
        return std::nullopt;
    }
    return *leido;
}

Sentencia consulta_arqueos(const BusquedaArqueos &b)
{
    Sentencia s;
    // The dates lead: they hold the list to a range the index of the counts' days reads.
    s.sql = QStringLiteral(
        "SELECT MAX(A.ARQC_ID) ARQC_ID, MAX(A.PREF_PRE) PREF_PRE, MAX(A.ARQC_NUMERO) ARQC_NUMERO, "
        "MAX(A.ARQC_FECHA) ARQC_FECHA, MAX(A.ARQC_CAJA) ARQC_CAJA, CAST(SUM(D.ARQD_TOTAL) AS NUMERIC(18,2)) "
        "ARQD_MONTO, MAX(A.ARQC_OBS) ARQC_OBS, MAX(A.ARQC_ANULADO) ARQC_ANULADO "
        "FROM ARQUEO_CAJA A JOIN ARQUEO_CAJA_DET D ON D.ARQC_ID = A.ARQC_ID "
        "WHERE A.ARQC_FECHA >= :desde AND A.ARQC_FECHA <= :hasta");
    s.parametros.insert(QStringLiteral("desde"), b.desde);
    s.parametros.insert(QStringLiteral("hasta"), b.hasta);
    // sucursal 0 adds no branch condition, so counts of every prefix are listed.
    if (b.sucursal != 0) {
        s.sql += QStringLiteral(" AND A.PREF_PRE IN (SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = 67 AND "
                                "SUCU_ID = :sucursal)");
        s.parametros.insert(QStringLiteral("sucursal"), b.sucursal);
    }
    // With empty text, no condition is added and the choice in b.por has no effect.
    if (!b.texto.isEmpty()) {
        QString columna;
        switch (b.por) {
        case BuscarPor::Numero:
            columna = QStringLiteral("A.ARQC_NUMERO");
            break;
        case BuscarPor::Concepto:
            columna = QStringLiteral("A.ARQC_OBS");
            break;
        case BuscarPor::Fecha:
            // The date is cast to text and its dashes become slashes, so the search text matches
            // the yyyy/mm/dd form.
            columna = QStringLiteral("REPLACE(CAST(A.ARQC_FECHA AS VARCHAR(10)), '-', '/')");
            break;
        }
        // CONTAINING takes the text as it stands (no wildcards) and ignores case.
        s.sql += b.cualquier_posicion ? QStringLiteral(" AND %1 CONTAINING :texto").arg(columna)
                                      : QStringLiteral(" AND UPPER(%1) >= UPPER(:texto)").arg(columna);
        s.parametros.insert(QStringLiteral("texto"), b.texto);
    }
    // The inner join with the lines drops counts that have none. MAX on the header columns only
    // satisfies GROUP BY, since each group holds one header. ORDER BY 4, 1 sorts by date, then by
    // id, newest first.
    s.sql += QStringLiteral(" GROUP BY A.ARQC_ID ORDER BY 4 DESC, 1 DESC");
    return s;
}

} // namespace kelvaro::cash
