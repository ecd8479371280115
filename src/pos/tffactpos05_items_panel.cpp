// The quantity panel (Panel7): Codigo2Exit prepares the line from its code, the cashier sets quantity,
// unit and (where allowed) price, and PrUnitExit stores it.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "articles/tfdmart.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/ui/messages.h"
#include "platform/ui/select_on_focus.h"
#include "pos/item_entry.h"
#include "pos/tffactpos05.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
using namespace kelvaro::till;

void Tffactpos05::Codigo2Exit()
{
    // A call made while m_en_panel is set returns at once; the guard object below is built on that
    // same flag.
    if (m_en_panel)
        return;
    EnEntrada guarda(m_en_panel);
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);
    QString codigo = Codigo2->text().trimmed();

    // 1. Nothing typed.
    if (codigo.isEmpty()) {
        // While code is moving the focus, an empty box does nothing. Otherwise the focus goes to a
        // pending customer, seller or payment prompt, or back to the entry box.
        if (moviendo_foco)
            return;
        if (pedir_cliente || pedir_vendedor || pedir_forma_pago)
            sirva_foco_pedido(false);
        else if (lbdevol->isHidden() || !Panel7->isHidden())
            Codigo2->setFocus();
        else
            Codigo->setFocus();
        return;
    }
    if (!linea_pendiente())
        return;

    // 2, 3, 4.
    bool cortado = false;
    // prepare_codigo may change codigo and report a cut. When it does, the line's return flag
    // follows the sign of the quantity.
    if (!prepare_codigo(codigo, Codigo2, &cortado))
        return;
    if (cortado)
        m_linea_devolucion = campo("FADE_CANT") < Money();

    // 5. The article; a code that is none leaves the box empty.
    if (!valide_codigo(codigo)) {
        Codigo2->clear();
        return;
    }
    const QString articulo = texto_linea("ARTI_COD");
    Desc->setText(texto_linea("FADE_DESC"));

    // 6.
    if (fdmArt->estado_articulo(articulo) != QLatin1String("A")) {
        fdm->mostrar_advertencia(texto("El artículo está inactivo."));
        Codigo2->clear();
        ponga("ARTI_COD", QString());
        return;
    }

    // 7. Taxes and the ticket's list; the preview.
    if (!impuestos_linea()) {
        Codigo2->clear();
        ponga("ARTI_COD", QString());
        return;
    }
    // LIPR_COD is null when lista_precios is empty; a non-numeric text becomes 0 through toInt.
    ponga("LIPR_COD", lista_precios.isEmpty() ? QVariant() : QVariant(lista_precios.toInt()));
    vista_previa_linea();

    // 8. The article's units.
    QStringList unidades;
    fdmArt->lista_unidades(articulo, unidades);
    {
        // Uni's signals are blocked while it is refilled. findText gives -1 when the line's unit
        // is not in the list, which leaves no unit selected.
        const QSignalBlocker bloqueo(Uni);
        Uni->clear();
        Uni->addItems(unidades);
        Uni->setCurrentIndex(Uni->findText(texto_linea("FADE_UNIDAD")));
    }

    // 9. The variable-price group types its price.
    const ArticuloVenta datos = lea_articulo(articulo);
    // Only when the cashier cannot change prices and a variable-price group is configured: the
    // price box is then editable for that group alone.
    if (!fprincipal->modificar_precios && !config.grupo_precios_variables.isEmpty())
        PrUnit->setReadOnly(datos.grupo != config.grupo_precios_variables);

    // 10. Returns against the ticket.
    if (campo("FADE_CANT") < Money()) {
        // When an unreturned sale of the article is on the ticket, that line is taken and the
        // supervisor must authorise. A refusal resets the panel to a sale of one.
        const int fila = venta_sin_devolver(articulo);
        if (fila >= 0) {
            tome_linea_vendida(articulo, Codigo2);
            if (!devolucion_autorizada()) {
                devolucion_rechazada();
                return;
            }
        } else {
            // The line is priced for one unit, and then the negative quantity is restored.
            const Money devuelta = campo("FADE_CANT");
            ponga("FADE_CANT", Money::fromInt(1));
            precie_linea(true);
            ponga("FADE_CANT", devuelta);
            // An assembly is returned through its first component's unreturned sale. For example,
            // 6 components sold at 2 per assembly set the quantity to -3.
            if (vende_componentes(datos)) {
                const std::vector<Componente> lista = componentes(articulo);
                const int vendida = lista.empty() ? -1 : venta_sin_devolver(lista.front().codigo);
                if (lista.empty() || vendida < 0) {
                    Messages::warning(
                        lista.empty() ? texto("el artículo no ha sido facturado en este documento. Use la "
                                              "opción de devoluciones.")
                                      : texto("El producto no ha sido facturado o ya fue devuelto "
                                              "completamente."));
                    CDetalle->cancel();
                    nueva_linea();
                    lbdevol->hide();
                    Codigo2->clear();
                    return;
                }
                const Money vendidas =
                    Money::fromVariant(CDetalle->rowValues(vendida).value(QStringLiteral("FADE_CANT")));
                asigne_cantidad(-vendidas.divided(lista.front().cantidad));
            } else if (!permite_devolver_no_facturados(QStringLiteral("POS"))) {
                Messages::warning(texto(
                    "el artículo no ha sido facturado en este documento. Use la opción de devoluciones."));
                CDetalle->cancel();
                nueva_linea();
                lbdevol->hide();
                kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
                Codigo2->clear();
                return;
            }
            if (!devolucion_autorizada()) {
                devolucion_rechazada();
                return;
            }
            // After authorisation the price box becomes editable for the return.
            PrUnit->setReadOnly(false);
        }
    }

    // 11. Accepted: a weighed article waits for the scale; taxes and price again; the photo.
    if (datos.pesado) {
        asigne_cantidad(Money());
        lea_balanza();
    }
    if (!impuestos_linea()) {
        Codigo2->clear();
        ponga("ARTI_COD", QString());
        return;
    }
    // The line is priced again after the final tax check, and the focus lands on Cant2 with its
    // text selected.
    precie_linea(true);
    muestre_linea_en_panel();
    muestre_foto(articulo, datos.foto);
    kelvaro::ui::focusSelected(Cant2);
}

