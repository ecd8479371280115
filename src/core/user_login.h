#pragma once

#include <QString>

#include "platform/data/connection.h"

namespace kelvaro::core {

// The role of the program's administrators. Every connection of a user asks for it; the databases
// grant it only to the users the administration tool made members (those with USUA_ADMIN = 'S'), so
// an ordinary user works without it and cannot change users, companies, rights or read the passwords.
extern const char *const adminRole;

// Opens the connection to a database as a user of the program. A Firebird server checks the password
// itself. The embedded engine accepts any name and password, so there the password is first checked
// against the salted hash that the general database keeps for the user (a hash made with fewer
// iterations than new ones is replaced after a good check), and a mismatch is reported to the error
// handler exactly as a server reports it. An empty user or password is refused the same way. The
// connection does not keep the password. False also when the connection was closed again right after
// it opened (its after-connect step failed).
bool openAsUser(data::Connection &c, const QString &location, const QString &generalLocation,
                const QString &user, const QString &password);
// The same for a user whose password this login has just checked (openAsUser on the general database):
// the password is checked once per login, however many databases it opens. A server still checks it on
// its own; the embedded engine's check, a deliberately slow hash, is not made again.
bool openAsCheckedUser(data::Connection &c, const QString &location, const QString &user,
                       const QString &password);

// True when the user and password would be accepted by the general database at that location. Nothing
// is reported: callers give their own message.
bool credentialsValid(const QString &generalLocation, const QString &user, const QString &password);

// A code column that may be empty: null, blank and 0 (ids start at 1) all mean "none".
QString optionalCode(const QVariant &v);
// A 'S'/'N' column: set only when it holds 'S'.
bool flagSet(const QVariant &v);

// The engine's own words for a wrong user or password, so that both modes fail alike.
extern const char *const wrongLoginMessage;
constexpr int wrongLoginCode = -902;

} // namespace kelvaro::core
