// Units, batches and stock checks of the article data module.
#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/types/number_text.h"
#include "platform/ui/messages.h"

using kelvaro::Money;
namespace ui = kelvaro::ui;

namespace {
// Builds the parameter map that binds only :codigo, for the queries here that filter by article
// code alone.
QVariantMap articulo(const QString &codigo)
{
    return {{QStringLiteral("codigo"), codigo}};
}
} // namespace

// ---- Units ------------------------------------------------------------------------------------------------

void TfdmArt::lista_de_unidades(const QString &procedimiento, const QString &codigo, QStringList &lista)
{
    // The list is cleared first, so a rejected code or an empty result leaves an empty list
    // instead of entries from an earlier call.
    lista.clear();
    // A code longer than kCodigo cannot match a stored article, so no query is run and the list
    // stays empty.
    if (codigo.size() > kCodigo)
        return;
    // The procedure name is joined into the statement text; the callers here pass UNIDADES or
    // UNIDADES_VENTAS. FACCAN and FACPRE are selected but only UNIDAD is collected.
    if (lea(CArticuloUnidad,
            QStringLiteral("SELECT UNIDAD, FACCAN, FACPRE FROM ") + procedimiento +
                QStringLiteral("(:codigo)"),
            articulo(codigo))) {
        // When lea returns true the cursor is already on the first row, so the do-while takes that
        // row before calling next() for the rest.
        do
            lista << CArticuloUnidad->text(QStringLiteral("UNIDAD"));
        while (CArticuloUnidad->next());
    }
    // The cursor is closed on every path, including when no row came back, so the next read
    // through it starts clean.
    CArticuloUnidad->close();
}

// Lists every unit of the article, with no sales filter; valide_unidad checks against this full
// list.
void TfdmArt::lista_unidades(const QString &codigo, QStringList &lista)
{
    lista_de_unidades(QStringLiteral("UNIDADES"), codigo, lista);
}

// True only in the FACTURACION module and only when the setting reads exactly SI; in any other
// module, or with any other value, all units are listed.
bool TfdmArt::solo_unidades_venta()
{
    return fdm->modulo == QLatin1String("FACTURACION") &&
           fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS")) ==
               QLatin1String("SI");
}

// Document lines use the sales-marked units when solo_unidades_venta allows it, and all units
// otherwise.
void TfdmArt::lista_unidadesv(const QString &codigo, QStringList &lista)
{
    lista_de_unidades(solo_unidades_venta() ? QStringLiteral("UNIDADES_VENTAS") : QStringLiteral("UNIDADES"),
                      codigo, lista);
}

// An empty code or an empty unit leaves the field as it is.
void TfdmArt::valide_unidad(const QString &codigo, LineField campo_unidad)
{
    const QString unidad = campo_unidad.text();
    if (codigo.isEmpty() || unidad.isEmpty())
        return;
    QStringList unidades;
    lista_unidades(codigo, unidades);
    // The match is case-sensitive. An unknown unit is replaced by the first listed unit; if the
    // article has no units, value(0) returns an empty string and the field is blanked.
    if (!unidades.contains(unidad, Qt::CaseSensitive))
        campo_unidad.setText(unidades.value(0));
}

// Returns how many base units one given unit holds, for example 12 for a box of twelve. On bad
// input or a missing row it returns 1, so multiplying by it leaves a quantity unchanged.
Money TfdmArt::factor_unidad(const QString &codigo, const QString &unidad)
{
    if (codigo.isEmpty() || unidad.isEmpty() || codigo.size() > kCodigo || unidad.size() > kUnidad)
        return Money::fromInt(1);
    Money factor = Money::fromInt(1);
    if (lea(CFactor, QStringLiteral("SELECT FACTOR FROM FACTOR_UNIDAD_CANT(:codigo, :unidad)"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("unidad"), unidad}}))
        factor = CFactor->money(QStringLiteral("FACTOR"));
    CFactor->close();
    return factor;
}

// ---- Batches ----------------------------------------------------------------------------------------------