void Tffactpos05::devolucion_rechazada()
{
    kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
    Codigo2->clear();
    ponga("ARTI_COD", QString());
    asigne_cantidad(Money::fromInt(1));
    Codigo2->setFocus();
}

void Tffactpos05::muestre_linea_en_panel()
{
    const QSignalBlocker bloqueo(Cant2);
    Cant2->setText(campo("FADE_CANT").toPlainString());
    PrUnit->setText(campo("FADE_PRUNIT").toPlainString());
    Desc->setText(texto_linea("FADE_DESC"));
}

void Tffactpos05::PrUnitExit()
{
    // Re-entry is refused except while importing. Fin restores the earlier value rather than
    // false, so a nested call leaves the outer call's flag in place.
    if (m_saliendo_precio && !importando)
        return;
    const bool antes = m_saliendo_precio;
    m_saliendo_precio = true;
    struct Fin
    {
        bool &flag;
        bool valor;
        ~Fin() { flag = valor; }
    } fin{m_saliendo_precio, antes};
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);

    // 2. No article.
    if (!linea_pendiente() || texto_linea("ARTI_COD").isEmpty()) {
        if (!Panel7->isHidden())
            Codigo2->setFocus();
        return;
    }
    // 3. No quantity.
    const Money cantidad = campo("FADE_CANT");
    // A zero quantity beeps and sends the cashier back to Cant2.
    if (cantidad.isZero()) {
        QApplication::beep();
        kelvaro::ui::focusSelected(Cant2);
        return;
    }
    // 4. No price.
    if (!fprincipal->precios_en_cero && campo("FADE_PRUNIT").isZero() && cantidad > Money()) {
        Messages::warning(texto("Debe ingresar el precio unitario."));
        kelvaro::ui::focusSelected(PrUnit);
        return;
    }
    // 5. An assembly sold as its components.
    if (!importando) {
        const ArticuloVenta datos = lea_articulo(texto_linea("ARTI_COD"));
        if (vende_componentes(datos)) {
            entre_componentes(texto_linea("ARTI_COD"), cantidad.multiplied(campo("FADE_FACTOR")),
                              Origen::Panel);
            return;
        }
    }
    // 6. Factor and taxes; the price stays as it is.
    const Money precio = campo("FADE_PRUNIT");
    ponga("FADE_FACTOR", fdmArt->factor_unidad(texto_linea("ARTI_COD"), texto_linea("FADE_UNIDAD")));
    if (!impuestos_linea())
        return;
    ponga("FADE_PRUNIT", precio);
    // 7. Stock.
    if (!factor_y_existencia()) {
        lbdevol->hide();
        return;
    }
    // 8 to 11.
    guarde_linea(Origen::Panel);
    // 12. (Not when the line was the authorisation's last: the cash payment has taken the focus.)
    if (!importando && GroupBox4->isHidden()) {
        if (solo_codigos) {
            Panel7->hide();
            lbdevol->hide();
            Codigo->show();
            Codigo->setFocus();
        } else {
            lbdevol->hide();
            Codigo2->setFocus();
        }
    }
}

