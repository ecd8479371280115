#pragma once

#include <Qt>
#include <optional>
#include <vector>

// The sale window's key map: every key of the till is one row (key, Shift or not, the condition on the
// panels and modes, the command). The window asks the map first, before any box sees the key, and runs
// the command of the first row whose condition holds; a key no row takes goes on to the box.
namespace kelvaro::till {

// What the keys of the sale window look at, taken from the window at the moment of the key.
struct EstadoTeclas
{
    bool efectivo = false;           // the cash panel "Pago en Efectivo" is shown
    bool medios = false;             // the media panel "Forma de pago:" is shown
    bool viendo_facturado = false;   // browse mode: the grid of lines holds the focus
    bool panel_cantidad = false;     // the quantity panel is shown
    bool solo_codigos = false;       // the window works with barcodes only
    bool pago_efectivo = false;      // "F2: Pago Efectivo" is enabled
    bool descuento_editable = false; // the footer discount percentage can be typed
    bool prefijo_tope = false;       // the prefix has a limit prefix
    bool f7_activa = false;          // "INACTIVAR TECLA F7 PARA CANTIDADES DIFERENTES A 1" is "NO"
    bool f8_activa = false;          // "PERMITIR CONSULTA DE PRECIOS CON F8" is "SI"
    bool caja_enter = false;         // the focus is in a box where Enter moves on

    bool pago() const { return efectivo || medios; }
    bool modo_ticket() const { return !pago() && !viendo_facturado; }
};

enum class Orden {
    Nada,             // the key is taken and does nothing (Alt or Ctrl with a function key)
    Reversar,         // the whole ticket thrown away
    AbrirCajon,       // one drawer pulse, with the right
    Gratis,           // free units of the promotion
    CambiePrefijo,    // the ticket's prefix to the limit prefix and back
    ClavePrecio,      // the next item's price with the supervisor's price key
    GrabeEfectivo,    // save with cash (cash panel)
    PagoEfectivo,     // open the cash panel
    Devolucion,       // return mode on and off
    MonedaExtranjera, // the cash panel in the foreign currency
    Cantidad,         // the quantity panel with the scale
    VerFacturado,     // browse mode on and off
    CanceleEfectivo,  // step back: out of the cash panel
    CierrePanel,      // step back: the quantity panel closed (barcodes only)
    OtraLinea,        // step back: the line being typed dropped, a new one
    Siguiente,        // Enter: what leaving the box does, and the next box
};

struct FilaTecla
{
    int tecla;
    bool shift;
    const char *condicion; // the condition as the cashier's guide states it
    bool (*cumple)(const EstadoTeclas &);
    Orden orden;
};

// The rows in the order they are tried.
const std::vector<FilaTecla> &mapa_teclas();

// The command of a key in a state; nullopt when no row takes it (the key goes on to the box).
std::optional<Orden> orden_tecla(int tecla, Qt::KeyboardModifiers mods, const EstadoTeclas &e);

} // namespace kelvaro::till
