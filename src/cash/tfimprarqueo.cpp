/*
 * Prints a cash count through cash::imprima_arqueo. The window takes the count's id from Tfdmcja
 * once, when it is built, and clears it there. Each print then reads the preview setting, prints,
 * and may count the copy with INCREMENTE_NROCOPIA. F2, Enter, F10 and Esc are caught in
 * keyPressEvent, and the buttons take no focus, so these keys reach the dialog rather than a
 * focused button.
 */
#include "cash/tfimprarqueo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmcja.h"
#include "cash/arqueo_print.h"
#include "core/document_window.h"
#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"

using namespace kelvaro;

Tfimprarqueo::Tfimprarqueo(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar el documento")))
    , SpeedButton1(new QPushButton(QStringLiteral("F2: Imprimir")))
    , SBSalir(new QPushButton(QStringLiteral("ESC: Salir")))
{
    setObjectName(QStringLiteral("fimprarqueo"));
    setWindowTitle(QStringLiteral("Imprimir arqueo de caja"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SBSalir->setObjectName(QStringLiteral("SBSalir"));
    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    // Both buttons are kept out of the focus chain and out of default-button handling, so Enter
    // and F2 are not taken by a focused button.
    for (QPushButton *b : {SpeedButton1, SBSalir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addStretch();
    layout->addWidget(botones);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfimprarqueo::SpeedButton1Click);
    connect(SBSalir, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void Tfimprarqueo::FormCreate()
{
    fdm->ConfigurarProviders(this);
    setFixedSize(324, 140);
    if (fprincipal && fprincipal->mdiArea())
        move(core::ventana_centrada(fprincipal->mdiArea()->size(), size(), 125, 120));
    // The panel is found by the object name "Panel1", which the constructor gave the button row.
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    imprimir_ceros = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                        QStringLiteral("IMPRIMIR CANTIDADES Y PRECIOS EN CERO"));
    // The count is taken once: later prints of this window print the same one.
    if (fdmcja) {
        id_arqueo = fdmcja->id_impr_arqueo;
        // Clearing the shared id means a later window opened without a new count gets an empty id,
        // and its prints do nothing.
        fdmcja->id_impr_arqueo.clear();
    }
}

void Tfimprarqueo::SpeedButton1Click()
{
    bool numerico = false;
    // An id that is empty or not a whole number, as when no count was handed over, leaves the
    // click without effect and the window open.
    const qint64 id = id_arqueo.toLongLong(&numerico);
    if (!numerico)
        return;
    cash::ImpresionArqueo p;
    p.id = id;
    p.formato_general = formato_general;
    p.imprimir_ceros = imprimir_ceros;
    // The preview setting is read again at each print, under the current module.
    p.previsualizar = fdm->configuracion(fdm->modulo, QStringLiteral("GENERAL"),
                                         QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
    const cash::ResultadoImpresion r = cash::imprima_arqueo(*fdm->Kelvaro, p);
    // A print the user cancelled, or that the printer refused, is no print: the window stays for another.
    if (r == cash::ResultadoImpresion::Fallo)
        return;
    // A copy is counted only when the result is Impreso and the CAJA setting is exactly "SI". Any
    // result other than Fallo and Impreso skips the count but still goes on to the closing test
    // below.
    if (r == cash::ResultadoImpresion::Impreso &&
        fdm->configuracion(
            QStringLiteral("CAJA"), QStringLiteral("DOCUMENTOS"),
            QStringLiteral("LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.")) ==
            QLatin1String("SI"))
        fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE INCREMENTE_NROCOPIA(67, :id)"),
                           {{QStringLiteral("id"), id}});
    // Unless the wait-for-copies setting is exactly "SI", the first print that did not fail closes
    // the dialog as accepted. With "SI" the dialog stays open for another copy.
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")) !=
        QLatin1String("SI"))
        accept();
}

void Tfimprarqueo::keyPressEvent(QKeyEvent *e)
{
    // Keys that withoutModifiers rejects, and keys not listed below, fall through to QDialog's own
    // handling.
    if (core::withoutModifiers(e)) {
        switch (e->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SpeedButton1Click();
            return;
        // F10 switches to the general layout before printing, and formato_general stays true for
        // every later print of this window.
        case Qt::Key_F10:
            formato_general = true;
            SpeedButton1Click();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}
