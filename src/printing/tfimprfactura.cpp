/*
 * Dialog that prints a sale invoice from its print rows (m_filas). While it is being built it
 * reads its settings and the invoice's electronic state, and for a closed invoice it runs the
 * electronic dispatch, whose callbacks may render the graphic representation to a PDF through
 * imprima. Printing (button, F2, Enter, or F10 to force the layout choice) reloads the rows,
 * checks that the invoice may be printed, picks a layout, and prints the first copy. It then
 * prints a second-printer copy, the remaining copies and an optional PDF copy. imprima is the
 * common step: it loads a layout, sets a LayoutPrinter over m_filas and runs it through a report
 * system. Member flags (impresora_fe, generando_repgrafica, segunda_impresora) steer its printer
 * and item order.
 */
#include "printing/tfimprfactura.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "accounting/tfdmfact.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "einvoice/dispatch.h"
#include "einvoice/hka/hkafact21.h"
#include "einvoice/invoice_writes.h"
#include "platform/data/dataset.h"
#include "platform/net/http_client.h"
#include "platform/print/pdf_print.h"
#include "platform/print/report_system.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "printing/invoice_codes.h"
#include "printing/invoice_layout_choice.h"
#include "printing/invoice_print_data.h"
#include "printing/invoice_print_writes.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/layout_report.h"

using namespace kelvaro;

namespace {

// Sets the object name and returns the same widget, so it can be used inside the member
// initializer list.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Drops leading zeros by converting to a number: "000123" becomes "123". Text that is not a number
// becomes "0".
QString sinCeros(const QString &numero)
{
    return QString::number(numero.toLongLong());
}

} // namespace

