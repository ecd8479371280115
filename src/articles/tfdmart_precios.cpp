// Costs, prices and discounts of the article data module.
#include "articles/price_rules.h"
#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using kelvaro::Clock;
using kelvaro::Money;
namespace rules = kelvaro::articles;
namespace ui = kelvaro::ui;

namespace {
// A divisor of zero or one means the amount is already in local currency, which also keeps a zero
// divisor away from divided.
bool esMonedaLocal(Money divisor)
{
    return divisor.isZero() || divisor == Money::fromInt(1);
}

// Converts a local amount to the document's currency; for example, 40000 with a divisor of 4000
// gives 10.
Money enMoneda(Money valor, Money divisor)
{
    return esMonedaLocal(divisor) ? valor : valor.divided(divisor);
}

// A whole-number setting; a value that is not one goes to the error handler and stops the caller.
std::optional<int> entero(const QString &valor)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 5 " reads as 5, while an empty setting or "5.5" fails.
    const int n = valor.trimmed().toInt(&ok);
    if (!ok) {
        fdm->ENoManejada(QStringLiteral("'%1' is not a valid integer value").arg(valor));
        // Callers turn this empty result into a zero price or a zero rounding digit.
        return std::nullopt;
    }
    return n;
}
} // namespace

// ---- Costs ------------------------------------------------------------------------------------------------

Money TfdmArt::costo(const QString &procedimiento, const QString &columna, const QString &codigo,
                     const QString &unidad, const QDate &fecha)
{
    // An empty or overlong code or unit returns a default Money without any query.
    if (codigo.isEmpty() || unidad.isEmpty() || codigo.size() > kCodigo || unidad.size() > kUnidad)
        return Money();
    // The UCOSTO column reads through CUltcosto and any other column through CCostoprom, so
    // last-cost and average-cost reads do not share a dataset.
    kelvaro::data::Dataset *ds = columna == QLatin1String("UCOSTO") ? CUltcosto : CCostoprom;
    Money valor;
    // The procedure and column names come from the wrappers below, and only code, date and unit
    // are parameters. For example, ultimo_costo runs SELECT UCOSTO FROM ULTIMO_COSTO(:codigo,
    // :fecha, :unidad).
    if (lea(ds,
            QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM ") + procedimiento +
                QStringLiteral("(:codigo, :fecha, :unidad)"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("fecha"), fecha},
             {QStringLiteral("unidad"), unidad}}))
        valor = ds->money(columna);
    // The dataset is closed even when no row came back, and the result then stays at its default.
    ds->close();
    return valor;
}

Money TfdmArt::costo_neg(const QString &columna, const QString &codigo, const QString &unidad,
                         const QDate &fecha)
{
    // The unit is not checked against kUnidad and is not passed to the procedure; it only feeds
    // factor_unidad below. Aliasing the column as COSTO lets both negotiated columns be read under
    // one name.
    if (codigo.isEmpty() || unidad.isEmpty() || codigo.size() > kCodigo)
        return Money();
    Money valor;
    if (lea(CCostoprom,
            QStringLiteral("SELECT ") + columna +
                QStringLiteral(" AS COSTO FROM COSTO_NEG_PROMEDIO_Y_ULTIMO(:codigo, :fecha)"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("fecha"), fecha}}))
        valor = CCostoprom->money(QStringLiteral("COSTO"));
    CCostoprom->close();
    // The negotiated costs are of one base unit.
    return valor.multiplied(factor_unidad(codigo, unidad));
}

// Average cost of the unit on the date, from the COSTO column of COSTO_PROMEDIO_UNIDAD.
Money TfdmArt::costo_promedio(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo(QStringLiteral("COSTO_PROMEDIO_UNIDAD"), QStringLiteral("COSTO"), codigo, unidad, fecha);
}

