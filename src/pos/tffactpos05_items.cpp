// Item entry by code (barcode layout): the code left in Codigo becomes one stored line of the ticket, or
// is refused with a message. What the quantity panel shares with it (pricing, storing a line, returns,
// assemblies) lives here too; the panel's own handlers are in tffactpos05_items_panel.cpp and the line
// events in tffactpos05_items_lines.cpp.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/tfdmfact.h"
#include "articles/tfdmart.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "parties/tfdmter.h"
#include "platform/types/number_format.h"
#include "platform/ui/messages.h"
#include "platform/ui/select_on_focus.h"
#include "pos/item_entry.h"
#include "pos/item_rules.h"
#include "pos/pos_amounts.h"
#include "pos/tffactpos05.h"
#include "pos/till_devices.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
using namespace kelvaro::till;

namespace {

// One and one hundred as Money, for taking a VAT-included component price back to its price before
// VAT: 11,600 at 16 % gives 11,600 / (1 + 16/100) = 10,000.
const Money kUno = Money::fromInt(1);
const Money kCien = Money::fromInt(100);

// Amounts shown in the item boxes and totals, with two decimals from a default-constructed
// NumberFormat rather than the cash panel's formato_montos.
QString monto(Money m)
{
    return kelvaro::NumberFormat{}.number(m, 2);
}

// The bags panel, when the window has one.
bool bolsas_visibles(const QWidget *w)
{
    // The bags panel has no member of its own, so it is looked up by object name; a window without
    // a child of that name counts as having no bags panel shown.
    const auto *bolsas = w->findChild<QGroupBox *>(QStringLiteral("GroupBox6"));
    return bolsas && !bolsas->isHidden();
}

} // namespace

// ---- Small reads of the pending line ----------------------------------------------------------------------

Money Tffactpos05::campo(const char *nombre) const
{
    // Reads from the current row of CDetalle, which is the pending line while inserte_linea's
    // insert is open.
    return CDetalle->money(QLatin1String(nombre));
}

// Text fields come back trimmed, so padded codes compare equal to typed ones.
QString Tffactpos05::texto_linea(const char *nombre) const
{
    return CDetalle->text(QLatin1String(nombre)).trimmed();
}

// A row in Browse is put into edit before the write; in Insert or Edit the value goes straight to
// the pending row, so callers need not care which state the line is in.
void Tffactpos05::ponga(const char *nombre, const QVariant &valor)
{
    if (CDetalle->state() == Dataset::State::Browse)
        CDetalle->edit();
    CDetalle->setValue(QLatin1String(nombre), valor);
}

// Money values are wrapped in a QVariant and go through the general overload and its state check.
void Tffactpos05::ponga(const char *nombre, Money valor)
{
    ponga(nombre, QVariant::fromValue(valor));
}

// The amount rules are read from the settings on the first call and kept in m_reglas for the life
// of the window; later calls reuse that copy.
AmountRules Tffactpos05::reglas_importes()
{
    if (!m_reglas)
        m_reglas = amountRulesFromSettings();
    return *m_reglas;
}

// There is a pending line only while CDetalle is in Insert, the state inserte_linea leaves it in;
// Browse or Edit means no line is waiting for a code.
bool Tffactpos05::linea_pendiente() const
{
    return CDetalle->state() == Dataset::State::Insert;
}

// ---- Shared steps -----------------------------------------------------------------------------------------

bool Tffactpos05::ticket_abierto(QLineEdit *codigo)
{
    // A ticket with id 0 has not been stored yet, so nothing else can have closed it.
    if (ticket->id() == 0)
        return true;
    // The stored header is read again, since another till or window may have changed it after this
    // window read it.
    const QVariant transmit =
        fdm->Kelvaro->scalar(QStringLiteral("SELECT FACT_TRANSMIT FROM FACTURAS_POS WHERE FACT_ID = :id"),
                             {{QStringLiteral("id"), ticket->id()}});
    // No row, a null flag or 'S' all leave the entry going; any other value stops it.
    if (transmit.isNull() || transmit.toString().trimmed() == QLatin1String("S"))
        return true;
    // The pending line is dropped and the code box emptied before otra_factura starts the next
    // ticket, so the refused code is not carried into it.
    Messages::warning(
        texto("La factura ya fue totalizada, no puede agregar más items. Se cerrará la factura"));
    CDetalle->cancel();
    codigo->clear();
    otra_factura();
    return false;
}

// Serves at most one focus request per call, in the order customer, salesperson, payment method,
// and clears the flag it serves so the next empty exit does not repeat it; with no request,
// quedarse sends the focus back to Codigo.
void Tffactpos05::sirva_foco_pedido(bool quedarse)
{
    if (pedir_cliente) {
        pedir_cliente = false;
        // The name box takes the customer when the settings have the cashier type the name;
        // otherwise the NIT box does.
        if (config.digitar_nombre_cliente)
            NomTerc->setFocus();
        else
            Nit->setFocus();
    } else if (pedir_vendedor) {
        pedir_vendedor = false;
        Vende->setFocus();
    } else if (pedir_forma_pago) {
        pedir_forma_pago = false;
        Lformap->setFocus();
    } else if (quedarse) {
        Codigo->setFocus();
    }
}

// Splits a scale label into article code and quantity using the format from the settings; the
// caller's code and box are changed in place.
bool Tffactpos05::corte_barras(QString &codigo, QLineEdit *caja, bool *cortado)
{
    if (cortado)
        *cortado = false;
    const FormatoCodigoCantidad formato{config.prefijo_codigo_cantidad, config.tamano_codigo,
                                        config.separacion_codigo, config.factor_peso};
    // The cheap tests first: most codes never reach the article lookup.
    std::optional<CodigoCantidad> corte = corte_codigo_cantidad(codigo, formato);
    // Returns true with nothing changed when the code does not match the label format, or when the
    // whole code is itself an article, so an article whose code merely looks like a label is sold
    // as typed.
    if (!corte || fdmArt->existe_articulo(codigo))
        return true;
    // The code matched the format but its quantity part does not convert: the error is reported
    // and the entry stops.
    if (!corte->cantidad) {
        fdm->ENoManejada(QLatin1Char('\'') + corte->cantidad_texto +
                         QStringLiteral("' is not a valid floating point value"));
        return false;
    }
    codigo = corte->codigo;
    caja->setText(codigo);
    if (cortado)
        *cortado = true;
    // The quantity is set only when the article part exists; otherwise the cut code goes on and
    // the article lookup refuses it.
    if (fdmArt->existe_articulo(codigo)) {
        // In return mode the pending quantity is negative, so the label's quantity is negated too:
        // pending -1 with a label quantity of 0.750 sets -0.750.
        const bool devolucion = campo("FADE_CANT") < Money();
        asigne_cantidad(devolucion ? -*corte->cantidad : *corte->cantidad);
    }
    return true;
}