Tfimprfactura::Tfimprfactura(QWidget *parent)
    : QDialog(parent)
    , SpeedButton1(named(new QPushButton(QStringLiteral("F2: Imprimir"), this), "SpeedButton1"))
    , SBSalir(named(new QPushButton(QStringLiteral("Esc:Salir"), this), "SBSalir"))
    , Copias(named(new QSpinBox(this), "Copias"))
    , ckmoneda(
          named(new QCheckBox(QStringLiteral("Imprimir factura en moneda extranjera"), this), "ckmoneda"))
    , Label1(
          named(new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar la factura"),
                           this),
                "Label1"))
{
    setObjectName(QStringLiteral("fimprfactura"));
    // The dialog is deleted when closed, so a close() at the end of a print also ends the window.
    setAttribute(Qt::WA_DeleteOnClose);
    Label1->setWordWrap(true);
    Copias->setRange(1, 99);
    auto *copiasLabel = new QLabel(QStringLiteral("Número de copias a imprimir:"), this);
    copiasLabel->setBuddy(Copias);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *copias = new QHBoxLayout;
    copias->addWidget(copiasLabel);
    copias->addWidget(Copias);
    copias->addStretch();
    layout->addLayout(copias);
    layout->addWidget(ckmoneda);
    layout->addStretch();
    auto *botones = new QHBoxLayout;
    botones->addWidget(SpeedButton1);
    botones->addStretch();
    botones->addWidget(SBSalir);
    layout->addLayout(botones);
    // Without autodefault or focus, neither button takes Enter or focus, and those keys reach
    // keyPressEvent.
    for (QPushButton *b : {SpeedButton1, SBSalir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }

    connect(SpeedButton1, &QPushButton::clicked, this, &Tfimprfactura::SpeedButton1Click);
    connect(SBSalir, &QPushButton::clicked, this, &Tfimprfactura::SBSalirClick);
    connect(ckmoneda, &QCheckBox::clicked, this, &Tfimprfactura::ckmonedaClick);
    // FormCreate runs inside the constructor after the signals are connected, so the electronic
    // dispatch can run before the window is shown.
    FormCreate();
}

Tfimprfactura::~Tfimprfactura() = default;

// Replaces m_filas on every call, using the current state of the currency box. paraEnvio skips
// blank articles and bodegaGrupo orders by warehouse group. Returns false when the load failed and
// left m_filas empty.
bool Tfimprfactura::cargue_filas(bool paraEnvio, bool bodegaGrupo)
{
    printing::InvoiceRowsQuery q;
    q.skipBlankArticles = paraEnvio;
    q.bodegaGrupoOrder = bodegaGrupo;
    m_filas = printing::loadInvoicePrintData(*fdm->Kelvaro, id_factura.toLongLong(), ckmoneda->isChecked(),
                                             m_orden, descuentos_adicionales, q);
    return m_filas.has_value();
}

void Tfimprfactura::FormCreate()
{
    fdm->ConfigurarProviders(this);
    setWindowTitle(QStringLiteral(" Impresión de facturas"));
    resize(365, 225);
    // Places the window near the centre of the main window's MDI area, rounding half pixels up.
    if (fprincipal && fprincipal->mdiArea()) {
        const QSize area = fprincipal->mdiArea()->size();
        move(int(std::ceil((area.width() - 125 - width()) / 2.0)),
             int(std::ceil((area.height() - 140 - height()) / 2.0)));
    }
    forzar_formato = false;
    generando_repgrafica = false;
    impresora_fe = false;
    segunda_impresora = false;
    nombre_pdf.clear();
    imagen_qr = QImage();
    // The invoice id is handed over through fdmfact and cleared at the end of FormCreate, so the
    // next window does not reuse it.
    id_factura = fdmfact ? fdmfact->id_impr_factura : QString();

    modo_debug = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                    QStringLiteral("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA")) ==
                 QLatin1String("SI");
    previsualizar = fdm->configuracion(fdm->modulo, QStringLiteral("GENERAL"),
                                       QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
    imprimir_ceros = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                        QStringLiteral("IMPRIMIR CANTIDADES Y PRECIOS EN CERO"));
    observaciones_memo = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                            QStringLiteral("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"));
    descuentos_adicionales =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("COLUMNAS DE DESCUENTO POR ITEM ADICIONALES")) ==
        QLatin1String("SI");
    formato_por_items =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("SELECCIONAR FORMATO DE IMPRESION SEGUN NUMERO DE ITEMS")) ==
        QLatin1String("SI");
    // Only an automatic print on save reads the copy-count setting; a manual print starts at one
    // copy.
    int copias = 1;
    if (fdmfact && fdmfact->imprimir_al_grabar) {
        // A setting that is no whole number prints one copy.
        bool ok = false;
        const int n =
            fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                               QStringLiteral("NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE"))
                .trimmed()
                .toInt(&ok);
        // "3" gives 3; "0", "-2" or "x" give 1.
        copias = ok && n >= 1 ? n : 1;
    }
    Copias->setValue(copias);
    // Without access right 23 the user cannot change the number of copies.
    Copias->setReadOnly(!fdm->valide_acceso(QStringLiteral("FACTURACION"), 23));
    m_orden = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                 QStringLiteral("ORDENAR ITEMS POR CODIGO DE ARTICULO"));

    const std::optional<einvoice::InvoiceState> estado =
        einvoice::readInvoiceState(*fdm->Kelvaro, id_factura.toLongLong());
    if (estado) {
        anulada = estado->anulada;
        ckmoneda->setVisible(estado->moneda_extranjera);
        // The box starts checked only for a foreign-currency invoice when the setting says SI;
        // otherwise it stays hidden or unchecked.
        ckmoneda->setChecked(
            estado->moneda_extranjera &&
            fdm->configuracion(
                QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                QStringLiteral(
                    "IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1")) ==
                QLatin1String("SI"));
        // Only an invoice whose transmit mark is "N" goes on to the dispatch; any other mark shows
        // the message and skips it.
        if (estado->transmit != QLatin1String("N")) {
            ui::Messages::info(
                QStringLiteral("La factura no se ha terminado de cerrar en el POS. No podrá imprimirla "
                               "hasta que se cierre correctamente."));
        } else if (cargue_filas(true, false)) {
            einvoice::DispatchContext c;
            c.db = fdm->Kelvaro;
            c.id_factura = id_factura.toLongLong();
            c.filas = &*m_filas;
            c.modo_debug = modo_debug;
            c.moneda_extranjera = ckmoneda->isChecked();
            c.formato_por_items = formato_por_items;
            c.carpeta_aplicacion = settings::applicationFolder();
            // Render callback of the dispatch: it reloads every row, latches impresora_fe, resets
            // the page counters and prints straight to the PDF without a dialog. A missing layout
            // (nullopt) counts as failure.
            c.renderice = [this](const QString &formato, const QString &pdf, bool impresoraFe) {
                // The graphic representation prints every row of the invoice.
                if (!cargue_filas(false, false))
                    return false;
                impresora_fe = impresora_fe || impresoraFe;
                generando_repgrafica = true;
                pagina = 1;
                lineas_pagina = 0;
                linea_contable = 1;
                // The stored representation of an invoice already sent reads the totals items apart.
                const auto r = imprima(formato, Destino::Archivo, pdf, false);
                // Cleared right after the render, so a later user print does not take the
                // graphic-representation path.
                generando_repgrafica = false;
                return r.value_or(false);
            };
            // Lets the user pick an existing PDF file. It returns nullopt on cancel or when no
            // file was selected.
            c.elija_pdf = [this]() -> std::optional<QString> {
                auto *OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
                OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
                OpenDialog1->setFileMode(QFileDialog::ExistingFile);
                OpenDialog1->setNameFilter(QStringLiteral("Archivos pdf (*.pdf)"));
                OpenDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
                const int r = ui::Modal::exec(OpenDialog1);
                const QStringList files = OpenDialog1->selectedFiles();
                OpenDialog1->deleteLater();
                if (r != QDialog::Accepted || files.isEmpty())
                    return std::nullopt;
                return files.first();
            };
            // Raised while the dispatch sends, so F2 only beeps instead of starting a print in the
            // middle of a send.
            c.enviando = [this](bool on) { enviando = on; };
            einvoice::Dispatch despacho(std::move(c));
            despacho.run(*estado);
            // Keeps the authorisation data the dispatch read, for imprima_pdf_electronico and
            // later prints.
            token_empresa = despacho.autorizacion.token_empresa;
            token_clave = despacho.autorizacion.token_clave;
            url_proveedor = despacho.autorizacion.url_proveedor;
            repgrafica_propia = despacho.autorizacion.repgrafica_propia;
            plantilla_repgrafica = despacho.autorizacion.plantilla_repgrafica;
            // The dispatch's PDF name wins only when it set one; otherwise SpeedButton1Click
            // builds the default name.
            if (!despacho.nombre_pdf.isEmpty())
                nombre_pdf = despacho.nombre_pdf;
        }
    }
    // The documents that go with an invoice (withholding certificates, raffle tickets, the claim voucher,
    // delivery orders per warehouse, article labels) are offered once their print windows exist.
    if (fdmfact)
        fdmfact->id_impr_factura.clear();
    // Resets the flags the dispatch may have set, so a user print follows the normal printer
    // rules.
    segunda_impresora = false;
    impresora_fe = false;
}

