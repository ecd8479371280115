// Taxes of a document line: VAT, consumption and the health taxes, with the decree-1818 exemption.
#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/ui/messages.h"

using kelvaro::Money;
namespace ui = kelvaro::ui;

namespace {
// Only the exact, case-sensitive text "SI" counts as yes; "si", "Si" or a value with surrounding
// spaces reads as no.
bool esSi(const QString &valor)
{
    return valor == QLatin1String("SI");
}

// Reads one column of the article row as Money. An absent row gives a default Money, whether the
// article was not found or the caller reset the row to drop its taxes, so resetting the row is how
// each caller blanks every tax field at once.
Money columna(const std::optional<QVariantMap> &fila, const char *nombre)
{
    return fila ? Money::fromVariant(fila->value(QLatin1String(nombre))) : Money();
}
} // namespace

// Prefixes each requested column with the article alias "A." so callers name only ARTICULO
// columns. An empty list still returns the four columns that fila_impuestos always selects: the
// article's rate code, TARIFA, TAIV_PORC and GRUP_DEC1818.
std::optional<QVariantMap> TfdmArt::impuestos(const QString &codigo, const QStringList &columnas)
{
    QStringList expresiones;
    for (const QString &c : columnas)
        expresiones << QStringLiteral("A.") + c;
    return fila_impuestos(codigo, expresiones);
}

// Reads the taxes together with the sale-line fields in one query. FOTO comes back as 'S' or 'N'
// according to whether the picture is null, so the picture itself is never fetched.
std::optional<QVariantMap> TfdmArt::fila_venta(const QString &codigo)
{
    return fila_impuestos(codigo, {QStringLiteral("A.ARTI_CONSUMO"), QStringLiteral("A.ESAR_COD"),
                                   QStringLiteral("A.ARTI_EXIST"), QStringLiteral("A.ARTI_ENSAMBLE"),
                                   QStringLiteral("A.ARTI_PESOAUTO"), QStringLiteral("A.GRUP_COD"),
                                   QStringLiteral("A.SUBG_COD"),
                                   QStringLiteral("IIF(A.ARTI_FOTO IS NULL, 'N', 'S') AS FOTO")});
}

// An empty code, or one longer than kCodigo, returns no row without querying. Otherwise the result
// is the first row lea reads, or no row when it reads none. CArticulo is closed on both of those
// paths, so the next reader finds it free.
std::optional<QVariantMap> TfdmArt::fila_impuestos(const QString &codigo, const QStringList &expresiones)
{
    std::optional<QVariantMap> fila;
    if (codigo.isEmpty() || codigo.size() > kCodigo)
        return fila;
    // Rate and group are joined from the left: a missing rate is told apart from a missing article.
    QString sql = QStringLiteral("SELECT A.TAIV_COD, T.TAIV_COD AS TARIFA, T.TAIV_PORC, G.GRUP_DEC1818");
    for (const QString &e : expresiones)
        sql += QStringLiteral(", ") + e;
    sql += QStringLiteral(
        " FROM ARTICULO A LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD LEFT JOIN GRUPO G ON "
        "G.GRUP_COD = A.GRUP_COD WHERE A.ARTI_COD = :codigo");
    // The extra expressions are joined into the select list after the four fixed columns, so one
    // may carry its own alias, as FOTO does; only the code travels as a parameter.
    if (lea(CArticulo, sql, {{QStringLiteral("codigo"), codigo}}))
        fila = CArticulo->rowValues(0);
    CArticulo->close();
    return fila;
}

// A missing row returns true, so a missing article is not reported here. A row whose joined TARIFA
// is null has a TAIV_COD with no match in TARIFA_IVA; that case shows an error to the user and
// returns false.
bool TfdmArt::tarifa_existe(const QString &codigo, const std::optional<QVariantMap> &fila)
{
    if (!fila || !fila->value(QStringLiteral("TARIFA")).isNull())
        return true;
    ui::Messages::error(
        QStringLiteral("El artículo ") + codigo + QStringLiteral(" tiene la tarifa de IVA ") +
        fila->value(QStringLiteral("TAIV_COD")).toString() +
        QStringLiteral(", que no existe en las tarifas de IVA. No se pueden calcular sus impuestos: "
                       "corrija la tarifa del artículo."));
    return false;
}

