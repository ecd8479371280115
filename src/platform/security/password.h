#pragma once

#include <QString>

namespace kelvaro::security {

// A salted, slow hash of a password, kept as text: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64).
QString hashPassword(const QString &password, int iterations = 120000);
// True when the password gives the stored hash; an empty or malformed stored value never matches.
bool verifyPassword(const QString &password, const QString &stored);

} // namespace kelvaro::security
