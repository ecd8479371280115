#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "einvoice/dispatch.h"

namespace kelvaro::einvoice {

// The client library's block of the dispatch: sends the invoice's document strings (the database's
// CADENA_FACTELECTRONICA22) with EnviarCustom from the user's working folder below the program folder,
// reads the result line, stores the CUFE (or locks the point of sale after a refusal, when the settings
// say so), and uploads the documents that go with the invoice: the labels PDF, a fixed PDF, the graphic
// representation the program renders, and a PDF the user picks.
class HkaSend
{
public:
    HkaSend(const DispatchContext &context, const Authorisation &autorizacion, QString prefijo,
            QString numero, int vendedor, QString correoFe, int tipoOperacionFe);

    void run();

    QString nombre_pdf;        // base name of the graphic representation rendered
    bool impresora_fe = false; // the rendering used the electronic invoice's printer set-up

    // The extension block of a health-sector invoice (FACT_TIPOFE 2), or "%%%%%".
    static QString healthBlock(data::Connection &db, qint64 idFactura, int tipoOperacionFe);

private:
    QString attachmentFlag();
    // Reads the invoice's result file; true when the invoice was accepted and its CUFE stored.
    bool readResult(const QString &file, QString &lastLine, QStringList &acceptedRaw);
    bool afterAcceptance(const QStringList &accepted);
    void uploadLabels();
    bool uploadRepresentation(const QStringList &accepted);
    // One EnviarArchivo and its check; the provider's status of the upload ("" when there was no answer).
    QString upload(const QString &last, const QString &name, const QString &kind, const QString &path,
                   const QString &errorText, const QString &missingSuffix);
    void lockPoint();

    const DispatchContext &m;
    const Authorisation &a;
    QString m_prefijo, m_numero, m_documento, m_correo;
    int m_vendedor = 0;
    int m_tipo = 10;
    QString m_trabajo;                // the working folder
    QString m_adjuntos;               // its attachments folder
    QString m_url;                    // the service address (the attachments service once uploads start)
    std::optional<QString> m_elegido; // the PDF the user picked
    QString m_bandera;                // attachment flag "0", "1" or "11"
    bool m_bloqueado = false;
};

} // namespace kelvaro::einvoice