// Same read through the NIIF procedure.
Money TfdmArt::costo_promedio_niif(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo(QStringLiteral("COSTO_PROMEDIO_UNIDAD_NIIF"), QStringLiteral("COSTO"), codigo, unidad,
                 fecha);
}

// Last cost from ULTIMO_COSTO; because the column is UCOSTO, it reads through CUltcosto.
Money TfdmArt::ultimo_costo(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo(QStringLiteral("ULTIMO_COSTO"), QStringLiteral("UCOSTO"), codigo, unidad, fecha);
}

Money TfdmArt::ultimo_costo_niif(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo(QStringLiteral("ULTIMO_COSTO_NIIF"), QStringLiteral("UCOSTO"), codigo, unidad, fecha);
}

// Negotiated average, taken from the COSTOP column.
Money TfdmArt::costo_promedio_neg(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo_neg(QStringLiteral("COSTOP"), codigo, unidad, fecha);
}

// Negotiated last cost, taken from the UCOSTO column; this goes through costo_neg and so still
// uses CCostoprom.
Money TfdmArt::ultimo_costo_neg(const QString &codigo, const QString &unidad, const QDate &fecha)
{
    return costo_neg(QStringLiteral("UCOSTO"), codigo, unidad, fecha);
}

// Profit is (price − cost) × quantity on the date's average cost. For example, cost 1000 with
// con_iva "S" and rate 19 becomes 1190; at price 1500 and quantity 2 the profit is 620.
void TfdmArt::utilidad_doc(const QString &codigo, const QString &unidad, const QDate &fecha, Money cantidad,
                           Money precio, LineField campo_costo, LineField campo_utilidad,
                           const QString &con_iva)
{
    Money costo = costo_promedio(codigo, unidad, fecha);
    // Compared with a price that includes VAT, the cost includes it too.
    if (con_iva == QLatin1String("S")) {
        // The empty column list reads only the rate columns. A missing article or a null TARIFA
        // leaves the cost without VAT.
        const std::optional<QVariantMap> fila = impuestos(codigo, {});
        if (fila && !fila->value(QStringLiteral("TARIFA")).isNull())
            costo = costo.multiplied(
                Money::fromInt(1) +
                Money::fromVariant(fila->value(QStringLiteral("TAIV_PORC"))).divided(Money::fromInt(100)));
    }
    campo_costo.setMoney(costo);
    campo_utilidad.setMoney((precio - costo).multiplied(cantidad));
}

// ---- Prices -----------------------------------------------------------------------------------------------

// How the three price services differ.
struct TfdmArt::Precio
{
    // SiVigentes looks up the list of the moment only when "SUGERIR SOLAMENTE LAS LISTAS DE
    // PRECIOS VIGENTES" is "SI", Siempre looks it up every time, and Nunca keeps the caller's
    // list.
    enum class ListaDelMomento { SiVigentes, Siempre, Nunca };
    ListaDelMomento lista_del_momento;
    bool solo_listas_sucursal; // the list of the moment among lists of every branch or the user's
    bool devuelve_lista;       // the scale row's list is written back to the line
    bool cantidad_minima;      // a list row whose minimum quantity is above the line's is refused
    bool consumo_linea;        // the consumption tax is written for the whole line, not per unit
    bool fecha_documento;      // validity dates and weekday from the document's date, not today
};

