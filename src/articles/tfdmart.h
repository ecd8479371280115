#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "articles/line_field.h"
#include "core/subsystem_modules.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/types/money.h"

// The article data module: the services every document line asks about an article (validation, units,
// batches, stock, costs, prices, taxes), the datasets they run on and the hand-over fields of the article
// windows. Every service reads one row (or a few) on the company connection and closes its dataset
// again; the services share datasets, so they are not reentrant.
//
// Quantities are in the unit of the line unless a comment says base units. "Field" arguments are the
// caller's line fields (LineField): a dataset column of the current row or a plain variable.
class TfdmArt : public QObject, public kelvaro::core::ArticlesModule
{
    Q_OBJECT
public:
    explicit TfdmArt(QObject *parent = nullptr);
    ~TfdmArt() override;

    kelvaro::data::Connection *stockCompany() override { return Compania2; }
    kelvaro::data::Dataset *priceLists() override { return TListprecios; }

    // The company whose stock the stock queries read, when a setting names one; opened by the login.
    kelvaro::data::Connection *Compania2;
    // Price lists (LISTA_PRECIOS); the login sets its statement to the ones it offers.
    kelvaro::data::Dataset *TListprecios;

    // Service datasets (each service closes, runs, reads and closes again).
    kelvaro::data::Dataset *CValarticulo;
    kelvaro::data::Dataset *CDecArt;
    kelvaro::data::Dataset *CArticulo;
    kelvaro::data::Dataset *CMovarti;
    kelvaro::data::Dataset *CAlerta;
    kelvaro::data::Dataset *CStand;
    kelvaro::data::Dataset *CArticuloUnidad;
    kelvaro::data::Dataset *CFactor;
    kelvaro::data::Dataset *CLotes;
    kelvaro::data::Dataset *CSeleclote;
    kelvaro::data::Dataset *CMaxlote;
    kelvaro::data::Dataset *CSaldolote;
    kelvaro::data::Dataset *CVencelote;
    kelvaro::data::Dataset *CValexistencia;
    kelvaro::data::Dataset *CMinimo;
    kelvaro::data::Dataset *CMaximo;
    kelvaro::data::Dataset *CUltcosto;
    kelvaro::data::Dataset *CCostoprom;
    kelvaro::data::Dataset *CPrecioart;
    kelvaro::data::Dataset *CListahoy;
    kelvaro::data::Dataset *CListapre;
    kelvaro::data::Dataset *QBodlote;

    // The article list ("Artículos del inventario") as other subsystems open it, with nothing handed
    // over; set by the article windows when they are built, nothing opens while unset.
    std::function<void()> abrir_articulos;

    // The article last validated takes decimal quantities.
    bool decimales_articulo = false;
    // Hand-over fields of the article windows.
    QString id_consolidado;
    QString texto_busqueda;
    QString texto_rotulo;
    QString lote_consulta;
    QString vence_lote;
    QString bodega_consulta;
    QString lista_param;
    QString grupo_sel;
    QString subgrupo_sel;
    QString articulo_ventas_anuales;

    // ---- Validation and article reads ---------------------------------------------------------------

