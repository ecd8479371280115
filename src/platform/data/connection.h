#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace kelvaro::data {

class Statement;
class Transaction;

// A named connection to one Firebird database through the engine's own client library. The location
// is a file path (embedded engine) or "host:path" / "host/port:path" (a Firebird server). Dialect 3;
// the attachment speaks ISO8859_1, the databases' own character set, so text is stored as typed and a
// character outside it is refused with a clear error instead of being mangled.
//
// Statements take named parameters (":name") from a QVariantMap. exec() and scalar() join the unit of
// work they are given. Without one, a select (a lookup) reads in a short read-only transaction, which
// costs no write to the disk however the database syncs; any other statement runs in a short unit of its
// own, committed at once (and tried again, like any unit, when another transaction held its rows). A
// selectable procedure that writes (an id, a number, a posting) is read inside a unit: a read-only
// transaction refuses its writes. Failures go to the error handler: at once for a statement of its own,
// when the unit ends for a statement of a unit.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    QString name() const { return objectName(); }

    void setDatabase(const QString &location) { m_database = location; }
    QString database() const { return m_database; }
    void setUserName(const QString &user) { m_user = user; }
    QString userName() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }
    // The SQL role asked for at the next open; the database grants it only to its members (to anyone
    // else the attachment has no role).
    void setRoleName(const QString &role) { m_role = role; }
    QString roleName() const { return m_role; }

    // Seconds a transaction waits for a row another one holds before it gives up with a conflict.
    // Defaults to the setting "SegundosEsperaBloqueo" of the program's key (5 when missing); 0 waits
    // without limit. Takes effect for transactions started afterwards.
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }
    int lockTimeout() const { return m_lockTimeout; }

    // While a reading scope lives, what would read in a short read-only transaction of its own (a lookup
    // without a unit, Dataset::open()) reads in the scope's one read-only transaction instead: a window
    // that makes many small reads for one keystroke pays for one transaction, not one per read. Read
    // committed, like the short ones, so every read still sees what other tills committed. Scopes nest;
    // the outer one ends the transaction, and a read still borrowing it then finds it ended.
    class ReadingScope
    {
    public:
        explicit ReadingScope(Connection &connection);
        ~ReadingScope();
        ReadingScope(const ReadingScope &) = delete;
        ReadingScope &operator=(const ReadingScope &) = delete;

    private:
        Connection &m_connection;
        std::unique_ptr<Transaction> m_tx;
    };

    // Opens the database; on failure reports to the error handler and returns false. The password serves
    // this attempt only.
    bool open();
    // Ends the transactions still open (rolling them back), frees the statements and detaches.
    void close();
    // Closes this connection and takes over other's open attachment with its location, user and role;
    // other is left closed. It cannot fail, so a change of user checks everything on connections of its
    // own and only then hands them over. Emits beforeDisconnect (of both) but not afterConnect: what a
    // connection does once connected was done on other.
    void adopt(Connection &other);
    bool isOpen() const { return m_attachment; }

    // True when the location names a server rather than a local file.
    static bool isRemote(const QString &location);

    // Executes one statement with named parameters that returns no rows (or runs a select for its effects).
    bool exec(const QString &statement, const QVariantMap &params = {}, Transaction *tx = nullptr);
    // First row's first column of a statement (null when no row); on failure null with *ok false.
    QVariant scalar(const QString &statement, const QVariantMap &params = {}, bool *ok = nullptr,
                    Transaction *tx = nullptr);

    // What the data layer knows of a table: its columns in order, the NOT NULL ones and its primary key.
    struct Table
    {
        QString name;
        QStringList columns;
        QStringList required;
        QStringList primaryKey;
    };
    // Read from the catalogue once per connection; null (with tx failed) when the table does not exist.
    const Table *table(const QString &name, Transaction &tx);

    // A prepared statement of the connection's own, kept for the next call with the same text (data
    // definitions excepted); while someone else holds the kept one, a new one that is not kept. When it
    // does not prepare, isPrepared() is false and error() says why.
    std::shared_ptr<Statement> prepared(const QString &statement, Transaction &tx);

    // The engine's handle; null when closed.
    Firebird::IAttachment *handle() const { return m_attachment; }

signals:
    void afterConnect();
    void beforeDisconnect();

private:
    // Runs body in a read-only transaction when the statement only reads, else in a unit of its own.
    bool alone(const QString &statement, const std::function<bool(Statement &, Transaction &)> &body);
    static bool execIn(Statement &s, const QVariantMap &params, Transaction &tx);
    static bool scalarIn(Statement &s, const QVariantMap &params, Transaction &tx, QVariant &result);

    // Frees the statements and ends the transactions still open (the connection is closing).
    void releaseAll();

    friend class Statement;
    friend class Transaction;
    void track(Statement *s, bool alive);
    void track(Transaction *t, bool alive);

    QString m_database;
    QString m_user;
    QString m_password;
    QString m_role;
    int m_lockTimeout;
    Firebird::IAttachment *m_attachment = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_prepared;
    QHash<QString, Table> m_tables;
    QSet<Statement *> m_statements;
    QSet<Transaction *> m_transactions;
    Transaction *m_sharedRead = nullptr; // of the outer reading scope
};

// Ends the database client library; call once, after every connection is closed and before the program
// returns from main. The engine finishes a connection that was cut (another till or an administrator
// killed it) on a thread of its own, and that thread's last release unloads the engine: left running while
// the process exits, it unloads the engine under the exit's feet and the program crashes on its way out.
// This waits for those threads (up to the given time) so that the exit finds the engine at rest.
void endClientLibrary(int waitMs = 10000);

} // namespace kelvaro::data