// The article's sale row and the flags the entry uses; without a row every flag keeps its default
// and fila stays empty.
ArticuloVenta Tffactpos05::lea_articulo(const QString &codigo)
{
    ArticuloVenta a;
    a.fila = fdmArt->fila_venta(codigo);
    if (a.fila) {
        const auto texto = [&a](const char *columna) {
            return a.fila->value(QLatin1String(columna)).toString();
        };
        // Flags are 'S' columns; FOTO is compared without trimming.
        a.ensamble = texto("ARTI_ENSAMBLE").trimmed() == QLatin1String("S");
        a.pesado = texto("ARTI_PESOAUTO").trimmed() == QLatin1String("S");
        a.grupo = texto("GRUP_COD").trimmed();
        a.subgrupo = texto("SUBG_COD").trimmed();
        a.foto = texto("FOTO") == QLatin1String("S");
    }
    return a;
}

// An assembly is broken into its components only when the settings allow it, the article is an
// assembly and the ticket's FACT_CONSOLIDA is 0.
bool Tffactpos05::vende_componentes(const ArticuloVenta &a) const
{
    return config.ensamble_por_componentes && a.ensamble &&
           CFactura->value(QStringLiteral("FACT_CONSOLIDA")).toInt() == 0;
}

// Each component with its quantity per assembly, unit, price and description, ordered by component
// code.
std::vector<Componente> Tffactpos05::componentes(const QString &ensamble)
{
    std::vector<Componente> lista;
    Dataset ds(fdm->Kelvaro);
    ds.setCommandText(QStringLiteral(
        "SELECT P.ARPR_COMP, P.ARPR_CANT, P.ARPR_UNIDAD, P.ARPR_PRECIO, A.ARTI_DES FROM ARTICULOS_PRODUCTO "
        "P JOIN ARTICULO A ON A.ARTI_COD = P.ARPR_COMP WHERE P.ARTI_COD = :codigo ORDER BY P.ARPR_COMP"));
    ds.setParam(QStringLiteral("codigo"), ensamble);
    ds.setPacketRecords(0);
    // A query that fails to open yields an empty list, which callers treat the same as an assembly
    // with no components.
    if (!ds.open())
        return lista;
    for (bool more = ds.first(); more && !ds.eof(); more = ds.next()) {
        lista.push_back(
            {ds.text(QStringLiteral("ARPR_COMP")).trimmed(), ds.money(QStringLiteral("ARPR_CANT")),
             ds.text(QStringLiteral("ARPR_UNIDAD")).trimmed(), ds.money(QStringLiteral("ARPR_PRECIO")),
             ds.text(QStringLiteral("ARTI_DES")).trimmed()});
    }
    return lista;
}

// Row index of the article's sale line with positive quantity, FADE_DEVUELTO zero and the highest
// FADE_ITEM, or -1. The items are compared, so the result does not depend on the row order: with
// items 2 and 5 of the article and item 5 already returned, the row of item 2 comes back.
int Tffactpos05::venta_sin_devolver(const QString &articulo) const
{
    // The newest line first: the dataset keeps the lines by FADE_ITEM descending.
    const int art = CDetalle->fieldIndex(QStringLiteral("ARTI_COD"));
    const int cant = CDetalle->fieldIndex(QStringLiteral("FADE_CANT"));
    const int devuelto = CDetalle->fieldIndex(QStringLiteral("FADE_DEVUELTO"));
    int mejor = -1;
    int item_mejor = -1;
    const int item = CDetalle->fieldIndex(QStringLiteral("FADE_ITEM"));
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        if (CDetalle->value(r, art).toString().trimmed() != articulo ||
            Money::fromVariant(CDetalle->value(r, cant)) <= Money() ||
            !Money::fromVariant(CDetalle->value(r, devuelto)).isZero())
            continue;
        const int n = CDetalle->value(r, item).toInt();
        if (n > item_mejor) {
            item_mejor = n;
            mejor = r;
        }
    }
    return mejor;
}

// True when a return of the article can go on: a sale line of it still unreturned is on the
// ticket.
bool Tffactpos05::vendido_en_ticket(const QString &articulo, const ArticuloVenta &datos)
{
    if (venta_sin_devolver(articulo) >= 0)
        return true;
    QString mensaje =
        texto("el artículo no ha sido facturado en este documento o ya fue devuelto. Use la opción "
              "de devoluciones.");
    // For an assembly sold as components, its first component by code stands for it: the assembly
    // counts as sold while that component has an unreturned sale line.
    if (vende_componentes(datos)) {
        const std::vector<Componente> lista = componentes(articulo);
        if (!lista.empty() && venta_sin_devolver(lista.front().codigo) >= 0)
            return true;
        mensaje =
            texto("el producto no ha sido facturado en este documento o ya fue devuelto. Use la opción de "
                  "devoluciones.");
    }
    // Even with no sale line to take back, the FACTURACION setting for the category may allow
    // returning items not sold on the ticket; only when it does not is the cashier told.
    if (permite_devolver_no_facturados(QStringLiteral("POS")))
        return true;
    Messages::warning(mensaje);
    return false;
}

// The setting counts only when it reads exactly "SI".
bool Tffactpos05::permite_devolver_no_facturados(const QString &categoria)
{
    return fdm->configuracion(QStringLiteral("FACTURACION"), categoria,
                              QStringLiteral("PERMITIR DEVOLVER ITEMS NO FACTURADOS")) == QLatin1String("SI");
}

