#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

#include "core/subsystem_modules.h"
#include "platform/data/dataset.h"
#include "platform/data/field_ref.h"
#include "platform/types/money.h"

namespace kelvaro::parties {

// The DIAN check digit of a NIT: its digits from the right weighted 3, 7, 13, ... 71, the sum taken
// modulo 11, and r kept when it is 0 or 1, else 11 - r. An empty NIT gives 0. A NIT with anything but
// digits, or longer than the fifteen weights, has no check digit: nullopt, with the reason in *error.
std::optional<int> digito_verificacion(const QString &nit, QString *error = nullptr);

} // namespace kelvaro::parties

// Data module of third parties: lookups and checks on third parties, customers, suppliers, employees,
// drivers and salespeople; the hand-over fields through which windows pass a NIT or a code to each
// other; and the datasets on which the windows of many areas hang their own statements.
//
// Every lookup binds its values as parameters: a quote in a NIT or name finds nothing and breaks
// nothing. A missing row is an answer (empty text, 0, false, target fields untouched), never an error;
// a database failure goes to the error handler and the service answers as if nothing was found.
class Tfdmter : public QObject, public kelvaro::core::PartiesModule
{
    Q_OBJECT
public:
    using Dataset = kelvaro::data::Dataset;
    using FieldRef = kelvaro::data::FieldRef;
    using Money = kelvaro::Money;

    explicit Tfdmter(QObject *parent = nullptr);
    ~Tfdmter() override;

    Dataset *salespeople() override { return TVendedor; }
    QString customerName(const QString &nit) override { return nombre_cliente(nit); }
    void setFromPointOfSale(bool desde) override { desde_pos = desde; }

    void DataModuleCreate();

    // ---- Hand-over fields ---------------------------------------------------------------------------
    // A caller writes one right before it opens the window that reads it; the reader takes it with
    // tomar(), which also clears it, so a window opened later without its caller never sees a stale one.
    QString nit_seleccionado;        // NIT chosen in a search, back to the caller
    QString texto_busqueda;          // initial text of a search box; the chosen name back from the search
    QString nit_consulta;            // NIT of the third party a window is opened for
    QString vendedor_sel;            // salesperson code to a sub-window; collector code back from the list
    QString cobrador_sel;            // collector code to its commissions and to customer advances
    QString ciudad_sel;              // city chosen in the cities list
    QString zona_sel;                // zone chosen in the zones list
    QString sucursal_sel;            // customer branch handed with a NIT to the document pickers
    QString sucursal_cartera;        // customer branch passed between the receivables windows
    QString nota_sel;                // id of the customer note to edit
    bool nota_desde_cartera = false; // the notes are opened from a receivables document
    QString redencion_sel;           // id of a points redemption to print or consult
    QString vehiculo_sel;            // vehicle code chosen in, or handed to, the vehicle list
    bool desde_pos = false;          // the customer search is opened from the point of sale
    bool busca_mandante = false;     // the accounting windows pick the principal of a voucher

    // The windows of third parties as other subsystems open them; set by the windows of third parties
    // when they are built, nothing opens while unset. elegir_tercero shows the search of third parties
    // as a modal picker: true when a NIT was chosen (left in nit_seleccionado). abrir_nuevo_tercero opens
    // the new third party for the NIT in nit_seleccionado, without waiting.
    std::function<bool()> elegir_tercero;
    std::function<void()> abrir_nuevo_tercero;

    static QString tomar(QString &campo) { return std::exchange(campo, QString()); }
    static bool tomar(bool &campo) { return std::exchange(campo, false); }

    // ---- Services -----------------------------------------------------------------------------------
    // What valide_cliente and valide_cliente_fac answer for a customer that may not be sold to.
    static constexpr const char *inactivo = "**__INACTIVO__**";

    // A third party with that NIT exists, in any state and role.
    bool existe_nit(const QString &nit);
    // The check digit (see kelvaro::parties::digito_verificacion); a NIT that has none is refused with a
    // message box and nullopt.
    std::optional<int> dv(const QString &nit);

    // Names; empty when there is no such row.
    void nom_tercero(const QString &nit, QString &nombre);      // an active third party
    void nombre_cliente(const QString &nit, QString &nombre);   // a customer, in any state
    void nombre_proveedor(const QString &nit, QString &nombre); // an active supplier
    void nombre_empleado(const QString &nit, QString &nombre);  // an active employee
    void nombre_conductor(const QString &nit, QString &nombre); // a driver
    void nombre_vendedor(const QString &codigo, QString &nombre);
    QString nom_tercero(const QString &nit) { return nombre_de(&Tfdmter::nom_tercero, nit); }
    QString nombre_cliente(const QString &nit) { return nombre_de(&Tfdmter::nombre_cliente, nit); }
    QString nombre_proveedor(const QString &nit) { return nombre_de(&Tfdmter::nombre_proveedor, nit); }
    QString nombre_empleado(const QString &nit) { return nombre_de(&Tfdmter::nombre_empleado, nit); }
    QString nombre_conductor(const QString &nit) { return nombre_de(&Tfdmter::nombre_conductor, nit); }
    QString nombre_vendedor(const QString &codigo) { return nombre_de(&Tfdmter::nombre_vendedor, codigo); }