void TfdmArt::lista_lotes(const QString &codigo, const QString &bodega, Money cantidad, QStringList &lista)
{
    // The display texts are built and then dropped; callers of this overload want only the batch
    // numbers.
    QStringList textos;
    lista_lotesv(codigo, bodega, cantidad, lista, textos);
}

// Fills two parallel lists row by row: lotes[i] is the batch number and textos[i] is its display
// text, so the same index points to the same batch.
void TfdmArt::lista_lotesv(const QString &codigo, const QString &bodega, Money cantidad, QStringList &lotes,
                           QStringList &textos)
{
    lotes.clear();
    textos.clear();
    if (codigo.size() > kCodigo || bodega.size() > kBodega)
        return;
    // The quantity goes to LISTA_LOTES as a Money variant; the procedure decides which batches
    // qualify for it.
    if (lea(CLotes, QStringLiteral("SELECT LOTE, VENCE, SALDO FROM LISTA_LOTES(:codigo, :bodega, :cantidad)"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("bodega"), bodega},
             {QStringLiteral("cantidad"), QVariant::fromValue(cantidad)}})) {
        do {
            const QString lote = CLotes->text(QStringLiteral("LOTE"));
            lotes << lote;
            // The display text has the form "<batch> V:<expiry> Cnt:<balance>", with the expiry
            // formatted by kelvaro::dates::toText.
            textos << lote + QStringLiteral(" V:") +
                          kelvaro::dates::toText(CLotes->value(QStringLiteral("VENCE")).toDate()) +
                          QStringLiteral(" Cnt:") + CLotes->money(QStringLiteral("SALDO")).toPlainString();
        } while (CLotes->next());
    }
    CLotes->close();
}

// Three outcomes: a batch chosen by SELECCIONE_LOTE for the whole quantity; failing that, the
// batch with the largest balance, with the quantity lowered to that balance; failing both, no
// batch and a zero quantity.
void TfdmArt::seleccione_lote(const QString &codigo, const QString &bodega, LineField campo_cantidad,
                              const QString &unidad, QString &lote)
{
    if (codigo.isEmpty() || codigo.size() > kCodigo || bodega.size() > kBodega)
        return;
    const Money factor = factor_unidad(codigo, unidad);
    // The field holds the quantity in the line's unit, and batches are compared in base units. For
    // example, 3 boxes with factor 12 send 36 to SELECCIONE_LOTE.
    const Money base = campo_cantidad.money().multiplied(factor);
    const QVariantMap params{{QStringLiteral("codigo"), codigo}, {QStringLiteral("bodega"), bodega}};
    QVariantMap conCantidad = params;
    conCantidad.insert(QStringLiteral("cantidad"), QVariant::fromValue(base));
    QString elegido;
    if (lea(CSeleclote, QStringLiteral("SELECT LOTE FROM SELECCIONE_LOTE(:codigo, :bodega, :cantidad)"),
            conCantidad))
        elegido = CSeleclote->text(QStringLiteral("LOTE"));
    CSeleclote->close();
    // An empty batch number means the procedure found no batch for the quantity, so the code falls
    // through to the largest balance.
    if (!elegido.isEmpty()) {
        lote = elegido;
        return;
    }
    // Uses params without :cantidad, because MAYOR_SALDO_LOTE takes only the code and the
    // warehouse.
    if (!lea(CMaxlote, QStringLiteral("SELECT LOTE, SALDO FROM MAYOR_SALDO_LOTE(:codigo, :bodega)"),
             params)) {
        CMaxlote->close();
        fdm->mostrar_advertencia(QStringLiteral("No hay ningún lote para ese artículo."));
        lote.clear();
        // The quantity is reset so the line is not left with an amount and no batch behind it.
        campo_cantidad.setMoney(Money());
        return;
    }
    lote = CMaxlote->text(QStringLiteral("LOTE"));
    const Money saldo = CMaxlote->money(QStringLiteral("SALDO"));
    CMaxlote->close();
    fdm->mostrar_advertencia(QStringLiteral("La existencia de cualquier lote de ") + codigo +
                             QStringLiteral(" es insuficiente. Se suguiere la cantidad máxima disponible."));
    // The balance is converted back to the line's unit. For example, a balance of 30 base units
    // with factor 12 puts 2.5 boxes in the field.
    campo_cantidad.setMoney(saldo.divided(factor));
}