// A setting that is not a whole number gives no digit, and every caller that checks it then
// returns a zero price.
std::optional<int> TfdmArt::digito_redondeo()
{
    return entero(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                                     QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS")));
}

// Returns the lowest LIPR_COD among the matching lists, or nothing when none matches, in which
// case the caller keeps its list. The weekday goes in as a bit tested against LIPR_DIASEM, and the
// hour always comes from the clock, even when dia is a document's date.
std::optional<int> TfdmArt::lista_del_momento(const QDate &dia, bool solo_sucursal)
{
    // A list that names weekdays and hours takes over while they hold, and while its validity dates (when
    // it has them) do: an expired promotion must not price anything.
    QString sql = QStringLiteral("SELECT LIPR_COD FROM LISTA_PRECIOS WHERE BIN_AND(LIPR_DIASEM, :dia) <> 0 "
                                 "AND LIPR_HORAINI <= :hora AND "
                                 "LIPR_HORAFIN >= :hora AND (LIPR_FECINI IS NULL OR LIPR_FECINI <= :fecha) "
                                 "AND (LIPR_FECFIN IS NULL OR "
                                 "LIPR_FECFIN >= :fecha)");
    // With solo_sucursal only global lists (SUCU_ID 0) or those of the user's branch qualify;
    // without it, a list of any branch can win.
    if (solo_sucursal)
        sql += QStringLiteral(" AND (SUCU_ID = 0 OR SUCU_ID = :sucursal)");
    sql += QStringLiteral(" ORDER BY LIPR_COD");
    std::optional<int> lista;
    if (lea(CListahoy, sql,
            {{QStringLiteral("dia"), rules::weekdayBit(dia)},
             {QStringLiteral("hora"), Clock::now().time()},
             {QStringLiteral("fecha"), dia},
             {QStringLiteral("sucursal"), fdm->sucursal}}))
        lista = CListahoy->integer(QStringLiteral("LIPR_COD"));
    CListahoy->close();
    return lista;
}

// lista is in and out. The order of steps is: settings and rounding digit, list of the moment,
// unit factors, the fixed price of the list, otherwise the best scale row of another list,
// otherwise the list's smallest row, then the minimum-quantity check, consumption and rounding.
Money TfdmArt::precio(const Precio &modo, const QString &codigo, const QString &unidad, int &lista,
                      LineField campo_consumo, Money cantidad, int punto_venta, Money divisor,
                      const QDate &fecha, LecturaPrecio *lectura)
{
    if (codigo.isEmpty() || unidad.isEmpty() || codigo.size() > kCodigo || unidad.size() > kUnidad)
        return Money();
    // This setting serves twice: it drives SiVigentes and it filters scale rows by their validity.
    const bool vigentes =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES")) ==
        QLatin1String("SI");
    const std::optional<int> redondeo = digito_redondeo();
    // A bad rounding setting stops before any price read and leaves the consumption field
    // untouched.
    if (!redondeo)
        return Money();
    int digito = *redondeo;
    // The document's date (or today) gives the validity date and the weekday; the clock gives the hour.
    const QDate dia = modo.fecha_documento && fecha.isValid() ? fecha : Clock::today();

    // A list found here replaces lista before the articulo parameters are built, so the
    // fixed-price read below uses it.
    if (modo.lista_del_momento == Precio::ListaDelMomento::Siempre ||
        (modo.lista_del_momento == Precio::ListaDelMomento::SiVigentes && vigentes)) {
        if (const std::optional<int> ahora = lista_del_momento(dia, modo.solo_listas_sucursal))
            lista = *ahora;
    }

    // Base units in one unit of the line and its price factor (none when the unit has no row), in one read.
    Money factor = Money::fromInt(1);
    // factorPrecio stays empty when the unit has no factor row, so roundPrice receives nullopt.
    // factor stays 1, so quantities are taken as base units.
    std::optional<Money> factorPrecio;
    // The caller's row is used only when it carries FACTORES_DE equal to this unit after trimming;
    // otherwise the factors are read fresh through CFactor.
    const std::optional<QVariantMap> *leida = lectura ? &lectura->fila : nullptr;
    if (leida && *leida && (*leida)->contains(QStringLiteral("FACTORES_DE")) &&
        (*leida)->value(QStringLiteral("FACTORES_DE")).toString().trimmed() == unidad) {
        // The till read them with the article.
        if (!(*leida)->value(QStringLiteral("FACCAN")).isNull()) {
            // A null FACCAN in the till's row means the unit has no factor row, which is treated
            // the same as an empty read.
            factor = Money::fromVariant((*leida)->value(QStringLiteral("FACCAN")));
            factorPrecio = Money::fromVariant((*leida)->value(QStringLiteral("FACPRE")));
        }
    } else {
        if (lea(CFactor, QStringLiteral("SELECT FACCAN, FACPRE FROM FACTORES_UNIDAD(:codigo, :unidad)"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("unidad"), unidad}})) {
            factor = CFactor->money(QStringLiteral("FACCAN"));
            factorPrecio = CFactor->money(QStringLiteral("FACPRE"));
        }
        CFactor->close();
    }
    // The factor goes back to the caller through lectura, whichever path produced it.
    if (lectura)
        lectura->factor = factor;

    // Fila holds one PRECIOS_ARTICULO row. redondeo stays a QVariant so that a null PRAR_REDON can
    // be told apart from a digit of 0.
    struct Fila
    {
        int lista;
        Money fijo, consumo, minima;
        QVariant redondeo;
    };
    // Reads the first row into a Fila and always closes CPrecioart, so the three lookups below can
    // reuse the dataset one after another.
    const auto lea_fila = [this](const QString &sql, const QVariantMap &params) -> std::optional<Fila> {
        std::optional<Fila> f;
        if (lea(CPrecioart, sql, params))
            f = Fila{CPrecioart->integer(QStringLiteral("LIPR_COD")),
                     CPrecioart->money(QStringLiteral("PRAR_FIJO")),
                     CPrecioart->money(QStringLiteral("PRAR_CONSUMO")),
                     CPrecioart->money(QStringLiteral("PRAR_CANTMIN")),
                     CPrecioart->value(QStringLiteral("PRAR_REDON"))};
        CPrecioart->close();
        return f;
    };
    const QString columnas =
        QStringLiteral("P.LIPR_COD, P.PRAR_FIJO, P.PRAR_CONSUMO, P.PRAR_CANTMIN, P.PRAR_REDON");
    // The map keeps the list as it stands at this point; the later smallest-row read builds its
    // own map from the current lista.
    const QVariantMap articulo{{QStringLiteral("codigo"), codigo}, {QStringLiteral("lista"), lista}};

    // The fixed price of the line's list; without one, the best scale row of the moment.
    std::optional<Fila> fila = lea_fila(
        QStringLiteral("SELECT ") + columnas +
            QStringLiteral(" FROM PRECIOS_ARTICULO P WHERE P.LIPR_COD = :lista AND P.PRAR_ESCALAS = 'N' AND "
                           "P.ARTI_COD = :codigo"),
        articulo);
    if (!fila) {
        const std::optional<int> fija = entero(
            fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                               QStringLiteral("LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD")));
        // A bad fixed-list setting stops here with a zero price.
        if (!fija)
            return Money();
        // Scale rows are searched when no fixed list is configured (0) or the line's list is not
        // that fixed list. For example, with fija 3 and lista 3 the quantity is ignored and the
        // smallest row of list 3 is read; with fija 3 and lista 1, lists other than 3 are
        // searched.
        if (*fija == 0 || *fija != lista) {
            // The scale row with the largest minimum quantity (base units) the line reaches, in any list of
            // the branch, or of the point of sale's branch when the user has none.
            QString sql =
                QStringLiteral("SELECT FIRST 1 ") + columnas +
                QStringLiteral(" FROM PRECIOS_ARTICULO P JOIN LISTA_PRECIOS L ON L.LIPR_COD = P.LIPR_COD "
                               "WHERE P.PRAR_ESCALAS = 'S' AND P.ARTI_COD = :codigo AND P.PRAR_FIJO <> 0 "
                               "AND P.PRAR_CANTMIN >= 0.01 AND P.PRAR_CANTMIN <= :cantidad");
            // With a user branch, that branch's lists and the global ones qualify. With none, the
            // lists of the point of sale's branch qualify, plus those with a null or zero branch.
            if (fdm->sucursal != 0)
                sql += QStringLiteral(" AND (L.SUCU_ID = :sucursal OR L.SUCU_ID = 0)");
            else
                sql += QStringLiteral(
                    " AND (L.SUCU_ID = (SELECT V.SUCU_ID FROM PUNTO_VENTA V WHERE V.PTVT_ID = :punto) "
                    "OR L.SUCU_ID IS NULL OR L.SUCU_ID = 0)");
            // Unlike lista_del_momento, a list here must have both validity dates, and a
            // LIPR_DIASEM of 0 counts as every day.
            if (vigentes)
                sql += QStringLiteral(" AND L.LIPR_FECINI <= :fecha AND L.LIPR_FECFIN >= :fecha AND "
                                      "L.LIPR_HORAINI <= :hora AND L.LIPR_HORAFIN >= :hora AND "
                                      "(L.LIPR_DIASEM = 0 OR BIN_AND(L.LIPR_DIASEM, :dia) <> 0)");
            // The largest minimum the quantity reaches comes first, with ties going to the lowest
            // list code. With fija 0 this condition excludes only list 0.
            sql += QStringLiteral(" AND P.LIPR_COD <> :fija ORDER BY P.PRAR_CANTMIN DESC, P.LIPR_COD");
            // The line quantity is converted to base units before the comparison; for example, 2
            // boxes with a factor of 12 compare as 24 against PRAR_CANTMIN.
            if (const std::optional<Fila> escala = lea_fila(
                    sql, {{QStringLiteral("codigo"), codigo},
                          {QStringLiteral("cantidad"), QVariant::fromValue(cantidad.multiplied(factor))},
                          {QStringLiteral("sucursal"), fdm->sucursal},
                          {QStringLiteral("punto"), punto_venta},
                          {QStringLiteral("fecha"), dia},
                          {QStringLiteral("hora"), Clock::now().time()},
                          {QStringLiteral("dia"), rules::weekdayBit(dia)},
                          {QStringLiteral("fija"), *fija}})) {
                // Only the precio_articulo mode hands the scale row's list back to the caller.
                if (modo.devuelve_lista)
                    lista = escala->lista;
                // A non-null rounding digit on the row overrides the setting.
                if (!escala->redondeo.isNull())
                    digito = escala->redondeo.toInt();
                // A scale row without consumption leaves the line's as it was.
                if (!escala->consumo.isZero())
                    campo_consumo.setMoney(modo.consumo_linea
                                               ? escala->consumo.multiplied(cantidad).multiplied(factor)
                                               : enMoneda(escala->consumo, divisor));
                // Returning here means a scale price skips the minimum-quantity check and the
                // consumption fallback below.
                return rules::roundPrice(enMoneda(escala->fijo, divisor), factorPrecio, digito);
            }
        }
        // No fixed price and no scale reached: the list's smallest scale row.
        fila = lea_fila(
            QStringLiteral("SELECT FIRST 1 ") + columnas +
                QStringLiteral(" FROM PRECIOS_ARTICULO P WHERE P.ARTI_COD = :codigo AND P.LIPR_COD = "
                               ":lista ORDER BY P.PRAR_CANTMIN"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("lista"), lista}});
        // A list with no row for the article gives a zero price and leaves the consumption field
        // untouched.
        if (!fila)
            return Money();
    }
    // The same rounding override applies to the fixed row or the smallest row.
    if (!fila->redondeo.isNull())
        digito = fila->redondeo.toInt();
    // The minimum is in base units, like the scale rows.
    if (modo.cantidad_minima && cantidad > Money() && cantidad.multiplied(factor) < fila->minima &&
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO")) ==
            QLatin1String("SI")) {
        // The refusal is shown to the user, a zero price is returned and the consumption field is
        // not written.
        ui::Messages::info(QStringLiteral("La cantidad indicada (") + cantidad.toPlainString() +
                           QStringLiteral(") es menor a la mínima para la lista (") +
                           fila->minima.toPlainString() + QLatin1Char(')'));
        return Money();
    }
    // When the row's consumption is zero, the article's ARTI_CONSUMO is used instead, taken from
    // the caller's row when one was given and read from ARTICULO otherwise.
    Money consumo = fila->consumo;
    if (consumo.isZero() && lectura && lectura->fila) {
        consumo = Money::fromVariant(lectura->fila->value(QStringLiteral("ARTI_CONSUMO")));
    } else if (consumo.isZero()) {
        if (lea(CArticulo, QStringLiteral("SELECT ARTI_CONSUMO FROM ARTICULO WHERE ARTI_COD = :codigo"),
                {{QStringLiteral("codigo"), codigo}}))
            consumo = CArticulo->money(QStringLiteral("ARTI_CONSUMO"));
        CArticulo->close();
    }
    // Per line the value is consumption × quantity × factor, for example 50 × 2 × 12 = 1200; per
    // unit it is converted with the divisor instead.
    campo_consumo.setMoney(modo.consumo_linea ? consumo.multiplied(cantidad).multiplied(factor)
                                              : enMoneda(consumo, divisor));
    // The fixed price is converted to the document's currency and then rounded with the unit's
    // price factor and the digit.
    return rules::roundPrice(enMoneda(fila->fijo, divisor), factorPrecio, digito);
}

