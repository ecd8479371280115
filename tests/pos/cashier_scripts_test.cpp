#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "payment_fixture.h"
#include "platform/ui/data_grid.h"
#include "printing/tfimprfactura.h"

using namespace kelvaro;

namespace {

// The demo sale window on screen, driven only by keys as the cashier presses them: each key goes to the
// box that holds the focus, through every filter of the window, and the focus moves as the window moves
// it. Demo prices exclude VAT (5 % on these articles) and totals go to whole pesos, halves to even:
//   10001  ARROZ LA ABUNDANCIA 500 G   4,450 + VAT =  4,672.50
//   10002  ARROZ SOL NACIENTE 1 KG    14,150 + VAT = 14,857.50
//   10005  FRIJOL AGUA CLARA 500 G     9,500 + VAT =  9,975.00
class CashierScripts : public test::PaymentFixture
{
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        // The cashier may reverse a ticket without the supervisor's key.
        fprincipal->administrador = true;
    }

    // The window as the command opens it, shown and active, with the focus where the cashier types.
    Tffactpos05 *enPantalla()
    {
        Tffactpos05 *w = abrir();
        if (!w)
            return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) {
            ADD_FAILURE() << "the sale window did not become active";
            return nullptr;
        }
        QCoreApplication::processEvents();
        return w;
    }

    // "10001 {Enter} 2 {Enter} {F2} {S+F3}": text is typed, braces hold one key; each goes to the widget
    // that has the focus at that moment. Timers and queued exits run between keys, as between keystrokes.
    static void teclee(const QString &guion)
    {
        for (const QString &paso : guion.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr) << "no widget has the focus before " << paso.toStdString();
            if (!paso.startsWith(QLatin1Char('{'))) {
                QTest::keyClicks(foco, paso);
            } else {
                static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas = {
                    {QStringLiteral("{Enter}"), {Qt::Key_Return, Qt::NoModifier}},
                    {QStringLiteral("{F2}"), {Qt::Key_F2, Qt::NoModifier}},
                    {QStringLiteral("{F5}"), {Qt::Key_F5, Qt::NoModifier}},
                    {QStringLiteral("{Esc}"), {Qt::Key_Escape, Qt::NoModifier}},
                    {QStringLiteral("{S+F3}"), {Qt::Key_F3, Qt::ShiftModifier}},
                };
                const auto t = teclas.constFind(paso);
                ASSERT_NE(t, teclas.constEnd()) << paso.toStdString();
                QTest::keyClick(foco, t->first, t->second);
            }
            QCoreApplication::processEvents();
        }
    }

    struct Linea
    {
        QString articulo;
        Money cantidad;
        bool operator==(const Linea &o) const { return articulo == o.articulo && cantidad == o.cantidad; }
    };
    struct Guardado
    {
        std::vector<Linea> lineas;
        Money total;
        QString estado; // FACT_TRANSMIT: "S" open, "N" closed
        QString prefijo;
        bool factura = false; // the database made the invoice
    };
    // The newest ticket of the point as the database holds it; nullopt when there is none.
    std::optional<Guardado> ultimoTicket()
    {
        auto t =
            consulta(QStringLiteral("SELECT FIRST 1 FACT_ID, FACT_TOTAL, FACT_TRANSMIT, PREF_PRE, FACT_UUID "
                                    "FROM FACTURAS_POS WHERE PTVT_ID = 1 ORDER BY FACT_ID DESC"));
        if (t->isEmpty())
            return std::nullopt;
        Guardado g;
        g.total = t->money(QStringLiteral("FACT_TOTAL"));
        g.estado = t->text(QStringLiteral("FACT_TRANSMIT")).trimmed();
        g.prefijo = t->text(QStringLiteral("PREF_PRE")).trimmed();
        g.factura = !t->value(QStringLiteral("FACT_UUID")).isNull();
        auto d = consulta(QStringLiteral("SELECT ARTI_COD, FADE_CANT FROM FACTURAS_POS_DETALLE WHERE "
                                         "FACT_ID = %1 ORDER BY FADE_ITEM")
                              .arg(t->value(QStringLiteral("FACT_ID")).toLongLong()));
        for (bool more = d->first(); more && !d->eof(); more = d->next())
            g.lineas.push_back(
                Linea{d->text(QStringLiteral("ARTI_COD")).trimmed(), d->money(QStringLiteral("FADE_CANT"))});
        return g;
    }

    // The print window after a sale: nothing printed here.
    void contestarImpresion(std::function<void()> alMostrarse = {})
    {
        ui::Modal::answer([alMostrarse](QDialog *d) {
            EXPECT_NE(qobject_cast<Tfimprfactura *>(d), nullptr) << "expected the invoice print window";
            if (alMostrarse)
                alMostrarse();
            return int(QDialog::Rejected);
        });
    }

    // The prefix's authorisation invoices electronically (its sends are not made here).
    void prefijoElectronico()
    {
        sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'tk-1' WHERE PREF_PRE = 'FV'"));
        configurar("FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "NO");
    }
};