// VAT percent and consumption tax of the line's article, written into FADE_IVAPORC and
// FADE_CONSUMO through LineField; the row already read is passed on when given, so the service
// does not read it again. False stops the entry.
bool Tffactpos05::impuestos_linea(const ArticuloVenta *datos)
{
    const QString articulo = texto_linea("ARTI_COD");
    const LineField iva(CDetalle, QStringLiteral("FADE_IVAPORC"));
    const LineField consumo(CDetalle, QStringLiteral("FADE_CONSUMO"));
    const QString prefijo = CFactura->text(QStringLiteral("PREF_PRE")).trimmed();
    const QString nit = CFactura->text(QStringLiteral("TERC_NIT")).trimmed();
    const QString sucursal = CFactura->text(QStringLiteral("FACT_SUCURSAL")).trimmed();
    if (!(datos ? fdmArt->imptos_articulov(articulo, datos->fila, iva, consumo, 31, prefijo, nit, sucursal)
                : fdmArt->imptos_articulov(articulo, iva, consumo, 31, prefijo, nit, sucursal)))
        return false;
    // The consumption value read is scaled by quantity and unit factor: 50 with quantity 2 and
    // factor 6 stores 600.
    ponga("FADE_CONSUMO",
          campo("FADE_CONSUMO").multiplied(campo("FADE_CANT")).multiplied(campo("FADE_FACTOR")));
    return true;
}

// Prices the pending line and hands the price to asigne_precio, so the price change handler runs
// as if the cashier had typed it.
void Tffactpos05::precie_linea(bool lista_del_ticket, const QString &unidad, const ArticuloVenta *datos,
                               std::optional<Money> *factor)
{
    const Money cantidad = campo("FADE_CANT");
    // Zero and negative quantities are not priced here, since a return takes its price from the
    // sold line; only an exempt customer's VAT is cleared.
    if (cantidad <= Money()) {
        if (cliente_exento)
            ponga("FADE_IVAPORC", Money());
        return;
    }
    // lista_del_ticket puts the ticket's price list on the line, or null when the ticket has none;
    // otherwise the list already on the line is used.
    if (lista_del_ticket)
        ponga("LIPR_COD", lista_precios.isEmpty() ? QVariant() : QVariant(lista_precios.toInt()));
    const QVariant lista = CDetalle->value(QStringLiteral("LIPR_COD"));
    const QString articulo = texto_linea("ARTI_COD");
    const QString nit = CFactura->text(QStringLiteral("TERC_NIT")).trimmed();

    EntradaPrecio e;
    TfdmArt::LecturaPrecio lectura;
    if (datos)
        lectura.fila = datos->fila;
    // The explicit unit wins over the line's own; the read record is passed only when a row was
    // given or the caller wants the unit's factor back.
    e.precio_lista = fdmArt->precio_articulo_pos(
        articulo, unidad.isEmpty() ? texto_linea("FADE_UNIDAD") : unidad, lista.toInt(),
        LineField(CDetalle, QStringLiteral("FADE_CONSUMO")), cantidad,
        CFactura->integer(QStringLiteral("PTVT_ID")), CFactura->value(QStringLiteral("FACT_FECHA")).toDate(),
        datos || factor ? &lectura : nullptr);
    // The factor read with the price goes back to the caller, so factor_y_existencia need not read
    // it again for the same article and unit.
    if (factor)
        *factor = lectura.factor;
    e.factor_recargo_pago = factor_recargo_pago;
    e.precios_con_cliente = config.precios_con_cliente;
    if (e.precios_con_cliente) {
        e.recargo_cliente =
            fdmfact->recargo_cliente(nit, CFactura->text(QStringLiteral("FACT_SUCURSAL")).trimmed());
        e.descuento_cliente = fdmfact->descuento_cliente(nit);
    }
    e.cliente_exento = cliente_exento;
    e.precios_con_iva = precios_con_iva();
    e.iva = campo("FADE_IVAPORC");

    // The discounts and special prices the database grants for this article, customer and ticket.
    Dataset descuento(fdm->Kelvaro);
    // A null or blank list counts as none and selects the procedure without a list.
    const bool con_lista = !lista.isNull() && !lista.toString().trimmed().isEmpty();
    descuento.setCommandText(
        con_lista ? QStringLiteral("SELECT PRECIO, DTOP FROM VALIDE_DESCUENTO_LISTA(:articulo, :nit, :lista, "
                                   ":total, :cantidad)")
                  : QStringLiteral(
                        "SELECT PRECIO, DTOP FROM VALIDE_DESCUENTO(:articulo, :nit, :total, :cantidad)"));
    descuento.setParam(QStringLiteral("articulo"), articulo);
    descuento.setParam(QStringLiteral("nit"), nit);
    if (con_lista)
        descuento.setParam(QStringLiteral("lista"), lista.toInt());
    descuento.setParam(QStringLiteral("total"),
                       QVariant::fromValue(CFactura->money(QStringLiteral("FACT_TOTAL"))));
    // The quantity is sent in base units: 2 boxes of factor 12 asks with 24.
    descuento.setParam(QStringLiteral("cantidad"),
                       QVariant::fromValue(cantidad.multiplied(campo("FADE_FACTOR"))));
    // Only the first row is read; with no row or a failed query the EntradaPrecio keeps no special
    // price or discount, and precio_linea prices from the list alone.
    if (descuento.open() && !descuento.isEmpty()) {
        e.precio_especial = descuento.money(QStringLiteral("PRECIO"));
        e.descuento = descuento.money(QStringLiteral("DTOP"));
    }

    // VAT percent, reference price and the discount flag come from the same calculation as the
    // price.
    const PrecioLinea p = precio_linea(e);
    ponga("FADE_IVAPORC", p.iva);
    ponga("FADE_PRECIOREF", p.referencia);
    m_descuento_vigente = p.descuento_vigente;
    asigne_precio(p.precio);
}

// ---- Storing a line
// -----------------------------------------------------------------------------------------

LineInput Tffactpos05::linea_actual() const
{
    LineInput l;
    l.price = campo("FADE_PRUNIT");
    l.quantity = campo("FADE_CANT");
    l.discountPercent = campo("FADE_DTOPORC");
    l.vatPercent = campo("FADE_IVAPORC");
    l.consumption = campo("FADE_CONSUMO");
    l.nationalPercent = campo("FADE_INALCP");
    l.nationalAmount = campo("FADE_INALCM");
    return l;
}

// Whether the ticket's prices include VAT, decided by pricesWithVat from FACT_IVAINC.
bool Tffactpos05::precios_con_iva() const
{
    return pricesWithVat(CFactura->text(QStringLiteral("FACT_IVAINC")).trimmed());
}

// The line's total, VAT amount and national consumption amount from its price, quantity, discount
// and taxes, written onto the pending line.
void Tffactpos05::importes_linea()
{
    const LineAmounts a = lineAmounts(linea_actual(), precios_con_iva(), reglas_importes());
    ponga("FADE_TOTAL", a.total);
    ponga("FADE_IVAMONTO", a.vat);
    ponga("FADE_INALCM", a.nationalAmount);
}

