/*
 * Builds the sales invoice's print context from the logged-in session, and the vocabulary that
 * prints with it. fromSession fills the company block, then reads the invoice settings from the
 * data module. The InvoiceCodes constructor registers every code once, with providers that read
 * the context stored in the object.
 */
#include "printing/invoice_codes.h"

#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/settings/appsettings.h"

namespace kelvaro::printing {

InvoicePrintContext InvoicePrintContext::fromSession()
{
    InvoicePrintContext c;
    // Copies the company and user part from the shared block, branch included.
    static_cast<CompanyBlock &>(c) = CompanyBlock::fromSession();
    // This is set before the session check, so the voided stamp's file is known even without a
    // data module.
    c.archivo_anulado = settings::applicationFile(QStringLiteral("anulado.bmp"));
    if (!fdm)
        return c;
    // Text settings are kept as read and compared when printing. The yes-no settings below become
    // booleans here, true only for exactly "SI".
    c.observaciones_memo = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                              QStringLiteral("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"));
    c.descripcion_adicional =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("IMPRIMIR DESCRIPCION ADICIONAL DE ARTICULO COMO MEMO O TEXTO"));
    c.imprimir_ceros = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                          QStringLiteral("IMPRIMIR CANTIDADES Y PRECIOS EN CERO"));
    c.orden_items = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                       QStringLiteral("ORDENAR ITEMS POR CODIGO DE ARTICULO"));
    c.descuentos_adicionales =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("COLUMNAS DE DESCUENTO POR ITEM ADICIONALES")) ==
        QLatin1String("SI");
    c.vigencia_autorizacion =
        fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO AUTORIZACION")) ==
        QLatin1String("SI");
    c.cuotas_credito =
        fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA")) ==
        QLatin1String("SI");
    c.mensaje_segunda_impresora =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("MENSAJE PARA FACTURAS IMPRESAS EN LA SEGUNDA IMPRESORA"));
    c.proveedor_tecnologico =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("NOMBRE Y NIT PROVEEDOR TECNOLOGICO FACTURAS"));
    // fdm is checked on each call, not here.
    c.numero_a_letras = [](Money m) { return fdm ? fdm->numero_a_letras(m) : QString(); };
    return c;
}

InvoiceCodes::InvoiceCodes(InvoicePrintContext context)
    : m_context(std::move(context))
{
    // m_context must already hold the moved context, because the header providers keep a pointer
    // to it. Copying is deleted because a copy's codes would still read this object's context.
    addHeaderCodes();
    addItemCodes();
}

} // namespace kelvaro::printing