// Only an article whose group flag is 'S' can be exempt. The document type's prefix is checked
// first, and the customer's branch only if the prefix does not exempt. For example, group 'S',
// prefix flag 'N' and branch CLSU_DEC1818 'S' gives true.
bool TfdmArt::exento_dec1818(const std::optional<QVariantMap> &fila, int tido, const QString &prefijo,
                             const QString &nit, const QString &sucursal_cliente)
{
    if (!fila || fila->value(QStringLiteral("GRUP_DEC1818")).toString() != QLatin1String("S"))
        return false;
    // The group allows it; the document's prefix or the customer's branch decides (texts wider than
    // PREF_PRE, TERC_NIT or CLCU_COD name none).
    bool exento = prefijo.size() <= 10 &&
                  lea(CMovarti,
                      QStringLiteral(
                          "SELECT PREF_DEC1818 FROM PREFIJOS WHERE TIDO_COD = :tido AND PREF_PRE = :prefijo"),
                      {{QStringLiteral("tido"), tido}, {QStringLiteral("prefijo"), prefijo}}) &&
                  CMovarti->text(QStringLiteral("PREF_DEC1818")) == QLatin1String("S");
    // CMovarti is closed even when the size check skipped the read, so the branch query below
    // starts on a closed dataset.
    CMovarti->close();
    // An exemption by prefix returns at once, without querying the customer's branch.
    if (exento)
        return true;
    exento =
        nit.size() <= 20 && sucursal_cliente.size() <= 10 &&
        lea(CMovarti,
            QStringLiteral("SELECT CLSU_DEC1818 FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :nit AND CLCU_COD = "
                           ":sucursal"),
            {{QStringLiteral("nit"), nit}, {QStringLiteral("sucursal"), sucursal_cliente}}) &&
        CMovarti->text(QStringLiteral("CLSU_DEC1818")) == QLatin1String("S");
    CMovarti->close();
    return exento;
}

// No exemption is checked here. A missing rate writes defaults to both fields and returns false; a
// missing article also writes defaults but returns true.
bool TfdmArt::imptos_articulo(const QString &codigo, LineField campo_iva, LineField campo_consumo)
{
    std::optional<QVariantMap> fila = impuestos(codigo, {QStringLiteral("ARTI_CONSUMO")});
    const bool tarifa = tarifa_existe(codigo, fila);
    if (!tarifa)
        fila.reset();
    campo_iva.setMoney(columna(fila, "TAIV_PORC"));
    campo_consumo.setMoney(columna(fila, "ARTI_CONSUMO"));
    return tarifa;
}

// Reads the article row and hands it to the overload below.
bool TfdmArt::imptos_articulov(const QString &codigo, LineField campo_iva, LineField campo_consumo, int tido,
                               const QString &prefijo, const QString &nit, const QString &sucursal_cliente)
{
    return imptos_articulov(codigo, impuestos(codigo, {QStringLiteral("ARTI_CONSUMO")}), campo_iva,
                            campo_consumo, tido, prefijo, nit, sucursal_cliente);
}

// Lets a caller that has already read the row, for instance through fila_venta, which carries
// TAIV_PORC and ARTI_CONSUMO, skip a second read.
bool TfdmArt::imptos_articulov(const QString &codigo, const std::optional<QVariantMap> &leida,
                               LineField campo_iva, LineField campo_consumo, int tido, const QString &prefijo,
                               const QString &nit, const QString &sucursal_cliente)
{
    std::optional<QVariantMap> fila = leida;
    // An exempt sale has no taxes, whatever its rate.
    const bool exento = exento_dec1818(fila, tido, prefijo, nit, sucursal_cliente);
    // The exemption short-circuits the rate check, so an exempt article with a broken rate shows
    // no error and returns true.
    const bool tarifa = exento || tarifa_existe(codigo, fila);
    if (exento || !tarifa)
        fila.reset();
    campo_iva.setMoney(columna(fila, "TAIV_PORC"));
    campo_consumo.setMoney(columna(fila, "ARTI_CONSUMO"));
    return tarifa;
}