// Returns nullopt when there are no rows or the layout is missing. Otherwise it returns true only
// when ejecute_formato reports Printed, and false for a cancel, no printers, a stop or an output
// failure.
std::optional<bool> Tfimprfactura::imprima(const QString &formato, Destino destino, const QString &archivo,
                                           bool conDialogo)
{
    if (!m_filas)
        return std::nullopt;
    // The graphic representation of an invoice already sent reads the layout's totals items apart from the
    // rest; every other print reads the items by their place.
    const auto orden =
        generando_repgrafica && !impresora_fe ? printing::ItemOrder::ByPass : printing::ItemOrder::ByPosition;
    const std::optional<printing::Layout> layout = printing::loadLayout(*fdm->Kelvaro, 31, formato, orden);
    if (!layout)
        return std::nullopt;
    printing::InvoicePrintContext contexto = printing::InvoicePrintContext::fromSession();
    contexto.segunda_impresora = segunda_impresora;
    const printing::InvoiceCodes codes(contexto);
    printing::LayoutPrinter printer(*layout, codes.codes());
    printer.datos = &*m_filas;
    printer.conexion = fdm->Kelvaro;
    printer.id_documento = id_factura;
    // Row 0 of an empty table gives empty text, so the prefix is then blank.
    printer.prefijo_documento = m_filas->text(0, QStringLiteral("PREF"));
    printer.anulada = anulada;
    printer.archivo_anulado = contexto.archivo_anulado;
    printer.imprimir_ceros = imprimir_ceros;
    printer.formato = contexto.formato;

    printing::LayoutJob job;
    job.setup.impresora_fe = impresora_fe;
    job.setup.impresora_efactura =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("IMPRESORA PREDETERMINADA PARA FACTURAS ELECTRONICAS"));
    job.setup.segunda_impresora = segunda_impresora;
    job.setup.segunda_impresora_clave =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("CODIGO DE LA SEGUNDA IMPRESORA"));
    job.setup.previsualizar = previsualizar;
    // Prefix "FE" with number "45" gives the title "Factura de venta No. FE45".
    job.titulo = QStringLiteral("Factura de venta No. ") + m_filas->text(0, QStringLiteral("PREF")) +
                 m_filas->text(0, QStringLiteral("NUMERO"));
    // A printer destination leaves archivo_pdf empty, so the pages go to the printer and not to a
    // file.
    if (destino == Destino::Archivo)
        job.archivo_pdf = archivo;
    print::ReportSystem report;
    // The print options appear only when the caller asks, which is the first copy with preview set
    // to SI.
    report.showSetup = conDialogo;
    // Page and line counters restart for each print, so copies do not continue the previous count.
    pagina = 1;
    lineas_pagina = 0;
    linea_contable = 1;
    return printing::ejecute_formato(report, printer, job) == printing::LayoutRun::Printed;
}