    // Checks.
    bool valide_conductor(const QString &nit);
    // TERC_CLIE ("S"/"N") of the third party in any state; empty when the NIT does not exist.
    void valide_solocliente(const QString &nit, QString &marca);
    // TERC_PROV of an active third party with a supplier row; empty otherwise.
    void valide_proveedor(const QString &nit, QString &marca);
    // An active, existing third party; otherwise tells the user and answers false.
    bool valide_tercero(const QString &nit);
    // The customer's name, with its withholding percentages and salesperson copied into the targets.
    // A customer in state "I" is told to the user and answers inactivo with the targets untouched;
    // a NIT that is no customer answers ''.
    void valide_cliente(const QString &nit, const FieldRef &rtefte, const FieldRef &rteiva,
                        const FieldRef &rteica, const FieldRef &rtcree, const FieldRef &vendedor,
                        QString &nombre);
    // The same for invoicing: every state but "A" is inactive.
    void valide_cliente_fac(const QString &nit, const FieldRef &rtefte, const FieldRef &rteiva,
                            const FieldRef &rteica, const FieldRef &rtcree, const FieldRef &vendedor,
                            QString &nombre);

    // Amounts of a customer, in any state; 0 when not a customer or not set.
    Money base_rtfte_cli(const QString &nit); // minimum base of the withholding at source
    Money descuento_max(const QString &nit);  // largest discount allowed
    Money cupo_credito(const QString &nit);   // credit limit
    // Sum of the customer's overdue balances at the date; 0 for an empty NIT (no query) or none due.
    Money cartera_vencida_cliente(const QString &nit, const QDate &fecha);
    // The customer's collector; 0 when none.
    int cobrador_cliente(const QString &nit);
    // The customer's name; the target gets the collector's code as text when that collector is active,
    // else it is cleared.
    void valide_clientCartera(const QString &nit, const FieldRef &cobrador, QString &nombre);
    // The customer's name with its four withholding percentages and collector (as above) copied.
    void valide_retenCartera(const QString &nit, const FieldRef &rtefte, const FieldRef &rtcree,
                             const FieldRef &rteiva, const FieldRef &rteica, const FieldRef &cobrador,
                             QString &nombre);

    // Suppliers.
    // The active supplier's name with its four withholding percentages copied.
    void valide_retenciones(const QString &nit, const FieldRef &retefte, const FieldRef &rtcree,
                            const FieldRef &rteiva, const FieldRef &rteica, QString &nombre);
    // The same plus the simplified-regime flag; for a supplier in that regime the VAT withholding is the
    // purchases setting instead. A setting that is not a number is reported and the name comes back ''.
    void valide_proveedor_ret(const QString &nit, const FieldRef &retefte, const FieldRef &rteiva,
                              const FieldRef &rteica, const FieldRef &rtcree, const FieldRef &simplificado,
                              QString &nombre);
    Money base_rtfte(const QString &nit); // minimum base of the withholding at source, any state
    Money base_rtica(const QString &nit); // minimum base of the ICA withholding, any state
    // Unit cost of an article from a supplier: the agreed cost, or the quantity scale's. 0 without
    // supplier or article (no query) or when none applies.
    Money precio_proveedor(const QString &proveedor, const QString &articulo, const QString &unidad,
                           const QDate &fecha, Money cantidad, int moneda);
    Money precio_proveedor_escala(const QString &proveedor, const QString &articulo, const QString &unidad,
                                  const QDate &fecha, Money cantidad, int moneda);

    // ---- Service datasets ---------------------------------------------------------------------------
    Dataset *CExisteterc;        // existence and role flags
    Dataset *CTerceros;          // supplier withholding data
    Dataset *CNombrevnd;         // salesperson name
    Dataset *CValcliente;        // customer data
    Dataset *CTercero;           // name lookups
    Dataset *CTerceroa;          // driver name
    Dataset *CCartera;           // overdue receivables
    Dataset *CPrecprov;          // supplier cost
    Dataset *CValidtercero;      // check of a third party
    Dataset *Cvalideretenciones; // supplier withholdings
    Dataset *CCliente;           // customer collector
    Dataset *CClientes;          // customer and collector state
    Dataset *CValideretencart;   // customer withholdings and collector