// Returns a default Money when the input is rejected or when SALDO_LOTE returns no row.
Money TfdmArt::saldo_lote(const QString &codigo, const QString &bodega, const QString &lote)
{
    if (codigo.isEmpty() || lote.isEmpty() || codigo.size() > kCodigo || bodega.size() > kBodega ||
        lote.size() > kTexto)
        return Money();
    Money saldo;
    if (lea(CSaldolote, QStringLiteral("SELECT SALDO FROM SALDO_LOTE(:codigo, :bodega, :lote)"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("bodega"), bodega},
             {QStringLiteral("lote"), lote}}))
        saldo = CSaldolote->money(QStringLiteral("SALDO"));
    CSaldolote->close();
    return saldo;
}

// True only when the warehouse row exists and BODE_LOTES is exactly S; an unknown or too-long
// warehouse code gives false.
bool TfdmArt::bodega_lote(const QString &bodega)
{
    if (bodega.size() > kBodega)
        return false;
    const bool lotes = lea(QBodlote, QStringLiteral("SELECT BODE_LOTES FROM BODEGA WHERE BODE_COD = :bodega"),
                           {{QStringLiteral("bodega"), bodega}}) &&
                       QBodlote->text(QStringLiteral("BODE_LOTES")) == QLatin1String("S");
    QBodlote->close();
    return lotes;
}

// Returns false only after telling the user that another batch expires first. It returns true when
// the article is not batch-controlled (control_existe_articulo is not L), when the input is too
// long, or when no earlier-expiring batch exists.
bool TfdmArt::alerta_vencimiento_lote(const QString &codigo, const QString &bodega, const QDate &fecha,
                                      const QString &lote)
{
    if (control_existe_articulo(codigo) != QLatin1String("L") || bodega.size() > kBodega ||
        lote.size() > kTexto)
        return true;
    const QVariantMap params{{QStringLiteral("codigo"), codigo},
                             {QStringLiteral("bodega"), bodega},
                             {QStringLiteral("lote"), lote}};
    QDate vence;
    if (lea(CVencelote,
            QStringLiteral("SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = :codigo AND BODE_COD = :bodega AND "
                           "LOTE_NRO = :lote"),
            params))
        vence = CVencelote->value(QStringLiteral("LOTE_VENCE")).toDate();
    CVencelote->close();
    // If the selected batch has no expiry date, or no row matches it, there is nothing to compare.
    if (!vence.isValid())
        return true;
    // Among the other batches with stock already received at the date, the first to expire; a batch
    // without expiry never comes first (the engine would sort it ahead of every dated one).
    QVariantMap otro = params;
    // The date limits the search to batches received on or before it, so later arrivals do not
    // trigger the alert.
    otro.insert(QStringLiteral("fecha"), fecha);
    QDate antes;
    QString loteAntes;
    if (lea(CVencelote,
            QStringLiteral(
                "SELECT FIRST 1 LOTE_VENCE, LOTE_NRO FROM LOTES WHERE ARTI_COD = :codigo AND BODE_COD = "
                ":bodega AND LOTE_SALDO > 0 AND LOTE_FECHA <= :fecha AND LOTE_NRO <> :lote AND "
                "LOTE_VENCE IS NOT NULL ORDER BY LOTE_VENCE, LOTE_ID"),
            otro)) {
        antes = CVencelote->value(QStringLiteral("LOTE_VENCE")).toDate();
        loteAntes = CVencelote->text(QStringLiteral("LOTE_NRO"));
    }
    CVencelote->close();
    // An equal expiry does not alert; only a selected batch that expires strictly later than the
    // earliest other batch does.
    if (!antes.isValid() || vence <= antes)
        return true;
    ui::Messages::info(QStringLiteral("El lote ") + loteAntes + QStringLiteral(" del artículo ") + codigo +
                       QStringLiteral(" en la bodega ") + bodega + QStringLiteral(" se vence antes (") +
                       kelvaro::dates::toText(antes) + QStringLiteral(") que el lote seleccionado:") + lote);
    return false;
}

