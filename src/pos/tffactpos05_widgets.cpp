/*
 * Builds the POS ticket window in code and stores each widget in a form member that the ticket
 * code later fills and shows or hides. The window stacks a header frame, the blocked-point notice,
 * a customer row, a body and a bottom bar of till keys. On the body's left sit the barcode row and
 * quantity panel above the line grid; on its right, a fixed-width column of photos, totals, cash
 * and other-media panels. Several widgets start hidden until the contingency, VAT-free-day,
 * blocking or payment logic shows them. The grid views CDetalle through a DatasetModel, and
 * ajuste_columnas reapplies the column layout after every model reset.
 */
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/named_widgets.h"
#include "platform/ui/select_on_focus.h"
#include "pos/tffactpos05.h"

using kelvaro::ui::newLabel;
using kelvaro::ui::newLineEdit;

namespace {

// An amount box of the totals: right-aligned, read-only.
QLineEdit *importe(const char *nombre, int puntos = 0)
{
    // The third argument makes the box read-only, and NoFocus keeps Tab and the keyboard away from
    // computed amounts.
    QLineEdit *e = newLineEdit(nombre, 0, true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFocusPolicy(Qt::NoFocus);
    // A size of 0, the default, keeps the inherited font; any positive size also makes it bold, as
    // for Total at 22 points.
    if (puntos > 0) {
        QFont f = e->font();
        f.setPointSize(puntos);
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}

// A till key: large enough to touch.
QPushButton *boton(const char *nombre, const QString &texto)
{
    QPushButton *b = kelvaro::ui::newButton(nombre, texto);
    // Every till key is at least 38 pixels high and bold, whatever its text.
    b->setMinimumHeight(38);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

void Tffactpos05::construya()
{
    setObjectName(QStringLiteral("ffactpos05"));
    setWindowTitle(QStringLiteral("Factura POS"));

    // ---- Header: prefix and number, who sells where, the clock and the point's state --------------
    AdvPanel1 = new QFrame;
    // The object name must stay "AdvPanel1", because pinte_encabezado's style sheet selects the
    // frame by that name; renaming it would drop the gradient.
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFrameShape(QFrame::StyledPanel);
    AdvPanel1->setAutoFillBackground(true);
    LPrefijo = newLabel(QString(), "LPrefijo");
    LNumero = newLabel(QString(), "LNumero");
    LUsuario = newLabel(QString(), "LUsuario");
    LPuntoVenta = newLabel(QString(), "LPuntoVenta");
    LListaPrecios = newLabel(QString(), "LListaPrecios");
    LReloj = newLabel(QString(), "LReloj");
    LContingencia = newLabel(QStringLiteral("CONTINGENCIA"), "LContingencia");
    LDiaSinIva = newLabel(QStringLiteral("Día sin IVA"), "LDiaSinIva");
    QFont titulo = LPrefijo->font();
    // The prefix and number use the base size plus 5 points; the notices below use that minus 2,
    // so with a 9-point base they get 14 and 12.
    titulo.setPointSize(titulo.pointSize() + 5);
    titulo.setBold(true);
    for (QLabel *l : {LPrefijo, LNumero})
        l->setFont(titulo);
    QFont aviso = titulo;
    aviso.setPointSize(titulo.pointSize() - 2);
    for (QLabel *l : {LContingencia, LDiaSinIva})
        l->setFont(aviso);
    LContingencia->setStyleSheet(QStringLiteral("color: #b00000;"));
    LDiaSinIva->setStyleSheet(QStringLiteral("color: #006000;"));
    // Both notices start hidden; nueva_factura shows the contingency label and asigne_fecha the
    // VAT-free-day one.
    LContingencia->hide();
    LDiaSinIva->hide();
    QFont reloj = LReloj->font();
    reloj.setBold(true);
    LReloj->setFont(reloj);
    auto *quien = new QVBoxLayout;
    quien->setSpacing(0);
    quien->addWidget(LUsuario);
    quien->addWidget(LPuntoVenta);
    quien->addWidget(LListaPrecios);
    // Left to right the header holds the prefix, the number, both notices, a stretch, the user,
    // point and price-list column, then the clock.
    auto *cabecera = new QHBoxLayout(AdvPanel1);
    cabecera->addWidget(LPrefijo);
    cabecera->addWidget(LNumero);
    cabecera->addSpacing(24);
    cabecera->addWidget(LContingencia);
    cabecera->addWidget(LDiaSinIva);
    cabecera->addStretch(1);
    cabecera->addLayout(quien);
    cabecera->addSpacing(24);
    cabecera->addWidget(LReloj);
    // The pending web accounts have no window yet: their button stays hidden until they do.
    AdvGlowButton11 = boton("AdvGlowButton11", QStringLiteral("F4: Cuentas abiertas"));
    AdvGlowButton11->hide();
    cabecera->addWidget(AdvGlowButton11);

    // The notice goes right under the header and starts hidden; nueva_factura fills it and shows
    // it when the point is blocked.
    LBloqueoFE = newLabel(QString(), "LBloqueoFE");
    LBloqueoFE->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LBloqueoFE->setWordWrap(true);
    LBloqueoFE->hide();

    // ---- Customer, salesperson and payment method of the ticket ----------------------------------------
    Nit = newLineEdit("Nit", 150);
    NomTerc = newLineEdit("NomTerc");
    Vende = new QComboBox;
    Vende->setObjectName(QStringLiteral("Vende"));
    Vende->setMinimumWidth(200);
    LFormap = newLabel(QStringLiteral("Forma pago:"), "LFormap");
    Lformap = new QComboBox;
    Lformap->setObjectName(QStringLiteral("Lformap"));
    Lformap->setMinimumWidth(150);
    // The hidden box holds the ticket's VAT-free-day flag ("S" or "N") that asigne_fecha and
    // muestre_encabezado write.
    DiaSinIva = newLineEdit("DiaSinIva", 30, true);
    DiaSinIva->hide();
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(newLabel(QStringLiteral("NIT:")));
    cliente->addWidget(Nit);
    cliente->addWidget(newLabel(QStringLiteral("Cliente:")));
    cliente->addWidget(NomTerc, 1);
    cliente->addWidget(newLabel(QStringLiteral("Vendedor:")));
    cliente->addWidget(Vende);
    cliente->addWidget(LFormap);
    cliente->addWidget(Lformap);
    cliente->addWidget(DiaSinIva);

    // ---- Item entry: the barcode box, or the quantity panel ---------------------------------------------
    Codigo = newLineEdit("Codigo");
    // Both barcode boxes share a font 3 points above the base size.
    QFont entrada = Codigo->font();
    entrada.setPointSize(entrada.pointSize() + 3);
    Codigo->setFont(entrada);
    lbdevol = newLabel(QStringLiteral("DEVOLUCION"), "lbdevol");
    lbdevol->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbdevol->hide();
    auto *filaCodigo = new QWidget;
    filaCodigo->setObjectName(QStringLiteral("PCodigo"));
    auto *codigo = new QHBoxLayout(filaCodigo);
    codigo->setContentsMargins(0, 0, 0, 0);
    codigo->addWidget(newLabel(QStringLiteral("Código:")));
    codigo->addWidget(Codigo, 1);
    codigo->addWidget(lbdevol);

    // The quantity panel goes in the same column as the barcode row; both are added to the layout.
    Panel7 = new QFrame;
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFrameShape(QFrame::StyledPanel);
    Panel7->setAutoFillBackground(true);
    Codigo2 = newLineEdit("Codigo2");
    Codigo2->setFont(entrada);
    Cant2 = newLineEdit("Cant2", 90);
    Cant2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Uni = new QComboBox;
    Uni->setObjectName(QStringLiteral("Uni"));
    PrUnit = newLineEdit("PrUnit", 130);
    PrUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The description is read-only and takes no focus, like the computed total of the item.
    Desc = newLineEdit("Desc", 0, true);
    Desc->setFocusPolicy(Qt::NoFocus);
    TotIte = importe("TotIte");
    TotIte->setMaximumWidth(130);
    auto *cantidad = new QGridLayout(Panel7);
    cantidad->addWidget(newLabel(QStringLiteral("Código")), 0, 0);
    cantidad->addWidget(newLabel(QStringLiteral("Cantidad")), 0, 1);
    cantidad->addWidget(newLabel(QStringLiteral("Unidad")), 0, 2);
    cantidad->addWidget(newLabel(QStringLiteral("Precio")), 0, 3);
    cantidad->addWidget(newLabel(QStringLiteral("Total ítem")), 0, 4);
    cantidad->addWidget(Codigo2, 1, 0);
    cantidad->addWidget(Cant2, 1, 1);
    cantidad->addWidget(Uni, 1, 2);
    cantidad->addWidget(PrUnit, 1, 3);
    cantidad->addWidget(TotIte, 1, 4);
    // The description spans all five columns on its own row under the entry boxes.
    cantidad->addWidget(Desc, 2, 0, 1, 5);
    cantidad->setColumnStretch(0, 1);

    // ---- The lines of the ticket, newest first ---------------------------------------------------------
    DBGridEh1 = new kelvaro::ui::DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid is read-only, selects whole rows and never sorts, so rows keep the order the
    // dataset gives them.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setSortingEnabled(false);
    // The model is parented to the form and wraps CDetalle directly, so inserts made by
    // inserte_linea are what the grid shows.
    ModeloLineas = new kelvaro::ui::DatasetModel(CDetalle, this);
    DBGridEh1->setSourceModel(ModeloLineas);
    // Columns are hidden and moved by field position, so the layout is reapplied after each reset
    // of the model.
    connect(ModeloLineas, &QAbstractItemModel::modelReset, this, &Tffactpos05::ajuste_columnas);
    PBotonesItems = new QWidget;
    PBotonesItems->setObjectName(QStringLiteral("PBotonesItems"));
    auto *botonesItems = new QHBoxLayout(PBotonesItems);
    botonesItems->setContentsMargins(0, 0, 0, 0);
    AdvGlowButton12 = boton("AdvGlowButton12", QStringLiteral("F3:Devolver"));
    AdvGlowButton13 = boton("AdvGlowButton13", QStringLiteral("F7:Cantidad "));
    AdvGlowButton15 = boton("AdvGlowButton15", QStringLiteral("F11:Ver facturado"));
    for (QPushButton *b : {AdvGlowButton12, AdvGlowButton13, AdvGlowButton15})
        botonesItems->addWidget(b);
    botonesItems->addStretch(1);

    // Above the grid, so that both entry layouts show it.
    Label22 = newLabel(QStringLiteral("MAXIMO NUMERO DE ITEMS"), "Label22");
    Label22->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label22->hide();
    Label38 = newLabel(QString(), "Label38");
    Label38->hide();

    // The left column stacks barcode row, quantity panel, item-limit notice, grid, Label38 and
    // item keys; only the grid stretches.
    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(filaCodigo);
    izquierda->addWidget(Panel7);
    izquierda->addWidget(Label22);
    izquierda->addWidget(DBGridEh1, 1);
    izquierda->addWidget(Label38);
    izquierda->addWidget(PBotonesItems);

    // ---- Totals: what the customer pays, big
    // ----------------------------------------------------------------
    GroupBox2 = new QGroupBox(QStringLiteral("Precio y acumulado"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The amount owed is the largest figure at 22 points, with the net amount at 14.
    Total = importe("Total", 22);
    Retes = importe("Retes");
    Neto = importe("Neto", 14);
    ContIte = importe("ContIte");
    Canttot = importe("Canttot");
    Ivat2 = importe("Ivat2");
    Base162 = importe("Base162");
    LDtoDec2 = newLabel(QStringLiteral("Dto. decreto 2799:"), "LDtoDec2");
    DtoDec2 = importe("DtoDec2");
    LInalc2 = newLabel(QStringLiteral("I.Nal.Consumo:"), "LInalc2");
    EInalc2 = importe("EInalc2");
    LTotdiaiva = newLabel(QStringLiteral("Total dia sin IVA"), "LTotdiaiva");
    Totdiaiva = importe("Totdiaiva");
    // Shown on a VAT-free day only.
    LTotdiaiva->hide();
    Totdiaiva->hide();
    // The VAT-free-day total starts at "0", so showing it before any amount is written never
    // leaves it blank.
    Totdiaiva->setText(QStringLiteral("0"));
    // The discount percent box is read-only and 70 pixels wide; nueva_factura leaves it to
    // muestre_encabezado.
    DtoP = newLineEdit("DtoP", 70, true);
    DtoP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBEdit3 = importe("DBEdit3");
    LPropina = newLabel(QStringLiteral("Propina:"), "LPropina");
    EPropina = newLineEdit("EPropina");
    EPropina->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *totales = new QGridLayout(GroupBox2);
    int fila = 0;
    // The lambda captures fila by reference, so each call places one row and advances the shared
    // counter; the seven calls below take rows 0 to 6.
    const auto agregue = [&](QWidget *rotulo, QWidget *valor) {
        totales->addWidget(rotulo, fila, 0);
        totales->addWidget(valor, fila, 1);
        ++fila;
    };
    agregue(newLabel(QStringLiteral("Su cuenta va en:")), Total);
    agregue(newLabel(QStringLiteral("Retenciones:")), Retes);
    agregue(newLabel(QStringLiteral("Neto a pagar:")), Neto);
    agregue(newLabel(QStringLiteral("Ítems:")), ContIte);
    agregue(newLabel(QStringLiteral("Cantidad:")), Canttot);
    agregue(newLabel(QStringLiteral("IVA:")), Ivat2);
    agregue(newLabel(QStringLiteral("Base:")), Base162);
    auto *descuento = new QHBoxLayout;
    descuento->addWidget(DtoP);
    descuento->addWidget(newLabel(QStringLiteral("%")));
    descuento->addWidget(DBEdit3, 1);
    totales->addWidget(newLabel(QStringLiteral("Descuento:")), fila, 0);
    // The discount row is laid out by hand at row 7, with fila++ moving the counter to 8 for the
    // decree discount row that follows.
    totales->addLayout(descuento, fila++, 1);
    agregue(LDtoDec2, DtoDec2);
    agregue(LInalc2, EInalc2);
    agregue(LTotdiaiva, Totdiaiva);
    agregue(LPropina, EPropina);
    totales->setColumnStretch(1, 1);

    // ---- Cash panel and media panel: filled by the payment; hidden until then ---------------------------
    GroupBox4 = new QGroupBox(QStringLiteral("Pago en Efectivo"));
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    Recibido = newLineEdit("Recibido");
    Recibido->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont grande = Recibido->font();
    // The received amount is the one box the cashier types into here, drawn 6 points above base
    // and bold.
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    Recibido->setFont(grande);
    Tot = importe("Tot", 16);
    Cambio = importe("Cambio", 16);
    Ivat = importe("Ivat");
    DtoDec = importe("DtoDec");
    EInalc = importe("EInalc");
    Base16 = importe("Base16");
    LDescuento = newLabel(QString(), "LDescuento");
    LDescuento->setWordWrap(true);
    SBGrabar = boton("SBGrabar", QStringLiteral("F2:Grabar"));
    SBCancela = boton("SBCancela", QStringLiteral("Esc:Cancela"));
    auto *efectivo = new QGridLayout(GroupBox4);
    // fila is reused and reset to 0, because agregueEfectivo captures the same variable as
    // agregue.
    fila = 0;
    const auto agregueEfectivo = [&](const QString &rotulo, QWidget *valor) {
        efectivo->addWidget(newLabel(rotulo), fila, 0);
        efectivo->addWidget(valor, fila++, 1);
    };
    agregueEfectivo(QStringLiteral("Total Factura:"), Tot);
    agregueEfectivo(QStringLiteral("Recibido:"), Recibido);
    agregueEfectivo(QStringLiteral("Cambio:"), Cambio);
    agregueEfectivo(QStringLiteral("IVA:"), Ivat);
    agregueEfectivo(QStringLiteral("Dec 2799:"), DtoDec);
    agregueEfectivo(QStringLiteral("I.Nal.Consumo:"), EInalc);
    agregueEfectivo(QStringLiteral("Base General:"), Base16);
    // The discount note spans both columns under the amounts, and the save and cancel keys share
    // the last row.
    efectivo->addWidget(LDescuento, fila++, 0, 1, 2);
    auto *grabar = new QHBoxLayout;
    grabar->addWidget(SBGrabar);
    grabar->addWidget(SBCancela);
    efectivo->addLayout(grabar, fila, 0, 1, 2);
    // The cash panel starts hidden; otra_factura hides it again at every new ticket.
    GroupBox4->hide();

    GroupBox3 = new QGroupBox(QStringLiteral("Forma de pago:"));
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    CamOtros = importe("CamOtros");
    auto *medios = new QFormLayout(GroupBox3);
    medios->addRow(QStringLiteral("Cambio:"), CamOtros);
    // The other-media panel holds only the change box here and starts hidden as well.
    GroupBox3->hide();

    // ---- The side: logo or the article's photo, then the totals ---------------------------------------
    Image2 = newLabel(QString(), "Image2");
    Image4 = newLabel(QString(), "Image4");
    Image5 = newLabel(QString(), "Image5");
    // The three picture labels are centred, at least 90 pixels high, and start hidden.
    for (QLabel *l : {Image2, Image4, Image5}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(90);
        l->hide();
    }
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(Image2);
    derecha->addWidget(Image4);
    derecha->addWidget(Image5);
    derecha->addWidget(GroupBox2);
    derecha->addWidget(GroupBox4);
    derecha->addWidget(GroupBox3);
    derecha->addStretch(1);
    auto *lado = new QWidget;
    lado->setObjectName(QStringLiteral("PLado"));
    lado->setLayout(derecha);
    // The side column is fixed at 330 pixels, so the stretch of 1 on the left column gives any
    // extra width to the grid side.
    lado->setFixedWidth(330);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 1);
    cuerpo->addWidget(lado);

    // ---- Commands of the ticket and the status of the last sale
    // ---------------------------------------------
    SpeedButton7 = boton("SpeedButton7", QStringLiteral("F2: Pago Efectivo"));
    SpeedButton1 = boton("SpeedButton1", QStringLiteral("F5: Pago Otros"));
    AdvGlowButton17 = boton("AdvGlowButton17", QStringLiteral("S+F3:Reversar"));
    AdvGlowButton18 = boton("AdvGlowButton18", QStringLiteral("F4:Trae Pedido"));
    AdvGlowButton5 = boton("AdvGlowButton5", QStringLiteral("S+F9:Descuento"));
    SBSalir = boton("SBSalir", QStringLiteral("ESC: Salir"));
    LEstado = newLabel(QString(), "LEstado");
    auto *abajo = new QHBoxLayout;
    // Of these five keys, nueva_factura disables the first four on a blocked point; the discount
    // key stays enabled.
    for (QPushButton *b : {SpeedButton7, SpeedButton1, AdvGlowButton17, AdvGlowButton18, AdvGlowButton5})
        abajo->addWidget(b);
    abajo->addWidget(LEstado, 1);
    abajo->addWidget(SBSalir);

    // The top-level layout is set on the form itself, with 4-pixel margins, and only the body row
    // stretches.
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(4, 4, 4, 4);
    todo->addWidget(AdvPanel1);
    todo->addWidget(LBloqueoFE);
    todo->addLayout(cliente);
    todo->addLayout(cuerpo, 1);
    todo->addLayout(abajo);

    // The timer gets a one-second interval and is parented to the form, but is neither started nor
    // connected here.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // What the cashier types in a number box replaces the number shown ("1", "0", the last amount).
    for (QLineEdit *numero : {Cant2, PrUnit, Recibido})
        kelvaro::ui::selectOnFocus(numero);

    // Only these five buttons get click handlers in this method.
    connect(SBSalir, &QPushButton::clicked, this, &Tffactpos05::SBSalirClick);
    connect(AdvGlowButton12, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton12Click);
    connect(AdvGlowButton13, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton13Click);
    connect(AdvGlowButton15, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton15Click);
    connect(AdvGlowButton5, &QPushButton::clicked, this, &Tffactpos05::AdvGlowButton5Click);
}

// Hides every field's column, then shows, titles, formats, orders and sizes the five listed fields
// that CDetalle actually has. The column index is taken as the field's position in fieldNames.
// Example: with all five present, FADE_CANT becomes visual column 1 with two decimals, no grouping
// and 80 pixels; if FADE_CODBAR were missing, it would move to column 0 instead.
void Tffactpos05::ajuste_columnas()
{
    struct Columna
    {
        const char *campo;
        const char *titulo;
        // Fields with -1 decimals stay text; the others get a numeric format from the model.
        int decimales; // -1: text
        bool grupos;   // amounts: "#,###.00"
        int ancho;
    };
    static const Columna columnas[] = {
        {"FADE_CODBAR", "Artículo", -1, false, 130}, {"FADE_CANT", "Cantidad", 2, false, 80},
        {"FADE_DESC", "Descripción", -1, false, 0},  {"FADE_PRUNIT", "Precio Unit.", 2, true, 110},
        {"FADE_TOTAL", "Total", 2, true, 120},
    };
    const QStringList campos = CDetalle->fieldNames();
    // Every field is hidden first, so any field added to CDetalle stays out of sight unless it is
    // listed.
    for (int c = 0; c < campos.size(); ++c)
        DBGridEh1->setColumnHidden(c, true);
    QHeaderView *cabecera = DBGridEh1->horizontalHeader();
    int orden = 0;
    for (const Columna &col : columnas) {
        const int c = int(campos.indexOf(QLatin1String(col.campo)));
        // A listed field missing from the dataset is skipped, and orden only advances for fields
        // that are found.
        if (c < 0)
            continue;
        ModeloLineas->setTitle(QLatin1String(col.campo), QString::fromUtf8(col.titulo));
        if (col.decimales >= 0)
            ModeloLineas->setNumeric(QLatin1String(col.campo), col.decimales, col.grupos);
        DBGridEh1->setColumnHidden(c, false);
        // visualIndex is needed because earlier moves shift visual positions; the field's current
        // visual slot moves to the next position in order.
        cabecera->moveSection(cabecera->visualIndex(c), orden++);
        // A width of 0, as for the description, leaves the column unsized here.
        if (col.ancho > 0)
            DBGridEh1->setColumnWidth(c, col.ancho);
    }
    const int descripcion = int(campos.indexOf(QStringLiteral("FADE_DESC")));
    // The description column stretches to take whatever width the fixed-width columns leave.
    if (descripcion >= 0)
        cabecera->setSectionResizeMode(descripcion, QHeaderView::Stretch);
}
