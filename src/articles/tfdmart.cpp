// The article data module, its validation of typed codes and its one-column article reads.
#include "articles/tfdmart.h"

#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using kelvaro::Clock;
using kelvaro::data::Dataset;
namespace ui = kelvaro::ui;

// The single instance that createModules creates and destroyModules deletes; the destructor sets
// it back to null.
TfdmArt *fdmArt = nullptr;

namespace {
// The free-text line of a document: accepted without a unit.
const QString kLineaTexto = QStringLiteral(".t");
} // namespace

// Every service dataset is created on fdm's Kelvaro connection as it stands at construction, so
// fdm must already exist (createModules builds it first); without it the datasets get a null
// connection. Compania2 is a separate connection owned by this module and is not opened here.
TfdmArt::TfdmArt(QObject *parent)
    : QObject(parent)
    , Compania2(new kelvaro::data::Connection(QStringLiteral("Compania2"), this))
{
    setObjectName(QStringLiteral("fdmArt"));
    kelvaro::data::Connection *kelvaro = fdm ? fdm->Kelvaro : nullptr;
    // Each dataset is a child of this module, so it is deleted with it, and it carries its
    // member's name as object name.
    const auto dataset = [this, kelvaro](const char *name) {
        auto *d = new Dataset(kelvaro, this);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    TListprecios = dataset("TListprecios");
    // A default statement listing every price list, which holds until the login replaces it.
    TListprecios->setCommandText(QStringLiteral("SELECT * FROM LISTA_PRECIOS"));
    CValarticulo = dataset("CValarticulo");
    CDecArt = dataset("CDecArt");
    CArticulo = dataset("CArticulo");
    CMovarti = dataset("CMovarti");
    CAlerta = dataset("CAlerta");
    CStand = dataset("CStand");
    CArticuloUnidad = dataset("CArticuloUnidad");
    CFactor = dataset("CFactor");
    CLotes = dataset("CLotes");
    CSeleclote = dataset("CSeleclote");
    CMaxlote = dataset("CMaxlote");
    CSaldolote = dataset("CSaldolote");
    CVencelote = dataset("CVencelote");
    CValexistencia = dataset("CValexistencia");
    CMinimo = dataset("CMinimo");
    CMaximo = dataset("CMaximo");
    CUltcosto = dataset("CUltcosto");
    CCostoprom = dataset("CCostoprom");
    CPrecioart = dataset("CPrecioart");
    CListahoy = dataset("CListahoy");
    CListapre = dataset("CListapre");
    QBodlote = dataset("QBodlote");
}

TfdmArt::~TfdmArt()
{
    // Each global is cleared only while it still points at this instance, so destroying an older
    // instance cannot null a newer one.
    if (fdmArt == this)
        fdmArt = nullptr;
    if (kelvaro::core::articlesModule == this)
        kelvaro::core::articlesModule = nullptr;
}

bool TfdmArt::lea(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    // Closing first lets the statement be replaced; clearing the parameters keeps those of an
    // earlier call from being bound to the new statement.
    ds->close();
    ds->setCommandText(sql);
    ds->clearParams();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        ds->setParam(it.key(), it.value());
    // An open failure and an empty result both give false, so callers cannot tell a database error
    // from "not found".
    return ds->open() && !ds->isEmpty();
}

// ---- Validation ------------------------------------------------------------------------------------------

namespace {
enum class Variante { Documento, Compra, CotizacionCompra, Pos };
}

bool TfdmArt::valide_articulo(const QString &codigo, LineField campo_codigo, LineField campo_descripcion,
                              LineField campo_unidad)
{
    // An empty code returns false at once: no lookup, no message, no field written.
    if (codigo.isEmpty())
        return false;
    // The sales procedure is used only in the FACTURACION module with the setting at "SI"; every
    // other case uses VALIDE_ARTICULO.
    const bool ventas =
        fdm->modulo == QLatin1String("FACTURACION") &&
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS")) ==
            QLatin1String("SI");
    return valide(ventas ? QStringLiteral("SELECT * FROM VALIDE_ARTICULO_VENTAS(:codigo)")
                         : QStringLiteral("SELECT * FROM VALIDE_ARTICULO(:codigo)"),
                  {{QStringLiteral("codigo"), codigo}}, int(Variante::Documento), campo_codigo,
                  campo_descripcion, campo_unidad);
}

bool TfdmArt::valide_articulo_cmp(const QString &nit, const QString &codigo, LineField campo_codigo,
                                  LineField campo_descripcion, LineField campo_unidad)
{
    if (codigo.isEmpty())
        return false;
    // The supplier's nit is the procedure's second argument; the quotation variant runs the same
    // statement and differs only in how valide treats the result.
    return valide(QStringLiteral("SELECT * FROM VALIDE_ARTICULO_CMP(:codigo, :nit)"),
                  {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nit"), nit}}, int(Variante::Compra),
                  campo_codigo, campo_descripcion, campo_unidad);
}

bool TfdmArt::valide_articulo_cotcmp(const QString &nit, const QString &codigo, LineField campo_codigo,
                                     LineField campo_descripcion, LineField campo_unidad)
{
    if (codigo.isEmpty())
        return false;
    return valide(QStringLiteral("SELECT * FROM VALIDE_ARTICULO_CMP(:codigo, :nit)"),
                  {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nit"), nit}},
                  int(Variante::CotizacionCompra), campo_codigo, campo_descripcion, campo_unidad);
}

bool TfdmArt::valide_articulo_pos(const QString &codigo, LineField campo_codigo, LineField campo_descripcion,
                                  LineField campo_unidad)
{
    if (codigo.isEmpty())
        return false;
    // The till runs the general procedure even in FACTURACION, whatever the sales-units setting
    // says.
    return valide(QStringLiteral("SELECT * FROM VALIDE_ARTICULO(:codigo)"),
                  {{QStringLiteral("codigo"), codigo}}, int(Variante::Pos), campo_codigo, campo_descripcion,
                  campo_unidad);
}

bool TfdmArt::valide(const QString &sql, const QVariantMap &params, int cual, LineField campo_codigo,
                     LineField campo_descripcion, LineField campo_unidad)
{
    // cual is one of the Variante values the four public wrappers pass; the code to report is
    // taken back from the "codigo" parameter.
    const auto variante = Variante(cual);
    const QString codigo = params.value(QStringLiteral("codigo")).toString();
    // Longer than any code or barcode: nothing can match, and the procedure's argument would not hold it.
    const bool leido = codigo.size() <= kTexto && lea(CValarticulo, sql, params);
    // TIPO 0 stands for no usable article here, whether the procedure returned it or nothing was
    // read.
    const int tipo = leido ? CValarticulo->text(QStringLiteral("TIPO")).toInt() : 0;
    const bool compra = variante == Variante::Compra || variante == Variante::CotizacionCompra;
    if (tipo == 0) {
        CValarticulo->close();
        // A message is shown, and the code field and fdm->articulo_sel are cleared, only when a
        // row came back with TIPO 0 or the code was too long. When the statement failed or
        // returned no row, the call returns false silently and leaves the field as typed.
        if (leido || codigo.size() > kTexto) {
            campo_codigo.setText(QString());
            fdm->articulo_sel.clear();
            switch (variante) {
            case Variante::Documento:
            case Variante::Compra:
                ui::Messages::info(QStringLiteral("Código no encontrado"));
                break;
            case Variante::CotizacionCompra:
                fdm->mostrar_advertencia(QStringLiteral("El artículo ") + codigo +
                                         QStringLiteral(" no existe."));
                break;
            case Variante::Pos:
                fdm->mensaje_error(QStringLiteral("Código ") + codigo +
                                   QStringLiteral(" no encontrado. Presione ESC para continuar."));
                break;
            }
        }
        return false;
    }
    // Types 1 and 2 pass in every variant, type 3 only in purchases and quotations; any other type
    // returns false without a message and without clearing the field.
    if (tipo != 1 && tipo != 2 && !(compra && tipo == 3)) {
        CValarticulo->close();
        return false;
    }
    // Every column is copied out before the dataset closes, since closing drops the row.
    const QString id = CValarticulo->text(QStringLiteral("ID"));
    const QString descripcion = CValarticulo->text(QStringLiteral("DESCRIPCION"));
    const QString unidad = CValarticulo->text(QStringLiteral("UNIDAD"));
    const bool lotes = CValarticulo->text(QStringLiteral("LOTE")) == QLatin1String("L");
    CValarticulo->close();

    // When the field already holds this article's code, the call returns at once (except in
    // quotations): no alert again, and description, unit and decimals flag stay as they are.
    if (variante != Variante::CotizacionCompra && campo_codigo.text() == id)
        return lotes;
    campo_codigo.setText(id);
    // The alert belongs to the article: looked up by its code even when a barcode was typed.
    mostrar_alerta_articulo(id, Clock::today());
    if (campo_descripcion.text().isEmpty())
        campo_descripcion.setText(descripcion);
    if (variante != Variante::Pos) {
        // The flag is true unless ARTI_DECIMALES reads exactly "N"; a failed or empty read also
        // counts as decimal.
        decimales_articulo =
            !lea(CDecArt, QStringLiteral("SELECT ARTI_DECIMALES FROM ARTICULO WHERE ARTI_COD = :id"),
                 {{QStringLiteral("id"), id}}) ||
            CDecArt->text(QStringLiteral("ARTI_DECIMALES")) != QLatin1String("N");
        CDecArt->close();
        // The free-text line ".t" needs no unit; any other article without one makes the call
        // return false, though by then the code field already holds the id and the alert has been
        // shown. The till variant skips this whole block.
        if (unidad.isEmpty() && id != kLineaTexto) {
            if (variante == Variante::CotizacionCompra)
                fdm->mostrar_advertencia(
                    QStringLiteral("No se encontró una unidad válida para el artículo ") + codigo);
            else
                ui::Messages::info(QStringLiteral("No se encontró una unidad válida para el arrículo ") + id);
            return false;
        }
    }
    // The unit is written only into an empty field, so a unit already on the line is kept; in the
    // till the procedure's unit is not checked and may be empty.
    if (campo_unidad.text().isEmpty())
        campo_unidad.setText(unidad);
    return lotes;
}

bool TfdmArt::existe_articulo(const QString &codigo)
{
    // A quiet check: no message and no field written. It uses the same width limit as valide, and
    // type 3 does not count as existing.
    if (codigo.isEmpty() || codigo.size() > kTexto)
        return false;
    const bool existe = lea(CValarticulo, QStringLiteral("SELECT TIPO FROM VALIDE_ARTICULO(:codigo)"),
                            {{QStringLiteral("codigo"), codigo}}) &&
                        (CValarticulo->integer(QStringLiteral("TIPO")) == 1 ||
                         CValarticulo->integer(QStringLiteral("TIPO")) == 2);
    CValarticulo->close();
    return existe;
}

// ---- Article reads --------------------------------------------------------------------------------------

std::optional<QString> TfdmArt::columna_articulo(const QString &columna, const QString &codigo)
{
    // The column name is ours; only the code comes from the caller. A code longer than the column
    // cannot name an article.
    if (codigo.size() > kCodigo)
        return std::nullopt;
    std::optional<QString> valor;
    // Nullopt means no row came back, while a null column reads as an empty string; value(0, 0) is
    // the first column of the first row.
    if (lea(CArticulo,
            QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM ARTICULO WHERE ARTI_COD = :codigo"),
            {{QStringLiteral("codigo"), codigo}}))
        valor = CArticulo->value(0, 0).toString();
    CArticulo->close();
    return valor;
}

QString TfdmArt::estado_articulo(const QString &codigo)
{
    // An empty code counts as active without a read; an unknown code reaches estado_de with an
    // empty status and stays empty.
    if (codigo.isEmpty())
        return QStringLiteral("A");
    return estado_de(codigo, columna_articulo(QStringLiteral("ESAR_COD"), codigo).value_or(QString()));
}

QString TfdmArt::estado_articulo(const QString &codigo, const std::optional<QVariantMap> &fila)
{
    if (codigo.isEmpty())
        return QStringLiteral("A");
    // Without a row the status is empty, as for an unknown code.
    return estado_de(codigo, fila ? fila->value(QStringLiteral("ESAR_COD")).toString() : QString());
}

QString TfdmArt::estado_de(const QString &codigo, QString estado)
{
    // An article that may not be bought is still sold.
    if (fdm->modulo != QLatin1String("COMPRAS") && estado == QLatin1String("K"))
        estado = QStringLiteral("A");
    // The branch check runs only for status "A", a branch other than 0 and the setting at "SI".
    // Then the article is "A" only when ARTICULOS_SUCURSAL has a row for it and the branch, and
    // "I" otherwise. Example: "K" outside purchasing becomes "A", and with no branch row it ends
    // as "I".
    if (estado == QLatin1String("A") && fdm->sucursal != 0 &&
        fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("ARTICULOS"),
                           QStringLiteral("ACTIVAR ARTICULOS POR SUCURSAL")) == QLatin1String("SI")) {
        const bool activo = lea(
            CArticulo,
            QStringLiteral(
                "SELECT SUCU_ID FROM ARTICULOS_SUCURSAL WHERE ARTI_COD = :codigo AND SUCU_ID = :sucursal"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("sucursal"), fdm->sucursal}});
        CArticulo->close();
        estado = activo ? QStringLiteral("A") : QStringLiteral("I");
    }
    return estado;
}

QString TfdmArt::desc_articulo(const QString &codigo)
{
    // An empty code, an unknown article or a null column all give an empty description.
    return codigo.isEmpty() ? QString()
                            : columna_articulo(QStringLiteral("ARTI_DES"), codigo).value_or(QString());
}

QString TfdmArt::descorta_articulo(const QString &codigo)
{
    return codigo.isEmpty() ? QString()
                            : columna_articulo(QStringLiteral("ARTI_DESCORTA"), codigo).value_or(QString());
}

bool TfdmArt::descvar_articulo(const QString &codigo)
{
    // An empty code allows a variable description; an unknown article does not, since only "S"
    // gives true.
    if (codigo.isEmpty())
        return true;
    return columna_articulo(QStringLiteral("ARTI_DESVAR"), codigo).value_or(QString()) == QLatin1String("S");
}

QString TfdmArt::ingtercero_articulo(const QString &codigo)
{
    const QString valor = codigo.isEmpty()
                              ? QString()
                              : columna_articulo(QStringLiteral("ARTI_TERCERO"), codigo).value_or(QString());
    // "N" stands in when the code is empty, the article is unknown or the column is empty.
    return valor.isEmpty() ? QStringLiteral("N") : valor;
}

QString TfdmArt::control_existe_articulo(const QString &codigo)
{
    const QString valor = codigo.isEmpty()
                              ? QString()
                              : columna_articulo(QStringLiteral("ARTI_EXIST"), codigo).value_or(QString());
    // As in ingtercero_articulo, an empty result becomes "N".
    return valor.isEmpty() ? QStringLiteral("N") : valor;
}

QString TfdmArt::barras_articulo(const QString &codigo)
{
    if (codigo.isEmpty() || codigo.size() > kCodigo)
        return QString();
    // The first active barcode in the order the barcodes were stored.
    const QString barras =
        lea(CArticulo,
            QStringLiteral("SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = :codigo AND "
                           "COALESCE(COBA_ACTIVO, 'S') <> 'N'"),
            {{QStringLiteral("codigo"), codigo}})
            ? CArticulo->text(QStringLiteral("COBA_COD"))
            : QString();
    CArticulo->close();
    return barras;
}

QString TfdmArt::stand_articulo(const QString &codigo, const QString &bodega)
{
    // An empty code or warehouse is not refused and is sent to the lookup.
    if (codigo.size() > kCodigo || bodega.size() > kBodega)
        return QString();
    const QString stand =
        lea(CStand,
            QStringLiteral(
                "SELECT STAND_COD FROM STANDS WHERE ARTI_COD = :codigo AND STAND_BODEGA = :bodega"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("bodega"), bodega}})
            ? CStand->text(QStringLiteral("STAND_COD"))
            : QString();
    CStand->close();
    return stand;
}

void TfdmArt::mostrar_alerta_articulo(const QString &codigo, const QDate &fecha)
{
    if (codigo.isEmpty() || codigo.size() > kCodigo)
        return;
    // Only the first alert in ARTI_ITEM order whose range covers fecha is shown, both ends
    // inclusive, with the article code appended.
    if (lea(CAlerta,
            QStringLiteral(
                "SELECT ARAL_MENSAJE FROM ARTICULO_ALERTAS WHERE ARTI_COD = :codigo AND ARAL_FECHAINI <= "
                ":fecha AND ARAL_FECHAFIN >= :fecha ORDER BY ARTI_ITEM"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("fecha"), fecha}}))
        fdm->mostrar_alerta(CAlerta->text(QStringLiteral("ARAL_MENSAJE")) + QStringLiteral(". ARTICULO:") +
                            codigo);
    CAlerta->close();
}
