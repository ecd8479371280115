#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/types/money.h"

// The main data module: the three connections, the configuration copy, the identity of the logged-in
// user, the shared datasets and the text and number services every window uses.
class Tfdm : public QObject
{
    Q_OBJECT
public:
    explicit Tfdm(QObject *parent = nullptr);
    ~Tfdm() override;

    // Connections. Closed until the login opens them.
    kelvaro::data::Connection *Kelvaro;
    kelvaro::data::Connection *ConGeneral;
    kelvaro::data::Connection *ConReplica;

    // Scratch datasets that run any statement, on the company, general and sibling connections.
    kelvaro::data::Dataset *CBorrar;
    kelvaro::data::Dataset *CBorrarGen;
    kelvaro::data::Dataset *CBorrarep;
    // The configuration copy ("SELECT * FROM CONFIGURACION") and the field descriptions.
    kelvaro::data::Dataset *CConfiguracion;
    kelvaro::data::Dataset *CNomcampos;
    // The COMPANIA rows of the general database.
    kelvaro::data::Dataset *CCompania;

    // Public fields.
    std::array<QString, 15> meses; // 1..14 used
    QString usuario;
    QString nombre_usuario;
    int duracion_busqueda = 0;
    int sucursal = 0;
    QString modulo;
    QString color_ventana;
    int registros_paquete = 0;
    bool error_ocurrido = false;
    bool sin_mensaje_espera = false;

    void DataModuleCreate();
    void ConGeneralAfterConnect();
    void ConGeneralBeforeDisconnect() {}

    // Settings (CONFIGURACION), read from the in-memory copy loaded after the login.
    void cargue_configuracion();
    void configuracion(const QString &modulo, const QString &categoria, const QString &propiedad, QString &valor);
    QString configuracion(const QString &modulo, const QString &categoria, const QString &propiedad);

    // Where every failure ends.
    void ManejarError(const kelvaro::data::DbError &e);
    void ENoManejada(const QString &message);

    // Text and number services.
    void numero_a_letras(kelvaro::Money valor, QString &texto);
    QString numero_a_letras(kelvaro::Money valor);
    void nombre_impresora(const QString &clave, QString &nombre);
    static double Redondear(double valor, int digito);
    static void Htmlencode(const QString &texto, QString &resultado);
    static void Htmldecode(const QString &texto, QString &resultado);
    static QString Htmlencode(const QString &texto);
    static QString Htmldecode(const QString &texto);
    static void complete_numero(const QString &numero, QString &resultado);
    static void complete_numero_n(const QString &numero, int n, QString &resultado);
    static void complete_cadena(const QString &s, int n, QString &resultado);
    static void complete_cadena_r(const QString &s, int n, QString &resultado);

    // The application folder (where ERRORES.TXT, impresoras.cfg and the logs live).
    QString carpeta_aplicacion() const;

    // ---- Login and main window ------------------------------------------------------------------
    // The points of sale (PUNTO_VENTA); the login sets its statement to the points it offers.
    kelvaro::data::Dataset *TPtosventa;
    // Set by the main window: the list of third parties runs inside the point of sale.
    bool modo_pos = false;
    bool terceros_solo_lectura = false;
};

extern Tfdm *fdm;
