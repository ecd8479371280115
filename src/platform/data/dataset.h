#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/statement.h"
#include "platform/types/money.h"

namespace kelvaro::data {

class Transaction;
struct DbError;

// The rows of one statement held in memory: fetched in packets, navigated, located, edited, inserted
// and deleted locally, and written back by applyUpdates(). Every failure goes to the data layer's error
// handler (after the unit of work ends, for work done inside one).
//
// Reading: open() reads in a read-only transaction of its own that ends as soon as the last row is in,
// and that never holds back the engine's garbage collection while a list waits half read. open(tx) reads
// inside a unit of work, all rows at once (and is how a statement that writes, such as a procedure that
// hands out ids, is read). A failure while fetching is reported; the rows before it stay and
// fetchFailed() tells that the list is incomplete.
//
// Writing: applyUpdates() writes to one table: the one setUpdateTable() names, or else the one table
// every column of the statement comes from. Each row's statement names the row by its key (the table's
// primary key, or setKeyFields()) and, for an update, by the values the changed columns had when read, so
// a row another user changed or deleted since then is reported as a conflict and nothing of it is
// overwritten. It must touch exactly one row. The apply is refused, with nothing written, when the table
// is not certain, a key column is not in the statement, or a change went to a field the statement does not
// have or to a column that cannot be written (declare computed or joined columns with setReadOnlyFields()).
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    enum class RowStatus { Unchanged, Modified, Inserted, Deleted };
    // How applyUpdates() treats a failing row: stop there and undo everything, or try every row and
    // keep those that succeed.
    enum class ApplyMode { StopAtFirstError, KeepSuccesses };

    explicit Dataset(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *c);
    Connection *connection() const { return m_connection; }

