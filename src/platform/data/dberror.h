#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace kelvaro::data {

// One failure of the data layer, as the error handler receives it.
struct DbError
{
    // What kind of failure it is, taken from the engine's status codes (isc_ codes) or set by the data
    // layer for failures of its own. Handlers translate by kind, never by the English text.
    enum class Kind {
        Other,
        Duplicate,      // a primary or unique key already holds the value
        ForeignKey,     // a row names a master that is missing, or a master still has rows naming it
        Required,       // a NOT NULL column left empty
        Login,          // wrong user or password
        FileMissing,    // the database file cannot be opened
        ServerMissing,  // the server cannot be reached
        Conflict,       // another transaction holds or changed the row (lock, update conflict, deadlock)
        LostConnection, // the connection broke, was shut down or is not open
        Charset,        // text that the connection's character set cannot hold
        Changed,        // the row was changed or deleted by another user since it was read
        Refused,        // the data layer refused to write (unknown table, key or field; several rows)
    };

    QString message; // the engine's message (or ours), untranslated
    Kind kind = Kind::Other;
    QList<qint64> codes;   // the status vector's isc_ codes, in order
    int sqlCode = 0;       // Firebird SQLCODE
    QString statement;     // the statement that failed, when there was one
    QString connection;    // connection name ("Kelvaro", "ConGeneral", ...)
    int row = -1;          // index of the failing row when applying changes
    QVariantMap rowValues; // the failing row's values when applying changes

    // Set when the failure came from applying a dataset's pending changes: which dataset, the table it
    // writes, the change that failed and what the handler needs to name the columns involved.
    enum class Change { None, Insert, Update, Delete };
    Change change = Change::None;
    QString dataset;            // the dataset's object name
    QString table;              // the table written
    QStringList fields;         // the dataset's columns, in order
    QStringList keyFields;      // its key columns
    QStringList requiredFields; // the table's NOT NULL columns among the dataset's columns
    bool fromApply() const { return change != Change::None; }

    bool has(qint64 code) const { return codes.contains(code); }
    // A failure that a new attempt of the whole unit of work may not meet again.
    bool retryable() const { return kind == Kind::Conflict; }

    // A failure the engine reported: its codes (isc_ values), the string arguments of the status vector
    // and the message; the kind follows from the codes.
    static DbError fromEngine(const QList<qint64> &codes, const QStringList &arguments,
                              const QString &message);
    // A failure of our own that is not the engine's (a printer missing, a file that cannot be written).
    static DbError fromMessage(const QString &message, Kind kind = Kind::Other);
};

// The one place where failures of the data layer end. The main data module installs its handler at
// start; before that, failures go to the program's standard error.
using ErrorHandler = std::function<void(const DbError &)>;
void setErrorHandler(ErrorHandler h);
void reportError(const DbError &e);

// While alive, failures reported on this thread are kept here instead of reaching the handler: for a
// check whose caller gives its own message (a password test) or passes the failure on later.
class ErrorCapture
{
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;
    const QList<DbError> &errors() const { return m_errors; }

private:
    friend void reportError(const DbError &e);
    QList<DbError> m_errors;
    ErrorCapture *m_outer;
};

} // namespace kelvaro::data
