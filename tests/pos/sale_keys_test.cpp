/*
 * Tests the sale window's key handling at two levels: a table of key, modifiers and window state
 * checked against till::orden_tecla alone, and keys and buttons pressed on the demo sale window
 * through the payment fixture. The table builds every state from kTicket by flipping single flags
 * with con, so each row reads as ticket mode plus or minus one condition. The window tests open a
 * window holding one stored line of article 10001, press keys with tecla, and then read the panel
 * colour, which widgets are hidden, the pending detail row and the scripted messages. The button
 * cases open a new window for each case and judge a click by whether a visible trace changed.
 */
#include <QApplication>
#include <QMessageBox>

#include "core/panel_color.h"
#include "payment_fixture.h"
#include "platform/ui/data_grid.h"
#include "pos/sale_keys.h"

using namespace kelvaro;
using till::EstadoTeclas;
using till::Orden;

namespace {

// ---- The key map as a table: each key in each state of the window --------------------------------------

EstadoTeclas ticket()
{
    // Ticket mode: the quantity panel is shown, the cash button is enabled and F7 and F8 are
    // active; every other flag keeps what EstadoTeclas starts with.
    EstadoTeclas e;
    e.panel_cantidad = true;
    e.pago_efectivo = true;
    e.f7_activa = true;
    e.f8_activa = true;
    return e;
}
// Takes the state by value and sets one bool member through a pointer-to-member, so the shared
// constants are never changed. For example, con(kTicket, &EstadoTeclas::efectivo) is kTicket with
// efectivo true, and passing false clears a flag instead.
EstadoTeclas con(EstadoTeclas e, bool EstadoTeclas::*campo, bool valor = true)
{
    e.*campo = valor;
    return e;
}
const EstadoTeclas kTicket = ticket();
const EstadoTeclas kBrowse = con(kTicket, &EstadoTeclas::viendo_facturado);
const EstadoTeclas kEfectivo = con(kTicket, &EstadoTeclas::efectivo);
const EstadoTeclas kMedios = con(kTicket, &EstadoTeclas::medios);
// Two nested calls: barcodes only and the quantity panel hidden. kBarrasPanel keeps the panel, and
// the table expects Esc to close the panel there rather than drop the line.
const EstadoTeclas kBarras =
    con(con(kTicket, &EstadoTeclas::solo_codigos), &EstadoTeclas::panel_cantidad, false);
const EstadoTeclas kBarrasPanel = con(kTicket, &EstadoTeclas::solo_codigos);

// One row of the key table. An empty orden expects orden_tecla to return no command at all, which
// is a different result from Orden::Nada, a command that does nothing.
struct CasoTecla
{
    const char *nombre;
    int tecla;
    Qt::KeyboardModifiers mods;
    EstadoTeclas estado;
    std::optional<Orden> orden;
};

// Short names keep each row of the table on one line.
constexpr auto S = Qt::ShiftModifier;
constexpr auto N = Qt::NoModifier;

// The rows pair each key with neighbouring states. F3 gives Devolucion in ticket and barcode modes
// but nothing on the cash panel or while browsing. Alt or Ctrl with a function key gives Nada.
// Ctrl+C and plain letters give no command.
const std::vector<CasoTecla> kCasos = {
    {"S+F3 reverses in ticket mode", Qt::Key_F3, S, kTicket, Orden::Reversar},
    {"S+F3 not while browsing", Qt::Key_F3, S, kBrowse, std::nullopt},
    {"S+F3 not on the cash panel", Qt::Key_F3, S, kEfectivo, std::nullopt},
    {"S+F3 not on the media panel", Qt::Key_F3, S, kMedios, std::nullopt},
    {"S+F5 drawer in ticket mode", Qt::Key_F5, S, kTicket, Orden::AbrirCajon},
    {"S+F5 drawer on the cash panel", Qt::Key_F5, S, kEfectivo, Orden::AbrirCajon},
    {"S+F5 drawer while browsing", Qt::Key_F5, S, kBrowse, Orden::AbrirCajon},
    {"S+F7 free units in ticket mode", Qt::Key_F7, S, kTicket, Orden::Gratis},
    {"S+F7 free units with barcodes only", Qt::Key_F7, S, kBarras, Orden::Gratis},
    {"S+F7 no free units on the cash panel", Qt::Key_F7, S, kEfectivo, std::nullopt},
    {"S+F7 no free units while browsing", Qt::Key_F7, S, kBrowse, std::nullopt},
    {"S+F8 switches with a limit prefix", Qt::Key_F8, S, con(kTicket, &EstadoTeclas::prefijo_tope),
     Orden::CambiePrefijo},
    {"S+F8 switches on the cash panel too", Qt::Key_F8, S, con(kEfectivo, &EstadoTeclas::prefijo_tope),
     Orden::CambiePrefijo},
    {"S+F8 nothing without a limit prefix", Qt::Key_F8, S, kTicket, std::nullopt},
    {"S+F9 price key with the footer discount", Qt::Key_F9, S,
     con(kTicket, &EstadoTeclas::descuento_editable), Orden::ClavePrecio},
    {"S+F9 nothing without the footer discount", Qt::Key_F9, S, kTicket, std::nullopt},
    {"F2 saves on the cash panel", Qt::Key_F2, N, kEfectivo, Orden::GrabeEfectivo},
    {"F2 pays cash in ticket mode", Qt::Key_F2, N, kTicket, Orden::PagoEfectivo},
    {"F2 pays cash with barcodes only", Qt::Key_F2, N, kBarras, Orden::PagoEfectivo},
    {"F2 nothing while its button is disabled", Qt::Key_F2, N,
     con(kTicket, &EstadoTeclas::pago_efectivo, false), std::nullopt},
    {"F2 nothing while browsing", Qt::Key_F2, N, kBrowse, std::nullopt},
    {"F3 return mode in ticket mode", Qt::Key_F3, N, kTicket, Orden::Devolucion},
    {"F3 return mode with barcodes only", Qt::Key_F3, N, kBarras, Orden::Devolucion},
    {"F3 nothing on the cash panel", Qt::Key_F3, N, kEfectivo, std::nullopt},
    {"F3 nothing while browsing", Qt::Key_F3, N, kBrowse, std::nullopt},
    {"F5 on the cash panel is the foreign currency", Qt::Key_F5, N, kEfectivo, Orden::MonedaExtranjera},
    {"F7 quantity panel in ticket mode", Qt::Key_F7, N, kTicket, Orden::Cantidad},
    {"F7 quantity panel with barcodes only", Qt::Key_F7, N, kBarras, Orden::Cantidad},
    {"F7 switched off", Qt::Key_F7, N, con(kTicket, &EstadoTeclas::f7_activa, false), std::nullopt},
    {"F7 nothing on the cash panel", Qt::Key_F7, N, kEfectivo, std::nullopt},
    {"F7 nothing while browsing", Qt::Key_F7, N, kBrowse, std::nullopt},
    {"F11 browses from ticket mode", Qt::Key_F11, N, kTicket, Orden::VerFacturado},
    {"F11 leaves browse mode", Qt::Key_F11, N, kBrowse, Orden::VerFacturado},
    {"F11 nothing on the cash panel", Qt::Key_F11, N, kEfectivo, std::nullopt},
    {"F11 nothing on the media panel", Qt::Key_F11, N, kMedios, std::nullopt},
    {"Esc leaves the cash panel", Qt::Key_Escape, N, kEfectivo, Orden::CanceleEfectivo},
    {"Esc closes the panel with barcodes only", Qt::Key_Escape, N, kBarrasPanel, Orden::CierrePanel},
    {"Esc drops the line with the panel", Qt::Key_Escape, N, kTicket, Orden::OtraLinea},
    {"Esc drops the line with barcodes only", Qt::Key_Escape, N, kBarras, Orden::OtraLinea},
    {"Esc drops the line while browsing", Qt::Key_Escape, N, kBrowse, Orden::OtraLinea},
    {"Enter moves on from a box", Qt::Key_Return, N, con(kTicket, &EstadoTeclas::caja_enter),
     Orden::Siguiente},
    {"keypad Enter moves on from a box", Qt::Key_Enter, Qt::KeypadModifier,
     con(kTicket, &EstadoTeclas::caja_enter), Orden::Siguiente},
    {"Enter elsewhere is the widget's", Qt::Key_Return, N, kTicket, std::nullopt},
    {"Alt+F2 does nothing", Qt::Key_F2, Qt::AltModifier, kEfectivo, Orden::Nada},
    {"Ctrl+F3 does nothing", Qt::Key_F3, Qt::ControlModifier, kTicket, Orden::Nada},
    {"Ctrl+Shift+F3 does nothing", Qt::Key_F3, Qt::ControlModifier | S, kTicket, Orden::Nada},
    {"Ctrl+C is the box's", Qt::Key_C, Qt::ControlModifier, kTicket, std::nullopt},
    {"a letter is the box's", Qt::Key_A, N, con(kTicket, &EstadoTeclas::caja_enter), std::nullopt},
};

TEST(SaleKeyMap, EachKeyInEachState)
{
    for (const CasoTecla &c : kCasos) {
        SCOPED_TRACE(c.nombre);
        // The same mapping the window uses, called with no window, so only the key, the modifiers
        // and the flags decide the result.
        const std::optional<Orden> o = till::orden_tecla(c.tecla, c.mods, c.estado);
        // Checking presence first means the dereference below runs only when both sides hold a
        // command. Comparing as int keeps a mismatch printable.
        ASSERT_EQ(o.has_value(), c.orden.has_value());
        if (o)
            EXPECT_EQ(int(*o), int(*c.orden));
    }
}

// ---- The keys on the demo sale window, pressed as the cashier presses them
// ---------------------------------

class SaleKeys : public test::PaymentFixture
{
protected:
    // Return mode shows as Panel7's window background. It is compared with the configured colour
    // named clRed.
    bool rojo(Tffactpos05 *w) const
    {
        return w->Panel7->palette().color(QPalette::Window) ==
               *core::color_configurado(QStringLiteral("clRed"));
    }
    // Quantity of the pending detail row. The return-mode tests read it as a sign: -1 in return
    // mode, 1 otherwise.
    Money cantidad(Tffactpos05 *w) const { return w->CDetalle->money(QStringLiteral("FADE_CANT")); }
};

// F3 with the quantity panel: red with -1, then grey with 1; a code in the panel stops it.
TEST_F(SaleKeys, ReturnModeWithThePanel)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->Panel7->isHidden());
    // F3 toggles: the first press enters return mode, the second one leaves it.
    tecla(w->Codigo2, Qt::Key_F3);
    EXPECT_TRUE(rojo(w));
    EXPECT_EQ(cantidad(w), Money::fromInt(-1));
    EXPECT_EQ(w->Cant2->text(), QStringLiteral("-1"));
    tecla(w->Codigo2, Qt::Key_F3);
    EXPECT_FALSE(rojo(w));
    EXPECT_EQ(cantidad(w), Money::fromInt(1));
    EXPECT_EQ(w->Cant2->text(), QStringLiteral("1"));
    // Toggling never posts the pending line; it stays in Insert.
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert);

    // With a code already typed in the panel, F3 is refused with a message, and both the colour
    // and the typed code stay as they were.
    w->Codigo2->setText(QStringLiteral("10002"));
    tecla(w->Codigo2, Qt::Key_F3);
    EXPECT_TRUE(
        ui::Messages::take(QStringLiteral("Complete el registro del item antes de hacer la devolución.")));
    EXPECT_FALSE(rojo(w));
    EXPECT_EQ(w->Codigo2->text(), QStringLiteral("10002"));
}

