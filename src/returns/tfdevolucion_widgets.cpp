/*
 * Builds the sales-return form's widgets and ties its header boxes to document columns. construya
 * creates every widget, lays out the header, line grid, side panels and footer, and ends by
 * filling m_cajas with pairs of column name and box. conecte_encabezado and lea_caja use that map
 * to carry each edit into the document through asigne, and muestre_encabezado uses it to write
 * every column back to its box. ubique_columnas sets the columns of the line and serial grids and
 * hides or locks them according to ajustes. construya has to run first, because the other methods
 * use m_cajas, ModeloLineas, ModeloSeriales and the grids that it creates.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/named_widgets.h"
#include "returns/row_editor.h"
#include "returns/tfdevolucion.h"

using kelvaro::Money;
using kelvaro::NumberFormat;
using kelvaro::returns::RowsDelegate;
using kelvaro::returns::RowsModel;
using kelvaro::ui::newButton;
using kelvaro::ui::newLabel;
using kelvaro::ui::newLineEdit;

namespace {

// An amount box; read-only ones take no focus, so Enter walks only through what can be typed.
QLineEdit *cajaImporte(const char *nombre, bool soloLectura = false)
{
    // Every amount box gets the same width of 130. Right alignment keeps the digits lined up in
    // the footer's totals column.
    QLineEdit *e = newLineEdit(nombre, 130, soloLectura);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (soloLectura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Only an ancho above zero sets a minimum width; the default of 0 leaves Qt's own sizing.
QComboBox *desplegable(const char *nombre, int ancho = 0)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(nombre));
    if (ancho > 0)
        c->setMinimumWidth(ancho);
    return c;
}

// Gives the checkbox an object name as well as a caption, like the other helpers.
QCheckBox *marca(const char *nombre, const QString &texto)
{
    auto *c = new QCheckBox(texto);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// Shows the date year first with a four-digit year, and lets it be picked from a calendar instead
// of only typed.
QDateEdit *fecha(const char *nombre)
{
    auto *d = new QDateEdit;
    d->setObjectName(QLatin1String(nombre));
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

// Columns of 2 decimals shown as amounts; the decimals each box shows.
int decimalesDe(const QString &campo)
{
    // DEVT_RTCREE is the only column formatted with four decimals; every other amount column, and
    // any column not listed, gets two. muestre_encabezado uses this only for boxes that esImporte
    // accepts.
    if (campo == QLatin1String("DEVT_RTCREE"))
        return 4;
    return 2;
}

// Membership in this fixed list decides whether lea_caja parses a box as Money and whether
// muestre_encabezado formats it as a number. A numeric column left out of the list is read and
// shown as plain text.
bool esImporte(const QString &campo)
{
    static const QStringList importes{
        "DEVT_TRM",        "DEVT_VRFLETE",   "DEVT_RTFTEPORC",  "DEVT_RTFTEMONTO", "DEVT_RTICAPORC",
        "DEVT_RTICAMONTO", "DEVT_RTIVAPORC", "DEVT_RTIVAMONTO", "DEVT_RTCREE",     "DEVT_RTCREEM",
        "DEVT_DTOPOR",     "DEVT_DTOMONTO",  "DEVT_ADICIONAL",  "DEVT_IVAMONTO",   "DEVT_IMPUP",
        "DEVT_IMPBA",      "DEVT_DEC2799",   "DEVT_EXTRA",      "DEVT_TOTAL",      "DEVT_DTOIT1",
        "DEVT_DTOIT2",     "DEVT_DTOIT3"};
    // A linear search over 22 names. muestre_encabezado runs it once for each box in every
    // refresh.
    return importes.contains(campo);
}

} // namespace

// Widgets are only created and laid out here; no signal is connected until conecte_encabezado
// runs. The grid models keep the CDetalle and CSerialdoc pointers as they are at this moment.
void Tfdevolucion::construya()
{
    setObjectName(QStringLiteral("fdevolucion"));
    setWindowTitle(QStringLiteral("Devolución ventas"));

    // ---- Header ------------------------------------------------------------------------------------------
    PEncabezado = new QFrame;
    PEncabezado->setObjectName(QStringLiteral("PEncabezado"));
    PEncabezado->setFrameShape(QFrame::StyledPanel);
    PEncabezado->setAutoFillBackground(true);
    CPrefijo = desplegable("CPrefijo", 70);
    ENumero = newLineEdit("ENumero", 110);
    BBuscar = newButton("BBuscar", QStringLiteral("Buscar"));
    CKIvainc = marca("CKIvainc", QStringLiteral("Imptos incluídos"));
    // The box shows whether taxes are included but cannot be clicked, so its clicked connection
    // never fires from the user.
    CKIvainc->setEnabled(false);
    LMoneda = newLabel(QStringLiteral("Moneda:"), "LMoneda");
    CMoneda = desplegable("CMoneda", 120);
    ETrm = cajaImporte("ETrm");
    EFecha = fecha("EFecha");
    ENit = newLineEdit("ENit", 150);
    // The customer's name is read-only and, like the read-only amount boxes, stays out of the
    // focus chain.
    ENomterc = newLineEdit("ENomterc", 0, true);
    ENomterc->setFocusPolicy(Qt::NoFocus);
    BCliente = newButton("BCliente", QStringLiteral("..."));
    BCliente->setMaximumWidth(32);
    CSucursal = desplegable("CSucursal", 260);
    EFactura = newLineEdit("EFactura", 150);
    LRemision = newLabel(QStringLiteral("Remisión:"), "LRemision");
    ERemision = newLineEdit("ERemision", 110);
    CKNorefdian = marca("CKNorefdian", QStringLiteral("Env. no referenciada"));
    CKDevrem = marca("CKDevrem", QStringLiteral("Dev. articulos remisionados"));
    CKAfinv = marca("CKAfinv", QStringLiteral("Afectar inventario"));
    CMotivo = desplegable("CMotivo", 200);
    BMotivos = newButton("BMotivos", QStringLiteral("..."));
    BMotivos->setMaximumWidth(32);
    CVendedor = desplegable("CVendedor", 220);
    BVendedor = newButton("BVendedor", QStringLiteral("..."));
    BVendedor->setMaximumWidth(32);
    CKConfirmacxc = marca("CKConfirmacxc", QStringLiteral("Afectar cartera"));
    CKAplica = marca("CKAplica", QStringLiteral("Aplicar inmediatamente"));
    CKEgreso = marca("CKEgreso", QStringLiteral("Hacer egreso"));
    CPtoventa = desplegable("CPtoventa", 200);
    BPtoventa = newButton("BPtoventa", QStringLiteral("..."));
    BPtoventa->setMaximumWidth(32);
    ECufe = newLineEdit("ECufe");
    EFecfac = newLineEdit("EFecfac", 100);
    EHorafac = newLineEdit("EHorafac", 90);
    LAbonos = newLabel(QStringLiteral("Abonos:"), "LAbonos");
    EAbonos = newLineEdit("EAbonos", 0, true);
    EAbonos->setFocusPolicy(Qt::NoFocus);

    auto *g = new QGridLayout(PEncabezado);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    // Each header row is a horizontal layout in column 0 of the grid. The trailing stretch packs
    // its widgets to the left instead of spreading them across the width.
    auto fila = [g](int f, std::initializer_list<QWidget *> ws) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : ws)
            h->addWidget(w);
        h->addStretch(1);
        g->addLayout(h, f, 0);
    };
    fila(0, {newLabel(QStringLiteral("Número:")), CPrefijo, ENumero, BBuscar, CKIvainc, LMoneda, CMoneda,
             ETrm, newLabel(QStringLiteral("Fecha:")), EFecha});
    fila(1, {newLabel(QStringLiteral("Cliente:")), ENit, ENomterc, BCliente,
             newLabel(QStringLiteral("Sucursal:")), CSucursal});
    // ENomterc was created with a width of 0, so its minimum width is given here.
    ENomterc->setMinimumWidth(280);
    fila(2, {newLabel(QStringLiteral("Factura:")), EFactura, LRemision, ERemision, CKNorefdian, CKDevrem,
             CKAfinv, newLabel(QStringLiteral("Motivo:")), CMotivo, BMotivos});
    fila(3, {newLabel(QStringLiteral("Vendedor:")), CVendedor, BVendedor, CKConfirmacxc, CKAplica, CKEgreso,
             newLabel(QStringLiteral("Punto de venta:")), CPtoventa, BPtoventa});
    ECufe->setMinimumWidth(260);
    fila(4, {newLabel(QStringLiteral("CUFE Factura:")), ECufe, newLabel(QStringLiteral("Fecha F:")), EFecfac,
             newLabel(QStringLiteral("Hora F:")), EHorafac, LAbonos, EAbonos});

    // ---- Lines
    // ---------------------------------------------------------------------------------------------
    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The line grid shows CDetalle's records through ModeloLineas. Column setup waits for
    // ubique_columnas.
    ModeloLineas = new RowsModel(CDetalle, this);
    DelegadoLineas = new RowsDelegate(this, this);
    DBGridEh1->setModel(ModeloLineas);
    DBGridEh1->setItemDelegate(DelegadoLineas);
    // Single cells can be selected, and several at once, instead of whole rows.
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing any key starts editing, so a value can be entered without a double click first.
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    // Rows are 22 pixels high, and the row-number header is hidden.
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->verticalHeader()->hide();
    LLineas = newLabel(QString(), "LLineas");

    PDetalle = new QGroupBox(QStringLiteral("Detalle del item"));
    PDetalle->setObjectName(QStringLiteral("PDetalle"));
    CBodega = desplegable("CBodega", 180);
    EReferencia = newLineEdit("EReferencia", 220);
    EObsItem = new QPlainTextEdit;
    EObsItem->setObjectName(QStringLiteral("EObsItem"));
    EObsItem->setMaximumHeight(50);
    Lote = newLineEdit("Lote", 160);
    lovence = fecha("lovence");
    BContinua = newButton("BContinua", QStringLiteral("F5:Continua"));
    auto *pd = new QGridLayout(PDetalle);
    pd->addWidget(newLabel(QStringLiteral("Bodega:")), 0, 0);
    pd->addWidget(CBodega, 0, 1);
    pd->addWidget(newLabel(QStringLiteral("Referencia:")), 0, 2);
    pd->addWidget(EReferencia, 0, 3);
    pd->addWidget(newLabel(QStringLiteral("Lote:")), 1, 0);
    pd->addWidget(Lote, 1, 1);
    pd->addWidget(newLabel(QStringLiteral("Vence:")), 1, 2);
    pd->addWidget(lovence, 1, 3);
    pd->addWidget(newLabel(QStringLiteral("Observaciones:")), 2, 0);
    pd->addWidget(EObsItem, 2, 1, 1, 3);
    pd->addWidget(BContinua, 0, 4);
    // The item detail panel starts hidden.
    PDetalle->hide();

    PDescuentos = new QGroupBox;
    PDescuentos->setObjectName(QStringLiteral("PDescuentos"));
    EDtoit1 = cajaImporte("EDtoit1", true);
    EDtoit2 = cajaImporte("EDtoit2", true);
    EDtoit3 = cajaImporte("EDtoit3", true);
    auto *pdt = new QHBoxLayout(PDescuentos);
    pdt->addWidget(newLabel(QStringLiteral("Descuento 1:")));
    pdt->addWidget(EDtoit1);
    pdt->addWidget(newLabel(QStringLiteral("Descuento 2:")));
    pdt->addWidget(EDtoit2);
    pdt->addWidget(newLabel(QStringLiteral("Descuento 3:")));
    pdt->addWidget(EDtoit3);
    pdt->addStretch(1);
    // The three discount boxes are read-only and start hidden. ubique_columnas shows them only
    // when extraDiscountColumns is on.
    PDescuentos->hide();

    AdvSeriales = new QGroupBox(QStringLiteral("Seriales por artículo"));
    AdvSeriales->setObjectName(QStringLiteral("AdvSeriales"));
    GSeriales = new QTableView;
    GSeriales->setObjectName(QStringLiteral("GSeriales"));
    ModeloSeriales = new RowsModel(CSerialdoc, this);
    GSeriales->setModel(ModeloSeriales);
    // The serial grid's delegate has no member pointer. Its parent is the form, so it is deleted
    // with the form.
    GSeriales->setItemDelegate(new RowsDelegate(this, this));
    GSeriales->verticalHeader()->hide();
    GSeriales->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    AdvBSer = newButton("AdvBSer", QStringLiteral("F5:Continua"));
    auto *ps = new QVBoxLayout(AdvSeriales);
    ps->addWidget(GSeriales);
    ps->addWidget(AdvBSer, 0, Qt::AlignRight);
    // The serial panel is capped at 360 pixels and sits to the right of the lines. It starts
    // hidden.
    AdvSeriales->setMaximumWidth(360);
    AdvSeriales->hide();

    PReferencia = new QGroupBox(QStringLiteral("Referencia factura"));
    PReferencia->setObjectName(QStringLiteral("PReferencia"));
    // The invoice reference boxes are read-only, so conecte_encabezado connects neither of them.
    EDetcli = newLineEdit("EDetcli", 160, true);
    EDetclinom = newLineEdit("EDetclinom", 0, true);
    BReferencia = newButton("BReferencia", QStringLiteral("F5:Continuar"));
    auto *pr = new QHBoxLayout(PReferencia);
    pr->addWidget(EDetcli);
    pr->addWidget(EDetclinom, 1);
    pr->addWidget(BReferencia);
    PReferencia->hide();

    // ---- Footer
    // ----------------------------------------------------------------------------------------------
    Desc = newLineEdit("Desc");
    Ref = newLineEdit("Ref", 200, true);
    Ref->setFocusPolicy(Qt::NoFocus);
    EObs = new QPlainTextEdit;
    EObs->setObjectName(QStringLiteral("EObs"));
    EObs->setMaximumHeight(34);
    CKFlete = marca("CKFlete", QStringLiteral("Facturar flete"));
    EVrflete = cajaImporte("EVrflete");
    EVehiculo = newLineEdit("EVehiculo", 110);
    BVehiculo = newButton("BVehiculo", QStringLiteral("..."));
    BVehiculo->setMaximumWidth(32);
    ERtfteporc = cajaImporte("ERtfteporc");
    ERtftemonto = cajaImporte("ERtftemonto");
    ERticaporc = cajaImporte("ERticaporc");
    ERticamonto = cajaImporte("ERticamonto");
    ERtivaporc = cajaImporte("ERtivaporc");
    ERtivamonto = cajaImporte("ERtivamonto");
    ERtcree = cajaImporte("ERtcree");
    ERtcreem = cajaImporte("ERtcreem");
    Neto = cajaImporte("Neto", true);
    Subtotal = cajaImporte("Subtotal", true);
    EDtopor = cajaImporte("EDtopor");
    EDtomonto = cajaImporte("EDtomonto");
    EAdicional = cajaImporte("EAdicional");
    EIvamonto = cajaImporte("EIvamonto");
    LImpup = newLabel(QStringLiteral("Imp. Ultraprocesados:"), "LImpup");
    EImpup = cajaImporte("EImpup", true);
    LImpba = newLabel(QStringLiteral("Imp. Beb. azucaradas:"), "LImpba");
    EImpba = cajaImporte("EImpba", true);
    LDec2799 = newLabel(QStringLiteral("Decreto 2799:"), "LDec2799");
    EDec2799 = cajaImporte("EDec2799", true);
    LInalc = newLabel(QStringLiteral("I. Nal al consumo:"), "LInalc");
    EInalc = cajaImporte("EInalc", true);
    EExtra = cajaImporte("EExtra");
    ETotal = cajaImporte("ETotal", true);
    // A copy of ETotal's font, bold and two points larger, is shared by ETotal and Neto.
    QFont grande = ETotal->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 2);
    ETotal->setFont(grande);
    Neto->setFont(grande);

    auto *izq = new QGridLayout;
    izq->addWidget(newLabel(QStringLiteral("Artículo:")), 0, 0);
    izq->addWidget(Desc, 0, 1, 1, 3);
    izq->addWidget(newLabel(QStringLiteral("Ref:")), 0, 4);
    izq->addWidget(Ref, 0, 5);
    izq->addWidget(newLabel(QStringLiteral("Observaciones :")), 1, 0);
    izq->addWidget(EObs, 1, 1, 1, 5);
    auto *flete = new QHBoxLayout;
    flete->addWidget(CKFlete);
    flete->addWidget(newLabel(QStringLiteral("Valor flete:")));
    flete->addWidget(EVrflete);
    flete->addWidget(newLabel(QStringLiteral("Vehiculo:")));
    flete->addWidget(EVehiculo);
    flete->addWidget(BVehiculo);
    flete->addStretch(1);
    izq->addLayout(flete, 2, 0, 1, 6);
    // Puts the caption at (f, c) and the percentage and amount boxes in the next two columns. For
    // example, retencion(3, 3, ...) puts the ICA caption in column 3 and its two boxes across
    // columns 4 and 5.
    auto retencion = [izq](int f, int c, const QString &texto, QLineEdit *porc, QLineEdit *monto) {
        izq->addWidget(newLabel(texto), f, c);
        auto *h = new QHBoxLayout;
        h->addWidget(newLabel(QStringLiteral("% :")));
        h->addWidget(porc);
        h->addWidget(monto);
        izq->addLayout(h, f, c + 1, 1, 2);
    };
    retencion(3, 0, QStringLiteral("Ret. Fuente:"), ERtfteporc, ERtftemonto);
    retencion(3, 3, QStringLiteral("Ret. ICA:"), ERticaporc, ERticamonto);
    retencion(4, 0, QStringLiteral("Ret. I.V.A.:"), ERtivaporc, ERtivamonto);
    retencion(4, 3, QStringLiteral("AutoRenta:"), ERtcree, ERtcreem);
    izq->addWidget(newLabel(QStringLiteral("Neto a pagar:")), 5, 0);
    izq->addWidget(Neto, 5, 1, 1, 2);

    auto *der = new QGridLayout;
    int f = 0;
    // f is captured by reference and goes up by one on each call, so the ten calls below fill rows
    // 0 to 9. With a second widget, a and b take columns 1 and 2; otherwise a spans both columns.
    auto total = [der, &f](QWidget *etq, QWidget *a, QWidget *b = nullptr) {
        der->addWidget(etq, f, 0, Qt::AlignRight);
        if (b) {
            der->addWidget(a, f, 1);
            der->addWidget(b, f, 2);
        } else {
            der->addWidget(a, f, 1, 1, 2);
        }
        ++f;
    };
    // The discount percentage is kept narrow because it shares its row with the discount amount.
    EDtopor->setMinimumWidth(64);
    EDtopor->setMaximumWidth(70);
    total(newLabel(QStringLiteral("Suma Mercancía:")), Subtotal);
    total(newLabel(QStringLiteral("Descuento:")), EDtopor, EDtomonto);
    total(newLabel(QStringLiteral("Valor Adicional:")), EAdicional);
    total(newLabel(QStringLiteral("I. V. A.")), EIvamonto);
    total(LImpup, EImpup);
    total(LImpba, EImpba);
    total(LDec2799, EDec2799);
    total(LInalc, EInalc);
    total(newLabel(QStringLiteral("Valor Extra:")), EExtra);
    total(newLabel(QStringLiteral("T O T A L :")), ETotal);

    auto *pie = new QHBoxLayout;
    // The left part of the footer gets three times the stretch of the totals column.
    pie->addLayout(izq, 3);
    pie->addSpacing(12);
    pie->addLayout(der, 1);

    BGrabar = newButton("BGrabar", QStringLiteral("F2: Grabar"));
    BSalir = newButton("BSalir", QStringLiteral("Esc:Salir"));
    auto *barra = new QHBoxLayout;
    barra->addStretch(1);
    barra->addWidget(BGrabar);
    barra->addWidget(BSalir);
    // The save and exit buttons sit in row 5, columns 3 to 5, of the left grid. Neto already takes
    // columns 1 and 2 of that row.
    izq->addLayout(barra, 5, 3, 1, 3);

    auto *centro = new QHBoxLayout;
    auto *lineas = new QVBoxLayout;
    lineas->addWidget(DBGridEh1, 1);
    lineas->addWidget(LLineas);
    lineas->addWidget(PDetalle);
    lineas->addWidget(PDescuentos);
    lineas->addWidget(PReferencia);
    centro->addLayout(lineas, 1);
    // The serial panel goes beside the lines, not below them, so the grid stays visible while
    // serials are typed.
    centro->addWidget(AdvSeriales);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(PEncabezado);
    v->addLayout(centro, 1);
    v->addLayout(pie);

    kelvaro::ui::GridPopupMenu::Settings menu;
    // The export name is built when an export happens, from the prefix and number the document
    // holds at that time. For example, prefix A and number 15 give "devolucionA15".
    menu.exportNameOf = [this] {
        return QStringLiteral("devolucion") + texto(QStringLiteral("PREF_PRE")) +
               texto(QStringLiteral("DEVT_NUMERO"));
    };
    // The grid's popup menu is built with its preview option turned off.
    menu.preview = false;
    MenuLineas = new kelvaro::ui::GridPopupMenu(this, menu);

    // The header's boxes and the columns they show.
    m_cajas = {{QStringLiteral("PREF_PRE"), CPrefijo},
               {QStringLiteral("DEVT_NUMERO"), ENumero},
               {QStringLiteral("DEVT_IVAINC"), CKIvainc},
               {QStringLiteral("DEVT_MONEDA"), CMoneda},
               {QStringLiteral("DEVT_TRM"), ETrm},
               {QStringLiteral("DEVT_FECHA"), EFecha},
               {QStringLiteral("TERC_NIT"), ENit},
               {QStringLiteral("DEVT_NOMTERC"), ENomterc},
               {QStringLiteral("DEVT_SUCURSAL"), CSucursal},
               {QStringLiteral("DEVT_FACTURA"), EFactura},
               {QStringLiteral("DEVT_NOREFDIAN"), CKNorefdian},
               {QStringLiteral("DEVT_DEVREM"), CKDevrem},
               {QStringLiteral("DEVT_AFINV"), CKAfinv},
               {QStringLiteral("DEVT_MOTIVO"), CMotivo},
               {QStringLiteral("VEND_COD"), CVendedor},
               {QStringLiteral("DEVT_CONFIRMACXC"), CKConfirmacxc},
               {QStringLiteral("DEVT_APLICA"), CKAplica},
               {QStringLiteral("DEVT_EGRESO"), CKEgreso},
               {QStringLiteral("PTVT_ID"), CPtoventa},
               {QStringLiteral("DEVT_CUFE"), ECufe},
               {QStringLiteral("DEVT_FECFAC"), EFecfac},
               {QStringLiteral("DEVT_HORAFAC"), EHorafac},
               {QStringLiteral("DEVT_OBS"), EObs},
               {QStringLiteral("DEVT_FLETE"), CKFlete},
               {QStringLiteral("DEVT_VRFLETE"), EVrflete},
               {QStringLiteral("DEVT_VEHICULO"), EVehiculo},
               {QStringLiteral("DEVT_RTFTEPORC"), ERtfteporc},
               {QStringLiteral("DEVT_RTFTEMONTO"), ERtftemonto},
               {QStringLiteral("DEVT_RTICAPORC"), ERticaporc},
               {QStringLiteral("DEVT_RTICAMONTO"), ERticamonto},
               {QStringLiteral("DEVT_RTIVAPORC"), ERtivaporc},
               {QStringLiteral("DEVT_RTIVAMONTO"), ERtivamonto},
               {QStringLiteral("DEVT_RTCREE"), ERtcree},
               {QStringLiteral("DEVT_RTCREEM"), ERtcreem},
               {QStringLiteral("DEVT_DTOPOR"), EDtopor},
               {QStringLiteral("DEVT_DTOMONTO"), EDtomonto},
               {QStringLiteral("DEVT_ADICIONAL"), EAdicional},
               {QStringLiteral("DEVT_IVAMONTO"), EIvamonto},
               {QStringLiteral("DEVT_IMPUP"), EImpup},
               {QStringLiteral("DEVT_IMPBA"), EImpba},
               {QStringLiteral("DEVT_DEC2799"), EDec2799},
               {QStringLiteral("DEVT_EXTRA"), EExtra},
               {QStringLiteral("DEVT_TOTAL"), ETotal},
               {QStringLiteral("DEVT_DTOIT1"), EDtoit1},
               {QStringLiteral("DEVT_DTOIT2"), EDtoit2},
               {QStringLiteral("DEVT_DTOIT3"), EDtoit3},
               {QStringLiteral("DEVT_DETCLI"), EDetcli},
               {QStringLiteral("DEVT_DETCLINOM"), EDetclinom}};
}

// Connects each box in m_cajas according to its widget type. Read-only line edits get no
// connection, and a widget of any other type is skipped. Calling this more than once would connect
// every box again, so each edit would be handled once per call.
void Tfdevolucion::conecte_encabezado()
{
    for (const auto &[campo, w] : m_cajas) {
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (!e->isReadOnly())
                connect(e, &QLineEdit::editingFinished, this, [this, e] { lea_caja(e); });
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // activated fires only on a choice by the user, not on setCurrentIndex, so
            // muestre_encabezado does not feed back into lea_caja.
            connect(c, &QComboBox::activated, this, [this, c] { lea_caja(c); });
        } else if (auto *k = qobject_cast<QCheckBox *>(w)) {
            // clicked fires on a user click but not on setChecked, which keeps the refresh from
            // assigning values again.
            connect(k, &QCheckBox::clicked, this, [this, k] { lea_caja(k); });
        } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
            // The date is read when editing ends, not on every step through the calendar.
            connect(d, &QDateEdit::editingFinished, this, [this, d] { lea_caja(d); });
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            // The observations go straight into CFactura's DEVT_OBS on every change, without
            // lea_caja or asigne, so nothing is recalculated and the header is not refreshed.
            connect(p, &QPlainTextEdit::textChanged, this, [this, p] {
                // Skips the write while the editor's signals are blocked.
                if (!p->signalsBlocked())
                    CFactura->setValue(QStringLiteral("DEVT_OBS"), p->toPlainText());
            });
        }
    }
}

// Finds the column by scanning m_cajas for the widget; if a widget appears twice, the last match
// wins. A widget not in the map is ignored. When the value is unchanged it returns early, so
// asigne runs only on a real change, and then muestre_encabezado refreshes every box with whatever
// asigne has changed.
void Tfdevolucion::lea_caja(QWidget *w)
{
    QString campo;
    for (const auto &[c, caja] : m_cajas)
        if (caja == w)
            campo = c;
    if (campo.isEmpty())
        return;
    QVariant nuevo;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const QString t = e->text().trimmed();
        if (esImporte(campo)) {
            // An empty amount or percentage is 0; the thousands separators it is shown with are not typed.
            const auto m = t.isEmpty() ? std::optional<Money>(Money())
                                       : Money::parse(QString(t).remove(NumberFormat().groupSeparator));
            // On a parse failure nothing is assigned, and muestre_encabezado puts the stored value
            // back into the box.
            if (!m) {
                kelvaro::ui::Messages::warning(QStringLiteral("El valor ") + t +
                                               QStringLiteral(" no es un número válido."));
                muestre_encabezado();
                return;
            }
            // A null column is assigned even when the typed amount compares equal to importe, so
            // an empty box over a null column stores an explicit zero.
            if (*m == importe(campo) && !valor(campo).isNull())
                return;
            nuevo = QVariant::fromValue(*m);
        } else {
            if (t == texto(campo))
                return;
            // Empty text is stored as a null value rather than as an empty string.
            nuevo = t.isEmpty() ? QVariant() : QVariant(t);
        }
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // The stored value is the item's data, not its visible text. With no item selected the
        // data is invalid and compares as an empty string.
        nuevo = c->currentData();
        if (nuevo.toString() == texto(campo))
            return;
    } else if (auto *k = qobject_cast<QCheckBox *>(w)) {
        // A checkbox is always assigned as "S" or "N", with no check for an unchanged value.
        nuevo = k->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        // The same date as the stored one assigns nothing.
        if (d->date() == valor(campo).toDate())
            return;
        nuevo = d->date();
    }
    asigne(campo, nuevo);
    muestre_encabezado();
}

// Writes every column into its box while that box's signals are blocked, so the refresh cannot
// trigger lea_caja or the observations handler. A null amount shows as an empty box. A line edit
// that holds a date or time is formatted as text rather than shown with QVariant's default.
void Tfdevolucion::muestre_encabezado()
{
    const NumberFormat formato;
    for (const auto &[campo, w] : m_cajas) {
        const QSignalBlocker bloqueo(w);
        const QVariant v = valor(campo);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (esImporte(campo))
                e->setText(v.isNull() ? QString()
                                      : formato.number(Money::fromVariant(v), decimalesDe(campo)));
            else if (v.typeId() == QMetaType::QDate)
                e->setText(kelvaro::dates::toText(v.toDate()));
            else if (v.typeId() == QMetaType::QTime)
                e->setText(v.toTime().toString(QStringLiteral("hh:mm:ss")));
            else
                e->setText(v.toString());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A value missing from the list gives index -1, which leaves the combo with no
            // selection instead of showing a wrong item.
            const int i = c->findData(v.toString());
            c->setCurrentIndex(i);
        } else if (auto *k = qobject_cast<QCheckBox *>(w)) {
            // Any value other than "S", null included, leaves the box unchecked.
            k->setChecked(v.toString() == QLatin1String("S"));
        } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
            d->setDate(v.toDate());
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            // Setting the text again would reset the cursor and undo history while the user types,
            // so it is replaced only when it differs.
            if (p->toPlainText() != v.toString())
                p->setPlainText(v.toString());
        }
    }
    // ERemision is not in m_cajas. It is filled here from the order number or the delivery note
    // number, depending on onDeliveryNotes, and edits made in it are not read back by lea_caja.
    ERemision->setText(texto(ajustes.onDeliveryNotes == QLatin1String("PEDIDO")
                                 ? QStringLiteral("DEVT_PEDIDO")
                                 : QStringLiteral("DEVT_REMISION")));
}

// Sets the line grid's columns in view order, then hides or locks them according to ajustes. The
// serial grid's columns are set at the end.
void Tfdevolucion::ubique_columnas()
{
    using C = RowsModel::Column;
    QVector<C> columnas = {
        {QStringLiteral("DVDE_CODBAR"), QStringLiteral("Artículo"), true},
        {QStringLiteral("BODE_COD"), QStringLiteral("Bod."), true},
        {QStringLiteral("DVDE_CANT"), QStringLiteral("Cantidad"), true, 2},
        {QStringLiteral("DVDE_UNIDAD"), QStringLiteral("Unidad"), true},
        {QStringLiteral("DVDE_FACTOR"), QStringLiteral("Factor"), false, 4},
        {QStringLiteral("DVDE_LOTE"), QStringLiteral("Lote"), true},
        {QStringLiteral("LIPR_COD"), QStringLiteral("Lista"), true, -1, QStringLiteral("NOMLISTA")},
        {QStringLiteral("DVDE_PRUNIT"), QStringLiteral("Pr.Unitario"), true, 2},
        {QStringLiteral("DVDE_DTOPORC"), QStringLiteral("Dto%"), true, 2},
        {QStringLiteral("PRNETO"), QStringLiteral("Pr. Neto"), false, 2},
        {QStringLiteral("DVDE_IVAPORC"), QStringLiteral("%IVA"), false, 2},
        {QStringLiteral("DVDE_IVAMONTO"), QStringLiteral("IVA"), false, 2},
        {QStringLiteral("DVDE_CONSUMO"), QStringLiteral("Consumo"), false, 2},
        {QStringLiteral("DVDE_IMPUPP"), QStringLiteral("Imp.UP%"), false, 2},
        {QStringLiteral("DVDE_IMPUPM"), QStringLiteral("Imp.UltraP."), false, 2},
        {QStringLiteral("DVDE_IMPBA"), QStringLiteral("Imp.Beb.Az."), false, 2},
        {QStringLiteral("DVDE_TOTAL"), QStringLiteral("Total"), false, 2},
        {QStringLiteral("DVDE_DTO1"), QStringLiteral("Dto1"), true, 2},
        {QStringLiteral("DVDE_DTO2"), QStringLiteral("Dto2"), true, 2},
        {QStringLiteral("DVDE_DTO3"), QStringLiteral("Dto3"), true, 2},
    };
    ModeloLineas->setColumns(columnas);
    // Looks up the view column by field name, so hiding does not depend on the order of the list
    // above.
    auto oculte = [this](const char *campo, bool oculta) {
        DBGridEh1->setColumnHidden(ModeloLineas->columnOf(QLatin1String(campo)), oculta);
    };
    const auto &a = ajustes;
    oculte("BODE_COD", !a.warehousePerItem);
    oculte("DVDE_FACTOR", !a.factorColumn);
    oculte("DVDE_LOTE", !a.lotColumn);
    // Under strict mode the price list column is hidden, and precioFijo below also locks price and
    // discount.
    oculte("LIPR_COD", a.strict);
    oculte("DVDE_DTOPORC", !a.discountPerItem);
    oculte("DVDE_CONSUMO", a.hideConsumption);
    oculte("DVDE_IMPUPP", !a.ultraTax);
    oculte("DVDE_IMPUPM", !a.ultraTax);
    oculte("DVDE_IMPBA", !a.sugaryDrinksTax);
    const bool tres = a.extraDiscountColumns;
    // Dto1 shows with the three-discount setting or when maxDiscount1 is not zero, while Dto2 and
    // Dto3 need the setting. For example, with the setting off and maxDiscount1 at 10, only Dto1
    // shows and PDescuentos stays hidden.
    oculte("DVDE_DTO1", !tres && a.maxDiscount1.isZero());
    oculte("DVDE_DTO2", !tres);
    oculte("DVDE_DTO3", !tres);
    PDescuentos->setVisible(tres);
    // With strict mode or a locked price, the unit price and discount percentage cannot be edited
    // in the grid.
    const bool precioFijo = a.strict || a.lockedPrice;
    ModeloLineas->setReadOnly(QStringLiteral("DVDE_PRUNIT"), precioFijo);
    ModeloLineas->setReadOnly(QStringLiteral("DVDE_DTOPORC"), precioFijo);
    // Column 0 is DVDE_CODBAR, the first in the list.
    DBGridEh1->setColumnWidth(0, 130);
    DBGridEh1->setColumnWidth(ModeloLineas->columnOf(QStringLiteral("LIPR_COD")), 150);
    DBGridEh1->setColumnWidth(ModeloLineas->columnOf(QStringLiteral("BODE_COD")), 50);

    // The serial grid shows only the sequence and the serial. The serial column's width of 220
    // fits inside the panel's cap of 360.
    ModeloSeriales->setColumns({{QStringLiteral("SEDO_CONS"), QStringLiteral("#"), false},
                                {QStringLiteral("SEDO_SERIAL"), QStringLiteral("Serial"), true}});
    GSeriales->setColumnWidth(1, 220);
}
