#pragma once

#include <QString>
#include <functional>

class QWidget;

// The windows a document opens that belong to other subsystems: searches, pickers and lists (the customer
// search, the article search, the invoiced-items picker, the salespeople, the vehicles ...). The caller
// knows them only by their class names and the hand-over fields they fill; the subsystem that builds a
// window registers how it opens, and until it does the caller finds it missing and offers no way to it.
//
//   kelvaro::core::registrar_ventana(QStringLiteral("Tfbuscclie"), [](QWidget *) { ... new Tfbuscclie ... });
namespace kelvaro::core {

// Opens the window for a caller (a document window, or null); how it opens (inside the main window or
// modally) is the owner's.
using AbrirVentana = std::function<void(QWidget *llamador)>;

// Registers (or replaces) how the window of that class opens.
void registrar_ventana(const QString &clase, AbrirVentana abrir);
bool ventana_disponible(const QString &clase);
// Opens it; false when no subsystem has registered it.
bool abrir_ventana(const QString &clase, QWidget *llamador);
// Forgets every registration (tests).
void olvidar_ventanas();

} // namespace kelvaro::core
