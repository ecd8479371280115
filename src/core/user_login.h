#pragma once

#include <QString>

#include "platform/data/connection.h"

namespace kelvaro::core {

// Opens the connection to a database as a user of the program. A Firebird server checks the password
// itself. The embedded engine accepts any name and password, so there the password is first checked
// against the salted hash that the general database keeps for the user, and a mismatch is reported to
// the error handler exactly as a server reports it. The connection does not keep the password.
bool openAsUser(data::Connection &c, const QString &location, const QString &generalLocation,
                const QString &user, const QString &password);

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