QString Tfimprfactura::formato_elegido()
{
    printing::InvoiceLayoutInput in;
    in.formato_por_items = formato_por_items;
    in.forzar_formato = forzar_formato;
    in.moneda_extranjera = ckmoneda->isChecked();
    const printing::InvoiceLayout l =
        printing::chooseInvoiceLayout(*fdm->Kelvaro, id_factura.toLongLong(),
                                      m_filas ? m_filas->text(0, QStringLiteral("PREF")) : QString(),
                                      m_filas ? m_filas->rowCount() : 0, in);
    if (formato_por_items)
        prefijo_formato = l.prefijo_formato;
    return l.formato;
}

void Tfimprfactura::SpeedButton1Click()
{
    // Prints the invoice: it checks the CUFE or the authorisation, prints the first copy, then the
    // second-printer copy and the extra copies, registers each print and may write a PDF copy.
    data::Dataset CFactura(fdm->Kelvaro);
    CFactura.setCommandText(
        QStringLiteral("SELECT FACT_CUFE, PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_ID = :ID"));
    CFactura.setParam(QStringLiteral("ID"), id_factura.toLongLong());
    // A failed query or an unknown invoice ends the print without a message.
    if (!CFactura.open() || CFactura.isEmpty())
        return;
    const QString cufe = CFactura.text(QStringLiteral("FACT_CUFE"));
    const QString prefijo = CFactura.text(QStringLiteral("PREF_PRE"));
    const QString numero = CFactura.text(QStringLiteral("FACT_NUMERO"));
    // All rows are loaded, ordered by warehouse group; a failed load ends the print.
    if (!cargue_filas(false, true))
        return;
    // Prefix "SETT" with number "000123" gives "FVSETT123".
    if (nombre_pdf.isEmpty())
        nombre_pdf = QStringLiteral("FV") + prefijo + sinCeros(numero);

    // With a CUFE and the setting SI, the electronic PDF is printed instead of a layout, unless
    // F10 forced the layout.
    if (!cufe.isEmpty() && !forzar_formato &&
        fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA")) ==
            QLatin1String("SI")) {
        imprima_pdf_electronico();
        return;
    }

    // Printable when there is a CUFE, or when the authorisation is found and has no company token,
    // is in contingency "S", or the signature check setting is "NO".
    imprimible = !cufe.isEmpty();
    if (!imprimible) {
        const einvoice::Authorisation a = einvoice::readAuthorisation(*fdm->Kelvaro, prefijo, numero);
        imprimible =
            a.encontrada &&
            (a.token_empresa.isEmpty() || a.contingencia == QLatin1String("S") ||
             fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                QStringLiteral("VALIDAR FIRMA DIAN ANTES DE GRABAR CUFE EN FACTURA")) ==
                 QLatin1String("NO"));
    }
    if (!imprimible) {
        fdm->mensaje_FE(QStringLiteral("No puede imprimir la factura ") + prefijo + numero +
                        QStringLiteral(" ya que es un prefijo electrónico y no tiene CUFE."));
        return;
    }

    const QString carpeta = settings::applicationFolder();
    const QString formato = formato_elegido();
    QString enUso = formato; // the layout the later prints take
    // With generando_repgrafica set, the first print goes without a dialog to the PDF in the
    // application folder. Otherwise it goes to the printer, showing the options only when preview
    // is SI.
    const std::optional<bool> primera =
        generando_repgrafica
            ? imprima(formato, Destino::Archivo,
                      carpeta + QLatin1Char('/') + nombre_pdf + QStringLiteral(".PDF"), false)
            : imprima(formato, Destino::Impresora, QString(), previsualizar == QLatin1String("SI"));
    // nullopt means there were no rows or no layout.
    if (!primera) {
        fdm->mensaje_FE(QStringLiteral("No se encontró el formato de impresión."));
    } else if (*primera) {
        if (!generando_repgrafica) {
            const bool contar =
                fdm->configuracion(
                    QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                    QStringLiteral("LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.")) ==
                QLatin1String("SI");
            // The original is registered with true and each later copy with false.
            printing::registre_impresion(*fdm->Kelvaro, id_factura.toLongLong(), contar, true, nombre_pdf);

            // Any code other than "Predeterminada" sends the next prints to the second printer.
            // The member stays set, so the extra copies below use it too.
            segunda_impresora = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                                   QStringLiteral("CODIGO DE LA SEGUNDA IMPRESORA")) !=
                                QLatin1String("Predeterminada");
            bool conFormato = true; // the layout of the later copies exists
            if (segunda_impresora) {
                // The layout of the second printer is the setting's prefix, else prefijo_formato,
                // else the first layout.
                QString segundo =
                    fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                       QStringLiteral("PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA"));
                if (segundo.isEmpty())
                    segundo = prefijo_formato;
                // Without a layout of its own the second printer prints the first one's.
                if (segundo.isEmpty())
                    segundo = formato;
                enUso = segundo;
                // Only a missing layout stops the extra copies; a cancelled second-printer copy
                // does not, and it is not registered.
                conFormato = imprima(segundo, Destino::Impresora, QString(), false).has_value();
            }
            // The first print already made one copy, so Copias 3 runs this loop for n = 3 and 2,
            // giving two more prints. Each copy that prints is registered.
            for (int n = Copias->value(); n >= 2 && conFormato; --n)
                if (imprima(enUso, Destino::Impresora, QString(), false).value_or(false))
                    printing::registre_impresion(*fdm->Kelvaro, id_factura.toLongLong(), contar, false,
                                                 nombre_pdf);
        }
        carpeta_copia_pdf = fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral(
                "CARPETA PARA GENERAR COPIA EN PDF DE LA FACTURA AL MOMENTO DE IMPRIMIR EL ORIGINAL"));
        const QString copia = carpeta_copia_pdf + QLatin1Char('/') + nombre_pdf + QStringLiteral(".PDF");
        // The PDF copy is written only when a folder is set and the file does not exist yet, so
        // reprints keep the first copy.
        if (!carpeta_copia_pdf.isEmpty() && !QFile::exists(copia))
            imprima(enUso, Destino::Archivo, copia, false);
    } else {
        // A print the user cancelled (or the printer refused) is no print: nothing is counted, and the
        // window stays for another try.
        return;
    }
    // The window closes after a print unless the setting asks to wait for more copies.
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")) !=
        QLatin1String("SI"))
        close();
}

