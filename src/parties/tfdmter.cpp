#include "parties/tfdmter.h"

#include <array>

#include "core/tfdm.h"
#include "platform/data/dberror.h"
#include "platform/data/lookup.h"
#include "platform/ui/messages.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::data::FieldRef;
using kelvaro::ui::Messages;

Tfdmter *fdmter = nullptr;

namespace kelvaro::parties {

std::optional<int> digito_verificacion(const QString &nit, QString *error)
{
    static constexpr std::array<int, 15> pesos = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    for (const QChar c : nit) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            if (error)
                *error = QStringLiteral("El NIT \"%1\" tiene caracteres que no son dígitos: no se puede "
                                        "calcular su dígito de verificación.")
                             .arg(nit);
            return std::nullopt;
        }
    }
    if (nit.size() > qsizetype(pesos.size())) {
        if (error)
            *error = QStringLiteral("El NIT %1 tiene más de %2 dígitos: no se puede calcular su dígito de "
                                    "verificación.")
                         .arg(nit)
                         .arg(pesos.size());
        return std::nullopt;
    }
    int suma = 0;
    for (qsizetype k = 0; k < nit.size(); ++k)
        suma += (nit.at(nit.size() - 1 - k).unicode() - '0') * pesos[size_t(k)];
    const int r = suma % 11;
    return r < 2 ? r : 11 - r;
}

} // namespace kelvaro::parties

namespace {

const QString kNit = QStringLiteral("nit");
// Widths of the keys in the database: a longer value names no row, and bound to a parameter of the
// column's width it would be refused by the engine instead of finding nothing.
constexpr int anchoNit = 20;
constexpr int anchoArticulo = 15;
constexpr int anchoUnidad = 8;

// The customer lookup of every customer service; no state test, so inactive customers answer too.
const QString kSqlCliente = QStringLiteral(
    "select t.terc_nit, terc_nom, vend_cod, clie_estado, clie_rtefte, clie_rteiva, clie_rteica, "
    "clie_rtftebase, "
    "clie_dtomax, clie_cupo, clie_rtcree from terceros t, clientes c where t.terc_nit = c.terc_nit and "
    "t.terc_nit = :nit and t.terc_clie = 'S'");

// The supplier lookup; the active-supplier services add the state test.
const QString kSqlProveedor = QStringLiteral(
    "select t.terc_nit, terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rtftebase, prov_rticabase, "
    "prov_simplificado, prov_rtcree from terceros t, proveedores p where t.terc_nit = p.terc_nit and "
    "t.terc_nit = :nit and t.terc_prov = 'S'");
const QString kSqlProveedorActivo = kSqlProveedor + QStringLiteral(" and terc_estado = 'S'");

QVariantMap porNit(const QString &nit)
{
    return {{kNit, nit}};
}

// A setting read as an amount; a comma is taken as the decimal separator as well.
std::optional<Money> montoDeTexto(QString texto)
{
    texto = texto.trimmed();
    if (!texto.contains(QLatin1Char('.')))
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return Money::parse(texto);
}

} // namespace