    // The typed code or barcode of a line: fills the line's article code (and, when empty, description
    // and unit), shows the article's alert. True when the article is kept by batches. Sales and most
    // documents; "Código no encontrado" when nothing matches.
    bool valide_articulo(const QString &codigo, LineField campo_codigo, LineField campo_descripcion,
                         LineField campo_unidad);
    // The same from what lectura_venta() read: nothing is read again.
    bool valide_articulo(const QString &codigo, LineField campo_codigo, LineField campo_descripcion,
                         LineField campo_unidad, const std::optional<QVariantMap> &lectura);
    // The till's one read of a code typed or scanned: the validation of the code (the article it names,
    // itself or by one of its barcodes, as valide_articulo reads it), the article's till row (fila_venta's
    // columns), its decimals flag, its alert of the day and the factors of the unit the code names
    // (FACTORES_DE, FACCAN, FACPRE, as the price reads them). Nullopt when nothing came back.
    std::optional<QVariantMap> lectura_venta(const QString &codigo);
    // Purchases: also matches the supplier's own code of the article.
    bool valide_articulo_cmp(const QString &nit, const QString &codigo, LineField campo_codigo,
                             LineField campo_descripcion, LineField campo_unidad);
    // Supplier quotations: refills on every call and warns on the status line instead of a box.
    bool valide_articulo_cotcmp(const QString &nit, const QString &codigo, LineField campo_codigo,
                                LineField campo_descripcion, LineField campo_unidad);
    // The till: a self-closing box when nothing matches; no unit check, no decimals flag.
    bool valide_articulo_pos(const QString &codigo, LineField campo_codigo, LineField campo_descripcion,
                             LineField campo_unidad);
    bool existe_articulo(const QString &codigo);
    // "A" active (also for an empty code); "K" reads "A" outside purchasing; "I" when the article is not
    // active in the user's branch; empty for an unknown code.
    QString estado_articulo(const QString &codigo);
    // The same from the article's row read already (fila_venta).
    QString estado_articulo(const QString &codigo, const std::optional<QVariantMap> &fila);
    // The article's row as the till sells it, in one read: what impuestos gives for ARTI_CONSUMO with the
    // status (ESAR_COD), stock control (ARTI_EXIST, ARTI_ENSAMBLE), ARTI_PESOAUTO, GRUP_COD, SUBG_COD and
    // FOTO ('S' when it has a picture); nullopt for no article. The services that take it decide from it
    // as they would from their own reads, so an item costs one read of the article instead of several.
    std::optional<QVariantMap> fila_venta(const QString &codigo);
    QString desc_articulo(const QString &codigo);
    QString descorta_articulo(const QString &codigo);
    bool descvar_articulo(const QString &codigo);
    QString ingtercero_articulo(const QString &codigo);
    // Stock-control mode: "N", "B", "L", "S" or "T"; "N" for an empty or unknown code.
    QString control_existe_articulo(const QString &codigo);
    QString barras_articulo(const QString &codigo);
    QString stand_articulo(const QString &codigo, const QString &bodega);
    void mostrar_alerta_articulo(const QString &codigo, const QDate &fecha);

    // ---- Units ---------------------------------------------------------------------------------------

    void lista_unidades(const QString &codigo, QStringList &lista);
    // The units offered on a sales document (only those flagged for sale when the setting says so).
    void lista_unidadesv(const QString &codigo, QStringList &lista);
    // Replaces a unit the article does not have by its first unit.
    void valide_unidad(const QString &codigo, LineField campo_unidad);
    // Base units in one unit; 1 when either is empty or the article has no such unit.
    kelvaro::Money factor_unidad(const QString &codigo, const QString &unidad);

    // ---- Batches -------------------------------------------------------------------------------------

    // cantidad in base units.
    void lista_lotes(const QString &codigo, const QString &bodega, kelvaro::Money cantidad,
                     QStringList &lista);
    // Parallel lists: batch numbers, and "LOTE V:yyyy/mm/dd Cnt:saldo" texts.
    void lista_lotesv(const QString &codigo, const QString &bodega, kelvaro::Money cantidad,
                      QStringList &lotes, QStringList &textos);
    // The batch to take for the line's quantity; when no batch holds it all, the largest batch and the
    // quantity cut to what it holds.
    void seleccione_lote(const QString &codigo, const QString &bodega, LineField campo_cantidad,
                         const QString &unidad, QString &lote);
    // Balance in base units; bodega empty = every warehouse.
    kelvaro::Money saldo_lote(const QString &codigo, const QString &bodega, const QString &lote);
    bool bodega_lote(const QString &bodega);
    // False (after a message) when another batch with stock expires before the chosen one.
    bool alerta_vencimiento_lote(const QString &codigo, const QString &bodega, const QDate &fecha,
                                 const QString &lote);

    // ---- Stock -----------------------------------------------------------------------------------------

    // True when the line may go on; warns, asks or refuses by the configured actions.
    bool existencia_insuficiente(const QString &codigo, const QString &bodega, const QDate &fecha,
                                 kelvaro::Money cantidad, const QString &unidad, bool con_reservas);
    // The same from the article's row read already (fila_venta).
    bool existencia_insuficiente(const QString &codigo, const QString &bodega, const QDate &fecha,
                                 kelvaro::Money cantidad, const QString &unidad, bool con_reservas,
                                 const std::optional<QVariantMap> &fila);
    // Stock in the unit, never negative.
    kelvaro::Money existencia_disponible(const QString &codigo, const QString &bodega, const QDate &fecha,
                                         const QString &unidad);
    // How far the stock would exceed the recommended maximum; cantidad in base units.
    kelvaro::Money maximo_articulo(const QString &codigo, const QString &bodega, const QDate &fecha,
                                   kelvaro::Money cantidad);
    bool tiene_movimiento(const QString &codigo);
    bool grupo_bodega(const QString &codigo, const QString &bodega);
    bool entrada_ensamble_automatico(const QString &codigo);
    // Kilograms and litres of the line.
    void peso_y_volumen(const QString &codigo, const QString &unidad, kelvaro::Money cantidad,
                        LineField campo_peso, LineField campo_volumen);