void Tfimprfactura::imprima_pdf_electronico()
{
    const QString carpeta = settings::applicationFolder();
    const QVariant guardada =
        fdm->Kelvaro->scalar(QStringLiteral("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = :id"),
                             {{QStringLiteral("id"), id_factura.toLongLong()}});
    QString archivo;
    if (!guardada.isNull() && !guardada.toByteArray().isEmpty()) {
        archivo = carpeta + QLatin1Char('/') + nombre_pdf + QStringLiteral(".pdf");
        QFile f(archivo);
        // A failure to write the stored bytes ends silently without printing.
        if (!f.open(QIODevice::WriteOnly) || f.write(guardada.toByteArray()) < 0)
            return;
    } else {
        // Reads the rows SpeedButton1Click loaded just before calling this method.
        const QString prefijo = m_filas->text(0, QStringLiteral("PREF"));
        const QString numero = m_filas->text(0, QStringLiteral("NUMERO"));
        const einvoice::Authorisation a = einvoice::readAuthorisation(*fdm->Kelvaro, prefijo, numero);
        token_empresa = a.token_empresa;
        token_clave = a.token_clave;
        url_proveedor = a.url_proveedor;
        repgrafica_propia = a.repgrafica_propia;
        plantilla_repgrafica = a.plantilla_repgrafica;
        const einvoice::ProviderBlock bloque = einvoice::providerBlock(a, QString());
        if (bloque == einvoice::ProviderBlock::Hka) {
            const QString documento = einvoice::Dispatch::document(prefijo, numero);
            // A non-empty result describes what is wrong with the provider address; it is shown
            // and nothing is downloaded.
            const QString direccion = net::HttpClient::addressProblem(
                url_proveedor, QStringLiteral("la dirección del proveedor (AUTO_URL) de la autorización de "
                                              "numeración del prefijo ") +
                                   prefijo.trimmed());
            if (!direccion.isEmpty()) {
                fdm->mensaje_FE(direccion);
                return;
            }
            // The library writes the PDF into the current folder.
            const QString previa = QDir::currentPath();
            // The working folder is switched to the application folder for the download and
            // restored right after it.
            if (!QDir::setCurrent(carpeta))
                return;
            const int ok =
                DescargarPDF(url_proveedor.toLatin1().constData(), token_empresa.toLatin1().constData(),
                             token_clave.toLatin1().constData(), documento.toLatin1().constData(), 1);
            QDir::setCurrent(previa);
            // Only a return of 1 counts as a downloaded file.
            if (ok != 1)
                return;
            // The downloaded file is named after the document text and not after nombre_pdf.
            archivo = carpeta + QLatin1Char('/') + documento + QStringLiteral(".pdf");
            // Storing the PDF lets the next print use the saved bytes instead of downloading
            // again.
            if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                   QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS")) ==
                QLatin1String("SI")) {
                QFile f(archivo);
                if (f.open(QIODevice::ReadOnly))
                    einvoice::guarde_representacion(*fdm->Kelvaro, id_factura.toLongLong(), f.readAll());
            }
        } else if (bloque == einvoice::ProviderBlock::Facturatech ||
                   bloque == einvoice::ProviderBlock::Dataico ||
                   bloque == einvoice::ProviderBlock::DianKelvaro) {
            fdm->mensaje_FE(
                QStringLiteral("La descarga de la representación gráfica por el proveedor %1 no está "
                               "disponible todavía.")
                    .arg(a.codigo_proveedor));
            return;
        } else {
            // Any other provider block prints nothing and shows no message.
            return;
        }
    }
    // Whether the file was stored or downloaded, it is sent to the printer, with a message on
    // failure.
    if (!print::printPdfFile(archivo))
        fdm->mensaje_FE(QStringLiteral("No se pudo imprimir el archivo ") + archivo);
}

void Tfimprfactura::ckmonedaClick()
{
    // Reloads the rows in the currency the box now selects; a failed load is not reported here.
    cargue_filas(false, false);
}

void Tfimprfactura::SBSalirClick()
{
    close();
}

void Tfimprfactura::keyPressEvent(QKeyEvent *e)
{
    // F2 prints unless a send is running. F10 forces the layout choice, and the forced choice
    // stays for the rest of this window. Enter prints, Esc closes, and other keys go to the
    // dialog.
    switch (e->key()) {
    case Qt::Key_F2:
        if (enviando)
            QApplication::beep();
        else
            SpeedButton1Click();
        return;
    case Qt::Key_F10:
        forzar_formato = true;
        SpeedButton1Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton1Click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