// Shows the line's total in TotIte without changing the line, using the VAT amount already on it.
void Tffactpos05::vista_previa_linea()
{
    TotIte->setText(monto(
        lineTotalPreview(linea_actual(), campo("FADE_IVAMONTO"), precios_con_iva(), reglas_importes())));
}

// Checks the ticket against the prefix's amount limit with the pending line added; a zero limit
// means no check. It relies on importes_linea having just set the line's FADE_TOTAL.
bool Tffactpos05::tope_pos()
{
    if (tope_ventas.isZero())
        return true;
    // Amounts are compared without VAT: a ticket total of 1,160 with VAT 160 plus a line of 580
    // with VAT 80 gives 1,000 + 500 = 1,500 against the limit.
    const Money monto_nuevo =
        (CFactura->money(QStringLiteral("FACT_TOTAL")) - CFactura->money(QStringLiteral("FACT_IVAMONTO"))) +
        (campo("FADE_TOTAL") - campo("FADE_IVAMONTO"));
    switch (decision_tope(tope_ventas, en_prefijo_tope, monto_nuevo)) {
    case DecisionTope::Nada:
        return true;
    // Below the limit on the limit prefix: a yes returns the ticket to the login's prefix; a no
    // keeps the limit prefix, and the line goes on either way.
    case DecisionTope::PreguntarVolver:
        if (Messages::confirm(texto("Disminuyó el monto, Desea volver a factura POS?."))) {
            en_prefijo_tope = false;
            pinte_encabezado(QStringLiteral("$FAF1E9"));
            asigne_prefijo(fprincipal->prefijo);
        }
        return true;
    // Above the limit: a yes moves the ticket to the limit prefix; a no returns false, and
    // guarde_linea then drops the line.
    case DecisionTope::PreguntarSeguir:
        QApplication::beep();
        if (Messages::confirm(
                texto("Se superó el tope máximo para una factura POS. Si desea continuar valide los "
                      "datos del cliente y advierta que la factura será electrónica."))) {
            en_prefijo_tope = true;
            pinte_encabezado(QStringLiteral("$C0DCC0"));
            asigne_prefijo(prefijo_tope);
            return true;
        }
        return false;
    }
    return true;
}

// Header totals from the sums of the lines plus the decree VAT, footer discount, additional and
// extra values. CFactura is left in edit and m_subtotal is kept, so retenciones must follow with
// the same sums.
void Tffactpos05::totalice(const SumasLineas &sumas)
{
    const AmountRules reglas = reglas_importes();
    TicketInput in;
    in.lineTotals = sumas.total;
    in.lineVat = sumas.iva;
    in.lineConsumption = sumas.consumo;
    in.lineNational = sumas.inalcm;
    in.decreeVat = iva_decreto_2799();
    in.footerDiscount = CFactura->money(QStringLiteral("FACT_DTOMONTO"));
    in.additional = CFactura->money(QStringLiteral("FACT_ADICIONAL"));
    in.extra = CFactura->money(QStringLiteral("FACT_EXTRA"));
    const TicketTotals t = ticketTotals(in, reglas);
    if (CFactura->state() == Dataset::State::Browse)
        CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_IVAMONTO"), QVariant::fromValue(t.vat));
    CFactura->setValue(QStringLiteral("FACT_DEC2799"), QVariant::fromValue(t.decree2799));
    CFactura->setValue(QStringLiteral("FACT_EXTRA"), QVariant::fromValue(t.extra));
    CFactura->setValue(QStringLiteral("FACT_TOTAL"), QVariant::fromValue(t.total));
    // The national consumption amount is shown in both the ticket's and the cash panel's box.
    for (QLineEdit *e : {EInalc, EInalc2})
        e->setText(monto(t.national));
    m_subtotal = t.subtotal;
}

// Withholdings and prompt-payment discount from the subtotal totalice kept and the header's
// percentages. It writes CFactura without putting it into edit, relying on totalice having done
// so.
void Tffactpos05::retenciones(const SumasLineas &sumas)
{
    const QString nit = CFactura->text(QStringLiteral("TERC_NIT")).trimmed();
    WithholdingInput in;
    in.subtotal = m_subtotal;
    in.consumption = sumas.consumo;
    in.vat = CFactura->money(QStringLiteral("FACT_IVAMONTO"));
    in.sourcePercent = CFactura->money(QStringLiteral("FACT_RTFTEPOR"));
    in.creePercent = CFactura->money(QStringLiteral("FACT_RTCREE"));
    in.vatPercent = CFactura->money(QStringLiteral("FACT_RTIVAPOR"));
    in.icaPerThousand = CFactura->money(QStringLiteral("FACT_RTICAPOR"));
    // The customer's bases are read once per customer of the ticket, not once per item.
    if (!m_bases_cliente || m_bases_cliente->nit != nit) {
        BasesCliente b;
        b.nit = nit;
        b.fuente = fdmter->base_rtfte_cli(nit);
        const QVariant ica =
            fdm->Kelvaro->scalar(QStringLiteral("SELECT CLIE_RTICABASE FROM CLIENTES WHERE TERC_NIT = :nit"),
                                 {{QStringLiteral("nit"), nit}});
        // With no customer row, or a null base, the ICA base keeps the default of BasesCliente.
        if (!ica.isNull())
            b.ica = Money::fromVariant(ica);
        m_bases_cliente = b;
    }
    in.customerBase = m_bases_cliente->fuente;
    in.icaBase = m_bases_cliente->ica;
    in.cree = CFactura->money(QStringLiteral("FACT_RTCREEM"));
    in.vatWithheld = CFactura->money(QStringLiteral("FACT_RTIVAMONTO"));
    in.ica = CFactura->money(QStringLiteral("FACT_RTICAMONTO"));
    const Withholdings w = withholdings(in, reglas_importes());
    CFactura->setValue(QStringLiteral("FACT_RTFTEMONTO"), QVariant::fromValue(w.source));
    CFactura->setValue(QStringLiteral("FACT_RTCREEM"), QVariant::fromValue(w.cree));
    CFactura->setValue(QStringLiteral("FACT_RTIVAMONTO"), QVariant::fromValue(w.vatWithheld));
    CFactura->setValue(QStringLiteral("FACT_RTICAMONTO"), QVariant::fromValue(w.ica));
    // The prompt-payment discount uses FACT_TOTAL as totalice has just set it and the header VAT
    // read above.
    const Money total = CFactura->money(QStringLiteral("FACT_TOTAL"));
    CFactura->setValue(QStringLiteral("FACT_DTOFMONTO"),
                       QVariant::fromValue(promptPaymentDiscount(
                           CFactura->money(QStringLiteral("FACT_DTOFPOR")), total, in.vat)));
}

