/*
 * Maps the sale window's keys to commands through one table of rows, each holding a key, whether
 * Shift is held, a description of when it applies, a test over EstadoTeclas and the resulting
 * Orden. orden_tecla scans the rows in order and returns the first whose key, Shift state and test
 * all match, so rows sharing a key rank by position.
 */
#include "pos/sale_keys.h"

namespace kelvaro::till {

namespace {

bool siempre(const EstadoTeclas &)
{
    return true;
}
bool ticket(const EstadoTeclas &e)
{
    return e.modo_ticket();
}

} // namespace

const std::vector<FilaTecla> &mapa_teclas()
{
    using E = EstadoTeclas;
    // Built once, on first use, as a function-local static. Order matters: the F2 cash-panel row
    // precedes the payment row, and the Escape rows run from most to least specific.
    static const std::vector<FilaTecla> filas = {
        // With Shift.
        {Qt::Key_F3, true, "ticket mode", ticket, Orden::Reversar},
        {Qt::Key_F5, true, "always (the drawer checks the right)", siempre, Orden::AbrirCajon},
        {Qt::Key_F7, true, "ticket mode", ticket, Orden::Gratis},
        {Qt::Key_F8, true, "the prefix has a limit prefix", [](const E &e) { return e.prefijo_tope; },
         Orden::CambiePrefijo},
        {Qt::Key_F9, true, "the footer discount is editable", [](const E &e) { return e.descuento_editable; },
         Orden::ClavePrecio},
        // Without Shift, Alt or Ctrl.
        {Qt::Key_F2, false, "the cash panel is shown", [](const E &e) { return e.efectivo; },
         Orden::GrabeEfectivo},
        {Qt::Key_F2, false, "ticket mode and \"F2: Pago Efectivo\" enabled",
         [](const E &e) { return e.modo_ticket() && e.pago_efectivo; }, Orden::PagoEfectivo},
        {Qt::Key_F3, false, "ticket mode", ticket, Orden::Devolucion},
        // With the cash panel shown F5 never opens the media panel.
        {Qt::Key_F5, false, "the cash panel is shown", [](const E &e) { return e.efectivo; },
         Orden::MonedaExtranjera},
        {Qt::Key_F7, false, "ticket mode and F7 not switched off",
         [](const E &e) { return e.modo_ticket() && e.f7_activa; }, Orden::Cantidad},
        {Qt::Key_F11, false, "no payment panel shown", [](const E &e) { return !e.pago(); },
         Orden::VerFacturado},
        {Qt::Key_Escape, false, "the cash panel is shown", [](const E &e) { return e.efectivo; },
         Orden::CanceleEfectivo},
        {Qt::Key_Escape, false, "the quantity panel is shown, barcodes only",
         [](const E &e) { return !e.medios && e.panel_cantidad && e.solo_codigos; }, Orden::CierrePanel},
        {Qt::Key_Escape, false, "otherwise", [](const E &e) { return !e.medios; }, Orden::OtraLinea},
        {Qt::Key_Return, false, "in a box where Enter moves on", [](const E &e) { return e.caja_enter; },
         Orden::Siguiente},
        {Qt::Key_Enter, false, "in a box where Enter moves on", [](const E &e) { return e.caja_enter; },
         Orden::Siguiente},
    };
    return filas;
}

std::optional<Orden> orden_tecla(int tecla, Qt::KeyboardModifiers mods, const EstadoTeclas &e)
{
    // The whole F1 to F35 range counts as function keys, not only the keys in the table.
    const bool funcion = tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35;
    // Ctrl or Alt with any other key matches no row and gives nullopt.
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
        // Alt or Ctrl with a function key: nothing at all, not even the box's own meaning.
        if (funcion)
            return Orden::Nada;
        return std::nullopt;
    }
    // Shift must match exactly: Shift+F2 matches no F2 row, and F8 without Shift matches none at
    // all.
    const bool shift = mods & Qt::ShiftModifier;
    for (const FilaTecla &f : mapa_teclas())
        if (f.tecla == tecla && f.shift == shift && f.cumple(e))
            return f.orden;
    return std::nullopt;
}

} // namespace kelvaro::till
