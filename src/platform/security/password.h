#pragma once

#include <QString>

namespace kelvaro::security {

// Iterations of every new hash; a stored hash with fewer is replaced at the user's next good login.
constexpr int passwordIterations = 600000;

// A salted, slow hash of a password, kept as text: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64; PBKDF2 with HMAC-SHA256).
QString hashPassword(const QString &password, int iterations = passwordIterations);
// True when the password gives the stored hash; an empty or malformed stored value never matches.
bool verifyPassword(const QString &password, const QString &stored);
// The stored form ("pbkdf2-sha256$<iterations>$<salt>$<hash>") of a password hashed with the method,
// iterations and salt of a stored hash's first three fields, as given; empty when they are malformed or
// ask for more work than any hash made here. Lets a password be compared where only the stored form can
// be seen, without the stored hash ever leaving its place.
QString derivePassword(const QString &password, const QString &methodIterationsSalt);
// The same work as verifyPassword for a user who does not exist, so that the time a refusal takes
// does not tell which user codes exist. Always false.
bool verifyAgainstNoUser(const QString &password);
// True when the stored hash was made with fewer iterations than new hashes get.
bool needsRehash(const QString &stored);
// How many key derivations this process has run (lets a test see that a path does the hashing).
long long derivations();

} // namespace kelvaro::security
