// Line events of the sale window: what runs when the pending line's article, quantity, unit or price
// changes, the checks before a line joins the ticket, the grid of lines, the returns key and the free
// units of the promotion.
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "accounting/tfdmfact.h"
#include "articles/tfdmart.h"
#include "core/key_prompts.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "pos/item_entry.h"
#include "pos/item_entry_keys.h"
#include "pos/item_rules.h"
#include "pos/tffactpos05.h"
#include "pos/tfprodgratis.h"
#include "pos/till_devices.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
using namespace kelvaro::till;

// ---- Setting the line's fields runs their change handlers -------------------------------------------------

void Tffactpos05::asigne_articulo(const QString &codigo)
{
    // Each asigne_ setter writes its field with ponga and then calls that field's change handler
    // itself, so a value set from code goes through the same rounding, limits and pricing that the
    // handler applies.
    ponga("ARTI_COD", codigo);
    CDetalleARTI_CODChange();
}

void Tffactpos05::asigne_cantidad(Money cantidad)
{
    ponga("FADE_CANT", cantidad);
    CDetalleFADE_CANTChange();
}

void Tffactpos05::asigne_precio(Money precio)
{
    ponga("FADE_PRUNIT", precio);
    CDetalleFADE_PRUNITChange();
}

void Tffactpos05::asigne_unidad(const QString &unidad)
{
    ponga("FADE_UNIDAD", unidad);
    CDetalleFADE_UNIDADChange();
}

// ---- Change handlers
// ----------------------------------------------------------------------------------------

void Tffactpos05::CDetalleARTI_CODChange()
{
    // The article's ARTI_INALC is copied into FADE_INALCP only when the national consumption tax
    // option is on; an empty article code leaves the field as it was.
    if (!config.impuesto_nacional_consumo)
        return;
    const QString articulo = texto_linea("ARTI_COD");
    if (articulo.isEmpty())
        return;
    ponga("FADE_INALCP", Money::fromVariant(fdm->Kelvaro->scalar(
                             QStringLiteral("SELECT ARTI_INALC FROM ARTICULO WHERE ARTI_COD = :c"),
                             {{QStringLiteral("c"), articulo}})));
}

bool Tffactpos05::en_modo_devolucion() const
{
    // F3 either shows the label (barcode layout) or paints the quantity panel red.
    const auto rojo = kelvaro::core::color_configurado(QStringLiteral("clRed"));
    // Return mode is seen in two ways: the lbdevol label is visible, or Panel7's window colour
    // equals the configured clRed. When clRed has no configured colour, only the label counts.
    return !lbdevol->isHidden() || (rojo && Panel7->palette().color(QPalette::Window) == *rojo);
}