    // ---- Costs (of one unit of the given unit at the date; 0 when code or unit is empty) ---------------

    kelvaro::Money costo_promedio(const QString &codigo, const QString &unidad, const QDate &fecha);
    kelvaro::Money costo_promedio_niif(const QString &codigo, const QString &unidad, const QDate &fecha);
    kelvaro::Money costo_promedio_neg(const QString &codigo, const QString &unidad, const QDate &fecha);
    kelvaro::Money ultimo_costo(const QString &codigo, const QString &unidad, const QDate &fecha);
    kelvaro::Money ultimo_costo_niif(const QString &codigo, const QString &unidad, const QDate &fecha);
    kelvaro::Money ultimo_costo_neg(const QString &codigo, const QString &unidad, const QDate &fecha);
    // Writes the line's unit cost (with VAT when con_iva is "S") and profit.
    void utilidad_doc(const QString &codigo, const QString &unidad, const QDate &fecha,
                      kelvaro::Money cantidad, kelvaro::Money precio, LineField campo_costo,
                      LineField campo_utilidad, const QString &con_iva);

    // ---- Prices ------------------------------------------------------------------------------------------

    // Unit price of the line; may change the line's list (list of the moment, or the list whose scale
    // priced it) and writes the consumption tax per unit. divisor: the exchange rate, 0 or 1 = local.
    kelvaro::Money precio_articulo(const QString &codigo, const QString &unidad, LineField campo_lista,
                                   LineField campo_consumo, kelvaro::Money cantidad, int punto_venta,
                                   kelvaro::Money divisor);
    // What the till read already and what it takes back from a price: the article's row (fila_venta)
    // spares the read of its consumption tax; factor receives the unit's quantity factor when the price
    // read it (as factor_unidad answers it).
    struct LecturaPrecio
    {
        std::optional<QVariantMap> fila;
        std::optional<kelvaro::Money> factor;
    };
    // The till: writes the consumption tax of the whole line; fecha is the ticket's date.
    kelvaro::Money precio_articulo_pos(const QString &codigo, const QString &unidad, int lista,
                                       LineField campo_consumo, kelvaro::Money cantidad, int punto_venta,
                                       const QDate &fecha, LecturaPrecio *lectura = nullptr);
    kelvaro::Money precio_articulo_fecha(const QString &codigo, const QString &unidad, int lista,
                                         LineField campo_consumo, kelvaro::Money cantidad, int punto_venta,
                                         kelvaro::Money divisor, const QDate &fecha);
    kelvaro::Money precio_minimov(const QString &codigo, const QString &unidad, const QString &con_iva,
                                  kelvaro::Money divisor, int tido, const QString &prefijo,
                                  const QString &nit, const QString &sucursal_cliente);
    // 0 = no maximum.
    kelvaro::Money precio_maximov(const QString &codigo, const QString &unidad, const QString &con_iva,
                                  kelvaro::Money divisor, int tido, const QString &prefijo,
                                  const QString &nit, const QString &sucursal_cliente);
    kelvaro::Money precio_minimo(const QString &codigo, const QString &unidad, const QString &con_iva,
                                 kelvaro::Money divisor);
    // Largest discount allowed, in percent.
    kelvaro::Money descuento_articulo(const QString &codigo);
    static kelvaro::Money redondeo_a_cincuenta(kelvaro::Money precio, kelvaro::Money factor);
    int redondeo_articulo(const QString &codigo, int lista);
    // Fills lista with the names of the lists in which the article has a price; the first one's code.
    int lista_listas(const QString &codigo, const QString &flag, const QDate &fecha, QStringList &lista);

    // ---- Taxes (per unit: VAT and health percentages as percentages, the rest as amounts) ---------------
    // Each answers false, after telling the user, when the article's VAT rate does not exist: the line
    // must not go on with taxes it cannot know.