// ---- Stock ------------------------------------------------------------------------------------------------

std::optional<TfdmArt::Existencia> TfdmArt::existencias(const QString &codigo, const QString &bodega,
                                                        const QDate &fecha, const QString &unidad,
                                                        Money *minimo)
{
    // An empty result means either rejected input or no stock row at all, which happens for an
    // article that never had stock in the warehouse.
    std::optional<Existencia> e;
    if (codigo.size() > kCodigo || bodega.size() > kBodega || unidad.size() > kUnidad)
        return e;
    const QVariantMap params{{QStringLiteral("codigo"), codigo},
                             {QStringLiteral("fecha"), fecha},
                             {QStringLiteral("unidad"), unidad},
                             {QStringLiteral("bodega"), bodega}};
    // The minimum is reset before the read, so it stays at a default value if the query returns
    // nothing.
    if (minimo) {
        // The minimum always has its row; the stock has none for an article that never had any.
        *minimo = Money();
        // The LEFT JOIN ON 1 = 1 attaches the stock row to the single minimum row in one round
        // trip; a null EXISTENCIA then marks that the stock row is missing.
        if (lea(CValexistencia,
                QStringLiteral(
                    "SELECT M.MINIMO, E.EXISTENCIA, E.RESERVADO FROM MINIMO_ARTICULO(:codigo, "
                    ":fecha, :bodega) M LEFT JOIN EXISTENCIAS_UNIDAD_BOD(:codigo, :fecha, :unidad, "
                    ":bodega) E ON 1 = 1"),
                params)) {
            *minimo = CValexistencia->money(QStringLiteral("MINIMO"));
            if (!CValexistencia->value(QStringLiteral("EXISTENCIA")).isNull())
                e = Existencia{CValexistencia->money(QStringLiteral("EXISTENCIA")),
                               CValexistencia->money(QStringLiteral("RESERVADO"))};
        }
        CValexistencia->close();
        return e;
    }
    // Without a minimum pointer, only the stock and the reserved amount in the requested unit are
    // read.
    if (lea(CValexistencia,
            QStringLiteral("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIAS_UNIDAD_BOD(:codigo, :fecha, "
                           ":unidad, :bodega)"),
            params))
        e = Existencia{CValexistencia->money(QStringLiteral("EXISTENCIA")),
                       CValexistencia->money(QStringLiteral("RESERVADO"))};
    CValexistencia->close();
    return e;
}

namespace {
const QString kNuncaExistencia = QStringLiteral("El artículo nunca ha tenido existencia en la bodega.");
}

// Reads the ARTI_EXIST and ARTI_ENSAMBLE row and passes it on; an unknown article passes nullopt.
// A return of true lets the movement continue; false is returned only when a PROHIBIR action
// applies.
bool TfdmArt::existencia_insuficiente(const QString &codigo, const QString &bodega, const QDate &fecha,
                                      Money cantidad, const QString &unidad, bool con_reservas)
{
    if (codigo.isEmpty() || bodega.isEmpty() || codigo.size() > kCodigo)
        return true;
    std::optional<QVariantMap> fila;
    if (lea(CMovarti,
            QStringLiteral("SELECT ARTI_EXIST, ARTI_ENSAMBLE FROM ARTICULO WHERE ARTI_COD = :codigo"),
            articulo(codigo)))
        fila = CMovarti->rowValues(0);
    CMovarti->close();
    return existencia_insuficiente(codigo, bodega, fecha, cantidad, unidad, con_reservas, fila);
}