void Tffactpos05::CDetalleFADE_CANTChange()
{
    const QString articulo = texto_linea("ARTI_COD");
    Money cantidad = campo("FADE_CANT");
    // Without an article, or with a zero quantity, nothing is checked or priced.
    if (articulo.isEmpty() || cantidad.isZero())
        return;

    // 1. Decimals, as the article allows.
    bool ok = false;
    const int maximo = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                                          QStringLiteral("NUMERO MAXIMO DE DECIMALES EN FACTURAS POS"))
                           .trimmed()
                           .toInt(&ok);
    // A setting that is missing or is not an integer passes 0 as the limit. The rounded value is
    // written back only when it differs from what was typed.
    const Money redondeada = redondee_cantidad(cantidad, fdmArt->decimales_articulo, ok ? maximo : 0);
    if (redondeada != cantidad) {
        cantidad = redondeada;
        ponga("FADE_CANT", cantidad);
    }

    // 2. Size.
    if ((cantidad < Money() ? -cantidad : cantidad) > kCantidadMaxima) {
        Messages::warning(texto("La Cantidad excede el máximo programado."));
        ponga("FADE_CANT", Money());
        return;
    }

    // 3. Sign against the return mode.
    const bool devolucion = en_modo_devolucion();
    // Zero can reach this point only when rounding turned a small quantity into 0. It then ends
    // return mode without a warning, while a positive quantity is refused and zeroed. In both
    // cases the panel turns silver and the label hides, so the next line is a sale.
    if (devolucion && cantidad >= Money()) {
        if (cantidad > Money()) {
            Messages::warning(texto("La cantidad no puede ser positiva."));
            ponga("FADE_CANT", Money());
        }
        kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
        lbdevol->hide();
        return;
    }
    if (!devolucion && cantidad < Money()) {
        Messages::warning(texto("La cantidad no puede ser negativa."));
        ponga("FADE_CANT", Money());
        return;
    }
    // Only a negative quantity in return mode gets here.
    if (cantidad < Money()) {
        // A return cannot take back more than the ticket holds of the article (base units).
        const Money neto = neto_en_ticket(articulo);
        // The comparison is in base units. For example, returning -2 of a unit with factor 12 is
        // 24 base units; if the ticket's net for the article is 20, the return is refused.
        if (-cantidad.multiplied(campo("FADE_FACTOR")) > neto) {
            // When the DEVOLUCIONES setting allows returning what was not billed, the quantity
            // stays and the handler returns before step 4, so the line is not priced again here.
            if (permite_devolver_no_facturados(QStringLiteral("DEVOLUCIONES")))
                return;
            Messages::warning(texto(
                "El artículo no ha sido facturado en este documento o la cantidad es mayor a la facturada."));
            // On refusal the pending line is dropped and a fresh sale line with quantity 1 starts.
            // The recursive quantity handler returns at once because the new line has no article
            // yet.
            CDetalle->cancel();
            nueva_linea();
            kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
            lbdevol->hide();
            asigne_cantidad(Money::fromInt(1));
            Codigo->clear();
            Codigo2->clear();
            if (!Panel7->isHidden())
                Codigo2->setFocus();
            else
                Codigo->setFocus();
            return;
        }
    }

    // 4. The line is priced again for its quantity.
    if (!impuestos_linea())
        return;
    // When impuestos_linea fails, the factor and price keep their old values. Otherwise the factor
    // is refreshed from the article and unit before pricing.
    ponga("FADE_FACTOR", fdmArt->factor_unidad(articulo, texto_linea("FADE_UNIDAD")));
    precie_linea(false);
    vista_previa_linea();
}

// Sums quantity times factor over every record whose trimmed ARTI_COD matches, so sales and
// negative return lines cancel out. For example, 3×1 sold and -1×1 returned gives 2.
Money Tffactpos05::neto_en_ticket(const QString &articulo) const
{
    // The stored lines of the ticket: the store keeps the window's copy equal to them.
    Money neto;
    const int art = CDetalle->fieldIndex(QStringLiteral("ARTI_COD"));
    const int cant = CDetalle->fieldIndex(QStringLiteral("FADE_CANT"));
    const int factor = CDetalle->fieldIndex(QStringLiteral("FADE_FACTOR"));
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        if (CDetalle->value(r, art).toString().trimmed() == articulo)
            neto += Money::fromVariant(CDetalle->value(r, cant))
                        .multiplied(Money::fromVariant(CDetalle->value(r, factor)));
    }
    return neto.rounded(2);
}

