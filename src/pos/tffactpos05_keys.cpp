// The keys of the sale window and the commands of the item area: the window asks its key map
// (sale_keys.h) before any box sees a key, and the buttons run the same commands.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/key_prompts.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/select_on_focus.h"
#include "pos/item_entry.h"
#include "pos/sale_keys.h"
#include "pos/tffactpos05.h"
#include "pos/till_devices.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
using namespace kelvaro::till;

EstadoTeclas Tffactpos05::estado_teclas(QObject *caja) const
{
    EstadoTeclas e;
    e.efectivo = !GroupBox4->isHidden();
    e.medios = !GroupBox3->isHidden();
    e.viendo_facturado = viendo_facturado;
    e.panel_cantidad = !Panel7->isHidden();
    e.solo_codigos = solo_codigos;
    e.pago_efectivo = SpeedButton7->isEnabled();
    e.descuento_editable = !config.descuento_maximo.isZero();
    e.prefijo_tope = !prefijo_tope.trimmed().isEmpty();
    e.f7_activa = config.tecla_f7;
    e.f8_activa = config.consulta_precios_f8;
    for (const QWidget *w :
         std::initializer_list<const QWidget *>{Codigo, Codigo2, Cant2, Uni, PrUnit, Desc, Recibido, Cambio,
                                                EPropina, Vende, Nit, NomTerc, Lformap, DtoP, DBEdit3})
        if (caja == w)
            e.caja_enter = true;
    return e;
}

bool Tffactpos05::tecla(QObject *caja, QKeyEvent *k)
{
    // Every key counts as the cashier at work; on a locked screen it first asks the password.
    if (fprincipal) {
        if (fprincipal->pantalla_bloqueada) {
            fprincipal->desbloquear();
            return true;
        }
        fprincipal->reiniciar_bloqueo();
    }
    const std::optional<Orden> orden = orden_tecla(k->key(), k->modifiers(), estado_teclas(caja));
    if (!orden)
        return false;
    ejecute(*orden, caja);
    return true;
}

void Tffactpos05::ejecute(Orden orden, QObject *caja)
{
    switch (orden) {
    case Orden::Nada:
        break;
    case Orden::Reversar:
        AdvGlowButton17Click();
        break;
    case Orden::AbrirCajon:
        if (auto *d = findChild<TillDevices *>(QStringLiteral("dispositivos")))
            d->abra_cajon_con_permiso();
        break;
    case Orden::Gratis:
        calcule_gratis();
        break;
    case Orden::CambiePrefijo:
        cambie_prefijo();
        break;
    case Orden::ClavePrecio:
        AdvGlowButton5Click();
        break;
    case Orden::GrabeEfectivo:
        SBGrabarClick();
        break;
    case Orden::PagoEfectivo:
        if (Panel7->isHidden())
            Label22->hide();
        SpeedButton7Click();
        break;
    case Orden::Devolucion:
        AdvGlowButton12Click();
        break;
    case Orden::MonedaExtranjera:
        if (!AdvGlowButton6->isHidden())
            AdvGlowButton6Click();
        break;
    case Orden::Cantidad:
        AdvGlowButton13Click();
        break;
    case Orden::VerFacturado:
        AdvGlowButton15Click();
        break;
    case Orden::CanceleEfectivo:
        SBCancelaClick();
        break;
    case Orden::CierrePanel:
        cierre_panel_cantidad();
        break;
    case Orden::OtraLinea:
        if (CDetalle->state() != Dataset::State::Browse)
            CDetalle->cancel();
        nueva_linea();
        break;
    case Orden::Siguiente:
        siguiente_caja(caja);
        break;
    }
}

void Tffactpos05::siguiente_caja(QObject *caja)
{
    // The boxes of the item entry run what leaving them runs; their exits place the focus themselves.
    if (caja == Codigo) {
        CodigoExit();
    } else if (caja == Codigo2) {
        Codigo2Exit();
    } else if (caja == Cant2) {
        Cant2Exit();
        if (Uni->isEnabled())
            Uni->setFocus();
        else
            kelvaro::ui::focusSelected(PrUnit);
    } else if (caja == Uni) {
        kelvaro::ui::focusSelected(PrUnit);
    } else if (caja == PrUnit) {
        PrUnitEdit();
        PrUnitExit();
    } else {
        focusNextChild();
    }
}

int Tffactpos05::lineas_con_articulo() const
{
    int lineas = 0;
    const int articulo = CDetalle->fieldIndex(QStringLiteral("ARTI_COD"));
    for (int i = 0; i < CDetalle->recordCount(); ++i)
        if (!CDetalle->value(i, articulo).toString().trimmed().isEmpty())
            ++lineas;
    return lineas;
}