// VAT of the lines whose articles are flagged for decree 2799; zero when the setting is off, the
// ticket has no lines, or the point of sale is not flagged.
Money Tffactpos05::iva_decreto_2799()
{
    if (!config.descontar_2799 || ticket->lineas() == 0)
        return {};
    // The point's flag is read once and kept for the rest of the window's life.
    if (!m_punto_2799) {
        m_punto_2799 =
            fdm->Kelvaro
                ->scalar(QStringLiteral("SELECT PTVT_DEC2799 FROM PUNTO_VENTA WHERE PTVT_ID = :punto"),
                         {{QStringLiteral("punto"), CFactura->integer(QStringLiteral("PTVT_ID"))}})
                .toString()
                .trimmed() == QLatin1String("S");
    }
    if (!*m_punto_2799)
        return {};
    Money x;
    const int art = CDetalle->fieldIndex(QStringLiteral("ARTI_COD"));
    const int iva = CDetalle->fieldIndex(QStringLiteral("FADE_IVAMONTO"));
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        const QString codigo = CDetalle->value(r, art).toString().trimmed();
        // A row without an article, such as a pending line not yet given one, adds nothing.
        if (codigo.isEmpty())
            continue;
        // Each article's flag is read once and cached in m_decreto_2799, so later totals only read
        // new articles.
        auto it = m_decreto_2799.find(codigo);
        if (it == m_decreto_2799.end())
            it = m_decreto_2799.insert(
                codigo,
                fdm->Kelvaro
                        ->scalar(QStringLiteral("SELECT ARTI_DEC2799 FROM ARTICULO WHERE ARTI_COD = :c"),
                                 {{QStringLiteral("c"), codigo}})
                        .toString()
                        .trimmed() == QLatin1String("S"));
        if (*it)
            x += Money::fromVariant(CDetalle->value(r, iva));
    }
    return x;
}

// The amount still available when the ticket's total passes the customer's credit, or nothing. The
// check runs only when accion_cupo is "PROHIBIR" and the login's prefix is not the cash one, and
// never for the cash customer.
std::optional<Money> Tffactpos05::cupo_insuficiente()
{
    if (config.accion_cupo != QLatin1String("PROHIBIR") || fprincipal->prefijo_contado)
        return std::nullopt;
    const QString nit = CFactura->text(QStringLiteral("TERC_NIT")).trimmed();
    if (nit == fprincipal->cliente_contado)
        return std::nullopt;
    // Available is the credit limit less the balance kept in saldo_cliente: a limit of 1,000,000
    // and a balance of 700,000 leave 300,000, so a total of 350,000 returns 300,000 for the
    // warning.
    const Money disponible = fdmter->cupo_credito(nit) - saldo_cliente;
    if (CFactura->money(QStringLiteral("FACT_TOTAL")) > disponible)
        return disponible;
    return std::nullopt;
}