void Tffactpos05::CDetalleFADE_PRUNITChange()
{
    const Money precio = campo("FADE_PRUNIT");
    // Only the upper limit is checked here; a price above it is reset to zero.
    if (precio > kPrecioMaximo) {
        Messages::warning(texto("El precio excede el máximo programado."));
        ponga("FADE_PRUNIT", Money());
        return;
    }
    // A zero price skips the minimum-price check and the preview.
    if (precio.isZero())
        return;
    // With a discount in force and the minimo_sin_descuento_hora option on, the minimum check and
    // the preview are both skipped.
    if (m_descuento_vigente && config.minimo_sin_descuento_hora)
        return;
    const QString articulo = texto_linea("ARTI_COD");
    // The check applies only when this setting reads exactly "NO".
    const bool bajo_costo =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("ARTICULOS"),
                           QStringLiteral("PERMITIR PRECIOS DE VENTA MENORES QUE EL COSTO")) ==
        QLatin1String("NO");
    // The minimum is not enforced after the supervisor's price key, on a return line, or without
    // an article.
    if (bajo_costo && !precio_autorizado && !m_linea_devolucion && !articulo.isEmpty()) {
        // The minimum is looked up for one unit with the ticket's tax-included flag, prefix,
        // customer NIT and branch.
        Money minimo = fdmArt->precio_minimov(
            articulo, texto_linea("FADE_UNIDAD"), CFactura->text(QStringLiteral("FACT_IVAINC")).trimmed(),
            Money::fromInt(1), 31, CFactura->text(QStringLiteral("PREF_PRE")).trimmed(),
            CFactura->text(QStringLiteral("TERC_NIT")).trimmed(),
            CFactura->text(QStringLiteral("FACT_SUCURSAL")).trimmed());
        // When FADE_DIAIVA is "S" the minimum is taken without tax and rounded to whole units. For
        // example, 11900 at a rate of 19 becomes 11900 / 1.19 = 10000.
        if (texto_linea("FADE_DIAIVA") == QLatin1String("S")) {
            const Money tarifa = Money::fromVariant(fdm->Kelvaro->scalar(
                QStringLiteral(
                    "SELECT T.TAIV_PORC FROM TARIFA_IVA T, ARTICULO A WHERE A.TAIV_COD = T.TAIV_COD AND "
                    "A.ARTI_COD = :c"),
                {{QStringLiteral("c"), articulo}}));
            minimo = minimo.divided(Money::fromInt(1) + tarifa.divided(Money::fromInt(100))).rounded(0);
        }
        // A price under the minimum clears the barcode and the article code while the price stays.
        // The preview below still runs.
        if (precio < minimo) {
            Messages::warning(texto("Precio menor que el mínimo."));
            ponga("FADE_CODBAR", QString());
            ponga("ARTI_COD", QString());
        }
    }
    vista_previa_linea();
}

void Tffactpos05::CDetalleFADE_UNIDADChange()
{
    const QString articulo = texto_linea("ARTI_COD");
    // The factor is refreshed even when the article is empty or repricing is skipped.
    ponga("FADE_FACTOR", fdmArt->factor_unidad(articulo, texto_linea("FADE_UNIDAD")));
    // Repricing is skipped while PrUnitExit is storing the line, for zero or negative quantities
    // (returns keep their price), and without an article.
    if (m_saliendo_precio || campo("FADE_CANT") <= Money() || articulo.isEmpty())
        return;
    precie_linea(false, Uni->currentText());
}

// ---- Before a line joins the ticket
// ---------------------------------------------------------------------------

bool Tffactpos05::CDetalleBeforePost()
{
    // While importing, every line is accepted unchecked.
    if (importando)
        return true;
    if (texto_linea("ARTI_COD").isEmpty())
        return false;
    const QVariant cantidad = CDetalle->value(QStringLiteral("FADE_CANT"));
    // A null or zero quantity is accepted only with sumar_repetidos. Otherwise the post is refused
    // and the payment keys follow Lformap's visibility.
    if (cantidad.isNull() || Money::fromVariant(cantidad).isZero()) {
        if (config.sumar_repetidos)
            return true;
        habilite_teclas_pago(!Lformap->isHidden());
        return false;
    }
    // Only a null price is refused; a zero price passes, which is how calcule_gratis posts its
    // free lines.
    return !CDetalle->value(QStringLiteral("FADE_PRUNIT")).isNull();
}

// ---- The grid of lines
// -------------------------------------------------------------------------------------------

void Tffactpos05::DBGridEh1Enter()
{
    // viendo_facturado is read by estado_teclas and by the F11 toggle.
    viendo_facturado = true;
}

void Tffactpos05::DBGridEh1Exit()
{
    viendo_facturado = false;
    // Leaving the grid of an empty ticket changes nothing. Otherwise a line is inserted when none
    // is pending, and the focus goes to Codigo2 unless it is codes-only mode with the panel
    // hidden.
    if (ticket->lineas() == 0)
        return;
    if (!linea_pendiente())
        nueva_linea();
    if (!solo_codigos || !Panel7->isHidden())
        Codigo2->setFocus();
    else
        Codigo->setFocus();
}