// Every row is one cashier at the keyboard: what is typed, what the database holds afterwards, and what the
// window shows.
TEST_F(CashierScripts, KeystrokesOfASale)
{
    using L = std::vector<Linea>;
    const Money uno = Money::fromInt(1);
    struct Pantalla
    {
        const char *foco;  // objectName of the focused widget
        bool efectivo;     // the cash panel is shown
        const char *total; // "Su cuenta va en:"
        const char *tot;   // the cash panel's amount to pay (when shown)
        bool pagos = true; // "F2: Pago Efectivo" is enabled
    };
    struct Caso
    {
        const char *nombre;
        std::function<void()> preparar;
        const char *guion;
        std::vector<QMessageBox::StandardButton> respuestas; // to the questions, in order
        int impresiones;                                     // sales closed: print windows answered
        std::optional<std::pair<L, const char *>> guardado;  // lines and FACT_TOTAL; nullopt: no ticket
        const char *estado;
        Pantalla pantalla;
        QStringList mensajes;
        const char *prefijo = "FV";
        std::function<void(Tffactpos05 *)> revisar;
    };
    const auto escaner = [] { fprincipal->solo_codigos_barras = true; };
    const QString reversar = QStringLiteral(
        "Si continúa no podrá recuperar los artículos. Esta seguro de reversar completamente la factura?");
    const QString tope =
        QStringLiteral("Se superó el tope máximo para una factura POS. Si desea continuar valide "
                       "los datos del cliente y advierta que la factura será electrónica.");
    const std::vector<Caso> casos = {
        {"a scanner till: code and Enter, three times as fast as a scanner sends them",
         escaner,
         "10001 {Enter} 10002 {Enter} 10001 {Enter}",
         {},
         0,
         {{L{{"10001", uno}, {"10002", uno}, {"10001", uno}}, "24202"}},
         "S",
         {"Codigo", false, "24,202.00", nullptr}},
        {"a scanner till reads the product barcode",
         escaner,
         "7701234100018 {Enter} 7701234100056 {Enter}",
         {},
         0,
         {{L{{"10001", uno}, {"10005", uno}}, "14648"}},
         "S",
         {"Codigo", false, "14,648.00", nullptr}},
        {"the quantity panel: code, then Enter through quantity and price",
         nullptr,
         "10001 {Enter} {Enter} {Enter}",
         {},
         0,
         {{L{{"10001", uno}}, "4672"}},
         "S",
         {"Codigo2", false, "4,672.00", nullptr}},
        {"a typed quantity replaces the 1 the box shows",
         nullptr,
         "10001 {Enter} 2 {Enter} {Enter} 10005 {Enter} 3 {Enter} {Enter}",
         {},
         0,
         {{L{{"10001", Money::fromInt(2)}, {"10005", Money::fromInt(3)}}, "39270"}},
         "S",
         {"Codigo2", false, "39,270.00", nullptr}},
        {"F2 pays for the line waiting in the quantity panel too",
         nullptr,
         "10001 {Enter} {Enter} {Enter} 10002 {Enter} {F2}",
         {},
         0,
         {{L{{"10001", uno}, {"10002", uno}}, "19530"}},
         "S",
         {"Recibido", true, "19,530.00", "19,530.00", false}},
        {"F2 with a quantity typed and not yet left",
         nullptr,
         "10002 {Enter} 2 {F2}",
         {},
         0,
         {{L{{"10002", Money::fromInt(2)}}, "29715"}},
         "S",
         {"Recibido", true, "29,715.00", "29,715.00", false}},
        {"F2 with a code typed and no Enter",
         nullptr,
         "10001 {Enter} {Enter} {Enter} 10005 {F2}",
         {},
         0,
         {{L{{"10001", uno}, {"10005", uno}}, "14648"}},
         "S",
         {"Recibido", true, "14,648.00", "14,648.00", false}},
        {"F2, the tendered amount, F2: the sale is closed and a new ticket waits",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {F2} 5000 {F2}",
         {},
         1,
         {{L{{"10001", uno}}, "4672"}},
         "N",
         {"Codigo2", false, "0.00", nullptr},
         {},
         "FV",
         // The foot names the invoice the database numbered, with the change given.
         [](Tffactpos05 *w) {
             EXPECT_EQ(w->LEstado->text(), QStringLiteral("Ultima factura FV00000001 total:4672 cambio:328"));
         }},
        {"F2 with less tendered than the total does not close",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {F2} 4000 {F2}",
         {},
         0,
         {{L{{"10001", uno}}, "4672"}},
         "S",
         {"Recibido", true, "4,672.00", "4,672.00", false}},
        {"Esc leaves the cash panel, and more items follow",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {F2} 5000 {Esc} 10005 {Enter} {Enter} {Enter}",
         {},
         0,
         {{L{{"10001", uno}, {"10005", uno}}, "14648"}},
         "S",
         {"Codigo2", false, "14,648.00", nullptr}},
        {"Esc in the cash panel, then F2 again closes the sale",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {F2} {Esc} {F2} 10000 {F2}",
         {},
         1,
         {{L{{"10001", uno}}, "4672"}},
         "N",
         {"Codigo2", false, "0.00", nullptr},
         {},
         "FV",
         [](Tffactpos05 *w) {
             EXPECT_EQ(w->LEstado->text(),
                       QStringLiteral("Ultima factura FV00000001 total:4672 cambio:5328"));
         }},
        {"a second tendered amount replaces the first one",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {F2} 9000 {Esc} {F2} 4000 {F2}",
         {},
         0,
         {{L{{"10001", uno}}, "4672"}},
         "S",
         {"Recibido", true, "4,672.00", "4,672.00", false},
         {QStringLiteral("El valor recibido es menor que el valor de la factura.")}},
        {"the authorisation's last line: its label shows and the cash payment starts",
         [] { fprincipal->items_factura = 2; },
         "10001 {Enter} {Enter} {Enter} 10005 {Enter} {Enter} {Enter}",
         {},
         0,
         {{L{{"10001", uno}, {"10005", uno}}, "14648"}},
         "S",
         {"Recibido", true, "14,648.00", "14,648.00", false},
         {},
         "FV",
         [](Tffactpos05 *w) { EXPECT_TRUE(w->Label22->isVisible()) << "MAXIMO NUMERO DE ITEMS"; }},
        {"Esc with a code half typed stores nothing",
         nullptr,
         "1000 {Esc}",
         {},
         0,
         std::nullopt,
         "",
         {"Codigo2", false, "0.00", nullptr}},
        {"Shift+F3 throws the ticket away",
         nullptr,
         "10001 {Enter} {Enter} {Enter} 10005 {Enter} {Enter} {Enter} {S+F3}",
         {QMessageBox::Yes},
         0,
         std::nullopt,
         "",
         {"Codigo2", false, "0.00", nullptr},
         {reversar}},
        {"Shift+F3 answered No keeps every item",
         nullptr,
         "10001 {Enter} {Enter} {Enter} {S+F3}",
         {QMessageBox::No},
         0,
         {{L{{"10001", uno}}, "4672"}},
         "S",
         {"Codigo2", false, "4,672.00", nullptr},
         {reversar}},
        {"the amount limit answered No at F2, then more items (taken to the limit prefix)",
         [this] {
             // The point's prefix moves above 10,000 before VAT; a ticket of 18,600 (VAT inside) was left
             // open; 10005 adds 9,500 with its VAT inside.
             sql(QStringLiteral(
                 "UPDATE AUTORIZACIONES SET AUTO_TOPEFE = 10000, AUTO_PREFFE = 'FC' WHERE PREF_PRE = 'FV'"));
             till::TicketStore abierto(company.get());
             fprincipal->factura_pendiente = QString::number(
                 ticketGuardado(abierto, {{"10001", "1", "4450", "5"}, {"10002", "1", "14150", "5"}}, 1, 0));
         },
         "{F2} 10005 {Enter} {Enter} {Enter}",
         {QMessageBox::No, QMessageBox::Yes},
         0,
         {{L{{"10001", uno}, {"10002", uno}, {"10005", uno}}, "28100"}},
         "S",
         {"Codigo2", false, "28,100.00", nullptr},
         {tope, tope},
         "FC"},
        {"a blocked point rings items up but F2 does not pay",
         [this] {
             prefijoElectronico();
             sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = 1"));
         },
         "10001 {Enter} {Enter} {Enter} {F2}",
         {},
         0,
         {{L{{"10001", uno}}, "4672"}},
         "S",
         {"Codigo2", false, "4,672.00", nullptr, false}},
        {"a sale whose print blocks the point leaves the next ticket unpaid",
         [this] {
             prefijoElectronico();
             // The print window's e-invoice is refused and the point is blocked.
             contestarImpresion([this] {
                 sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = 1"));
             });
         },
         "10001 {Enter} {Enter} {Enter} {F2} 5000 {F2} 10005 {Enter} {Enter} {Enter} {F2}",
         {},
         0,
         {{L{{"10005", uno}}, "9975"}},
         "S",
         {"Codigo2", false, "9,975.00", nullptr, false}},
        {"a blocked point: Shift+F3 starts a ticket that still cannot be paid",
         [this] {
             prefijoElectronico();
             sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = 1"));
         },
         "10001 {Enter} {Enter} {Enter} {S+F3} 10005 {Enter} {Enter} {Enter} {F2}",
         {QMessageBox::Yes},
         0,
         {{L{{"10005", uno}}, "9975"}},
         "S",
         {"Codigo2", false, "9,975.00", nullptr, false},
         {reversar}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        otraBase();
        fprincipal->administrador = true;
        fprincipal->solo_codigos_barras = false;
        fprincipal->factura_pendiente = QStringLiteral("0");
        if (c.preparar)
            c.preparar();
        for (QMessageBox::StandardButton b : c.respuestas)
            ui::Messages::answerButton(b);
        for (int i = 0; i < c.impresiones; ++i)
            contestarImpresion();
        Tffactpos05 *w = enPantalla();
        ASSERT_NE(w, nullptr);
        teclee(QString::fromLatin1(c.guion));
        if (HasFatalFailure())
            return;

        const std::optional<Guardado> g = ultimoTicket();
        ASSERT_EQ(g.has_value(), c.guardado.has_value());
        if (g) {
            EXPECT_EQ(g->lineas, c.guardado->first);
            EXPECT_EQ(g->total, m(c.guardado->second));
            EXPECT_EQ(g->estado, QString::fromLatin1(c.estado));
            EXPECT_EQ(g->factura, g->estado == QLatin1String("N"));
            EXPECT_EQ(g->prefijo, QString::fromLatin1(c.prefijo));
        }
        QWidget *foco = QApplication::focusWidget();
        EXPECT_EQ(foco ? foco->objectName() : QString(), QString::fromLatin1(c.pantalla.foco));
        EXPECT_EQ(!w->GroupBox4->isHidden(), c.pantalla.efectivo);
        EXPECT_EQ(w->Total->text(), QString::fromLatin1(c.pantalla.total));
        if (c.pantalla.tot) {
            EXPECT_EQ(w->Tot->text(), QString::fromLatin1(c.pantalla.tot));
        }
        EXPECT_EQ(w->SpeedButton7->isEnabled(), c.pantalla.pagos);
        // Whatever the cashier typed left a line waiting for the next code (none while paying).
        EXPECT_EQ(w->CDetalle->state() == data::Dataset::State::Insert, !c.pantalla.efectivo);
        EXPECT_EQ(ui::Messages::takeShownTexts(), c.mensajes);
        if (c.revisar)
            c.revisar(w);
        fprincipal->items_factura = 0;
        ventana.reset();
    }
}

// A ticket another till closed meanwhile: the next code starts a new ticket, which on a blocked point still
// cannot be paid.
TEST_F(CashierScripts, TicketClosedElsewhereOnABlockedPoint)
{
    prefijoElectronico();
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = 1"));
    Tffactpos05 *w = enPantalla();
    ASSERT_NE(w, nullptr);
    teclee(QStringLiteral("10001 {Enter} {Enter} {Enter}"));
    const qint64 id = w->ticket->id();
    ASSERT_NE(id, 0);
    till::TicketStore otra(company.get());
    ASSERT_TRUE(otra.abrir(id));
    pago(otra, 1, 1, m("4672"));
    ASSERT_NE(otra.cerrar(), 0);

    teclee(QStringLiteral("10005 {Enter}"));
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{QStringLiteral(
                  "La factura ya fue totalizada, no puede agregar más items. Se cerrará la factura")});
    EXPECT_EQ(w->ticket->id(), 0) << "a new ticket";
    for (QPushButton *b : {w->SpeedButton7, w->SpeedButton1, w->AdvGlowButton17, w->AdvGlowButton18})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w->SBSalir->isEnabled());
    teclee(QStringLiteral("10005 {Enter} {Enter} {Enter} {F2}"));
    EXPECT_TRUE(w->GroupBox4->isHidden()) << "F2 does not pay on a blocked point";
    const auto g = ultimoTicket();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->lineas, (std::vector<Linea>{{QStringLiteral("10005"), Money::fromInt(1)}}));
}

