#pragma once

namespace kelvaro::process {

// SIGTERM and SIGINT (a shutdown, a closed session, Ctrl+C) end the program the way leaving it does: the
// event loop stops, the windows and data modules go in their order and the databases are detached, so an
// embedded database is free for the next start. What the user had stored stays as stored (an open ticket
// is found again at the next login); nothing half typed is saved.
//
// The database client library takes both signals for itself at its first attachment and shuts every
// connection down, leaving the program running on dead connections; here it is told not to, and the
// program ends instead. Call once, before the application object is created.
void endOnTerminationSignals();

} // namespace kelvaro::process