void Tffactpos05::DBGridEh1SelectionChanged()
{
    Money suma;
    const int total = CDetalle->fieldIndex(QStringLiteral("FADE_TOTAL"));
    // Selected rows are mapped through the grid's proxy to source rows before FADE_TOTAL is read,
    // because grid row numbers need not match the dataset's. An empty selection shows 0.
    if (QItemSelectionModel *sel = DBGridEh1->selectionModel()) {
        for (const QModelIndex &i : sel->selectedRows())
            suma += Money::fromVariant(CDetalle->value(DBGridEh1->proxy()->mapToSource(i).row(), total));
    }
    Label38->setText(QStringLiteral("Seleccionado: ") + kelvaro::NumberFormat{}.currency(suma, 2));
    Label38->show();
}

bool Tffactpos05::autorizacion_devolucion()
{
    // The three purpose flags are cleared so the supervisor key is asked as a plain one. The
    // result is whatever pedir_clave answers.
    fprincipal->clave_credito = false;
    fprincipal->clave_cierre = false;
    fprincipal->clave_precio = false;
    return kelvaro::core::pedir_clave(kelvaro::core::Clave::Supervisor, this);
}

// ---- Free units
// ----------------------------------------------------------------------------------------------

void Tffactpos05::calcule_gratis()
{
    // moviendo_foco stays set for the whole computation. Fin clears it on every exit, including
    // the break below.
    moviendo_foco = true;
    struct Fin
    {
        bool &flag;
        ~Fin() { flag = false; }
    } fin{moviendo_foco};
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);
    // The pending edit is cancelled so the loop reads only stored records.
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();

    // Paid units per group and subgroup (base units), and the free units already given (their own units).
    std::map<std::pair<QString, QString>, Money> pagadas;
    Money dadas;
    // lista is overwritten on every row, skipped rows included, so the threshold query uses the
    // LIPR_COD of the last record.
    QVariant lista;
    const int art = CDetalle->fieldIndex(QStringLiteral("ARTI_COD"));
    const int cant = CDetalle->fieldIndex(QStringLiteral("FADE_CANT"));
    const int factor = CDetalle->fieldIndex(QStringLiteral("FADE_FACTOR"));
    const int precio = CDetalle->fieldIndex(QStringLiteral("FADE_PRUNIT"));
    const int lipr = CDetalle->fieldIndex(QStringLiteral("LIPR_COD"));
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        const QString articulo = CDetalle->value(r, art).toString().trimmed();
        const Money cantidad = Money::fromVariant(CDetalle->value(r, cant));
        lista = CDetalle->value(r, lipr);
        if (articulo.isEmpty() || cantidad.isZero())
            continue;
        // Zero-price rows count as free units already given, in their own units, summed across all
        // families.
        if (Money::fromVariant(CDetalle->value(r, precio)).isZero()) {
            dadas += cantidad;
            continue;
        }
        const ArticuloVenta datos = lea_articulo(articulo);
        pagadas[{datos.grupo, datos.subgrupo}] +=
            cantidad.multiplied(Money::fromVariant(CDetalle->value(r, factor)));
    }

    for (const auto &[familia, cantidad] : pagadas) {
        // Only the configured free group and subgroup pair can earn units, so at most one map
        // entry goes further.
        if (familia.first != config.grupo_gratis || familia.second != config.subgrupo_gratis)
            continue;
        // The threshold is the largest minimum quantity in the price list among the family's
        // articles.
        const Money umbral = Money::fromVariant(fdm->Kelvaro->scalar(
            QStringLiteral(
                "SELECT MAX(P.PRAR_CANTMIN) FROM PRECIOS_ARTICULO P, ARTICULO A WHERE A.ARTI_COD = "
                "P.ARTI_COD AND P.LIPR_COD = :lista AND A.GRUP_COD = :grupo AND A.SUBG_COD = :subgrupo"),
            {{QStringLiteral("lista"), lista},
             {QStringLiteral("grupo"), familia.first},
             {QStringLiteral("subgrupo"), familia.second}}));
        // Without a threshold in the list the family earns nothing.
        const Money debidas = unidades_gratis(cantidad, umbral, dadas);
        if (debidas.isZero())
            continue;
        // Cancelling the picker skips the family. The chosen code comes back through
        // fdmfact->articulo_gratis.
        Tfprodgratis picker(familia.first, familia.second, this);
        if (kelvaro::ui::Modal::exec(&picker) != QDialog::Accepted)
            continue;
        const QString elegido = fdmfact->articulo_gratis.trimmed();
        nueva_linea();
        // If no line is pending after nueva_linea, no further family is tried.
        if (!linea_pendiente())
            break;
        ponga("FADE_CODBAR", elegido);
        fdmArt->valide_articulo(elegido, LineField(CDetalle, QStringLiteral("ARTI_COD")),
                                LineField(CDetalle, QStringLiteral("FADE_DESC")),
                                LineField(CDetalle, QStringLiteral("FADE_UNIDAD")));
        if (texto_linea("ARTI_COD").isEmpty() || !impuestos_linea()) {
            CDetalle->cancel();
            continue;
        }
        // The quantity handler may reprice the line, so the price is zeroed after it runs.
        asigne_cantidad(debidas);
        ponga("FADE_FACTOR", fdmArt->factor_unidad(texto_linea("ARTI_COD"), texto_linea("FADE_UNIDAD")));
        ponga("FADE_PRUNIT", Money());
        // When existencia_insuficiente returns false, the free line is cancelled.
        if (!fdmArt->existencia_insuficiente(texto_linea("ARTI_COD"), texto_linea("BODE_COD"),
                                             CFactura->value(QStringLiteral("FACT_FECHA")).toDate(),
                                             campo("FADE_CANT"), texto_linea("FADE_UNIDAD"), true)) {
            CDetalle->cancel();
            continue;
        }
        ponga("FADE_TOTAL", Money());
        ponga("FADE_IVAMONTO", Money());
        // The item number is read before posting. If saving fails, the posted record is found by
        // that number and removed, so the window keeps no unsaved line.
        const int item = CDetalle->integer(QStringLiteral("FADE_ITEM"));
        CDetalle->post();
        if (ticket->guardar()) {
            ultimo_item = std::max(ultimo_item, item);
            cuente_items();
        } else if (CDetalle->locate(QStringLiteral("FADE_ITEM"), item)) {
            CDetalle->remove();
        }
    }
    moviendo_foco = false;
    nueva_linea();
}

