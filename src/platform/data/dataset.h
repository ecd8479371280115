#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "platform/types/money.h"

namespace kelvaro::data {

class Connection;
struct DbError;

// The rows of one statement held in memory: fetched in packets, navigated, located, edited, inserted
// and deleted locally, and written back by applyUpdates() in one transaction. Every failure goes to the
// data layer's error handler.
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

    void setConnection(Connection *c) { m_connection = c; }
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

    // Where applyUpdates() writes; taken from the statement's first FROM table and the table's primary key
    // when not set.
    void setUpdateTable(const QString &table) { m_table = table; }
    QString updateTable() const;
    void setKeyFields(const QStringList &fields) { m_keys = fields; }
    QStringList keyFields() const;
    // Columns that are read but never written back (computed or joined columns).
    void setReadOnlyFields(const QStringList &fields) { m_readOnly = fields; }

    bool open();
    void close();
    bool isOpen() const { return m_open; }
    // Runs a statement that returns no rows (insert, update, delete, execute procedure) with the params.
    bool execute();
    bool refresh();

    // Fetches the next packet; false when nothing more came.
    bool fetchMore();
    void fetchAll();
    bool allFetched() const { return !m_cursor; }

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
    QVariant value(const QString &field) const;
    QVariant value(int row, int column) const;
    QString text(const QString &field) const { return value(field).toString(); }
    int integer(const QString &field) const { return value(field).toInt(); }
    Money money(const QString &field) const { return Money::fromVariant(value(field)); }
    QVariantMap rowValues(int row) const;
    RowStatus rowStatus(int row) const;

    // Editing: edit()/insert()/append() then setValue(), then post() or cancel().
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
    // Writes the pending changes in one transaction. Returns the number of failing rows (0 = all written).
    int applyUpdates(ApplyMode mode = ApplyMode::StopAtFirstError);
    void cancelUpdates();

signals:
    void beforeFetch();
    void afterFetch();
    void rowsChanged(); // rows were added, removed or reset
    void rowUpdated(int row);
    void currentChanged(int row);

private:
    struct Row
    {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
    };

    bool fetchPacket(int count);
    void moveTo(int index);
    struct Target
    {
        QString table;
        QSqlRecord columns;
        QStringList keys;
    };
    bool applyRow(QSqlDatabase &db, const Target &target, const Row &row, QString *statement,
                  QSqlError *err) const;
    void describeApply(QSqlDatabase &db, const Target &target, const Row &row, DbError &e) const;
    int addField(const QString &name);

    Connection *m_connection = nullptr;
    QString m_sql;
    QVariantMap m_params;
    int m_packet;
    QString m_table;
    QStringList m_keys;
    QStringList m_readOnly;
    bool m_open = false;
    std::unique_ptr<QSqlQuery> m_cursor;
    QStringList m_fields;
    QVector<bool> m_fixedText;
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    Row m_editBuffer;
    int m_editIndex = -1;
};

} // namespace kelvaro::data
