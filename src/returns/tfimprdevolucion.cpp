/*
 * Builds the print dialog for a sales return. While it is being constructed, it may also send the
 * return's electronic credit note. The constructor lays out the controls and calls FormCreate.
 * FormCreate takes the return id left in fdmfact, loads settings and the return's state, and reads
 * the first print row. When returns::sendsCreditNote agrees, envie_nota_credito reads the
 * numbering authorisation and, for Hka only, runs HkaCreditNote, whose callback renders the PDF
 * through renderice. Both renderice and SpeedButton1Click build their job through trabajo, so the
 * currency checkbox and the CUDE stored earlier reach every print.
 */
#include "returns/tfimprdevolucion.h"

#include <QCheckBox>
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
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/key_buttons.h"
#include "platform/ui/named.h"
#include "printing/company_block.h"
#include "returns/credit_note.h"
#include "returns/return_print.h"

using namespace kelvaro;
using kelvaro::ui::named;

namespace {

// Reads a value from the FACTURACION section of the configuration. Callers compare the text
// exactly, against "SI", "NO" or "GRUPO".
QString setting(const char *category, const char *property)
{
    return fdm->configuracion(QStringLiteral("FACTURACION"), QLatin1String(category),
                              QLatin1String(property));
}

// What every print of the window shares: the return, its currency and order, the CUDE and the settings.
returns::ReturnPrint trabajo(const Tfimprdevolucion &w)
{
    returns::ReturnPrint p;
    // id_devolucion is text, so an empty or non-numeric id becomes 0 here.
    p.id = w.id_devolucion.toLongLong();
    // The checkbox is read when the job is built, so a user's change to it affects later prints.
    p.extranjera = w.ckmoneda->isChecked();
    p.orden_grupo = w.orden_grupo;
    p.cude = w.nro_nce;
    p.imprimir_ceros = w.imprimir_ceros;
    p.archivo_anulado = settings::applicationFolder() + QStringLiteral("/anulado.bmp");
    return p;
}

} // namespace

Tfimprdevolucion::Tfimprdevolucion(QWidget *parent)
    : QDialog(parent)
    , Copias(named(new QSpinBox(this), "Copias"))
    , ckmoneda(
          named(new QCheckBox(QStringLiteral("Imprimir devolución en moneda extranjera"), this), "ckmoneda"))
    , ckOrden(named(new QCheckBox(QStringLiteral("Imprimir orden de entrega por bodega"), this), "ckOrden"))
    , SpeedButton1(named(new QPushButton(QStringLiteral("F2: Imprimir"), this), "SpeedButton1"))
    , AdvGlowButton1(named(new QPushButton(QStringLiteral("F12:Email"), this), "AdvGlowButton1"))
    , SBSalir(named(new QPushButton(QStringLiteral("Esc:Salir"), this), "SBSalir"))
    , Label1(named(
          new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar la devolución"),
                     this),
          "Label1"))
{
    setObjectName(QStringLiteral("fimprdevolucion"));
    // Both Esc and Salir close the dialog, and closing deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    Label1->setWordWrap(true);
    // Values set outside 1..99 are clamped by the spin box, so a configured 150 copies becomes 99.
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
    layout->addWidget(ckOrden);
    layout->addStretch();
    auto *botones = ui::buttonRow(SpeedButton1, SBSalir);
    botones->insertWidget(1, AdvGlowButton1);
    layout->addLayout(botones);
    // Both checkboxes stay hidden unless FormCreate finds a foreign-currency return or an enabled
    // delivery order.
    ckmoneda->hide();
    ckOrden->hide();
    // The e-mail of the return's PDF comes with the return print.
    AdvGlowButton1->setEnabled(false);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfimprdevolucion::SpeedButton1Click);
    connect(SBSalir, &QPushButton::clicked, this, &Tfimprdevolucion::SBSalirClick);
    // Runs inside the constructor, so any credit-note send finishes before the caller can show the
    // dialog.
    FormCreate();
}

