#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <memory>

#include "platform/data/dberror.h"

namespace kelvaro::data {

class Connection;
class Transaction;

// Names of the ":name" parameters of a statement, in order of first appearance, skipping text in quotes,
// comments and the body of a procedure, trigger or block (whose ":variables" are the engine's own).
QStringList parameterNames(const QString &statement);

// The statement with every ":name" parameter replaced by "?", and the name of each "?" in order (a name
// used twice appears twice).
struct PositionalStatement
{
    QString text;
    QStringList names;
};
PositionalStatement positional(const QString &statement);

// One prepared statement of a connection, with its parameters bound by name from a QVariantMap (a name
// the map lacks is bound as null) and its rows read into QVariants:
//   SMALLINT, INTEGER    int            BIGINT, NUMERIC(n,0)   qlonglong
//   NUMERIC(n,1..4)      Money          NUMERIC(n,5..18)       exact decimal text
//   FLOAT, DOUBLE        double         BOOLEAN                bool
//   CHAR, VARCHAR        QString (CHAR without the blanks that pad it; CHARACTER SET OCTETS as QByteArray)
//   DATE, TIME           QDate, QTime   TIMESTAMP              QDateTime (local, to the millisecond)
//   BLOB SUB_TYPE TEXT   QString        other BLOBs            QByteArray
// Values sent go through the same types the other way (numeric.h says how exact numbers are written).
// Text travels in the connection's character set, ISO8859_1: a character it cannot hold is refused with a
// Charset failure before anything is sent.
// Nothing is reported here: a failing call returns false and error() says why; the caller decides whether
// the failure goes to the handler now or after its unit of work ends.
class Statement
{
public:
    struct Column
    {
        QString name;     // as the statement names it (its alias)
        QString relation; // the table, view or procedure it comes from; empty for an expression
        QString field;    // its column there
        bool blob = false;
    };
    enum class Fetched { Row, End, Failed };

    explicit Statement(Connection &connection);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepare(const QString &sql, Transaction &tx);
    bool isPrepared() const;
    QString sql() const;
    // A select (or a selectable procedure): read it with open() and fetch().
    bool returnsRows() const;
    // A plain select (not FOR UPDATE): what a read-only transaction can run, unless it reads a procedure
    // that writes.
    bool readsOnly() const;
    // Data definition (CREATE, ALTER, DROP...), which is never kept prepared.
    bool isDefinition() const;
    const QVector<Column> &columns() const;

    // Runs a statement that returns no rows, or one row of output (EXECUTE PROCEDURE, RETURNING).
    bool execute(Transaction &tx, const QVariantMap &params);
    // Opens the rows of a select; fetch() reads them one by one.
    bool open(Transaction &tx, const QVariantMap &params);
    Fetched fetch();
    bool isOpen() const;
    void close();
    // A column of the row last fetched (or of the output of execute()).
    QVariant value(int column) const;
    const QVector<QVariant> &row() const;

    // Rows inserted, updated or deleted by the last execute().
    qint64 affectedRows();
    // The engine's plan: "PLAN (F INDEX (...))", or detailed, one line per step with the tables' own names
    // ("Table "FACTURAS" as "F" Full Scan"). Empty with error() set on failure.
    QString plan(bool detailed = false);
    const DbError &error() const;

    // Frees the engine's handles; the connection does it before it closes.
    void release();

private:
    friend class Connection;
    // The connection is going away: free the handles and never call it again.
    void orphan();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kelvaro::data