Tfdmter::Tfdmter(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmter"));

    CExisteterc = crear("CExisteterc");
    CTerceros = crear("CTerceros");
    CNombrevnd = crear("CNombrevnd");
    CValcliente = crear("CValcliente");
    CTercero = crear("CTercero");
    CTerceroa = crear("CTerceroa");
    CCartera = crear("CCartera");
    CPrecprov = crear("CPrecprov");
    CValidtercero = crear("CValidtercero");
    Cvalideretenciones = crear("Cvalideretenciones");
    CCliente = crear("CCliente");
    CClientes = crear("CClientes");
    CValideretencart = crear("CValideretencart");

    TTercero = crear("TTercero", QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT"));
    TClientes = crear("TClientes", QStringLiteral("SELECT * FROM CLIENTES WHERE TERC_NIT = :TERC_NIT"));
    TProveedores =
        crear("TProveedores", QStringLiteral("SELECT * FROM PROVEEDORES WHERE TERC_NIT = :TERC_NIT"));
    TSucursal =
        crear("TSucursal", QStringLiteral("SELECT * FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :TERC_NIT"));
    TContactos =
        crear("TContactos", QStringLiteral("SELECT * FROM TERCEROS_CONTACTOS WHERE TERC_NIT = :TERC_NIT"));
    Templeados = crear("Templeados", QStringLiteral("SELECT * FROM EMPLEADOS WHERE TERC_NIT = :TERC_NIT"));
    Tadministrdoras =
        crear("Tadministrdoras", QStringLiteral("SELECT * FROM ADMINISTRADORA WHERE TERC_NIT = :TERC_NIT"));
    Ttransport = crear("Ttransport",
                       QStringLiteral("SELECT * FROM TRANSPORTADORES_INTERNAC WHERE TERC_NIT = :TERC_NIT"));
    Tdepositos = crear("Tdepositos", QStringLiteral("SELECT * FROM DEPOSITOS WHERE TERC_NIT = :TERC_NIT"));
    TComiclie = crear("TComiclie",
                      QStringLiteral("SELECT * FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = :TERC_NIT"));

    TCiudades = crear("TCiudades", QStringLiteral("SELECT * FROM CIUDADES ORDER BY CIUD_NOM"));
    TPaises = crear("TPaises", QStringLiteral("SELECT * FROM PAISES ORDER BY PAIS_NOM"));
    Ttipoid = crear("Ttipoid", QStringLiteral("SELECT * FROM TIPO_ID"));
    TZona = crear("TZona", QStringLiteral("SELECT * FROM ZONAS"));
    TSubzona = crear("TSubzona",
                     QStringLiteral("SELECT * FROM SUBZONA WHERE ZONA_COD = :ZONA_COD ORDER BY SUBZ_COD"));
    TSector =
        crear("TSector",
              QStringLiteral("SELECT * FROM SECTOR WHERE ZONA_COD = :ZONA_COD AND SUBZ_COD = :SUBZ_COD"));
    TCobrador = crear("TCobrador", QStringLiteral("SELECT * FROM COBRADORES"));
    TVendedor = crear("TVendedor", QStringLiteral("SELECT * FROM VENDEDORES"));
    TComiventa = crear("TComiventa", QStringLiteral("SELECT * FROM COMISIONES"));
    TComicobro = crear("TComicobro", QStringLiteral("SELECT * FROM COMISION_COBRO"));
    TGruposprv = crear("TGruposprv", QStringLiteral("SELECT * FROM GRUPOS_PROVEEDORES"));
    TListavend = crear("TListavend", QStringLiteral("SELECT * FROM LISTAS_VENDEDOR"));
    TConvenio = crear("TConvenio", QStringLiteral("SELECT * FROM CONVENIOS_CARTERA"));
    TTiponota = crear("TTiponota", QStringLiteral("SELECT * FROM TIPO_NOTA_CLIENTE"));
    TNotacliente = crear("TNotacliente", QStringLiteral("SELECT * FROM NOTAS_CLIENTES WHERE NOCL_ID = :ID"));
    TPremios = crear("TPremios", QStringLiteral("SELECT * FROM PUNTOS_PREMIOS"));
    TDiaspuntos = crear("TDiaspuntos", QStringLiteral("SELECT * FROM PUNTOS_DIASESPECIAL"));
    TArtipuntos = crear("TArtipuntos", QStringLiteral("SELECT * FROM PUNTOS_ARTICULOS"));
    TComipuntos = crear("TComipuntos", QStringLiteral("SELECT * FROM COMISIONES_PUNTOS"));
    TRedeptos = crear("TRedeptos", QStringLiteral("SELECT * FROM PUNTOS_REDENCION WHERE PTRE_ID = :ID"));
    TPuntoscli = crear("TPuntoscli", QStringLiteral("SELECT * FROM PUNTOS_CLIENTE WHERE PTCL_ID = :ID"));
    TPuntosvend = crear("TPuntosvend", QStringLiteral("SELECT * FROM PUNTOS_VENDEDOR WHERE PTVT_ID = :ID"));
    TRedeptosv =
        crear("TRedeptosv", QStringLiteral("SELECT * FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = :ID"));
    SIdpuntos = crear("SIdpuntos", QStringLiteral("SELECT ID FROM CAMBIE_ID_REDIPTOS"));
    SId_redptosv = crear("SId_redptosv", QStringLiteral("SELECT ID FROM CAMBIE_ID_REDPTOSV"));
    TMetaventas = crear("TMetaventas", QStringLiteral("SELECT * FROM VENDEDOR_META WHERE VEND_ID = :VEND"));
    TDocsterc = crear("TDocsterc", QStringLiteral("SELECT * FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = :NIT"));
    TDocsvend =
        crear("TDocsvend", QStringLiteral("SELECT * FROM VENDEDOR_DOCUMENTOS WHERE VEND_COD = :VEND"));
    TCajeros = crear("TCajeros", QStringLiteral("SELECT * FROM CAJEROS"));
    TCocineros = crear("TCocineros", QStringLiteral("SELECT * FROM COCINA_OPERARIOS"));
    TCociFunc = crear("TCociFunc", QStringLiteral("SELECT * FROM COCINA_FUNCIONES"));
    QCocineros = crear("QCocineros", QStringLiteral("select * from COCINA_OPERARIOS"));
    TTermentrega = crear("TTermentrega", QStringLiteral("SELECT * FROM TERMINOS_ENTREGA"));
    TVehiculo = crear("TVehiculo", QStringLiteral("SELECT * FROM VEHICULOS WHERE VEHI_COD = :ID"));
    TVehimarca = crear("TVehimarca", QStringLiteral("SELECT * FROM VEHICULO_MARCA"));
    TVehilinea = crear("TVehilinea", QStringLiteral("SELECT * FROM VEHICULO_LINEA"));
    TVehicarroc = crear("TVehicarroc", QStringLiteral("SELECT * FROM VEHICULO_CARROCERIA"));
    TTipovehi = crear("TTipovehi", QStringLiteral("SELECT * FROM TIPO_VEHICULO"));
    TAseguradora = crear("TAseguradora", QStringLiteral("SELECT * FROM ASEGURADORA"));
    TSemiremolque = crear("TSemiremolque", QStringLiteral("SELECT * FROM SEMIREMOLQUE"));
    QConductor = crear("QConductor", QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_CONDUCTOR = 'S'"));
    tmpagos = crear("tmpagos", QStringLiteral("SELECT * FROM PAGOS_CLIENTES WHERE PACL_ID = :ID"));
    tdpagos =
        crear("tdpagos", QStringLiteral("SELECT * FROM PAGOS_CLIENTES_DETALLE WHERE PACL_ID = :PACL_ID"));
    TEstadoc = crear("TEstadoc", QStringLiteral("SELECT * FROM DOCUMENTOS_ESTADO"));
    Tformatos = crear("Tformatos", QStringLiteral("SELECT * FROM FORMATOS"));
    Tformadatos =
        crear("Tformadatos", QStringLiteral("SELECT * FROM FORMATO_DATOS WHERE TIDO_COD = :TIDO_COD "
                                            "AND PREF_PRE = :PREF_PRE"));
    Tformalineas =
        crear("Tformalineas", QStringLiteral("SELECT * FROM FORMATO_LINEAS WHERE TIDO_COD = :TIDO_COD "
                                             "AND PREF_PRE = :PREF_PRE"));
    QTercero = crear("QTercero", QStringLiteral("select * from terceros"));

    QTerceros = crear("QTerceros");
    QProveedores = crear("QProveedores");
    QSucursal = crear("QSucursal");
    Qsucursales = crear("Qsucursales");
    QSaldos = crear("QSaldos");
    QMovcliente = crear("QMovcliente");
    QConscartera = crear("QConscartera");
    QConscxp = crear("QConscxp");
    QAbonos = crear("QAbonos");
    QNotas = crear("QNotas");
    QNomterc = crear("QNomterc");
    QVendedores = crear("QVendedores");
    QFactmes = crear("QFactmes");
    QPuntoscli = crear("QPuntoscli");
    QPuntosvend = crear("QPuntosvend");
    QBuscreden = crear("QBuscreden");
    QImpredencion = crear("QImpredencion");
    QVehiculos = crear("QVehiculos");
    Qdocsterc = crear("Qdocsterc");
    QDocsvend = crear("QDocsvend");

    DataModuleCreate();
}

Tfdmter::~Tfdmter()
{
    if (fdmter == this)
        fdmter = nullptr;
    if (kelvaro::core::partiesModule == this)
        kelvaro::core::partiesModule = nullptr;
}

void Tfdmter::DataModuleCreate()
{
    desde_pos = false;
}

Dataset *Tfdmter::crear(const char *nombre, const QString &sql)
{
    return crear_dataset(this, nombre, sql);
}

QString Tfdmter::nombre_tercero(Dataset *ds, const QString &sql, const QString &nit)
{
    return consulte(ds, sql, porNit(nit)) ? ds->text(QStringLiteral("TERC_NOM")) : QString();
}

bool Tfdmter::consulte(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    if (params.value(kNit).toString().size() > anchoNit) {
        ds->close();
        return false;
    }
    // The program entry may have made this module before the company connection existed.
    if (!ds->connection() && fdm)
        ds->setConnection(fdm->Kelvaro);
    return kelvaro::data::lookup(ds, sql, params);
}

QList<Dataset *> Tfdmter::detalles_tercero() const
{
    return {TClientes,       TProveedores, TSucursal,  TContactos, Templeados,
            Tadministrdoras, Ttransport,   Tdepositos, TComiclie};
}

bool Tfdmter::abrir_tercero(const QString &nit)
{
    TTercero->setParam(QStringLiteral("NIT"), nit);
    if (!TTercero->open())
        return false;
    for (Dataset *d : detalles_tercero()) {
        d->setParam(QStringLiteral("TERC_NIT"), nit);
        if (!d->open())
            return false;
    }
    return true;
}

// ---- Third parties --------------------------------------------------------------------------------------

bool Tfdmter::existe_nit(const QString &nit)
{
    return consulte(CExisteterc,
                    QStringLiteral("select terc_nit, terc_nom, terc_clie, terc_prov from terceros where "
                                   "terc_nit = :nit"),
                    porNit(nit));
}

std::optional<int> Tfdmter::dv(const QString &nit)
{
    QString error;
    const auto d = kelvaro::parties::digito_verificacion(nit, &error);
    if (!d)
        Messages::error(error);
    return d;
}

void Tfdmter::nom_tercero(const QString &nit, QString &nombre)
{
    nombre =
        nombre_tercero(CTercero,
                       QStringLiteral("select terc_nit, terc_nom from terceros where terc_estado = 'S' and "
                                      "terc_nit = :nit"),
                       nit);
}

void Tfdmter::nombre_cliente(const QString &nit, QString &nombre)
{
    nombre = nombre_tercero(CValcliente, kSqlCliente, nit);
}

void Tfdmter::nombre_proveedor(const QString &nit, QString &nombre)
{
    nombre = nombre_tercero(CTerceros, kSqlProveedorActivo, nit);
}

void Tfdmter::nombre_empleado(const QString &nit, QString &nombre)
{
    nombre = nombre_tercero(
        CTercero,
        QStringLiteral("select t.terc_nit, terc_nom from terceros t, empleados e where e.terc_nit = "
                       "t.terc_nit and terc_estado = 'S' and terc_empl = 'S' and t.terc_nit = :nit"),
        nit);
}

void Tfdmter::nombre_conductor(const QString &nit, QString &nombre)
{
    nombre = nombre_tercero(
        CTerceroa,
        QStringLiteral("select t.terc_nit, terc_nom from terceros t where t.terc_nit = :nit and "
                       "t.terc_conductor = 'S'"),
        nit);
}

void Tfdmter::nombre_vendedor(const QString &codigo, QString &nombre)
{
    nombre.clear();
    // Salesperson codes are integers; anything else names no salesperson and never reaches the statement.
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    if (!ok)
        return;
    if (consulte(CNombrevnd, QStringLiteral("select vend_nombre from vendedores where vend_cod = :cod"),
                 {{QStringLiteral("cod"), cod}}))
        nombre = CNombrevnd->value(0, 0).toString();
}

bool Tfdmter::valide_conductor(const QString &nit)
{
    return consulte(CExisteterc,
                    QStringLiteral("select terc_nit, terc_nom, terc_clie, terc_prov from terceros where "
                                   "terc_conductor = 'S' and terc_nit = :nit"),
                    porNit(nit));
}

void Tfdmter::valide_solocliente(const QString &nit, QString &marca)
{
    marca.clear();
    if (existe_nit(nit))
        marca = CExisteterc->text(QStringLiteral("TERC_CLIE"));
}

void Tfdmter::valide_proveedor(const QString &nit, QString &marca)
{
    marca.clear();
    if (consulte(
            CExisteterc,
            QStringLiteral("select t.terc_nit, terc_nom, terc_clie, terc_prov from terceros t, proveedores "
                           "p where t.terc_nit = p.terc_nit and terc_estado = 'S' and t.terc_nit = :nit"),
            porNit(nit)))
        marca = CExisteterc->text(QStringLiteral("TERC_PROV"));
}

bool Tfdmter::valide_tercero(const QString &nit)
{
    if (consulte(CValidtercero, QStringLiteral("select * from existe_tercero(:nit)"), porNit(nit)) &&
        CValidtercero->text(QStringLiteral("OK")) == QLatin1String("S"))
        return true;
    Messages::info(QStringLiteral("Tercero ") + nit + QStringLiteral(" Inactivo o no encontrado."));
    return false;
}

// ---- Customers ------------------------------------------------------------------------------------------

bool Tfdmter::consulte_cliente(const QString &nit)
{
    return consulte(CValcliente, kSqlCliente, porNit(nit));
}

void Tfdmter::valide_cliente_estado(const QString &nit, bool solo_activo, const FieldRef &rtefte,
                                    const FieldRef &rteiva, const FieldRef &rteica, const FieldRef &rtcree,
                                    const FieldRef &vendedor, QString &nombre)
{
    nombre.clear();
    if (!consulte_cliente(nit))
        return;
    const QString estado = CValcliente->text(QStringLiteral("CLIE_ESTADO"));
    if (solo_activo ? estado != QLatin1String("A") : estado == QLatin1String("I")) {
        Messages::info(QStringLiteral("Cliente ") + nit +
                       QStringLiteral(" inactivo o bloqueado. consulte el estado del cliente."));
        nombre = QString::fromLatin1(inactivo);
        return;
    }
    rtefte.set(QVariant::fromValue(CValcliente->money(QStringLiteral("CLIE_RTEFTE"))));
    rteiva.set(QVariant::fromValue(CValcliente->money(QStringLiteral("CLIE_RTEIVA"))));
    rteica.set(QVariant::fromValue(CValcliente->money(QStringLiteral("CLIE_RTEICA"))));
    rtcree.set(QVariant::fromValue(CValcliente->money(QStringLiteral("CLIE_RTCREE"))));
    vendedor.set(CValcliente->integer(QStringLiteral("VEND_COD")));
    nombre = CValcliente->text(QStringLiteral("TERC_NOM"));
}

void Tfdmter::valide_cliente(const QString &nit, const FieldRef &rtefte, const FieldRef &rteiva,
                             const FieldRef &rteica, const FieldRef &rtcree, const FieldRef &vendedor,
                             QString &nombre)
{
    valide_cliente_estado(nit, false, rtefte, rteiva, rteica, rtcree, vendedor, nombre);
}

void Tfdmter::valide_cliente_fac(const QString &nit, const FieldRef &rtefte, const FieldRef &rteiva,
                                 const FieldRef &rteica, const FieldRef &rtcree, const FieldRef &vendedor,
                                 QString &nombre)
{
    valide_cliente_estado(nit, true, rtefte, rteiva, rteica, rtcree, vendedor, nombre);
}

Money Tfdmter::base_rtfte_cli(const QString &nit)
{
    return consulte_cliente(nit) ? CValcliente->money(QStringLiteral("CLIE_RTFTEBASE")) : Money();
}

Money Tfdmter::descuento_max(const QString &nit)
{
    return consulte_cliente(nit) ? CValcliente->money(QStringLiteral("CLIE_DTOMAX")) : Money();
}

Money Tfdmter::cupo_credito(const QString &nit)
{
    return consulte_cliente(nit) ? CValcliente->money(QStringLiteral("CLIE_CUPO")) : Money();
}

Money Tfdmter::cartera_vencida_cliente(const QString &nit, const QDate &fecha)
{
    if (nit.isEmpty())
        return {};
    if (!consulte(CCartera,
                  QStringLiteral("select cast(sum(saldo) as numeric(18,2)) as saldo from "
                                 "vencido_cliente(:nit, :fecha, 0, 'S')"),
                  {{kNit, nit}, {QStringLiteral("fecha"), fecha}}))
        return {};
    return CCartera->money(QStringLiteral("SALDO"));
}

int Tfdmter::cobrador_cliente(const QString &nit)
{
    if (!consulte(
            CCliente,
            QStringLiteral("select t.terc_nit, terc_nom, cobr_cod, clie_rtefte, clie_rteiva, clie_rteica, "
                           "clie_rtftebase, clie_dtomax from terceros t, clientes c where t.terc_nit = "
                           "c.terc_nit and t.terc_nit = :nit and t.terc_clie = 'S'"),
            porNit(nit)))
        return 0;
    return CCliente->integer(QStringLiteral("COBR_COD"));
}

void Tfdmter::copie_cobrador(Dataset *ds, const FieldRef &cobrador)
{
    if (ds->text(QStringLiteral("COBR_ESTADO")) == QLatin1String("S"))
        cobrador.set(ds->text(QStringLiteral("COBR_COD")));
    else
        cobrador.clear();
}

void Tfdmter::valide_clientCartera(const QString &nit, const FieldRef &cobrador, QString &nombre)
{
    nombre.clear();
    if (!consulte(
            CClientes,
            QStringLiteral("select t.terc_nit, terc_nom, c.cobr_cod, cb.cobr_estado from terceros t, "
                           "clientes c left outer join cobradores cb on (cb.cobr_cod = c.cobr_cod) where "
                           "t.terc_nit = c.terc_nit and t.terc_nit = :nit and t.terc_clie = 'S'"),
            porNit(nit)))
        return;
    copie_cobrador(CClientes, cobrador);
    nombre = CClientes->text(QStringLiteral("TERC_NOM"));
}

void Tfdmter::valide_retenCartera(const QString &nit, const FieldRef &rtefte, const FieldRef &rtcree,
                                  const FieldRef &rteiva, const FieldRef &rteica, const FieldRef &cobrador,
                                  QString &nombre)
{
    nombre.clear();
    Dataset *ds = CValideretencart;
    if (!consulte(
            ds,
            QStringLiteral("select terc_nom, clie_rtefte, clie_rtcree, clie_rteiva, clie_rteica, c.cobr_cod, "
                           "cobr_estado from clientes c left outer join cobradores cb on (c.cobr_cod = "
                           "cb.cobr_cod), terceros t where c.terc_nit = t.terc_nit and t.terc_nit = :nit"),
            porNit(nit)))
        return;
    rtefte.set(QVariant::fromValue(ds->money(QStringLiteral("CLIE_RTEFTE"))));
    rtcree.set(QVariant::fromValue(ds->money(QStringLiteral("CLIE_RTCREE"))));
    rteiva.set(QVariant::fromValue(ds->money(QStringLiteral("CLIE_RTEIVA"))));
    rteica.set(QVariant::fromValue(ds->money(QStringLiteral("CLIE_RTEICA"))));
    copie_cobrador(ds, cobrador);
    nombre = ds->text(QStringLiteral("TERC_NOM"));
}

// ---- Suppliers ------------------------------------------------------------------------------------------

void Tfdmter::valide_retenciones(const QString &nit, const FieldRef &retefte, const FieldRef &rtcree,
                                 const FieldRef &rteiva, const FieldRef &rteica, QString &nombre)
{
    nombre.clear();
    Dataset *ds = Cvalideretenciones;
    if (!consulte(
            ds,
            QStringLiteral("select terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rtcree from "
                           "proveedores c, terceros t where c.terc_nit = t.terc_nit and terc_estado = 'S' "
                           "and t.terc_nit = :nit"),
            porNit(nit)))
        return;
    retefte.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RETEFTE"))));
    rtcree.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTCREE"))));
    rteiva.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTEIVA"))));
    rteica.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTEICA"))));
    nombre = ds->text(QStringLiteral("TERC_NOM"));
}

void Tfdmter::valide_proveedor_ret(const QString &nit, const FieldRef &retefte, const FieldRef &rteiva,
                                   const FieldRef &rteica, const FieldRef &rtcree,
                                   const FieldRef &simplificado, QString &nombre)
{
    nombre.clear();
    Dataset *ds = CTerceros;
    if (!consulte(ds, kSqlProveedorActivo, porNit(nit)))
        return;
    retefte.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RETEFTE"))));
    rteiva.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTEIVA"))));
    rteica.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTEICA"))));
    rtcree.set(QVariant::fromValue(ds->money(QStringLiteral("PROV_RTCREE"))));
    const QString regimen = ds->text(QStringLiteral("PROV_SIMPLIFICADO"));
    simplificado.set(regimen);
    if (regimen == QLatin1String("S")) {
        const QString texto =
            fdm->configuracion(QStringLiteral("COMPRAS"), QStringLiteral("FACTURAS"),
                               QStringLiteral("PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO"));
        const auto porcentaje = montoDeTexto(texto);
        if (!porcentaje) {
            kelvaro::data::reportError(kelvaro::data::DbError::fromMessage(
                QStringLiteral("El porcentaje de retención de IVA para régimen simplificado \"%1\" "
                               "no es un número válido.")
                    .arg(texto)));
            return;
        }
        rteiva.set(QVariant::fromValue(*porcentaje));
    }
    nombre = ds->text(QStringLiteral("TERC_NOM"));
}

Money Tfdmter::base_rtfte(const QString &nit)
{
    return consulte(CTerceros, kSqlProveedor, porNit(nit))
               ? CTerceros->money(QStringLiteral("PROV_RTFTEBASE"))
               : Money();
}

Money Tfdmter::base_rtica(const QString &nit)
{
    return consulte(CTerceros, kSqlProveedor, porNit(nit))
               ? CTerceros->money(QStringLiteral("PROV_RTICABASE"))
               : Money();
}

Money Tfdmter::costo(const char *procedimiento, const QString &proveedor, const QString &articulo,
                     const QString &unidad, const QDate &fecha, Money cantidad, int moneda)
{
    if (proveedor.isEmpty() || articulo.isEmpty() || proveedor.size() > anchoNit ||
        articulo.size() > anchoArticulo || unidad.size() > anchoUnidad)
        return {};
    if (!consulte(
            CPrecprov,
            QStringLiteral("select * from %1(:proveedor, :articulo, :cantidad, :unidad, :fecha, :moneda)")
                .arg(QLatin1String(procedimiento)),
            {{QStringLiteral("proveedor"), proveedor},
             {QStringLiteral("articulo"), articulo},
             {QStringLiteral("cantidad"), QVariant::fromValue(cantidad)},
             {QStringLiteral("unidad"), unidad},
             {QStringLiteral("fecha"), fecha},
             {QStringLiteral("moneda"), moneda}}))
        return {};
    return CPrecprov->money(QStringLiteral("COSTO"));
}

Money Tfdmter::precio_proveedor(const QString &proveedor, const QString &articulo, const QString &unidad,
                                const QDate &fecha, Money cantidad, int moneda)
{
    return costo("costo_proveedor", proveedor, articulo, unidad, fecha, cantidad, moneda);
}

Money Tfdmter::precio_proveedor_escala(const QString &proveedor, const QString &articulo,
                                       const QString &unidad, const QDate &fecha, Money cantidad, int moneda)
{
    return costo("costo_proveedor_escala", proveedor, articulo, unidad, fecha, cantidad, moneda);
}