// Without lines F3 only beeps; with barcodes only it shows "DEVOLUCION" and back.
TEST_F(SaleKeys, ReturnModeWithoutLinesAndWithBarcodesOnly)
{
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    // A window with no stored line: F3 changes neither the colour nor the quantity.
    tecla(w->Codigo2, Qt::Key_F3);
    EXPECT_FALSE(rojo(w));
    EXPECT_EQ(cantidad(w), Money::fromInt(1));

    // Set before the window is built, so the new window opens in barcodes-only mode. The panel is
    // hidden there, and return mode shows through the lbdevol label instead of the colour.
    fprincipal->solo_codigos_barras = true;
    w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Panel7->isHidden());
    tecla(w->Codigo, Qt::Key_F3);
    EXPECT_FALSE(w->lbdevol->isHidden());
    EXPECT_EQ(cantidad(w), Money::fromInt(-1));
    tecla(w->Codigo, Qt::Key_F3);
    EXPECT_TRUE(w->lbdevol->isHidden());
    EXPECT_EQ(cantidad(w), Money::fromInt(1));
}

// Shift+F8 takes the limit prefix with its number and colour, and goes back; the limit state stays.
TEST_F(SaleKeys, PrefixSwitchThereAndBack)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    // The limit prefix is set on the window directly.
    w->prefijo_tope = QStringLiteral("FC");
    const auto actual = [this](const char *p) {
        return valor(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = :p"),
                     {{QStringLiteral("p"), QString::fromLatin1(p)}})
            .toString()
            .trimmed();
    };
    tecla(w->Codigo2, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FC"));
    // The number shown must be PREF_ACTUAL of the FC prefix for document type 31, read from the
    // database.
    EXPECT_EQ(w->CFactura->text(QStringLiteral("FACT_NUMERO")), actual("FC"));
    EXPECT_EQ(w->AdvPanel1->property("colorFinal").toString(), QStringLiteral("$C0DCC0"));
    // Switching by key leaves the limit flag false in both directions.
    EXPECT_FALSE(w->en_prefijo_tope);
    tecla(w->Codigo2, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FV"));
    EXPECT_EQ(w->CFactura->text(QStringLiteral("FACT_NUMERO")), actual("FV"));
    EXPECT_EQ(w->AdvPanel1->property("colorFinal").toString(), QStringLiteral("$FAF1E9"));
    EXPECT_FALSE(w->en_prefijo_tope);

    // When the window is already flagged as being in the limit prefix, Shift+F8 still moves to FC
    // and keeps the flag true.
    w->en_prefijo_tope = true;
    tecla(w->Codigo2, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")), QStringLiteral("FC"));
    EXPECT_TRUE(w->en_prefijo_tope);
}

// F7 with barcodes only opens the panel at quantity 0 and closes it; Esc closes it too; a code in it
// keeps it open.
TEST_F(SaleKeys, QuantityPanelWithBarcodesOnly)
{
    fprincipal->solo_codigos_barras = true;
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    // The same script runs twice, once closing the panel with F7 and once with Esc.
    for (const int cierre : {int(Qt::Key_F7), int(Qt::Key_Escape)}) {
        // A code left in the barcode box is cleared when the panel opens, and the pending quantity
        // starts at 0.
        w->Codigo->setText(QStringLiteral("123"));
        tecla(w->Codigo, Qt::Key_F7);
        ASSERT_FALSE(w->Panel7->isHidden());
        EXPECT_TRUE(w->Codigo->isHidden());
        EXPECT_TRUE(w->Codigo->text().isEmpty());
        EXPECT_TRUE(cantidad(w).isZero());

        // A code typed in the panel blocks closing with a message, so a half-entered item is not
        // lost.
        w->Codigo2->setText(QStringLiteral("10002"));
        tecla(w->Codigo2, cierre);
        EXPECT_TRUE(ui::Messages::take(
            QStringLiteral("Complete la venta o borre el código del artículo para continuar.")));
        EXPECT_FALSE(w->Panel7->isHidden());

        // With the panel box empty, closing it restores the barcode box and sets the quantity back
        // to 1.
        w->Codigo2->clear();
        tecla(w->Codigo2, cierre);
        EXPECT_TRUE(w->Panel7->isHidden());
        EXPECT_FALSE(w->Codigo->isHidden());
        EXPECT_EQ(cantidad(w), Money::fromInt(1));
    }
}

// Esc with the panel (not barcodes only) drops what was typed and starts the line again.
TEST_F(SaleKeys, EscDropsTheLine)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    const int lineas = w->ticket->lineas();
    // Fills both the pending row and the panel box, so the test can check that Esc clears each of
    // them.
    w->CDetalle->setValue(QStringLiteral("ARTI_COD"), QStringLiteral("10002"));
    w->Codigo2->setText(QStringLiteral("10002"));
    tecla(w->Codigo2, Qt::Key_Escape);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert);
    EXPECT_TRUE(w->CDetalle->text(QStringLiteral("ARTI_COD")).isEmpty());
    EXPECT_TRUE(w->Codigo2->text().isEmpty());
    EXPECT_FALSE(w->Panel7->isHidden());
    EXPECT_EQ(w->ticket->lineas(), lineas) << "the stored line and the new pending one";
}

