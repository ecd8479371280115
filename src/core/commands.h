#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The main window's commands. The main window knows their captions and their place on the command bar
// and in the menu, but none of their windows: each subsystem registers the commands whose windows it
// builds, and the main window shows a command only once it is registered.
//
//   kelvaro::core::Comandos::registrar({.titulo = QStringLiteral("Recibos"),
//                                       .modulo = QStringLiteral("CAJA"), .opcion = 20,
//                                       .sin_derecho = kelvaro::core::SinDerecho::Rechazar,
//                                       .apertura = kelvaro::core::Apertura::Documento,
//                                       .preparar = [](bool) { fdm->fecha_documento = ...; },
//                                       .crear = [] { return new Tfrecicaja; }});
namespace kelvaro::core {

// What a command does when the user lacks its right.
enum class SinDerecho {
    Rechazar,        // "Acceso no permitido. Comuníquese con el administrador del sistema."
    ClaveDevolucion, // the supervisor's returns key (no key flag set)
    ClaveCierre,     // the supervisor's closing key (Tfprincipal.clave_cierre)
};

enum class Apertura {
    Documento, // a window inside the main window's document area
    Modal,     // a dialog shown modally
};

struct Comando
{
    QString titulo; // caption on the command bar, e.g. "Devolución"; the key of the command
    QString modulo; // right required (module and option); an empty module needs none
    int opcion = 0;
    SinDerecho sin_derecho = SinDerecho::Rechazar;
    Apertura apertura = Apertura::Documento;
    // The hand-over before the window opens; told whether a supervisor key stood in for the right.
    std::function<void(bool con_clave)> preparar;
    // Creates the window; the main window owns it from then on (a document window deletes itself when
    // closed). A window that refused to open during its creation returns null or closes itself.
    std::function<QWidget *()> crear;
};

class Comandos
{
public:
    // Registers (or replaces) the command with that caption.
    static void registrar(const Comando &c);
    static const Comando *buscar(const QString &titulo);
    static bool registrado(const QString &titulo) { return buscar(titulo) != nullptr; }
    // Forgets every registration (tests).
    static void limpiar();

private:
    static std::vector<Comando> &tabla();
};

} // namespace kelvaro::core