// Callers that already hold the article row use this overload and skip the extra read.
bool TfdmArt::existencia_insuficiente(const QString &codigo, const QString &bodega, const QDate &fecha,
                                      Money cantidad, const QString &unidad, bool con_reservas,
                                      const std::optional<QVariantMap> &fila)
{
    // An empty code or warehouse, a too-long code, or a missing article row all return true, so
    // the movement is not held back.
    if (codigo.isEmpty() || bodega.isEmpty() || codigo.size() > kCodigo || !fila)
        return true;
    const QString control = fila->value(QStringLiteral("ARTI_EXIST")).toString();
    const QString ensamble = fila->value(QStringLiteral("ARTI_ENSAMBLE")).toString();
    // Articles without stock control, held by third parties or assembled when issued pass; an article
    // whose assembly flag was never set is not an assembly.
    if (control == QLatin1String("N") || control == QLatin1String("T") ||
        (!ensamble.isEmpty() && ensamble != QLatin1String("N")))
        return true;

    // With SUBGRUPO or MARCA, the stock check applies only when the article's subgroup or brand
    // has its VALEX flag set to S. With any other value, every article that reaches this point is
    // checked.
    const QString politica = fdm->configuracion(
        QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
        "PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE INVENTARIO");
    QString sql;
    if (politica == QLatin1String("SUBGRUPO"))
        sql = QStringLiteral(
            "SELECT S.SUBG_VALEX FROM SUBGRUPO S, ARTICULO A WHERE A.GRUP_COD = S.GRUP_COD AND "
            "A.SUBG_COD = S.SUBG_COD AND A.ARTI_COD = :codigo");
    else if (politica == QLatin1String("MARCA"))
        sql =
            QStringLiteral("SELECT M.MARC_VALEX FROM MARCAS M, ARTICULO A WHERE A.MARC_COD = M.MARC_COD AND "
                           "A.ARTI_COD = :codigo");
    if (!sql.isEmpty()) {
        const bool valida =
            lea(CMovarti, sql, articulo(codigo)) && CMovarti->value(0, 0).toString() == QLatin1String("S");
        CMovarti->close();
        if (!valida)
            return true;
    }

    // The minimum is read with the stock when a line below it is to be told.
    const bool aviso_minimo =
        fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                           QStringLiteral("AVISAR SI EXISTENCIA BAJO MINIMO")) == QLatin1String("SI");
    Money minimo;
    // The minimum is requested only when the below-minimum warning is enabled; otherwise a null
    // pointer skips the joined query.
    const std::optional<Existencia> leida =
        existencias(codigo, bodega, fecha, unidad, aviso_minimo ? &minimo : nullptr);
    // Never having had stock in the warehouse is having none; the box says so, and the action below
    // decides without repeating it.
    if (!leida)
        ui::Messages::info(kNuncaExistencia);
    // A missing stock row counts as zero stock and zero reserved.
    const Existencia e = leida.value_or(Existencia{});
    std::optional<bool> derecho;
    // The access check runs only when a message is built, and at most once per call; its result
    // decides whether the figures are shown. CARTERA is checked under the INVENTARIO rights.
    const auto ve_existencias = [&derecho] {
        if (!derecho) {
            const QString modulo =
                fdm->modulo == QLatin1String("CARTERA") ? QStringLiteral("INVENTARIO") : fdm->modulo;
            derecho = fdm->valide_acceso(modulo, 4);
        }
        return *derecho;
    };
    // Amounts are shown grouped, with two decimals.
    const auto monto = [](Money m) { return kelvaro::groupedAmount(m, 2); };

    // For example, with 5 in stock and 8 to move, the configured action decides. When the stock
    // row was missing, the never-had-stock box has already been shown, so no second message
    // appears.
    if (cantidad > e.existencia) {
        const QString accion =
            fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                               QStringLiteral("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE"));
        const QString texto = QStringLiteral("la existencia del artículo ") + codigo +
                              QStringLiteral(" es insuficiente en la bodega ") + bodega;
        const QString cifras =
            QStringLiteral("Disponible: ") + monto(e.existencia) + QStringLiteral(" Mov:") + monto(cantidad);
        // AVISAR warns and lets the movement pass; AVISARG shows an information box and passes;
        // PROHIBIR shows it and blocks. Any other value goes on to the reservation check.
        if (accion == QLatin1String("AVISAR")) {
            if (leida)
                fdm->mostrar_advertencia(ve_existencias() ? texto + QStringLiteral(". ") + cifras : texto);
            return true;
        }
        if (accion == QLatin1String("AVISARG") || accion == QLatin1String("PROHIBIR")) {
            if (leida)
                ui::Messages::info(ve_existencias() ? texto + QLatin1Char('\n') + cifras : texto);
            return accion == QLatin1String("AVISARG");
        }
    }

    // For example, stock 10 with 4 reserved leaves 6 available, so moving 7 reaches the
    // reservation action when reservations are counted.
    const Money disponible = e.existencia - e.reservado;
    if (con_reservas && cantidad > disponible) {
        const QString accion =
            fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                               QStringLiteral("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA"));
        const QString texto =
            QStringLiteral("La existencia del artículo ") + codigo + QStringLiteral(" está reservada.");
        // A reservation PROHIBIR blocks the movement even when the stock row was missing, because
        // the figures are then zero.
        if (accion == QLatin1String("PROHIBIR")) {
            ui::Messages::info(ve_existencias() ? texto + QStringLiteral("\nDisponible: ") + monto(disponible)
                                                : texto);
            return false;
        }
        if (accion == QLatin1String("AVISAR")) {
            fdm->mostrar_advertencia(
                ve_existencias() ? texto + QStringLiteral(" Disponible: ") + monto(disponible) : texto);
            return true;
        }
    }

    // For example, stock 10 boxes, moving 8, factor 12: 24 base units remain, which is below a
    // minimum of 30, so the user is warned. A zero minimum means none is set.
    if (aviso_minimo) {
        // The minimum is kept in base units; the stock and the quantity are in the line's unit.
        if (!minimo.isZero() && (e.existencia - cantidad).multiplied(factor_unidad(codigo, unidad)) < minimo)
            fdm->mostrar_advertencia(QStringLiteral("La existencia quedará bajo el mínimo."));
    }
    return true;
}