// F11 puts the cashier in the grid without a pending line, and back to a new line.
TEST_F(SaleKeys, BrowseModeThereAndBack)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    // F11 leaves no pending row (Browse). The following keys are pressed on the grid, DBGridEh1.
    tecla(w->Codigo2, Qt::Key_F11);
    EXPECT_TRUE(w->viendo_facturado);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Browse);
    // F2 while browsing must not show GroupBox4, the payment group.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w->GroupBox4->isHidden()) << "no payment from browse mode";
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_FALSE(w->viendo_facturado);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert);
}

// Alt and Ctrl with a function key do nothing.
TEST_F(SaleKeys, ModifiersAndEnter)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    const int lineas = w->ticket->lineas();
    // In ticket mode, without the modifiers, F2 would open the payment group.
    tecla(w->Codigo2, Qt::Key_F2, Qt::AltModifier);
    tecla(w->Codigo2, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(w->GroupBox4->isHidden());
    // Without Ctrl this would be Shift+F3, which reverses the ticket, so the line count would
    // change.
    tecla(w->Codigo2, Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->ticket->lineas(), lineas) << "the ticket was not reversed";
}

// A key on a locked screen asks the user's password and does nothing else; refused, the screen locks
// again.
TEST_F(SaleKeys, LockedScreenAsksThePassword)
{
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    // The dialog answer counts the prompts and refuses each one.
    fprincipal->pantalla_bloqueada = true;
    int preguntas = 0;
    ui::Modal::answer([&preguntas](QDialog *) {
        ++preguntas;
        return int(QDialog::Rejected);
    });
    tecla(w->Codigo2, Qt::Key_F2);
    // Exactly one prompt. The key itself does not pay, and after the refusal the screen stays
    // locked.
    EXPECT_EQ(preguntas, 1);
    EXPECT_TRUE(w->GroupBox4->isHidden());
    EXPECT_TRUE(fprincipal->pantalla_bloqueada);
}

} // namespace