// Shows the article's picture only when its flag says it has one and the stored bytes load;
// otherwise the company's logo, or the default picture when there is no logo.
void Tffactpos05::muestre_foto(const QString &articulo, bool tiene_foto)
{
    const QVariant foto =
        !tiene_foto ? QVariant()
                    : fdm->Kelvaro->scalar(
                          QStringLiteral(
                              "SELECT ARTI_FOTO FROM ARTICULO WHERE ARTI_COD = :c AND ARTI_FOTO IS NOT NULL"),
                          {{QStringLiteral("c"), articulo}});
    QPixmap imagen;
    if (!foto.isNull() && imagen.loadFromData(foto.toByteArray())) {
        // The picture is scaled to at least 160 by 120, keeping its aspect ratio.
        Image2->setPixmap(imagen.scaled(Image2->size().expandedTo(QSize(160, 120)), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
        Image2->show();
        Image4->hide();
        Image5->hide();
        return;
    }
    Image2->hide();
    if (!fprincipal->logo_compania.isNull())
        Image5->show();
    else
        Image4->show();
}

// Shared by both entries: amounts, limit, post, totals, credit check, withholdings, save. True
// only when the line was stored; every false path leaves a new pending line or, on a refused post,
// the same one.
bool Tffactpos05::guarde_linea(Origen origen, bool con_foto)
{
    // 17. The line's amounts.
    importes_linea();

    // 18. The amount limit of POS tickets.
    if (!tope_pos()) {
        // From the quantity panel a refused limit drops the line at once; from the code box the
        // line is zeroed and the zero-quantity step below drops it and clears Codigo.
        if (origen == Origen::Panel) {
            CDetalle->cancel();
            nueva_linea();
            return false;
        }
        ponga("FADE_CANT", Money());
        ponga("FADE_TOTAL", Money());
        ponga("FADE_IVAMONTO", Money());
    }

    // 19. The line joins the ticket; a line of quantity 0 is dropped.
    if (campo("FADE_CANT").isZero()) {
        CDetalle->cancel();
        Codigo->clear();
        nueva_linea();
        return false;
    }
    // A refused post keeps the line pending, so the cashier can correct it.
    if (!CDetalleBeforePost()) {
        grabando = false;
        return false;
    }
    // Item and article are taken before the post, so the line can be found again if the credit
    // check or the save undoes it.
    const int item = CDetalle->integer(QStringLiteral("FADE_ITEM"));
    const QString articulo = texto_linea("ARTI_COD");
    CDetalle->post();
    Devolucion devuelta;
    // "0" means the line returns no particular sale line; otherwise that sale line is marked
    // returned now and restored if the line is undone.
    if (m_item_devuelto != QLatin1String("0"))
        devuelta = marque_devuelta(m_item_devuelto.toInt());

    // 20. The ticket's totals.
    const SumasLineas sumas = ticket->sumas();
    totalice(sumas);

    // 21. The customer's credit: a refused line is never stored.
    if (const std::optional<Money> disponible = cupo_insuficiente()) {
        deshaga_linea(item, devuelta);
        Messages::warning(texto("Cupo de crédito insuficiente. Cupo disponible: ") + monto(*disponible));
        Codigo2->clear();
        Codigo->clear();
        nueva_linea();
        return false;
    }

    // 22. Withholdings, prompt-payment discount.
    retenciones(sumas);

    // 24. One unit of work stores the header and every changed line.
    if (!ticket->guardar()) {
        if (siga_si_cerrada_en_otra_caja())
            return false;
        deshaga_linea(item, devuelta);
        muestre_totales();
        nueva_linea();
        return false;
    }
    // ultimo_item rises only once the save has committed, so an undone line does not use up its
    // number.
    ultimo_item = std::max(ultimo_item, item);
    const Money neto = muestre_totales();
    cuente_lineas();
    // The header is put back in edit whatever state the save and muestre_totales left it in, ready
    // for the next line's totals.
    if (CFactura->state() == Dataset::State::Browse)
        CFactura->edit();
    // The panel entry also refreshes the cash panel's amounts and their copies in the totals
    // group.
    if (origen == Origen::Panel) {
        Tot->setText(monto(neto));
        Ivat->setText(monto(CFactura->money(QStringLiteral("FACT_IVAMONTO"))));
        Ivat2->setText(Ivat->text());
        DtoDec->setText(monto(CFactura->money(QStringLiteral("FACT_DEC2799"))));
        DtoDec2->setText(DtoDec->text());
    }

    // 23. The article's photo.
    if (origen == Origen::Codigo)
        muestre_foto(articulo, con_foto);
    Codigo->clear();
    Codigo2->clear();
    nueva_linea();
    lbdevol->hide();
    return true;
}

// Marks the sale line of item_vendido returned in full, as quantity times factor: 3 boxes of
// factor 12 store 36. The previous value is returned for deshaga_linea, and the cursor goes back
// to its row.
Devolucion Tffactpos05::marque_devuelta(int item_vendido)
{
    Devolucion d;
    const int donde = CDetalle->recNo();
    // When the item is not found, the result keeps item 0 and deshaga_linea restores nothing.
    if (CDetalle->locate(QStringLiteral("FADE_ITEM"), item_vendido)) {
        d.item = item_vendido;
        d.antes = CDetalle->money(QStringLiteral("FADE_DEVUELTO"));
        CDetalle->edit();
        CDetalle->setValue(
            QStringLiteral("FADE_DEVUELTO"),
            QVariant::fromValue(CDetalle->money(QStringLiteral("FADE_CANT"))
                                    .multiplied(CDetalle->money(QStringLiteral("FADE_FACTOR")))));
        CDetalle->post();
    }
    CDetalle->setRecNo(donde);
    return d;
}

// Undoes a posted line in the window's copy: the returned mark is restored, the line removed and
// the totals and withholdings worked out again. Nothing is saved here.
void Tffactpos05::deshaga_linea(int item, const Devolucion &devuelta)
{
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    if (devuelta.item != 0 && CDetalle->locate(QStringLiteral("FADE_ITEM"), devuelta.item)) {
        CDetalle->edit();
        CDetalle->setValue(QStringLiteral("FADE_DEVUELTO"), QVariant::fromValue(devuelta.antes));
        CDetalle->post();
    }
    if (CDetalle->locate(QStringLiteral("FADE_ITEM"), item))
        CDetalle->remove();
    const SumasLineas sumas = ticket->sumas();
    totalice(sumas);
    retenciones(sumas);
}

// Ends the current line and opens the next: discount flag, scale, panel colour and rights reset.
// When the authorisation's line limit is reached, no line is inserted and the cash payment starts
// instead.
void Tffactpos05::nueva_linea()
{
    m_descuento_vigente = false;
    if (auto *d = findChild<TillDevices *>(QStringLiteral("dispositivos")))
        d->detener_balanza();
    fdmArt->decimales_articulo = true;
    TotIte->setText(QStringLiteral("0"));
    // Lines added by entre_componentes leave the panel's colour as it is.
    if (!importando)
        kelvaro::core::pinte_panel(Panel7, QStringLiteral("clSilver"));
    // The authorisation's line limit counts the lines of the ticket, not the one about to be inserted.
    if (CDetalle->state() != Dataset::State::Browse)
        CDetalle->cancel();
    if (limite_items_alcanzado(fprincipal->items_factura, ticket->lineas())) {
        Codigo->clear();
        Codigo2->clear();
        Label22->show();
        QApplication::beep();
        // Clicking "F2: Pago Efectivo" opens the cash panel as if the cashier had pressed it.
        SpeedButton7->click();
        return;
    }
    m_item_devuelto = QStringLiteral("0");
    m_saliendo_precio = false;
    precio_autorizado = false;
    inserte_linea();
    // Price, unit and quantity boxes go back to the cashier's rights, undoing the locks a return
    // puts on them.
    PrUnit->setReadOnly(!fprincipal->modificar_precios);
    Uni->setEnabled(fprincipal->unidades_alternativas);
    Cant2->setReadOnly(false);
}

// ---- The entry by code
// ---------------------------------------------------------------------------------------

void Tffactpos05::CodigoExit()
{
    // An exit that fires while an entry is running, through the focus moves it makes, is ignored.
    if (m_en_entrada)
        return;
    EnEntrada guarda(m_en_entrada);
    // The entry's many lookups share one read-only transaction.
    kelvaro::data::Connection::ReadingScope lectura(*fdm->Kelvaro);
    QString codigo = Codigo->text().trimmed();

    // 1. Nothing typed: the focus goes where a key asked, else stays.
    if (codigo.isEmpty()) {
        // With a panel open or while browsing what was invoiced, a focus request is still served
        // but the focus is not pulled back to Codigo.
        const bool panel = !Panel7->isHidden() || !GroupBox4->isHidden() || !GroupBox3->isHidden() ||
                           bolsas_visibles(this) || viendo_facturado;
        sirva_foco_pedido(!panel);
        return;
    }
    // Without a pending line the code is ignored; when the line limit is the reason, the code is
    // cleared and the cash payment starts.
    if (!linea_pendiente()) {
        // The ticket holds as many lines as its authorisation allows.
        if (limite_items_alcanzado(fprincipal->items_factura, ticket->lineas())) {
            Codigo->clear();
            Label22->show();
            QApplication::beep();
            SpeedButton7->click();
        }
        return;
    }

    // 2 to 4. The ticket still open, the search, a scale label carrying code and quantity.
    if (!prepare_codigo(codigo, Codigo))
        return;

    // 5. The article.
    m_linea_devolucion = campo("FADE_CANT") < Money();
    // A code that is not found stays in the box with the focus, to be corrected.
    if (!valide_codigo(codigo)) {
        Codigo->setText(codigo);
        Codigo->setFocus();
        return;
    }
    const QString articulo = texto_linea("ARTI_COD");
    const ArticuloVenta datos = lea_articulo(articulo);

    // 6. A return must find the article sold on this ticket.
    if (m_linea_devolucion && !vendido_en_ticket(articulo, datos)) {
        Codigo->clear();
        return;
    }

    // 7.
    if (fdmArt->estado_articulo(articulo, datos.fila) != QLatin1String("A")) {
        fdm->mostrar_advertencia(texto("El artículo está inactivo."));
        Codigo->clear();
        ponga("ARTI_COD", QString());
        return;
    }

    // 8. A return needs the right or the supervisor's key.
    if (m_linea_devolucion && !devolucion_autorizada()) {
        lbdevol->hide();
        Codigo->show();
        Codigo->clear();
        ponga("ARTI_COD", QString());
        asigne_cantidad(kUno);
        Codigo->setFocus();
        return;
    }

    // 9. An assembly sold as its components.
    if (vende_componentes(datos)) {
        entre_componentes(articulo, campo("FADE_CANT"), Origen::Codigo);
        return;
    }

    // 10. Articles whose price is typed go to the quantity panel.
    if (!fprincipal->modificar_precios && !config.grupo_precios_variables.isEmpty() &&
        datos.grupo == config.grupo_precios_variables) {
        Panel7->show();
        Codigo->hide();
        Codigo2->setText(codigo);
        Codigo2Exit();
        grabando = false;
        return;
    }

    // 11. A weighed article waits for the scale in the quantity panel.
    if (datos.pesado && campo("FADE_CANT") >= Money()) {
        Panel7->show();
        Codigo->hide();
        Codigo2->setText(codigo);
        Codigo->clear();
        Codigo2Exit();
        asigne_cantidad(Money());
        lea_balanza();
        kelvaro::ui::focusSelected(Cant2);
        grabando = false;
        return;
    }

    // 12. A return takes back the newest sale line of the article not yet returned, whole.
    if (campo("FADE_CANT") < Money() && !tome_linea_vendida(articulo, Codigo))
        return;

    // The row read at 5 holds while the line is still of that article.
    const ArticuloVenta *leido = texto_linea("ARTI_COD") == articulo ? &datos : nullptr;

    // 13, 14. Taxes and price.
    if (!impuestos_linea(leido)) {
        Codigo->clear();
        ponga("ARTI_COD", QString());
        return;
    }
    const QString unidad = texto_linea("FADE_UNIDAD");
    std::optional<Money> factor;
    // Priced from the ticket's price list; the unit's factor read with the price is kept in
    // factor.
    precie_linea(true, QString(), leido, &factor);

    // 15.
    const Money cantidad = campo("FADE_CANT");
    // A zero quantity leaves the line pending and the focus in Codigo.
    if (cantidad.isZero()) {
        Codigo->setFocus();
        return;
    }
    // Only sales are refused at price zero; a return carries the sold line's price.
    if (cantidad > Money() && campo("FADE_PRUNIT").isZero()) {
        Messages::warning(texto("El precio no puede ser cero."));
        CDetalle->cancel();
        Codigo2->clear();
        Codigo->clear();
        nueva_linea();
        return;
    }

    // 16. Unit factor and stock.
    const bool misma = texto_linea("ARTI_COD") == articulo && texto_linea("FADE_UNIDAD") == unidad;
    if (!factor_y_existencia(misma ? leido : nullptr, misma ? factor : std::nullopt)) {
        lbdevol->hide();
        Codigo->setFocus();
        return;
    }

    // 17 to 24. The authorisation's last line starts the cash payment, which keeps the focus.
    if (guarde_linea(Origen::Codigo, datos.foto) && GroupBox4->isHidden())
        Codigo->setFocus();
}

// ContIte counts sale lines not yet returned; Canttot adds every quantity, returns included: 3
// sold and a return of -1 show 2. ultimo_item is only ever raised here.
void Tffactpos05::cuente_lineas()
{
    // The window's copy is the stored ticket once its unit has committed: the counters need no reads.
    int vendidas = 0;
    Money cantidad;
    const int cant = CDetalle->fieldIndex(QStringLiteral("FADE_CANT"));
    const int devuelto = CDetalle->fieldIndex(QStringLiteral("FADE_DEVUELTO"));
    const int item = CDetalle->fieldIndex(QStringLiteral("FADE_ITEM"));
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        const Money q = Money::fromVariant(CDetalle->value(r, cant));
        if (q > Money() && Money::fromVariant(CDetalle->value(r, devuelto)).isZero())
            ++vendidas;
        cantidad += q;
        ultimo_item = std::max(ultimo_item, CDetalle->value(r, item).toInt());
    }
    ContIte->setText(QString::number(vendidas));
    Canttot->setText(kelvaro::NumberFormat{}.number(cantidad.rounded(2), 0));
}

// Shared by the code box and the quantity panel before any article lookup.
bool Tffactpos05::prepare_codigo(QString &codigo, QLineEdit *caja, bool *cortado)
{
    // Another till or window may have closed the ticket meanwhile.
    if (!ticket_abierto(caja))
        return false;
    // "?" asks for the article search, never for an article.
    if (codigo.startsWith(QLatin1Char('?'))) {
        // The entry stops and the focus stays in the box that holds the "?".
        caja->setFocus();
        return false;
    }
    // corte_barras may shorten codigo to the article part of a scale label.
    return corte_barras(codigo, caja, cortado);
}

// Puts the code's article, description and unit onto the pending line through the article service,
// then runs the article's change handler.
bool Tffactpos05::valide_codigo(const QString &codigo)
{
    // FADE_CODBAR keeps at most the first 15 characters of the code as typed.
    ponga("FADE_CODBAR", codigo.left(15));
    // Description and unit are cleared first, so an empty description afterwards means the service
    // matched nothing.
    ponga("FADE_DESC", QVariant());
    ponga("FADE_UNIDAD", QVariant());
    fdmArt->valide_articulo(codigo, LineField(CDetalle, QStringLiteral("ARTI_COD")),
                            LineField(CDetalle, QStringLiteral("FADE_DESC")),
                            LineField(CDetalle, QStringLiteral("FADE_UNIDAD")));
    // The service has already said "Código no encontrado" when nothing matched.
    if (texto_linea("FADE_DESC").isEmpty())
        return false;
    CDetalleARTI_CODChange();
    return true;
}

// Sets the unit factor, using the given one or reading it, then asks existencia_insuficiente for
// the line's warehouse, date, quantity and unit. A true answer lets the line go on; false clears
// ARTI_COD and stops the entry.
bool Tffactpos05::factor_y_existencia(const ArticuloVenta *datos, std::optional<Money> factor)
{
    const QString articulo = texto_linea("ARTI_COD");
    ponga("FADE_FACTOR", factor ? *factor : fdmArt->factor_unidad(articulo, texto_linea("FADE_UNIDAD")));
    const QString bodega = texto_linea("BODE_COD");
    const QDate fecha = CFactura->value(QStringLiteral("FACT_FECHA")).toDate();
    const Money cantidad = campo("FADE_CANT");
    const QString unidad = texto_linea("FADE_UNIDAD");
    if (datos ? fdmArt->existencia_insuficiente(articulo, bodega, fecha, cantidad, unidad, true, datos->fila)
              : fdmArt->existencia_insuficiente(articulo, bodega, fecha, cantidad, unidad, true))
        return true;
    ponga("ARTI_COD", QString());
    return false;
}

// The user's FACTURACION right 40 is checked first; the supervisor's key is asked for only without
// it.
bool Tffactpos05::devolucion_autorizada()
{
    return fdm->valide_acceso(QStringLiteral("FACTURACION"), 40) || autorizacion_devolucion();
}

// Turns the pending line into the return of the newest unreturned sale line: same unit, negated
// quantity, same price and discount id, with unit and quantity locked. Sold 2 at 3,500 becomes -2
// at 3,500, and that line's FADE_ITEM is kept for marque_devuelta.
bool Tffactpos05::tome_linea_vendida(const QString &articulo, QLineEdit *codigo)
{
    const int fila = venta_sin_devolver(articulo);
    if (fila < 0) {
        // With no sale line to take back and unsold returns allowed, the line is left as it is.
        if (permite_devolver_no_facturados(QStringLiteral("POS")))
            return true;
        Messages::warning(
            texto("el artículo no ha sido facturado en este documento. Use la opción de devoluciones."));
        CDetalle->cancel();
        nueva_linea();
        lbdevol->hide();
        codigo->clear();
        return false;
    }
    const QVariantMap vendida = CDetalle->rowValues(fila);
    Uni->setEnabled(false);
    Cant2->setReadOnly(true);
    asigne_unidad(vendida.value(QStringLiteral("FADE_UNIDAD")).toString().trimmed());
    asigne_cantidad(-Money::fromVariant(vendida.value(QStringLiteral("FADE_CANT"))));
    asigne_precio(Money::fromVariant(vendida.value(QStringLiteral("FADE_PRUNIT"))));
    ponga("FADE_IDDTO", vendida.value(QStringLiteral("FADE_IDDTO")));
    m_item_devuelto = vendida.value(QStringLiteral("FADE_ITEM")).toString();
    return true;
}

// Replaces the assembly's pending line with one stored line per component, each taken through
// PrUnitExit like a line left in the price box.
void Tffactpos05::entre_componentes(const QString &ensamble, Money cantidad, Origen origen)
{
    const std::vector<Componente> lista = componentes(ensamble);
    // Each component's description starts with the first 20 characters of the assembly's.
    const QString descripcion = texto_linea("FADE_DESC").left(20);
    if (lista.empty()) {
        // Sold as its components, an assembly without them has nothing to sell.
        Messages::warning(texto("El ensamble no tiene componentes registrados: no se puede vender."));
        CDetalle->cancel();
        Codigo->clear();
        Codigo2->clear();
        nueva_linea();
        return;
    }
    const bool devolucion = cantidad < Money();
    CDetalle->cancel();
    nueva_linea();
    // importando stays true while the components are stored and is reset on every way out of the
    // function, breaks included.
    struct Importando
    {
        bool &flag;
        explicit Importando(bool &f)
            : flag(f)
        {
            flag = true;
        }
        ~Importando() { flag = false; }
    } importando_(importando);
    for (const Componente &c : lista) {
        // The loop ends once no pending line follows a stored component, as when the line limit
        // started the payment.
        if (!linea_pendiente())
            break;
        ponga("FADE_CODBAR", c.codigo);
        ponga("ARTI_COD", c.codigo);
        ponga("FADE_DESC", descripcion + QLatin1Char('-') + c.descripcion);
        // Quantities scale with the assembly's: 2 per assembly times -3 gives -6, so a return
        // stays negative.
        ponga("FADE_CANT", c.cantidad.multiplied(cantidad));
        ponga("FADE_UNIDAD", c.unidad);
        ponga("FADE_FACTOR", fdmArt->factor_unidad(c.codigo, c.unidad));
        if (!impuestos_linea())
            break;
        ponga("LIPR_COD", lista_precios.isEmpty() ? QVariant() : QVariant(lista_precios.toInt()));
        Money precio = c.precio;
        // Components are sold at their own price, without the line discounts.
        for (const char *d : {"FADE_DTOPORC", "FADE_DTO1", "FADE_DTO2", "FADE_DTO3"})
            ponga(d, Money());
        // An exempt customer pays no VAT; when prices include VAT, the price is first taken back
        // to its amount before VAT.
        if (cliente_exento) {
            if (precios_con_iva())
                precio = precio.divided(kUno + campo("FADE_IVAPORC").divided(kCien));
            ponga("FADE_IVAPORC", Money());
        }
        ponga("FADE_PRUNIT", precio);
        ponga("FADE_PRECIOREF", precio);
        // A returned component takes back the newest sale of it not returned yet, so that the same
        // assembly cannot be returned twice.
        if (devolucion) {
            const int fila = venta_sin_devolver(c.codigo);
            if (fila >= 0)
                m_item_devuelto = CDetalle->rowValues(fila).value(QStringLiteral("FADE_ITEM")).toString();
        }
        PrUnitExit();
    }
    // Entered from the code box with barcodes only, the quantity panel is closed again; otherwise
    // the focus goes to the panel's code box.
    if (origen == Origen::Codigo && solo_codigos) {
        Panel7->hide();
        lbdevol->hide();
        Codigo->show();
        Codigo->setFocus();
    } else {
        lbdevol->hide();
        Codigo2->setFocus();
    }
}

// Asks the till's devices, when the window has them, for a scale reading.
void Tffactpos05::lea_balanza()
{
    if (auto *d = findChild<TillDevices *>(QStringLiteral("dispositivos")))
        d->lee_balanza();
}