Tfimprdevolucion::~Tfimprdevolucion() = default;

void Tfimprdevolucion::FormCreate()
{
    fdm->ConfigurarProviders(this);
    setWindowTitle(QStringLiteral("Imprimir devolución"));
    resize(345, 182);
    if (fprincipal && fprincipal->mdiArea()) {
        const QSize area = fprincipal->mdiArea()->size();
        // Uses the size set by resize just above. With an area of 1000x700: x =
        // ceil((1000-150-345)/2) = 253 and y = ceil((700-140-182)/2) = 189. A small area gives
        // negative positions.
        move(int(std::ceil((area.width() - 150 - width()) / 2.0)),
             int(std::ceil((area.height() - 140 - height()) / 2.0)));
    }
    // Without fdmfact the id is empty, so every id-based read below uses 0.
    id_devolucion = fdmfact ? fdmfact->id_impr_devolucion : QString();
    impresion_electronica = false;
    generando_pdf = false;
    modo_debug = setting("FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA") == QLatin1String("SI");
    imprimir_ceros = setting("DOCUMENTOS", "IMPRIMIR CANTIDADES Y PRECIOS EN CERO");
    observaciones_memo = setting("DOCUMENTOS", "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO");
    // The configured count applies only when printing on save. A non-numeric setting reads as 0
    // and std::max raises it to 1; "3" gives 3 copies.
    Copias->setValue(
        fdmfact && fdmfact->imprimir_al_grabar
            ? std::max(
                  1, setting("FACTURAS", "NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE").toInt())
            : 1);
    previsualizar = fdm->configuracion(fdm->modulo, QStringLiteral("GENERAL"),
                                       QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
    orden_grupo = setting("DOCUMENTOS", "ORDENAR ITEMS POR CODIGO DE ARTICULO") == QLatin1String("GRUPO");

    const qint64 id = id_devolucion.toLongLong();
    const std::optional<returns::ReturnState> estado = returns::readReturnState(*fdm->Kelvaro, id);
    // Cleared before any early return, so each stored id is consumed by exactly one opening of the
    // dialog.
    if (fdmfact)
        fdmfact->id_impr_devolucion.clear();
    // With no state for the return, nothing is sent and the window keeps its defaults.
    if (!estado)
        return;
    anulada = estado->anulada;
    nro_nce = estado->nro_nce;
    remision_ref = estado->remision_ref;
    if (estado->moneda_extranjera) {
        ckmoneda->show();
        ckmoneda->setChecked(
            setting("FACTURAS",
                    "IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1") ==
            QLatin1String("SI"));
    }
    // Any value other than exactly "NO", including an empty one, enables the delivery order.
    orden_entrega =
        setting("FACTURAS", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR") != QLatin1String("NO");
    ckOrden->setVisible(orden_entrega);
    ckOrden->setChecked(orden_entrega);

    // The first print row gives the return's prefix, number, salesperson, customer and delivery note.
    data::Dataset filas(fdm->Kelvaro);
    filas.setCommandText(QStringLiteral("SELECT FIRST 1 PREF, NUMERO, VENDEDOR, NIT, REMISION FROM "
                                        "IMPR_DEVOLUCION(:id, :ext)"));
    filas.setParam(QStringLiteral("id"), id);
    // The parameter follows the checkbox default just chosen, so the row read matches the currency
    // that would be printed. A non-foreign return always uses "N".
    filas.setParam(QStringLiteral("ext"), ckmoneda->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // A failed query or a return with no print rows sends no credit note.
    if (!filas.open() || filas.isEmpty())
        return;
    const QString envio = setting("FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR");
    if (!returns::sendsCreditNote(*estado, envio, filas.text(QStringLiteral("REMISION"))))
        return;
    envie_nota_credito(filas.text(QStringLiteral("PREF")), filas.text(QStringLiteral("NUMERO")),
                       filas.value(QStringLiteral("VENDEDOR")).toInt(), filas.text(QStringLiteral("NIT")));
    // renderice sets this flag during the send; resetting it keeps the flag limited to the send
    // itself.
    impresion_electronica = false;
}

void Tfimprdevolucion::envie_nota_credito(const QString &prefijo, const QString &numero, int vendedor,
                                          const QString &nit)
{
    const qint64 id = id_devolucion.toLongLong();
    const returns::CreditAuthorisation a =
        returns::readCreditAuthorisation(*fdm->Kelvaro, id, prefijo, numero);
    token_empresa = a.token_empresa;
    token_clave = a.token_clave;
    url_proveedor = a.url_proveedor;
    const returns::CreditProvider proveedor = returns::creditProvider(a, remision_ref);
    // The authorisation and remision_ref decide the provider.
    if (proveedor == returns::CreditProvider::Other) {
        // These providers' clients come with their own work; the note waits, unsent, and the next opening
        // of the print window tries again.
        fdm->mensaje_FE(QStringLiteral("El envío de notas crédito electrónicas por el proveedor %1 no está "
                                       "disponible todavía: la devolución %2 queda sin enviar.")
                            .arg(a.codigo_proveedor, prefijo + numero));
        return;
    }
    // Providers other than Hka and Other return here without sending and without a message.
    if (proveedor != returns::CreditProvider::Hka)
        return;
    returns::CreditNoteContext c;
    c.db = fdm->Kelvaro;
    c.id_devolucion = id;
    c.prefijo = prefijo;
    c.numero = numero;
    c.vendedor = vendedor;
    c.correo_fe = fdm->Kelvaro
                      ->scalar(QStringLiteral("SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = :nit"),
                               {{QStringLiteral("nit"), nit}})
                      .toString();
    c.modo_debug = modo_debug;
    c.carpeta_aplicacion = settings::applicationFolder();
    // The CUDE is stored before rendering because trabajo copies nro_nce into the job, so the PDF
    // carries it.
    c.renderice = [this](const QString &pdf, const QString &cude) {
        nro_nce = cude;
        return renderice(pdf);
    };
    returns::HkaCreditNote hka(std::move(c), a);
    hka.run();
    // Earlier values are kept whenever HkaCreditNote leaves these fields empty.
    if (!hka.nro_nce.isEmpty())
        nro_nce = hka.nro_nce;
    if (!hka.nombre_pdf.isEmpty())
        nombre_pdf = hka.nombre_pdf;
}

bool Tfimprdevolucion::renderice(const QString &pdf)
{
    // generando_pdf is reset after the render. impresion_electronica stays true until FormCreate
    // resets it.
    generando_pdf = impresion_electronica = true;
    returns::ReturnPrint p = trabajo(*this);
    p.archivo_pdf = pdf;
    p.impresora_fe = true;
    p.impresora_efactura = setting("FACTURAS", "IMPRESORA PREDETERMINADA PARA FACTURAS ELECTRONICAS");
    const bool hecho = returns::imprima_devolucion(*fdm->Kelvaro, p, printing::CompanyBlock::fromSession());
    generando_pdf = false;
    return hecho;
}

void Tfimprdevolucion::SpeedButton1Click()
{
    returns::ReturnPrint p = trabajo(*this);
    p.previsualizar = previsualizar;
    const printing::CompanyBlock empresa = printing::CompanyBlock::fromSession();
    // Stops at the first failure. With 3 copies, a failure on the second leaves one printed and no
    // third attempt.
    for (int copia = 0; copia < Copias->value(); ++copia)
        if (!returns::imprima_devolucion(*fdm->Kelvaro, p, empresa))
            break;
}

void Tfimprdevolucion::SBSalirClick()
{
    close();
}

void Tfimprdevolucion::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
    // Enter and Return print here and never reach QDialog, so its default-button handling does not
    // run.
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