// ---- The buttons of the item area run their key's command, in the same states
// ------------------------------

struct CasoBoton
{
    // boton points to a button member of the window. actua is whether clicking it should change
    // the trace that rastro reads.
    const char *nombre;
    QPushButton *Tffactpos05::*boton;
    const char *modo; // "ticket", "browse" or "cash"
    bool actua;       // whether the command ran
};

TEST_F(SaleKeys, ItemButtonsInEachState)
{
    // Barcodes only, so that in ticket mode lbdevol and Panel7 both start hidden and a click of F3
    // or F7 makes its trace visible.
    fprincipal->solo_codigos_barras = true;
    // What each command leaves behind when it runs from ticket mode.
    const auto rastro = [](Tffactpos05 *w, QPushButton *Tffactpos05::*b) {
        if (b == &Tffactpos05::AdvGlowButton12)
            return !w->lbdevol->isHidden();
        if (b == &Tffactpos05::AdvGlowButton13)
            return !w->Panel7->isHidden();
        return w->viendo_facturado;
    };
    const std::vector<CasoBoton> casos = {
        {"F3:Devolver in ticket mode", &Tffactpos05::AdvGlowButton12, "ticket", true},
        {"F3:Devolver while browsing", &Tffactpos05::AdvGlowButton12, "browse", false},
        {"F3:Devolver on the cash panel", &Tffactpos05::AdvGlowButton12, "cash", false},
        {"F7:Cantidad in ticket mode", &Tffactpos05::AdvGlowButton13, "ticket", true},
        {"F7:Cantidad while browsing", &Tffactpos05::AdvGlowButton13, "browse", false},
        {"F7:Cantidad on the cash panel", &Tffactpos05::AdvGlowButton13, "cash", false},
        {"F11:Ver facturado in ticket mode", &Tffactpos05::AdvGlowButton15, "ticket", true},
        {"F11:Ver facturado on the cash panel", &Tffactpos05::AdvGlowButton15, "cash", false},
    };
    for (const CasoBoton &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new window for each case, so nothing left by the previous click carries over.
        Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
        ASSERT_NE(w, nullptr);
        const std::string modo = c.modo;
        // Browse mode is entered through the F11 button itself, and the cash panel through a cash
        // payment of 5000.
        if (modo == "browse") {
            w->AdvGlowButton15->click();
            ASSERT_TRUE(w->viendo_facturado);
        } else if (modo == "cash") {
            ASSERT_TRUE(efectivo(w, QStringLiteral("5000")));
        }
        const bool antes = rastro(w, c.boton);
        (w->*c.boton)->click();
        // For example, F11 in ticket mode: viendo_facturado goes from false to true, so the trace
        // changed, as actua expects.
        EXPECT_EQ(rastro(w, c.boton) != antes, c.actua);
    }
    // F11 twice: back to a new line.
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    // Two clicks: into browse mode and back out again, which must leave a fresh pending line in
    // Insert.
    w->AdvGlowButton15->click();
    w->AdvGlowButton15->click();
    EXPECT_FALSE(w->viendo_facturado);
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert);
}