    // ---- Shared datasets ----------------------------------------------------------------------------
    // The third party (:NIT) and its role and detail rows (:TERC_NIT); abrir_tercero opens them together.
    Dataset *TTercero;
    Dataset *TClientes;
    Dataset *TProveedores;
    Dataset *TSucursal;
    Dataset *TContactos;
    Dataset *Templeados;
    Dataset *Tadministrdoras;
    Dataset *Ttransport;
    Dataset *Tdepositos;
    Dataset *TComiclie;
    QList<Dataset *> detalles_tercero() const;
    bool abrir_tercero(const QString &nit);

    // Code tables and catalogues.
    Dataset *TCiudades;
    Dataset *TPaises;
    Dataset *Ttipoid;
    Dataset *TZona;
    Dataset *TSubzona; // :ZONA_COD
    Dataset *TSector;  // :ZONA_COD, :SUBZ_COD
    Dataset *TCobrador;
    Dataset *TVendedor; // the login sets its statement to the salespeople it offers
    Dataset *TComiventa;
    Dataset *TComicobro;
    Dataset *TGruposprv;
    Dataset *TListavend;
    Dataset *TConvenio;
    Dataset *TTiponota;
    Dataset *TNotacliente; // :ID
    Dataset *TPremios;
    Dataset *TDiaspuntos;
    Dataset *TArtipuntos;
    Dataset *TComipuntos;
    Dataset *TRedeptos;    // :ID
    Dataset *TPuntoscli;   // :ID
    Dataset *TPuntosvend;  // :ID
    Dataset *TRedeptosv;   // :ID
    Dataset *SIdpuntos;    // next id of a customer points redemption (column ID)
    Dataset *SId_redptosv; // next id of a salesperson points redemption (column ID)
    Dataset *TMetaventas;  // :VEND
    Dataset *TDocsterc;    // :NIT
    Dataset *TDocsvend;    // :VEND
    Dataset *TCajeros;
    Dataset *TCocineros;
    Dataset *TCociFunc;
    Dataset *QCocineros;
    Dataset *TTermentrega;
    Dataset *TVehiculo; // :ID
    Dataset *TVehimarca;
    Dataset *TVehilinea;
    Dataset *TVehicarroc;
    Dataset *TTipovehi;
    Dataset *TAseguradora;
    Dataset *TSemiremolque;
    Dataset *QConductor;
    Dataset *tmpagos; // :ID
    Dataset *tdpagos; // :PACL_ID
    Dataset *TEstadoc;
    Dataset *Tformatos;
    Dataset *Tformadatos;  // :TIDO_COD, :PREF_PRE of the layout
    Dataset *Tformalineas; // :TIDO_COD, :PREF_PRE of the layout
    Dataset *QTercero;

    // Datasets whose statement each user sets.
    Dataset *QTerceros;
    Dataset *QProveedores;
    Dataset *QSucursal;
    Dataset *Qsucursales;
    Dataset *QSaldos;
    Dataset *QMovcliente;
    Dataset *QConscartera;
    Dataset *QConscxp;
    Dataset *QAbonos;
    Dataset *QNotas;
    Dataset *QNomterc;
    Dataset *QVendedores;
    Dataset *QFactmes;
    Dataset *QPuntoscli;
    Dataset *QPuntosvend;
    Dataset *QBuscreden;
    Dataset *QImpredencion;
    Dataset *QVehiculos;
    Dataset *Qdocsterc;
    Dataset *QDocsvend;

private:
    Dataset *crear(const char *nombre, const QString &sql = QString());
    // Runs a lookup on one of the service datasets; true when it found a row.
    bool consulte(Dataset *ds, const QString &sql, const QVariantMap &params);
    // TERC_NOM of the lookup's row; empty when none.
    QString nombre_tercero(Dataset *ds, const QString &sql, const QString &nit);
    bool consulte_cliente(const QString &nit);
    void valide_cliente_estado(const QString &nit, bool solo_activo, const FieldRef &rtefte,
                               const FieldRef &rteiva, const FieldRef &rteica, const FieldRef &rtcree,
                               const FieldRef &vendedor, QString &nombre);
    void copie_cobrador(Dataset *ds, const FieldRef &cobrador);
    Money costo(const char *procedimiento, const QString &proveedor, const QString &articulo,
                const QString &unidad, const QDate &fecha, Money cantidad, int moneda);
    QString nombre_de(void (Tfdmter::*servicio)(const QString &, QString &), const QString &clave)
    {
        QString n;
        (this->*servicio)(clave, n);
        return n;
    }
};

extern Tfdmter *fdmter;
