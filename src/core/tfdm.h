#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"
#include "platform/types/money.h"

class QDateEdit;
class QLineEdit;
class StatusLine;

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
    // Prefix and number of a document by its id (num_documento, numero_documento).
    kelvaro::data::Dataset *QNumerodoc;

    // Public fields.
    std::array<QString, 15> meses; // 1..14 used
    QString usuario;
    QString nombre_usuario;
    int duracion_busqueda = 0;
    int sucursal = 0;
    QString modulo;
    // The article picked in the last article search; a code that matches nothing clears it.
    QString articulo_sel;
    // Hand-over to the article windows a document opens: the article search is opened from a document
    // (it then searches sale articles), the article of the stock window and its cut-off date, the article
    // of the additional-data window, and the type of the document whose items a picker lists ("31", "32").
    bool desde_documento = false;
    QString articulo_existencias;
    QDate fecha_existencias;
    QString articulo_param;
    QString tipodoc_ref;
    // A date (yyyy/mm/dd) the caller hands to the next window: the working date for the close reports.
    QString fecha_documento;
    // One-shot flags a caller sets right before it creates a list: the list opens to choose (a picker),
    // or only to browse. The list copies and clears them.
    bool modo_seleccion = false;
    bool solo_consulta = false;
    QString color_ventana;
    int registros_paquete = 0;
    bool error_ocurrido = false;
    bool sin_mensaje_espera = false;
    // Posting: whether the last posting asked for a review (written by every posting method), and the
    // document type and id the caller hands to the posting review window.
    bool revisar_contabilizacion = false;
    int tipo_contabilizacion = 0;
    qint64 id_contabilizacion = 0;
    // A register (CAJA_ID) handed to the next cash window; empty or "0" for none. The cash windows read it
    // and leave it as it is.
    QString id_caja;

    void DataModuleCreate();
    void ConGeneralAfterConnect();
    // Records in the general database that the connection's user connected today; false (the failure
    // reported) when it could not.
    static bool marque_conexion(kelvaro::data::Connection &general);
    void ConGeneralBeforeDisconnect() {}

    // Settings (CONFIGURACION), read from the in-memory copy loaded after the login.
    void cargue_configuracion();
    void configuracion(const QString &modulo, const QString &categoria, const QString &propiedad,
                       QString &valor);
    QString configuracion(const QString &modulo, const QString &categoria, const QString &propiedad);
    // While one lives, a missing setting is told when the last one ends, once per setting, instead of at
    // the lookup: a unit of work must not hold its rows while the user reads a box, and a unit that runs
    // again must not tell it twice.
    class AvisosDiferidos
    {
    public:
        AvisosDiferidos();
        ~AvisosDiferidos();
        AvisosDiferidos(const AvisosDiferidos &) = delete;
        AvisosDiferidos &operator=(const AvisosDiferidos &) = delete;
    };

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

    // ---- Failures, status line, document numbers, rights and dates ------------------------------------

    // Where every failure ends. The data layer's reports arrive at ManejarErrorDatos, which sends the
    // failed apply of a dataset to ManejarError or ManejarClientError and anything else to ENoManejada.
    enum class OrigenError { Proveedor, Cliente, SinManejar };
    void ConfigurarProviders(QObject *component);
    void ManejarErrorDatos(const kelvaro::data::DbError &e);
    void ManejarError(const kelvaro::data::DbError &e, OrigenError origen = OrigenError::Proveedor);
    void ManejarClientError(const kelvaro::data::DbError &e);
    void ENoManejada(const QString &message);
    void ENoManejada(const kelvaro::data::DbError &e);
    // The text the user reads for a failure (what the error dialog shows).
    QString texto_error(const kelvaro::data::DbError &e, OrigenError origen);
    void nombre_campo(const QString &nombre, QString &descripcion);

    // The main window's status line; null until the main window exists.
    QPointer<StatusLine> linea_estado;
    void mostrar_advertencia(const QString &mensaje);
    void mostrar_alerta(const QString &mensaje);
    void mostrar_mensaje();
    void quitar_mensaje();
    void mensaje_error(const QString &mensaje);
    void mensaje_FE(const QString &mensaje);

    // Document numbers.
    static int ancho_numero(int tido); // 8 for sales and pro-forma invoices, else 6
    bool existe_numero(int tido, const QString &prefijo, const QString &numero);
    bool valide_numero(int tido, const QString &prefijo, QLineEdit *campo, const QString &sugerido);
    void num_documento(int tido, qint64 id, QString &texto);
    void numero_documento(int tido, qint64 id, QLineEdit *campo_prefijo, QLineEdit *campo_numero);
    void nombre_tipo(int tido, QString &nombre);
    void registre_prefijo(int tido);
    // The number a new document stores, taken under the prefix's lock inside the unit of work that stores
    // the document (padded to the type's width, typed numbers too, as existe_numero checks them); empty
    // when the database refused, the failure recorded in tx. Another till storing a document of the same
    // prefix at the same time makes the unit conflict, and runUnit stores it again with the next number.
    static QString tome_numero(kelvaro::data::Transaction &tx, int tido, const QString &prefijo,
                               const QString &propuesto);
    // The statements the numbering services compose for a type: the taken-number check (empty for types
    // it does not know) and the prefix and number by id (empty likewise). tipos_numerados() lists the types.
    static QString sentencia_existe(int tido);
    static QString sentencia_documento(int tido);
    static QList<int> tipos_numerados();

    // Rights, dates and void reasons.
    bool valide_acceso(const QString &modulo, int opcion);
    // The same, telling the user when the right is refused.
    bool valide_acceso_avise(const QString &modulo, int opcion);
    bool acceso_editacomproba(const QString &usuario, const QString &modulo, int opcion);
    // Checks a document's date against the locks and the future limit; corrects it in place (an invalid
    // date counts as empty and is left alone). Returns false when it had to correct it.
    bool valide_fecha(QDate &fecha);
    void valide_fecha(QDateEdit *campo);
    void razon_anulacion(int tido, qint64 id, QString &texto);
    void valide_usuario(const QString &codigo, QString &nombre);

    // ---- Login and main window ------------------------------------------------------------------
    // The points of sale (PUNTO_VENTA); the login sets its statement to the points it offers.
    kelvaro::data::Dataset *TPtosventa;
    // Set by the main window: the list of third parties runs inside the point of sale.
    bool modo_pos = false;
    bool terceros_solo_lectura = false;

private:
    void registre_error(const QString &mensaje);
    bool m_validando_fecha = false;
    // Row of each setting in the copy, so that a lookup costs no scan of its ~1,500 rows.
    QHash<QString, int> m_indiceConfiguracion;
    int m_diferir_avisos = 0;
    QStringList m_avisos_diferidos;
};

extern Tfdm *fdm;

// A dataset of a data module on the company connection, named so that the windows that hang on it find it.
kelvaro::data::Dataset *crear_dataset(QObject *dueno, const char *nombre, const QString &sql = QString());