// What the cashier reads under the lines and in them: the account so far with its cents, withholdings and
// net in whole pesos with thousands separated, and the grid's columns with amounts separated too.
TEST_F(CashierScripts, TotalsAndLinesAsTheCashierReadsThem)
{
    Tffactpos05 *w = enPantalla();
    ASSERT_NE(w, nullptr);
    teclee(QStringLiteral("10002 {Enter} {Enter} {Enter}"));
    const auto rotulo = [w](QWidget *caja) {
        auto *rejilla = qobject_cast<QGridLayout *>(w->GroupBox2->layout());
        int fila = -1, columna = -1, filas = 0, columnas = 0;
        rejilla->getItemPosition(rejilla->indexOf(caja), &fila, &columna, &filas, &columnas);
        auto *l = qobject_cast<QLabel *>(rejilla->itemAtPosition(fila, 0)->widget());
        return l ? l->text() : QString();
    };
    EXPECT_EQ(rotulo(w->Total), QStringLiteral("Su cuenta va en:"));
    EXPECT_EQ(rotulo(w->Retes), QStringLiteral("Retenciones:"));
    EXPECT_EQ(rotulo(w->Neto), QStringLiteral("Neto a pagar:"));
    // 14,150 + 5 % = 14,857.50, to whole pesos (halves to even).
    EXPECT_EQ(w->Total->text(), QStringLiteral("14,858.00"));
    EXPECT_EQ(w->Neto->text(), QStringLiteral("14,858"));
    EXPECT_EQ(w->Retes->text(), QString()) << "\"#,###\" shows nothing for zero";

    QHeaderView *cabecera = w->DBGridEh1->horizontalHeader();
    QAbstractItemModel *modelo = w->DBGridEh1->model();
    QStringList titulos, textos;
    for (int v = 0; v < cabecera->count(); ++v) {
        const int c = cabecera->logicalIndex(v);
        if (cabecera->isSectionHidden(c))
            continue;
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
        // The stored line (the pending one for the next code shows empty).
        for (int r = 0; r < modelo->rowCount(); ++r)
            if (!modelo->index(r, cabecera->logicalIndex(0)).data().toString().isEmpty())
                textos << modelo->index(r, c).data().toString();
    }
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Artículo"), QStringLiteral("Cantidad"),
                                    QStringLiteral("Descripción"), QStringLiteral("Precio Unit."),
                                    QStringLiteral("Total")}));
    EXPECT_EQ(textos, (QStringList{QStringLiteral("10002"), QStringLiteral("1.00"),
                                   QStringLiteral("ARROZ SOL NACIENTE 1 KG"), QStringLiteral("14,150.00"),
                                   QStringLiteral("14,857.50")}));
}

} // namespace
