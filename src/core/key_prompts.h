#pragma once

#include <functional>

class QDialog;
class QWidget;

// The prompts that ask for a key belong to the till, but the main window asks them too (a command the user
// has no right to, the screen unlock). The till registers its dialogs here, and the till and the main
// window both ask through pedir_clave.
namespace kelvaro::core {

enum class Clave {
    Supervisor, // a supervisor's key, for what the main window's key flags say (none set: returns)
    Usuario,    // the logged-in user's own password, which unlocks the screen
};

using CrearPrompt = std::function<QDialog *(QWidget *parent)>;

// Registers (or replaces) the dialog that asks for a kind of key.
void registrar_clave(Clave clave, CrearPrompt crear);
// Shows the prompt modally and frees it; true when it authorised. Without a prompt nothing is authorised.
bool pedir_clave(Clave clave, QWidget *parent);

} // namespace kelvaro::core
