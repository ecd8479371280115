#pragma once

// The e-invoicing provider's client library, as the program calls it: C functions over 8-bit (Latin-1)
// zero-terminated texts. Each call speaks to the provider's SOAP integration service over HTTPS and
// answers by writing a one-line result file into the current folder, fields separated by "|":
//
//   0 kind ("01" status, "02" send, "03" upload)   1 the provider's code ("200" accepted, "201" accepted
//   and already known; anything else a refusal)   2 the document (after EstadoDocumento: its state,
//   "0" waiting, "1" approved, "2" rejected, "3" tacitly approved)   3 CUFE   4 DIAN date and time
//   5 the provider's message   6 its result text   7 the DIAN's validation notes   8 answer date
//   9 "1" when the DIAN validated the document   10 base name of the document's PDF
//
// No result file means the call did not get through; UltimoError() then says why: an address that is
// not https, an untrusted peer, an answer too large, or one cut short or malformed (never read as an
// answer). Tokens and passwords never appear in a result file or in the trace, in whatever form the
// provider echoes them. The integer last argument of the document calls turns on the trace
// "hkafact21log.txt" of the exchange in the current folder. Result, trace and PDF files are readable by
// their owner alone; the caller chooses a current folder of its own.

#ifdef __cplusplus
extern "C" {
#endif

// Sends an invoice made of the document strings (records "id|field|field..." joined by "%%") and
// writes the result into `archivoResultado`. Returns 1 when a result file was written, else 0.
int EnviarCustom(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *cliente,
                 const char *encabezado, const char *anticiposDescuentos, const char *condicionesPago,
                 const char *entrega, const char *impuestos, const char *pagosOrden, const char *tasaCambio,
                 const char *extras, const char *detalle, const char *adjuntos, const char *sectorSalud,
                 const char *archivoResultado, int traza);
// The same, with the result in "hkafact21fresult.txt".
int Enviar(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *cliente,
           const char *encabezado, const char *anticiposDescuentos, const char *condicionesPago,
           const char *entrega, const char *impuestos, const char *pagosOrden, const char *tasaCambio,
           const char *extras, const char *detalle, const char *adjuntos, const char *sectorSalud, int traza);
// Uploads one file of a sent document to the attachments service; `ultimo` "1" closes the document's
// attachments (the provider then mails them), `clase` "1" graphic representation or "2" attachment.
// Result in "hkafact21fresult.txt"; returns 1 when the provider accepted the file.
int EnviarArchivo(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *documento,
                  const char *ultimo, const char *tipo, const char *nombre, const char *clase,
                  const char *correo, const char *ruta, unsigned char prueba);
// Writes the document's PDF as documento + ".pdf" into the current folder; returns 1 when it did.
int DescargarPDF(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *documento,
                 int traza);
// The document's state at the provider; result in "hkafact21fresult.txt". Returns 1 when answered.
int EstadoDocumento(const char *url, const char *tokenEmpresa, const char *tokenPassword,
                    const char *documento, const char *reservado, int traza);
// Asks the provider to mail the document to `correo`, with its attachments ("1") or without ("0").
// Returns 1 when the provider accepted.
int EnvioCorreoAdjuntos(const char *url, const char *tokenEmpresa, const char *tokenPassword,
                        const char *documento, const char *correo, const char *adjuntos, int traza);

// Why the last call of this thread did not get through (Latin-1); empty when it did.
const char *UltimoError(void);

#ifdef __cplusplus
}
#endif