// The list comes from campo_lista and is written back only when the list of the moment or a scale
// row changed it. No date is given, so today is used.
Money TfdmArt::precio_articulo(const QString &codigo, const QString &unidad, LineField campo_lista,
                               LineField campo_consumo, Money cantidad, int punto_venta, Money divisor)
{
    static const Precio modo{Precio::ListaDelMomento::SiVigentes, false, true, true, false, false};
    const int antes = campo_lista.integer();
    int lista = antes;
    const Money p =
        precio(modo, codigo, unidad, lista, campo_consumo, cantidad, punto_venta, divisor, QDate());
    if (lista != antes)
        campo_lista.setValue(lista);
    return p;
}

Money TfdmArt::precio_articulo_pos(const QString &codigo, const QString &unidad, int lista,
                                   LineField campo_consumo, Money cantidad, int punto_venta,
                                   const QDate &fecha, LecturaPrecio *lectura)
{
    // The list is passed by value, so a list of the moment or a scale list is not returned. The
    // empty divisor means local currency, consumption covers the whole line, and the document's
    // date applies.
    static const Precio modo{Precio::ListaDelMomento::Siempre, true, false, false, true, true};
    return precio(modo, codigo, unidad, lista, campo_consumo, cantidad, punto_venta, Money(), fecha, lectura);
}