// The buttons a setting switches off are not offered, and "F4: Cuentas abiertas" waits for its window.
TEST_F(SaleKeys, ButtonsTheSettingsHide)
{
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    // With the demo settings, AdvGlowButton11 and AdvGlowButton5 are hidden and the F7 button is
    // shown.
    EXPECT_TRUE(w->AdvGlowButton11->isHidden());
    EXPECT_TRUE(w->AdvGlowButton5->isHidden()) << "no footer discount in the demo";
    EXPECT_FALSE(w->AdvGlowButton13->isHidden());
    configurar("POS", "INACTIVAR TECLA F7 PARA CANTIDADES DIFERENTES A 1", "SI");
    configurar("POS", "DESCUENTO MAXIMO PERMITIDO EN FACTURAS POS EN PORCENTAJE", "10");
    // A new window, since the changed settings are checked on a window opened after them.
    w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->AdvGlowButton13->isHidden());
    EXPECT_FALSE(w->AdvGlowButton5->isHidden());
}

// "S+F9:Descuento" with the supervisor's price key opens the panel for the next item with its price
// editable; refused, nothing changes.
TEST_F(SaleKeys, PriceKeyOpensThePanelForThePrice)
{
    // A maximum footer discount makes Shift+F9 available, according to the key table's rule for
    // descuento_editable.
    configurar("POS", "DESCUENTO MAXIMO PERMITIDO EN FACTURAS POS EN PORCENTAJE", "10");
    fprincipal->solo_codigos_barras = true;
    // The prompt is refused on the first pass and accepted on the second.
    for (const bool dada : {false, true}) {
        SCOPED_TRACE(dada ? "key given" : "key refused");
        Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
        ASSERT_NE(w, nullptr);
        bool precio = false;
        ui::Modal::answer([&precio, dada](QDialog *) {
            // Records the flag while the prompt is showing, which proves the prompt asks for the
            // price key.
            precio = fprincipal->clave_precio;
            return int(dada ? QDialog::Accepted : QDialog::Rejected);
        });
        tecla(w->Codigo, Qt::Key_F9, Qt::ShiftModifier);
        EXPECT_TRUE(precio) << "the prompt asks the price key";
        // The flag is cleared again afterwards, whatever the answer.
        EXPECT_FALSE(fprincipal->clave_precio);
        // Accepted, the price is authorised and the panel opens with PrUnit editable. Refused, all
        // three stay as they were.
        EXPECT_EQ(w->precio_autorizado, dada);
        EXPECT_EQ(w->Panel7->isHidden(), !dada);
        EXPECT_EQ(w->PrUnit->isReadOnly(), !dada);
    }
}