    // The statement, with ":name" parameters. Setting it closes the dataset.
    void setCommandText(const QString &sql);
    QString commandText() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value) { m_params.insert(name, value); }
    QVariant param(const QString &name) const { return m_params.value(name); }
    void clearParams() { m_params.clear(); }

    // Rows fetched per packet; 0 or less fetches everything at once. Defaults to defaultPacketRecords().
    void setPacketRecords(int n) { m_packet = n; }
    int packetRecords() const { return m_packet; }
    static void setDefaultPacketRecords(int n);
    static int defaultPacketRecords();

    // Where applyUpdates() writes (see above).
    void setUpdateTable(const QString &table) { m_table = table.toUpper(); }
    QString updateTable() const;
    // The columns that name a row; the table's primary key when not set.
    void setKeyFields(const QStringList &fields);
    QStringList keyFields() const { return m_keys; }
    // Columns that are read but never written back (computed or joined columns).
    void setReadOnlyFields(const QStringList &fields);
    // Columns the database itself may change when a row is updated (a trigger sets them): each update
    // reads them back in its own statement, so the row in memory holds what was stored. Put back as
    // they were if the unit rolls back.
    void setReturnedFields(const QStringList &fields);
    // Rows are changed and deleted only while the condition (SQL over the update table's columns) holds:
    // the statements name it beside the key. A row the database holds but that no longer meets it is
    // refused with the given message instead of as changed by someone else; nothing is written.
    void setRowCondition(const QString &condition, const QString &refusal);

    bool open();
    bool open(Transaction &tx);
    void close();
    bool isOpen() const { return m_open; }
    // Forgets the rows in memory and every pending change but keeps the columns, as if the statement had
    // been read again and found nothing: a new document starts empty without asking for rows it knows
    // are not there.
    void discardRows();
    // Runs a statement that returns no rows (insert, update, delete, execute procedure) with the params.
    bool execute();
    bool execute(Transaction &tx);
    bool refresh();

    // Fetches the next packet; false when nothing more came.
    bool fetchMore();
    void fetchAll();
    bool allFetched() const { return !m_reading; }
    // A fetch failed: the rows before the failure are here, the rest are not.
    bool fetchFailed() const { return m_fetchFailed; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_pos; } // 0-based; -1 when empty
    bool setRecNo(int index);
    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Moves to the first row whose fields equal the values (text compared exactly unless
    // caseInsensitive/partial given). Fetches further packets while searching.
    bool locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    bool locate(const QString &field, const QVariant &value) { return locate(QStringList{field}, {value}); }

    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QVariant value(const QString &field) const { return at(fieldIndex(field)); }
    QVariant value(int row, int column) const;
    // The current row's column (the edit buffer while editing or inserting), read where it is kept: a
    // null value for a column the statement does not have. The typed readers below read it without
    // copying it.
    const QVariant &at(int column) const;
    QString text(const QString &field) const { return at(fieldIndex(field)).toString(); }
    int integer(const QString &field) const { return at(fieldIndex(field)).toInt(); }
    Money money(const QString &field) const { return Money::fromVariant(at(fieldIndex(field))); }
    Money money(int column) const { return Money::fromVariant(at(column)); }
    // A row's values, as the rows in memory hold them (empty for a row out of range).
    const QVector<QVariant> &rowAt(int row) const;
    QVariantMap rowValues(int row) const;
    RowStatus rowStatus(int row) const;

    // Editing: edit()/insert()/append() then setValue(), then post() or cancel(). A field the statement
    // does not have is not added: the next apply is refused naming it.
    State state() const { return m_state; }
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void setValue(const QString &field, const QVariant &value);
    bool post();
    void cancel();
    bool remove(); // deletes the current row (pending until applied)

    // Pending changes: modified, inserted and deleted rows not yet written.
    int changeCount() const;
    // Writes the pending changes in a unit of work of its own. Returns the number of failing rows
    // (0 = all written).
    int applyUpdates(ApplyMode mode = ApplyMode::StopAtFirstError);
    // Writes the pending changes inside the caller's unit: they count as written at once (a second apply in
    // the unit sends only what changed since), and are pending again if the unit rolls back. Returns the
    // number of failing rows; a refusal counts every change.
    int applyUpdates(Transaction &tx, ApplyMode mode = ApplyMode::StopAtFirstError);
    // Only part of the pending changes, for a master and its details stored in one unit: the details'
    // deletions, then the master's changes, then the rest of the details, so that neither a deleted
    // master nor a new detail meets the foreign key between them.
    enum class Changes { All, Deletions, Others };
    int applyUpdates(Transaction &tx, ApplyMode mode, Changes which);
    void cancelUpdates();

signals:
    void beforeFetch();
    void afterFetch();
    void rowsChanged(); // rows were added, removed or reset
    void rowUpdated(int row);
    void currentChanged(int row);
    // The values of one row in memory changed: a row fetched or posted as new (before is empty), posted
    // after an edit, completed with what the database stored on insert, or removed (after is empty).
    // rowsReset() instead says that the rows were all read again, put back or discarded. Whoever keeps
    // totals of the rows follows these two and never needs to go over every row again.
    void rowValuesChanged(const QVector<QVariant> &before, const QVector<QVariant> &after);
    void rowsReset();

private:
    struct Row
    {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
        quint64 id = 0;
    };
    struct Target;

    bool openIn(Transaction &tx, bool all);
    // `tell`: each row fetched is announced (rowValuesChanged); the first packet is told as a reset.
    bool fetchPacket(int count, Transaction &tx, bool tell);
    void endReading();
    void moveTo(int index);
    Row newRow();
    bool resolveTarget(Transaction &tx, Target &target) const;
    DbError refusal(const QString &message) const;
    // `stored` receives, for an inserted row, what the database put in the columns the row left empty
    // (their defaults, or what a trigger set), and for an updated row the returned fields, as
    // (field, value).
    bool applyRow(Transaction &tx, const Target &target, const Row &row, DbError *failure,
                  QList<QPair<int, QVariant>> *stored = nullptr) const;
    void describe(const Target &target, const Row &row, int index, DbError &e) const;
    // The row is still there under its key, and the row condition is what keeps it from being written.
    bool outsideCondition(Transaction &tx, const Target &target, const Row &row) const;
    // What an apply inside a unit changed in the rows' states, put back if the unit rolls back.
    struct Undo
    {
        struct Was
        {
            quint64 id;
            RowStatus status;
            QVector<QVariant> original;
            QList<QPair<int, QVariant>> returned; // columns read back, with what they held before
        };
        std::vector<Was> rows;
        std::vector<Row> deleted;
    };
    void restore(const Undo &undo);

    QPointer<Connection> m_connection;
    QString m_sql;
    QVariantMap m_params;
    int m_packet;
    QString m_table;
    QStringList m_keys;
    QStringList m_readOnly;
    QStringList m_returned;
    QString m_rowCondition;
    QString m_conditionRefusal;
    bool m_open = false;
    std::shared_ptr<Statement> m_statement;
    std::unique_ptr<Transaction> m_readTx;
    bool m_reading = false;
    bool m_fetchFailed = false;
    QVector<Statement::Column> m_columns;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QStringList m_unknown;
    std::deque<Row> m_rows;
    std::vector<Row> m_deleted;
    quint64 m_nextId = 1;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    Row m_editBuffer;
    int m_editIndex = -1;
};

} // namespace kelvaro::data