Money TfdmArt::precio_articulo_fecha(const QString &codigo, const QString &unidad, int lista,
                                     LineField campo_consumo, Money cantidad, int punto_venta, Money divisor,
                                     const QDate &fecha)
{
    // The caller's list is never replaced and the minimum quantity is not checked; the document's
    // date sets validity and weekday.
    static const Precio modo{Precio::ListaDelMomento::Nunca, false, false, false, false, true};
    return precio(modo, codigo, unidad, lista, campo_consumo, cantidad, punto_venta, divisor, fecha);
}

// ---- Minimum and maximum prices, discount, rounding
// ----------------------------------------------------------

Money TfdmArt::precio_limite(Limite limite, const QString &codigo, const QString &unidad,
                             const QString &con_iva, Money divisor, int tido, const QString &prefijo,
                             const QString &nit, const QString &sucursal_cliente)
{
    // An empty code passes this check, but fila_impuestos returns no row for it, so the result is
    // still zero.
    if (codigo.size() > kCodigo)
        return Money();
    const std::optional<int> digito = digito_redondeo();
    if (!digito)
        return Money();
    const Money f = factor_unidad(codigo, unidad);
    // The sale maximum uses ARTI_PRMAX, while both minimums use ARTI_PRECIO.
    const QString columna =
        limite == Limite::MaximoVenta ? QStringLiteral("ARTI_PRMAX") : QStringLiteral("ARTI_PRECIO");
    // Without its VAT rate the article has no limits (the rate is joined, as the taxes refuse the line).
    const std::optional<QVariantMap> fila =
        impuestos(codigo, {QStringLiteral("ARTI_CONSUMO"), columna, QStringLiteral("ARTI_IMPBA"),
                           QStringLiteral("ARTI_IMPUP"), QStringLiteral("ARTI_ISVTA")});
    if (!fila || fila->value(QStringLiteral("TARIFA")).isNull())
        return Money();
    const auto monto = [&fila](const QString &c) { return Money::fromVariant(fila->value(c)); };
    Money tarifa = monto(QStringLiteral("TAIV_PORC"));
    const Money consumo = monto(QStringLiteral("ARTI_CONSUMO"));
    const Money base = monto(columna);
    const Money azucaradas = monto(QStringLiteral("ARTI_IMPBA"));
    const Money ultraprocesados = monto(QStringLiteral("ARTI_IMPUP"));
    const bool saludables = fila->value(QStringLiteral("ARTI_ISVTA")).toString() == QLatin1String("S");

    // The article price is per base unit, scaled to the line's unit; an ARTI_PRMAX of zero means
    // there is no maximum.
    Money p = base.multiplied(f);
    if (limite == Limite::MaximoVenta && p.isZero())
        return Money();
    const bool consumoEnCosto =
        fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("ARTICULOS"),
                           QStringLiteral("IMPOCONSUMO COMO MAYOR VALOR DEL COSTO")) == QLatin1String("SI");
    // When consumption is part of the cost, it is taken out before VAT and, except for
    // MinimoVenta, added back after it. For example, 10000 − 500 = 9500, × 1.19 = 11305, + 500 =
    // 11805.
    if (consumoEnCosto)
        p -= f.multiplied(consumo);
    // The decree exemption clears the rate only for the two sale limits; precio_minimo keeps it.
    if (limite != Limite::Minimo && exento_dec1818(fila, tido, prefijo, nit, sucursal_cliente))
        tarifa = Money();
    p = enMoneda(p, divisor);
    // Unless con_iva is "S", the limit is returned before VAT and nothing is added back.
    if (con_iva == QLatin1String("S")) {
        p = p.multiplied(Money::fromInt(1) + tarifa.divided(Money::fromInt(100)));
        if (limite == Limite::MinimoVenta) {
            if (fdm->configuracion(
                    QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                    QStringLiteral("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA")) ==
                QLatin1String("SI"))
                p += f.multiplied(consumo);
            // The sugary tax is added as an amount and the ultraprocessed tax as a percentage of
            // the sum; for example, (11900 + 200) × 1.10 = 13310.
            if (saludables)
                p = (p + azucaradas)
                        .multiplied(Money::fromInt(1) + ultraprocesados.divided(Money::fromInt(100)));
        } else if (consumoEnCosto) {
            p += f.multiplied(consumo);
        }
    }
    // Limits are rounded with the setting's digit and no price factor.
    return rules::roundPrice(p, std::nullopt, *digito);
}