void Tffactpos05::Cant2Change()
{
    // More than 7 characters, for example "12345678", resets the box to "1" without touching
    // FADE_CANT.
    if (Cant2->text().size() > 7) {
        Messages::warning(texto("Cantidad demasiado grande o inválida."));
        const QSignalBlocker bloqueo(Cant2);
        Cant2->setText(QStringLiteral("1"));
    }
}

void Tffactpos05::Cant2Exit()
{
    if (!linea_pendiente() || texto_linea("ARTI_COD").isEmpty())
        return;
    const std::optional<Money> cantidad = Money::parse(Cant2->text().trimmed());
    // Unparseable text resets the box to "1" and leaves FADE_CANT as it was.
    if (!cantidad) {
        Messages::warning(texto("Cantidad demasiado grande o inválida."));
        Cant2->setText(QStringLiteral("1"));
        return;
    }
    // Only a changed quantity goes through asigne_cantidad, so the handler does not run again for
    // the same value.
    if (*cantidad != campo("FADE_CANT"))
        asigne_cantidad(*cantidad);
    muestre_linea_en_panel();
}

void Tffactpos05::termine_panel()
{
    if (Panel7->isHidden())
        return;
    // Quantity and price typed in the panel are committed first. A line with a non-zero quantity
    // is then stored, and the panel stays open.
    if (linea_pendiente() && !texto_linea("ARTI_COD").isEmpty()) {
        // What the cashier typed in the quantity and price boxes without leaving them counts.
        Cant2Exit();
        if (linea_pendiente() && !campo("FADE_CANT").isZero()) {
            PrUnitEdit();
            PrUnitExit();
            return;
        }
    }
    // Otherwise only codes-only mode closes the panel, and a typed but unstored code blocks
    // closing.
    if (!solo_codigos)
        return;
    Codigo->clear();
    lbdevol->hide();
    if (!Codigo2->text().trimmed().isEmpty()) {
        Messages::warning(texto("Complete la venta o borre el código del artículo para continuar."));
        return;
    }
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    Codigo->show();
    nueva_linea();
    Panel7->hide();
    Codigo->setFocus();
}

void Tffactpos05::PrUnitEdit()
{
    // A read-only price box, unparseable text or an unchanged price leaves FADE_PRUNIT alone.
    if (!linea_pendiente() || PrUnit->isReadOnly())
        return;
    const std::optional<Money> precio = Money::parse(PrUnit->text().trimmed());
    if (precio && *precio != campo("FADE_PRUNIT"))
        asigne_precio(*precio);
}