// Never negative: negative stock is returned as zero, and a missing stock row shows the
// never-had-stock box and returns zero.
Money TfdmArt::existencia_disponible(const QString &codigo, const QString &bodega, const QDate &fecha,
                                     const QString &unidad)
{
    if (codigo.isEmpty() || bodega.isEmpty())
        return Money();
    const std::optional<Existencia> e = existencias(codigo, bodega, fecha, unidad);
    if (!e) {
        ui::Messages::info(kNuncaExistencia);
        return Money();
    }
    return e->existencia > Money() ? e->existencia : Money();
}

// Returns how far the quantity would take the stock above the article's recommended maximum, as
// reported by MAXIMO_ARTICULO; a positive excess is also shown to the user. A zero quantity is not
// checked.
Money TfdmArt::maximo_articulo(const QString &codigo, const QString &bodega, const QDate &fecha,
                               Money cantidad)
{
    if (codigo.isEmpty() || cantidad.isZero() || codigo.size() > kCodigo || bodega.size() > kBodega)
        return Money();
    Money exceso;
    if (lea(CMaximo,
            QStringLiteral("SELECT EXCESO FROM MAXIMO_ARTICULO(:codigo, :fecha, :bodega, :cantidad)"),
            {{QStringLiteral("codigo"), codigo},
             {QStringLiteral("fecha"), fecha},
             {QStringLiteral("bodega"), bodega},
             {QStringLiteral("cantidad"), QVariant::fromValue(cantidad)}}))
        exceso = CMaximo->money(QStringLiteral("EXCESO"));
    CMaximo->close();
    if (exceso > Money())
        ui::Messages::info(QStringLiteral("El artículo ") + codigo +
                           QStringLiteral(" quedará por encima del máximo recomendado en ") +
                           exceso.toPlainString() + QStringLiteral(" unidades."));
    return exceso;
}