Money TfdmArt::precio_minimov(const QString &codigo, const QString &unidad, const QString &con_iva,
                              Money divisor, int tido, const QString &prefijo, const QString &nit,
                              const QString &sucursal_cliente)
{
    return precio_limite(Limite::MinimoVenta, codigo, unidad, con_iva, divisor, tido, prefijo, nit,
                         sucursal_cliente);
}

Money TfdmArt::precio_maximov(const QString &codigo, const QString &unidad, const QString &con_iva,
                              Money divisor, int tido, const QString &prefijo, const QString &nit,
                              const QString &sucursal_cliente)
{
    return precio_limite(Limite::MaximoVenta, codigo, unidad, con_iva, divisor, tido, prefijo, nit,
                         sucursal_cliente);
}

Money TfdmArt::precio_minimo(const QString &codigo, const QString &unidad, const QString &con_iva,
                             Money divisor)
{
    return precio_limite(Limite::Minimo, codigo, unidad, con_iva, divisor, 0, QString(), QString(),
                         QString());
}

// Returns the article's maximum discount percentage. A missing article, an overlong code or a null
// ARTI_DTOMAX gives 100, and a non-zero value is returned as it is.
Money TfdmArt::descuento_articulo(const QString &codigo)
{
    QVariant maximo;
    if (codigo.size() <= kCodigo &&
        lea(CArticulo, QStringLiteral("SELECT ARTI_DTOMAX FROM ARTICULO WHERE ARTI_COD = :codigo"),
            {{QStringLiteral("codigo"), codigo}}))
        maximo = CArticulo->value(QStringLiteral("ARTI_DTOMAX"));
    CArticulo->close();
    if (maximo.isNull())
        return Money::fromInt(100);
    const Money valor = Money::fromVariant(maximo);
    if (!valor.isZero())
        return valor;
    // A stored zero means no discount allowed (0) when the setting is "SI", and 100 otherwise.
    return fdm->configuracion(
               QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
               QStringLiteral("INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE")) ==
                   QLatin1String("SI")
               ? Money()
               : Money::fromInt(100);
}