    bool imptos_articulo(const QString &codigo, LineField campo_iva, LineField campo_consumo);
    // Sales: with the decree-1818 exemption (tido: 31 invoice and ticket, 34 order, 35 quotation).
    bool imptos_articulov(const QString &codigo, LineField campo_iva, LineField campo_consumo, int tido,
                          const QString &prefijo, const QString &nit, const QString &sucursal_cliente);
    bool imptos_articulov(const QString &codigo, const std::optional<QVariantMap> &fila, LineField campo_iva,
                          LineField campo_consumo, int tido, const QString &prefijo, const QString &nit,
                          const QString &sucursal_cliente);
    // Sales returns: also the health taxes the company is responsible for.
    bool imptos_articulovi(const QString &codigo, LineField campo_iva, LineField campo_consumo,
                           LineField campo_ultraprocesados, LineField campo_azucaradas, int tido,
                           const QString &prefijo, const QString &nit, const QString &sucursal_cliente);
    // Purchases: the health taxes the supplier charges.
    bool imptos_articuloc(const QString &nit, const QString &codigo, LineField campo_iva,
                          LineField campo_consumo, LineField campo_ultraprocesados,
                          LineField campo_azucaradas);
    bool imptos_articuloimp(const QString &codigo, LineField campo_iva, LineField campo_consumo,
                            LineField campo_arancel);

private:
    // Widths of what the lookups take: an article code, a barcode or batch number, a warehouse, a unit. A
    // longer text names nothing, and a bound parameter could not hold it: the lookup answers "not found"
    // without asking the database.
    static constexpr int kCodigo = 15;
    static constexpr int kTexto = 50;
    static constexpr int kBodega = 2;
    static constexpr int kUnidad = 8;

    // Runs a statement on a service dataset: true when it stands on a first row.
    bool lea(kelvaro::data::Dataset *ds, const QString &sql, const QVariantMap &params = {});
    bool valide(const QString &sql, const QVariantMap &params, int variante, LineField campo_codigo,
                LineField campo_descripcion, LineField campo_unidad,
                const std::optional<std::optional<QVariantMap>> &leida = std::nullopt);
    QString sql_validacion_venta();
    std::optional<QString> columna_articulo(const QString &columna, const QString &codigo);
    void lista_de_unidades(const QString &procedimiento, const QString &codigo, QStringList &lista);
    bool solo_unidades_venta();
    // Stock and reserved quantity at the date in the unit; nullopt when the article never had stock there.
    struct Existencia
    {
        kelvaro::Money existencia;
        kelvaro::Money reservado;
    };
    // With `minimo`, the article's minimum stock (base units) is read in the same statement.
    std::optional<Existencia> existencias(const QString &codigo, const QString &bodega, const QDate &fecha,
                                          const QString &unidad, kelvaro::Money *minimo = nullptr);
    kelvaro::Money costo(const QString &procedimiento, const QString &columna, const QString &codigo,
                         const QString &unidad, const QDate &fecha);
    kelvaro::Money costo_neg(const QString &columna, const QString &codigo, const QString &unidad,
                             const QDate &fecha);

    struct Precio;
    kelvaro::Money precio(const Precio &modo, const QString &codigo, const QString &unidad, int &lista,
                          LineField campo_consumo, kelvaro::Money cantidad, int punto_venta,
                          kelvaro::Money divisor, const QDate &fecha, LecturaPrecio *lectura = nullptr);
    std::optional<int> lista_del_momento(const QDate &dia, bool solo_sucursal);
    std::optional<int> digito_redondeo();
    enum class Limite { MinimoVenta, MaximoVenta, Minimo };
    kelvaro::Money precio_limite(Limite limite, const QString &codigo, const QString &unidad,
                                 const QString &con_iva, kelvaro::Money divisor, int tido,
                                 const QString &prefijo, const QString &nit, const QString &sucursal_cliente);

    // The article's row for its taxes: the asked columns of ARTICULO with TAIV_COD, its rate's TAIV_PORC
    // (TARIFA null when the rate does not exist) and its group's GRUP_DEC1818; nullopt for no article.
    std::optional<QVariantMap> impuestos(const QString &codigo, const QStringList &columnas);
    // The same with the extra columns as expressions over ARTICULO A.
    // The status the code sells with, from its stored ESAR_COD.
    QString estado_de(const QString &codigo, QString estado);
    std::optional<QVariantMap> fila_impuestos(const QString &codigo, const QStringList &expresiones);
    // False, after telling the user, when the article's VAT rate does not exist.
    bool tarifa_existe(const QString &codigo, const std::optional<QVariantMap> &fila);
    bool exento_dec1818(const std::optional<QVariantMap> &fila, int tido, const QString &prefijo,
                        const QString &nit, const QString &sucursal_cliente);
};

extern TfdmArt *fdmArt;
