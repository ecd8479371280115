#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::returns {

// What the print window of a return reads of it before anything else.
struct ReturnState
{
    bool anulada = false;           // DEVT_ANULADO = 'S'
    QString nro_nce;                // DEVT_NRONCE: the credit note's CUDE once sent
    bool remision_ref = false;      // DEVT_REMID is neither empty nor 0
    bool moneda_extranjera = false; // DEVT_TRM differs from 1
};
std::optional<ReturnState> readReturnState(data::Connection &db, qint64 idDevolucion);

// Whether the creation of the print window sends the credit note: not for an annulled return, nor when
// "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR" is not "SI", nor for a note already sent or the
// return of a delivery note (REMISION in its print rows).
bool sendsCreditNote(const ReturnState &state, const QString &envioAutomatico, const QString &remisionFilas);

// The electronic-invoicing data of the authorisation that sends a credit note: the return's own (type 33,
// its number in range) when it has a company token, else that of the invoice it takes back.
struct CreditAuthorisation
{
    bool encontrada = false;
    bool propia = false;      // the return's own authorisation
    QString token_empresa;    // AUTO_TOKENEMP
    QString token_clave;      // AUTO_TOKENPSW
    QString codigo_proveedor; // AUTO_ARCHFE
    QString url_proveedor;    // AUTO_URL
    QString repgrafica;       // AUTO_REPGRA of the return's own authorisation; empty otherwise
    QString prefijo_factura;  // the prefix of the invoice taken back
};
CreditAuthorisation readCreditAuthorisation(data::Connection &db, qint64 idDevolucion, const QString &prefijo,
                                            const QString &numero);

// The provider branch of a credit note. The client library serves any code other than those with a
// client of their own, when both tokens are set; the others are compared exactly.
enum class CreditProvider { None, Hka, Other };
CreditProvider creditProvider(const CreditAuthorisation &a, bool remisionRef);

// The return as the provider knows it: prefix and number without leading zeros.
QString creditDocument(const QString &prefijo, const QString &numero);

// What the HKA send needs of the print window.
struct CreditNoteContext
{
    data::Connection *db = nullptr;
    qint64 id_devolucion = 0;
    QString prefijo, numero; // the return's, NUMERO as the print rows give it
    int vendedor = 0;
    QString correo_fe; // the customer's e-invoicing address
    bool modo_debug = false;
    QString carpeta_aplicacion;
    // Renders the return's graphic representation, with the CUDE just stored, into this PDF file; false
    // when its layout is missing.
    std::function<bool(const QString &pdf, const QString &cude)> renderice;
};

// The credit note through the provider's client library: its document strings (CADENA_FACTELECTRONICA22
// of type 33) sent with Enviar from the salesperson's working folder, the result line read, the CUDE, the
// DIAN's date and state stored, and the graphic representation rendered, stored and uploaded when the
// authorisation asks for it. Messages go through Tfdm::mensaje_FE.
class HkaCreditNote
{
public:
    HkaCreditNote(CreditNoteContext context, const CreditAuthorisation &autorizacion);
    void run();

    QString nro_nce;    // the CUDE stored, after a success
    QString nombre_pdf; // the library's name for the PDF

private:
    void readResult(const QString &file);
    bool accept(const QStringList &raw, const QString &status);
    void representation(const QString &nombre);

    CreditNoteContext m;
    const CreditAuthorisation &a;
    QString m_documento;
    QString m_trabajo;
};

// Stores the credit note as sent: CUDE, the DIAN's date (19 characters) and, for a note the provider knew
// already, DEVT_ESTADO 99, in one statement. False when nothing was stored.
bool guarde_nota_credito(data::Connection &db, qint64 idDevolucion, const QString &cude, const QString &fecha,
                         bool yaConocida);
// Stores the return's graphic representation (DEVT_REPGRA) whole, in one unit.
bool guarde_representacion_devolucion(data::Connection &db, qint64 idDevolucion, const QByteArray &pdf);

} // namespace kelvaro::returns
