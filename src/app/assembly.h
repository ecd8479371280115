#pragma once

class QObject;

// The program's assembly: the one place that knows every subsystem. Core calls the subsystems only
// through what they register here.
namespace kelvaro {

// Hands core what it calls of the subsystems (the numbering's hand-over fields, the key prompts), then
// creates the data modules and the main window in their fixed order; no database is touched.
void createModules(QObject *owner);
// Destroys them in reverse order.
void destroyModules();
// Puts each subsystem's commands on the main window's command bar and menu.
void registerCommands();
// Program entry: creates everything, shows the main window, runs the event loop.
int pos(int argc, char **argv);

} // namespace kelvaro