// ---- Wiring
// ----------------------------------------------------------------------------------------------------

void Tffactpos05::prepare_entrada_items()
{
    new ItemEntryKeys(this);
    // An article chosen in the search arrives in the box the cashier types in.
    entrada_articulo = [this] {
        if (solo_codigos && Panel7->isHidden())
            CodigoExit();
        else
            Codigo2Exit();
    };
    // textEdited fires only on the cashier's typing, not on setText, so Cant2Change checks typed
    // text only.
    connect(Cant2, &QLineEdit::textEdited, this, &Tffactpos05::Cant2Change);
    // activated fires on the user's choice. It is ignored when no line is pending.
    connect(Uni, &QComboBox::activated, this, [this] {
        if (linea_pendiente())
            asigne_unidad(Uni->currentText());
    });
    // The selection handler is connected only when the grid already has a selection model.
    if (QItemSelectionModel *sel = DBGridEh1->selectionModel())
        connect(sel, &QItemSelectionModel::selectionChanged, this, &Tffactpos05::DBGridEh1SelectionChanged);
    // The scale's weight becomes the quantity of the line waiting for it.
    if (auto *dispositivos = findChild<TillDevices *>(QStringLiteral("dispositivos")))
        connect(dispositivos, &TillDevices::cantidad_balanza, this, [this](Money cantidad) {
            // A weight that arrives with no pending line is dropped. Otherwise it goes through the
            // quantity handler and is shown in the panel.
            if (!linea_pendiente())
                return;
            asigne_cantidad(cantidad);
            muestre_linea_en_panel();
        });
}