// Delegates to the rounding rules with the unit's price factor.
Money TfdmArt::redondeo_a_cincuenta(Money precio, Money factor)
{
    return rules::roundToFifty(precio, factor);
}

// Fixed rows come before scale rows, assuming 'N' sorts before 'S', and then the smallest minimum
// first. The first row's non-null digit wins; otherwise the setting applies, and a bad setting
// gives 0.
int TfdmArt::redondeo_articulo(const QString &codigo, int lista)
{
    QVariant digito;
    if (codigo.size() <= kCodigo &&
        lea(CPrecioart,
            QStringLiteral(
                "SELECT PRAR_REDON FROM PRECIOS_ARTICULO WHERE ARTI_COD = :codigo AND LIPR_COD = :lista "
                "ORDER BY PRAR_ESCALAS, PRAR_CANTMIN"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("lista"), lista}}))
        digito = CPrecioart->value(QStringLiteral("PRAR_REDON"));
    CPrecioart->close();
    if (!digito.isNull())
        return digito.toInt();
    return digito_redondeo().value_or(0);
}

// Fills the list names and returns the first list's code. It returns 0 with an empty list when
// nothing matches or when the code or flag is too long; the flag may be at most one character.
int TfdmArt::lista_listas(const QString &codigo, const QString &flag, const QDate &fecha, QStringList &lista)
{
    lista.clear();
    if (codigo.size() > kCodigo || flag.size() > 1)
        return 0;
    int primera = 0;
    if (lea(CListapre,
            QStringLiteral("SELECT CODLISTA, NOMLISTA FROM LISTAS_ARTICULO(:codigo, :fecha, 0, :flag, :hora, "
                           ":sucursal) ORDER BY CODLISTA"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("fecha"), fecha},
             {QStringLiteral("flag"), flag},
             {QStringLiteral("hora"), Clock::now().time()},
             {QStringLiteral("sucursal"), fdm->sucursal}})) {
        primera = CListapre->integer(QStringLiteral("CODLISTA"));
        // The loop is a do-while because lea has already placed the dataset on the first row;
        // next() moves on until it reports no more rows.
        do
            lista << CListapre->text(QStringLiteral("NOMLISTA"));
        while (CListapre->next());
    }
    CListapre->close();
    return primera;
}