bool TfdmArt::imptos_articulovi(const QString &codigo, LineField campo_iva, LineField campo_consumo,
                                LineField campo_ultraprocesados, LineField campo_azucaradas, int tido,
                                const QString &prefijo, const QString &nit, const QString &sucursal_cliente)
{
    // An empty code returns true and leaves all four fields as they were. The other variants,
    // given an empty code, get no row and write defaults instead.
    if (codigo.isEmpty())
        return true;
    std::optional<QVariantMap> fila =
        impuestos(codigo, {QStringLiteral("ARTI_CONSUMO"), QStringLiteral("ARTI_IMPBA"),
                           QStringLiteral("ARTI_IMPUP"), QStringLiteral("ARTI_ISVTA")});
    const bool exento = exento_dec1818(fila, tido, prefijo, nit, sucursal_cliente);
    const bool tarifa = exento || tarifa_existe(codigo, fila);
    if (exento || !tarifa)
        fila.reset();
    // The health taxes are charged on a return only when the company is responsible for them.
    const bool saludables =
        fila && fila->value(QStringLiteral("ARTI_ISVTA")).toString() == QLatin1String("S");
    const bool azucaradas =
        saludables &&
        esSi(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                QStringLiteral("RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS")));
    const bool ultraprocesados =
        saludables && esSi(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                              QStringLiteral("RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS")));
    campo_iva.setMoney(columna(fila, "TAIV_PORC"));
    campo_consumo.setMoney(columna(fila, "ARTI_CONSUMO"));
    campo_azucaradas.setMoney(azucaradas ? columna(fila, "ARTI_IMPBA") : Money());
    campo_ultraprocesados.setMoney(ultraprocesados ? columna(fila, "ARTI_IMPUP") : Money());
    return tarifa;
}

// This is the purchase variant: there is no exemption, and the health taxes depend on the
// supplier's PROV_IMPBA and PROV_IMPUP flags.
bool TfdmArt::imptos_articuloc(const QString &nit, const QString &codigo, LineField campo_iva,
                               LineField campo_consumo, LineField campo_ultraprocesados,
                               LineField campo_azucaradas)
{
    std::optional<QVariantMap> fila = impuestos(
        codigo, {QStringLiteral("ARTI_CONSUMO"), QStringLiteral("ARTI_IMPUP"), QStringLiteral("ARTI_IMPBA")});
    const bool tarifa = tarifa_existe(codigo, fila);
    if (!tarifa)
        fila.reset();
    // On purchases what the supplier charges decides, whatever the article's sale flag says.
    QString impba;
    QString impup;
    // There is no supplier query when the row was dropped. A supplier that is not found, or a nit
    // longer than 20, leaves both flags empty, so both health fields get defaults.
    if (fila && nit.size() <= 20 &&
        lea(CMovarti, QStringLiteral("SELECT PROV_IMPBA, PROV_IMPUP FROM PROVEEDORES WHERE TERC_NIT = :nit"),
            {{QStringLiteral("nit"), nit}})) {
        impba = CMovarti->text(QStringLiteral("PROV_IMPBA"));
        impup = CMovarti->text(QStringLiteral("PROV_IMPUP"));
    }
    // CMovarti is closed even when the query was skipped.
    CMovarti->close();
    campo_iva.setMoney(columna(fila, "TAIV_PORC"));
    campo_consumo.setMoney(columna(fila, "ARTI_CONSUMO"));
    campo_azucaradas.setMoney(impba == QLatin1String("S") ? columna(fila, "ARTI_IMPBA") : Money());
    campo_ultraprocesados.setMoney(impup == QLatin1String("S") ? columna(fila, "ARTI_IMPUP") : Money());
    return tarifa;
}

// This is the import variant: it writes the customs percentage ARTI_PORCARAN beside VAT and
// consumption, with no exemption check.
bool TfdmArt::imptos_articuloimp(const QString &codigo, LineField campo_iva, LineField campo_consumo,
                                 LineField campo_arancel)
{
    std::optional<QVariantMap> fila =
        impuestos(codigo, {QStringLiteral("ARTI_CONSUMO"), QStringLiteral("ARTI_PORCARAN")});
    const bool tarifa = tarifa_existe(codigo, fila);
    if (!tarifa)
        fila.reset();
    campo_iva.setMoney(columna(fila, "TAIV_PORC"));
    campo_consumo.setMoney(columna(fila, "ARTI_CONSUMO"));
    campo_arancel.setMoney(columna(fila, "ARTI_PORCARAN"));
    return tarifa;
}