bool Tffactpos05::panel_en_rojo() const
{
    const auto rojo = kelvaro::core::color_configurado(QStringLiteral("clRed"));
    return rojo && Panel7->palette().color(QPalette::Window) == *rojo;
}

// "F3:Devolver": the next line is a return, or a sale again.
void Tffactpos05::AdvGlowButton12Click()
{
    if (!estado_teclas(nullptr).modo_ticket())
        return;
    if (lineas_con_articulo() == 0) {
        QApplication::beep();
        return;
    }
    if (!Panel7->isHidden()) {
        if (!Codigo2->text().trimmed().isEmpty()) {
            Messages::warning(texto("Complete el registro del item antes de hacer la devolución."));
            return;
        }
        const bool devolviendo = panel_en_rojo();
        if (CDetalle->state() != Dataset::State::Browse)
            CDetalle->cancel();
        nueva_linea();
        if (!devolviendo)
            kelvaro::core::pinte_panel(Panel7, QStringLiteral("clRed"));
        asigne_cantidad(Money::fromInt(devolviendo ? 1 : -1));
        muestre_linea_en_panel();
        Codigo2->setFocus();
        return;
    }
    const bool devolviendo = !lbdevol->isHidden();
    lbdevol->setVisible(!devolviendo);
    if (linea_pendiente())
        asigne_cantidad(Money::fromInt(devolviendo ? 1 : -1));
    Codigo->setFocus();
}

// "F7:Cantidad ": with barcodes only the quantity panel opens or closes; otherwise the scale is read.
void Tffactpos05::AdvGlowButton13Click()
{
    const EstadoTeclas e = estado_teclas(nullptr);
    if (!e.modo_ticket() || !e.f7_activa)
        return;
    if (!solo_codigos) {
        lea_balanza();
        return;
    }
    Codigo->clear();
    lbdevol->hide();
    if (!Panel7->isHidden()) {
        cierre_panel_cantidad();
        return;
    }
    moviendo_foco = true;
    if (linea_pendiente())
        CDetalle->cancel();
    Panel7->show();
    nueva_linea();
    asigne_cantidad(Money());
    muestre_linea_en_panel();
    lea_balanza();
    Codigo->hide();
    Codigo2->setFocus();
    moviendo_foco = false;
}

void Tffactpos05::cierre_panel_cantidad()
{
    Codigo->clear();
    lbdevol->hide();
    if (!Codigo2->text().trimmed().isEmpty()) {
        Messages::warning(texto("Complete la venta o borre el código del artículo para continuar."));
        return;
    }
    moviendo_foco = true;
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    Codigo->show();
    nueva_linea();
    Panel7->hide();
    Codigo->setFocus();
    moviendo_foco = false;
}

// "F11:Ver facturado": the cashier looks at the lines, and back to the entry.
void Tffactpos05::AdvGlowButton15Click()
{
    if (estado_teclas(nullptr).pago())
        return;
    if (viendo_facturado) {
        // Leaving the grid inserts the next line and puts the focus back where the cashier types.
        DBGridEh1Exit();
        return;
    }
    moviendo_foco = true;
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    viendo_facturado = true;
    DBGridEh1->setFocus();
    moviendo_foco = false;
}

// "S+F9:Descuento": the next item's price, with the supervisor's price key.
void Tffactpos05::AdvGlowButton5Click()
{
    if (config.descuento_maximo.isZero())
        return;
    fprincipal->clave_credito = false;
    fprincipal->clave_cierre = false;
    fprincipal->clave_precio = true;
    const bool autorizado = kelvaro::core::pedir_clave(kelvaro::core::Clave::Supervisor, this);
    fprincipal->clave_precio = false;
    if (!autorizado)
        return;
    if (Panel7->isHidden()) {
        Codigo->clear();
        if (linea_pendiente())
            CDetalle->cancel();
        Panel7->show();
        nueva_linea();
        Codigo->hide();
        Codigo2->setFocus();
    }
    // After the new line, which forgets an authorisation given for the line before.
    precio_autorizado = true;
    PrUnit->setReadOnly(false);
}

// Shift+F8: the ticket's prefix to the limit prefix and back, whatever its amount; the limit state of
// the amount stays as it was.
void Tffactpos05::cambie_prefijo()
{
    const bool al_tope = CFactura->text(QStringLiteral("PREF_PRE")).trimmed() != prefijo_tope.trimmed();
    const QString prefijo = al_tope ? prefijo_tope.trimmed() : fprincipal->prefijo;
    if (CFactura->state() == Dataset::State::Browse)
        CFactura->edit();
    pinte_encabezado(al_tope ? QStringLiteral("$C0DCC0") : QStringLiteral("$FAF1E9"));
    asigne_prefijo(prefijo);
}