// Only rows with a positive MVAR_CONS count as movement, and one such row is enough.
bool TfdmArt::tiene_movimiento(const QString &codigo)
{
    if (codigo.size() > kCodigo)
        return false;
    const bool tiene =
        lea(CMovarti,
            QStringLiteral("SELECT FIRST 1 MVAR_CONS FROM MOVIMIENTO_ARTICULO WHERE MVAR_CONS > 0 AND "
                           "ARTI_COD = :codigo"),
            articulo(codigo)) &&
        CMovarti->value(0, 0).toLongLong() > 0;
    CMovarti->close();
    return tiene;
}

// True when the warehouse's group list has a row for the article's group, with either the same
// subgroup or an empty or null subgroup covering the whole group, and its BODG_ITEM is nonzero.
// Only the first row returned is read.
bool TfdmArt::grupo_bodega(const QString &codigo, const QString &bodega)
{
    if (codigo.size() > kCodigo || bodega.size() > kBodega)
        return false;
    const bool sirve =
        lea(CMovarti,
            QStringLiteral(
                "SELECT B.BODG_ITEM FROM ARTICULO A, BODEGA_GRUPOS B WHERE A.GRUP_COD = B.BODG_GRUPO AND "
                "(A.SUBG_COD = B.BODG_SUBG OR B.BODG_SUBG = '' OR B.BODG_SUBG IS NULL) AND "
                "A.ARTI_COD = :codigo AND B.BODE_COD = :bodega"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("bodega"), bodega}}) &&
        CMovarti->value(0, 0).toInt() != 0;
    CMovarti->close();
    return sirve;
}

// True only when the setting reads exactly NO and the article's assembly flag is S; with any other
// setting value the result is false.
bool TfdmArt::entrada_ensamble_automatico(const QString &codigo)
{
    if (fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("ENSAMBLES"),
                           "PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO") !=
        QLatin1String("NO"))
        return false;
    // An article with no value for the column compares as an empty string and gives false.
    return columna_articulo(QStringLiteral("ARTI_ENSAMBLE"), codigo).value_or(QString()) ==
           QLatin1String("S");
}

// Both fields are written on every path; a too-long code or a missing article writes zero to each.
void TfdmArt::peso_y_volumen(const QString &codigo, const QString &unidad, Money cantidad,
                             LineField campo_peso, LineField campo_volumen)
{
    double peso = 0;
    double volumen = 0;
    if (codigo.size() <= kCodigo &&
        lea(CMovarti,
            QStringLiteral(
                "SELECT ARTI_PESO, ARTI_ANCHO, ARTI_LARGO, ARTI_ALTO FROM ARTICULO WHERE ARTI_COD = :codigo"),
            articulo(codigo))) {
        const QVariant gramos = CMovarti->value(QStringLiteral("ARTI_PESO"));
        const QVariant ancho = CMovarti->value(QStringLiteral("ARTI_ANCHO"));
        const QVariant largo = CMovarti->value(QStringLiteral("ARTI_LARGO"));
        const QVariant alto = CMovarti->value(QStringLiteral("ARTI_ALTO"));
        CMovarti->close();
        // Converts the line quantity into base units, because weight and dimensions are kept per
        // base unit.
        const double unidades = cantidad.toDouble() * factor_unidad(codigo, unidad).toDouble();
        const auto numero = [](const QVariant &v) { return Money::fromVariant(v).toDouble(); };
        // Grams to kilograms, cubic centimetres to litres.
        if (!gramos.isNull())
            peso = numero(gramos) * unidades / 1000.0;
        // All three dimensions are needed; if any is null, the volume stays zero. For example, 10
        // × 20 × 5 = 1000 cubic centimetres, times 2 units, divided by 1000, gives 2 litres.
        if (!ancho.isNull() && !largo.isNull() && !alto.isNull())
            volumen = numero(ancho) * numero(largo) * numero(alto) * unidades / 1000.0;
    }
    CMovarti->close();
    campo_peso.setValue(peso);
    campo_volumen.setValue(volumen);
}
