#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

#include "einvoice/dispatch.h"
#include "einvoice/providers/provider_exchange.h"
#include "platform/types/money.h"

namespace kelvaro::einvoice {

// What a provider's block needs of its invoice beyond the print rows.
struct ClienteFe
{
    bool encontrado = false;
    QString natur;  // TIPO_ID.TIID_NATUR: 'N' natural person, 'J' legal person
    QString codigo; // TIID_CODIGO, the DIAN's code of the identification type
    QString codigo_shd, nombre_fe, tipo_cod;
    QString nombre, nombre1, nombre2, apellido1, apellido2;
    QString zona_postal, email, matricula, resp_rut, direccion, pais, dv;
    std::optional<QString> email_fe; // nullopt when TERC_EMAILFE is null (not when it is empty)

    QString nombres() const;   // first given name, a blank and the second when there is one
    QString apellidos() const; // the same with the surnames
    QString correo() const;    // TERC_EMAILFE, or TERC_EMAIL when that is null
};

struct CiudadFe
{
    QString ciudad, departamento, codigo, pais_codigo, pais_nombre, codigo_proveedor;
};

// The base and the VAT of the invoice at one rate.
struct TarifaFe
{
    Money base;
    Money iva;
};

// A reason a block stops before it sends anything; what it says is shown to the user.
class BlockStop : public std::runtime_error
{
public:
    explicit BlockStop(const QString &why)
        : std::runtime_error(why.toStdString())
    {}
};

// The frame every web-service provider block shares: the print rows of the invoice, the settings and
// lookups, the request through the provider exchange, the write-back of an accepted invoice and the rule
// of a refused one (its text shown, the point of sale locked when the settings say so). A block that stops
// early (a missing folder, a rate the print rows do not carry) says why and sends nothing; the print
// window's creation goes on.
class ProviderSend
{
public:
    ProviderSend(const DispatchContext &context, const Authorisation &autorizacion, QString proveedor);
    virtual ~ProviderSend() = default;
    ProviderSend(const ProviderSend &) = delete;
    ProviderSend &operator=(const ProviderSend &) = delete;

    void run();

    // The request a block sends: the body and the exchange's headers, without sending it.
    PeticionProveedor peticion(const QString &titulo, const QString &cuerpo,
                               Canal canal = Canal::Principal) const;

protected:
    virtual void send() = 0;

    // Header columns of the print rows (their first row) and of one row.
    QString text(const char *column, int row = 0) const;
    Money amount(const char *column, int row = 0) const;
    int rows() const;

    ClienteFe cliente() const;
    CiudadFe ciudad() const;
    // The base and VAT of the invoice's rates of `porcentaje` (only the first such rate when `primera`).
    TarifaFe tarifa(int porcentaje, bool primera = false) const;
    // A column of the invoice's own row.
    QVariant factura(const QString &column) const;

    RespuestaProveedor request(const QString &titulo, const QString &cuerpo, Canal canal = Canal::Principal);
    // "Enviar FACTURA " and the others: the title and the invoice as stored ("FV00000123").
    QString titulo(const QString &accion) const;
    // The answer as the user is shown it: the provider's text, or why no answer came.
    QString shown(const RespuestaProveedor &r) const;
    // The send failed: the text is shown and the point of sale locked when the settings say so.
    void refused(const QString &texto);
    bool storeKey(const QString &cufe, const std::optional<QString> &uuid = std::nullopt);
    // What the user reads when the provider took the invoice but gave no CUFE.
    QString withoutKey(const RespuestaProveedor &r) const;
    // Sends a JSON document and takes the "cufe" of its acceptance; a refusal, or an acceptance without a
    // CUFE, is refused(). Nullopt then, and when there is no address to send to.
    std::optional<RespuestaProveedor> sendForKey(const QString &cuerpo, QString &cufe);

    const DispatchContext &m;
    const Authorisation &a;
    const QString m_proveedor;
    QString m_prefijo, m_numero;
    ProviderExchange m_exchange;
};

// yyyy/mm/dd as yyyy-mm-dd.
QString isoDate(const QString &text);

} // namespace kelvaro::einvoice
