#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kelvaro::data {
class Connection;
}
namespace kelvaro::printing {
class PrintData;
}

namespace kelvaro::einvoice {

// The electronic-invoicing data of the numbering authorisation of an invoice.
struct Authorisation
{
    bool encontrada = false;
    QString token_empresa;        // AUTO_TOKENEMP
    QString token_clave;          // AUTO_TOKENPSW
    QString codigo_proveedor;     // AUTO_ARCHFE
    QString contingencia;         // AUTO_CONTINGENCIA; 'S' = a contingency numbering
    QString url_proveedor;        // AUTO_URL
    QString repgrafica_propia;    // AUTO_REPGRA; 'S' = the program renders the invoice's PDF itself
    QString plantilla_repgrafica; // AUTO_RGPLAN; "7" when empty
};

// The authorisation of a sales invoice (type 31) whose number range holds the number; empty when none does.
Authorisation readAuthorisation(data::Connection &db, const QString &prefijo, const QString &numero);

// The provider blocks of the dispatch, in the order it tries them.
enum class ProviderBlock {
    None,
    Hka,
    FolderDrop,
    Facturatech,
    Dataico,
    DianKelvaro,
    Plemsi,
    Dispapeles,
    Yabi,
    Factura1
};

// The block that sends an invoice of this authorisation: at most one, since each tests its own provider
// code (compared exactly). Any code other than the named ones, with both tokens set and no contingency
// numbering, is the client library; "SI" is the folder drop while the print rows carry no CUFE; "CARVAJAL"
// has no invoice block. A contingency numbering is not sent by the library, PLEMSI, DISPAPELES or FACTURA1.
ProviderBlock providerBlock(const Authorisation &a, const QString &cufeFilas);

// What the creation of the print window does about the electronic invoice, in this order: an annulled
// invoice is not sent; nor is any when "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR" is not "SI";
// an invoice with a CUFE stored is not sent again (its stored graphic representation is looked after);
// otherwise the authorisation's block sends it.
enum class Step { NoSend, StoredRepresentation, Send };
struct Decision
{
    Step step = Step::NoSend;
    ProviderBlock block = ProviderBlock::None;
};
Decision decideSend(bool anulada, const QString &envioAutomatico, const Authorisation &a,
                    const QString &cufeGuardado, const QString &cufeFilas);

// The state of an invoice the print window reads before anything else.
struct InvoiceState
{
    bool encontrada = false;
    bool anulada = false;           // FACT_ANULADO = 'S'
    bool moneda_extranjera = false; // FACT_TRM differs from 1
    QString cufe;
    QString transmit;           // FACT_TRANSMIT; anything but 'N' is a ticket still closing
    int tipo_operacion_fe = 10; // FACT_TIPOFE; 10 when empty
};
std::optional<InvoiceState> readInvoiceState(data::Connection &db, qint64 idFactura);

// What the dispatch needs of the print window that runs it.
struct DispatchContext
{
    data::Connection *db = nullptr;
    qint64 id_factura = 0;
    const printing::PrintData *filas = nullptr; // the print rows of the creation
    bool modo_debug = false;
    bool moneda_extranjera = false;
    bool formato_por_items = false;
    QString carpeta_aplicacion; // PDFs, the folder-drop file and the library's working folders are there
    // Renders the invoice with the layout of this prefix into a PDF file (through the electronic invoice's
    // printer set-up when `impresoraFe`); false when the layout has no row, and then nothing is written.
    std::function<bool(const QString &formato, const QString &pdf, bool impresoraFe)> renderice;
    // The PDF the user picks to go with the invoice; nullopt when the user cancels.
    std::function<std::optional<QString>()> elija_pdf;
    // Told when the send starts and ends (the window's print key waits meanwhile).
    std::function<void(bool)> enviando;
};

// The electronic-invoice dispatch of one invoice: the send decision, the authorisation, the provider block,
// the write-back of the DIAN's answer and the point-of-sale lock, and the stored graphic representation of
// an invoice already sent. Every message goes through Tfdm::mensaje_FE; settings through Tfdm::configuracion.
class Dispatch
{
public:
    explicit Dispatch(DispatchContext context);

    // Runs the decision and what it calls for. The outcome lives in the database; the window reads back
    // the authorisation and the PDF name.
    Decision run(const InvoiceState &state);

    Authorisation autorizacion;
    QString correo_fe;         // the customer's e-invoicing address
    QString nombre_pdf;        // the graphic representation's base name, when one was made
    bool impresora_fe = false; // the graphic representation was rendered for the electronic invoice

    // The document as the provider knows it: prefix and number without leading zeros.
    static QString document(const QString &prefijo, const QString &numero);

private:
    void sendWith(ProviderBlock block);
    void storedRepresentation();

    DispatchContext m;
    QString m_prefijo, m_numero;
    int m_vendedor = 0;
};

} // namespace kelvaro::einvoice
