/*
 * Holds the rows of one select in memory, lets a cursor move over them, keeps edits, insertions
 * and deletions as pending changes, and writes those changes back to the one table the query
 * reads. open() reads in a read-only transaction of its own, and fetchPacket() pulls rows until
 * the packet is full or the statement ends, when endReading() gives the statement back and commits
 * that transaction; next(), setRecNo(), locate() and last() pull further packets on demand. Edits
 * pass through an edit buffer (edit, insert or setValue, then post or cancel) into m_rows, and
 * removed rows that came from the database wait in m_deleted. applyUpdates() resolves the target
 * table and key, writes deletions first and then every changed row, each matched by the values it
 * held when read, and registers an undo that puts statuses and originals back if the unit rolls
 * back.
 */
#include "platform/data/dataset.h"

#include <QSet>
#include <algorithm>
#include <ibase.h>

#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "platform/data/transaction.h"

namespace kelvaro::data {

namespace {
// Packet size shared by every dataset; a dataset copies it when constructed, so
// setDefaultPacketRecords() reaches only datasets created afterwards.
int &defaultPacket()
{
    static int n = 1000;
    return n;
}

// Change test for field values: two nulls are equal and a null never equals a non-null; when
// either side is Money both go through Money::fromVariant; otherwise equal as variants or as text,
// so an int 5 and the string "5" count as unchanged.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType() == QMetaType::fromType<Money>() || b.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(a) == Money::fromVariant(b);
    return a == b || a.toString() == b.toString();
}

// Field lists given by callers are upper-cased so they compare with the field names the statement
// reports, which fieldIndex() also looks up in upper case.
QStringList upper(const QStringList &list)
{
    QStringList u;
    for (const QString &s : list)
        u << s.toUpper();
    return u;
}
} // namespace

// Where an apply writes: the table, its columns and key, and for each field of the dataset the table
// column it goes to (empty when it is not written).
struct Dataset::Target
{
    QString table;
    // Points at the connection's cached catalogue entry for the table; set by resolveTarget().
    const Connection::Table *info = nullptr;
    // The dataset's own key fields when set, else the table's primary key columns.
    QStringList keys;
    QVector<int> keyFields; // field index of each key column
    QStringList sourceOf;   // the table column each field reads, or empty
    QStringList columnOf;   // the table column each field is written to, or empty
};

Dataset::Dataset(Connection *connection, QObject *parent)
    : QObject(parent)
    , m_packet(defaultPacket())
{
    // Goes through setConnection() so the beforeDisconnect link is made the same way as on a later
    // change.
    setConnection(connection);
}

Dataset::~Dataset()
{
    close();
}

// The old connection's signals are cut before closing, so only the new connection can end this
// dataset's read.
void Dataset::setConnection(Connection *c)
{
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    close();
    m_connection = c;
    // A connection that closes takes the half-read rows' transaction with it: the list stays incomplete.
    if (c)
        connect(c, &Connection::beforeDisconnect, this, [this] {
            if (m_reading)
                m_fetchFailed = true;
            // Runs on beforeDisconnect, before the connection frees its statements and ends its
            // transactions: the statement is given up and the dataset's read-only transaction
            // committed while the attachment still exists.
            m_statement.reset();
            endReading();
        });
}

void Dataset::setDefaultPacketRecords(int n)
{
    defaultPacket() = n;
}

int Dataset::defaultPacketRecords()
{
    return defaultPacket();
}

// The table and key overrides belonged to the old query, so they are forgotten with it.
void Dataset::setCommandText(const QString &sql)
{
    close();
    m_statement.reset();
    m_sql = sql;
    m_table.clear();
    m_keys.clear();
}

void Dataset::setKeyFields(const QStringList &fields)
{
    m_keys = upper(fields);
}

void Dataset::setRowCondition(const QString &condition, const QString &refusal)
{
    m_rowCondition = condition;
    m_conditionRefusal = refusal;
}

void Dataset::setReadOnlyFields(const QStringList &fields)
{
    m_readOnly = upper(fields);
}

void Dataset::setReturnedFields(const QStringList &fields)
{
    m_returned = upper(fields);
}

// Columns with no relation (expressions) do not count; e.g. a join whose columns come from tables
// A and B gives two relations and so no table, unless m_table names one.
QString Dataset::updateTable() const
{
    if (!m_table.isEmpty())
        return m_table;
    // The one table every column comes from; none when they come from several or from none.
    QSet<QString> relations;
    for (const auto &c : m_columns)
        if (!c.relation.isEmpty())
            relations.insert(c.relation);
    return relations.size() == 1 ? *relations.begin() : QString();
}

bool Dataset::open()
{
    close();
    if (!m_connection) {
        DbError e = DbError::fromMessage(QStringLiteral("El conjunto de datos no tiene conexión."));
        e.statement = m_sql;
        reportError(e);
        return false;
    }
    // The transaction lives in m_readTx until the last row is fetched; only a dataset opened this
    // way can fetch more later.
    m_readTx = std::make_unique<Transaction>(*m_connection, Transaction::Access::ReadOnly);
    if (!openIn(*m_readTx, false)) {
        // The transaction reports why, once it has ended.
        m_readTx.reset();
        return false;
    }
    return true;
}

// Reads every row at once: fetchMore() continues only a read in the dataset's own transaction, so
// a list opened in the caller's unit is never left half read.
bool Dataset::open(Transaction &tx)
{
    close();
    if (!m_connection || tx.connection() != m_connection) {
        DbError e = DbError::fromMessage(QStringLiteral("El conjunto de datos y la unidad de trabajo no son "
                                                        "de la misma conexión."));
        e.statement = m_sql;
        tx.fail(e);
        return false;
    }
    return openIn(tx, true);
}

bool Dataset::openIn(Transaction &tx, bool all)
{
    emit beforeFetch();
    // The connection keeps the statement prepared for the next read with the same text.
    m_statement = m_connection->prepared(m_sql, tx);
    // prepared() can return a statement that did not prepare; it is only opened when it did, and
    // its error then fails tx.
    const bool ready = m_statement->isPrepared() && m_statement->open(tx, m_params);
    if (!ready) {
        tx.fail(m_statement->error());
        m_statement.reset();
        emit afterFetch();
        return false;
    }
    m_columns = m_statement->columns();
    for (const auto &c : std::as_const(m_columns)) {
        // For a column name given twice the hash keeps the later column.
        m_fieldIndex.insert(c.name, int(m_fields.size()));
        m_fields << c.name;
    }
    m_open = true;
    m_reading = true;
    m_fetchFailed = false;
    // A count of 0 reads to the end; otherwise the first m_packet rows (1000 by default), and a
    // packet size of 0 or less also reads everything.
    fetchPacket(all ? 0 : m_packet, tx, false);
    emit afterFetch();
    emit rowsChanged();
    emit rowsReset();
    // The cursor goes to the first row, or -1 on an empty list; bof is then set, and eof only when
    // there are no rows.
    moveTo(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    return true;
}

void Dataset::close()
{
    endReading();
    m_open = false;
    m_fetchFailed = false;
    m_columns.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_unknown.clear();
    const bool had = !m_rows.empty() || !m_deleted.empty();
    m_rows.clear();
    m_deleted.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_state = State::Browse;
    m_editIndex = -1;
    // Signals a reset only when rows or pending deletions were there to drop, so closing an empty
    // dataset emits nothing.
    if (had)
        emit rowsReset();
}

void Dataset::discardRows()
{
    endReading();
    m_unknown.clear();
    m_rows.clear();
    m_deleted.clear();
    m_state = State::Browse;
    m_editIndex = -1;
    // -2 differs from any cursor value moveTo() is asked for, so the moveTo(-1) below always emits
    // currentChanged even when the cursor was already at -1.
    m_pos = -2;
    moveTo(-1);
    m_eof = m_bof = true;
    emit rowsChanged();
    emit rowsReset();
}

void Dataset::endReading()
{
    // The statement goes back to the connection once its rows are in, for whoever reads the same text.
    if (m_statement)
        m_statement->close();
    // Dropping this hold lets prepared() hand the kept statement to the next reader, since it
    // hands one out only when nobody else holds it.
    m_statement.reset();
    m_reading = false;
    // The read-only transaction of a list ends with its last row; what failed is reported now.
    if (m_readTx) {
        m_readTx->commit();
        m_readTx.reset();
    }
}

bool Dataset::execute()
{
    // Runs the command text with the current parameters in a transaction chosen by the connection;
    // without a connection it returns false and reports nothing.
    return m_connection && m_connection->exec(m_sql, m_params);
}

bool Dataset::execute(Transaction &tx)
{
    return m_connection && m_connection->exec(m_sql, m_params, &tx);
}

bool Dataset::refresh()
{
    // The old index is restored after reopening, clamped to the new count: at row 12 of a list now
    // 8 rows long, the cursor lands on 7; row 0 or no row is left where open() put it.
    const int pos = m_pos;
    if (!open())
        return false;
    if (pos > 0)
        setRecNo(std::min(pos, recordCount() - 1));
    return true;
}

Dataset::Row Dataset::newRow()
{
    Row r;
    r.values.resize(m_fields.size());
    r.original.resize(m_fields.size());
    // The id never changes as rows move, so restore() can find a row after insertions and
    // deletions have shifted its index.
    r.id = m_nextId++;
    return r;
}

// Returns true when at least one row was added. tell is false only for the opening read, whose
// rows are announced by rowsReset instead of one rowValuesChanged per row.
bool Dataset::fetchPacket(int count, Transaction &tx, bool tell)
{
    if (!m_reading)
        return false;
    int n = 0;
    while (count <= 0 || n < count) {
        const Statement::Fetched f = m_statement->fetch();
        if (f == Statement::Fetched::Row) {
            Row r = newRow();
            r.values = m_statement->row();
            r.original = r.values;
            m_rows.push_back(std::move(r));
            if (tell)
                emit rowValuesChanged({}, m_rows.back().values);
            ++n;
            continue;
        }
        // A failed fetch marks the list incomplete and fails the transaction; either way the read
        // ends here.
        if (f == Statement::Fetched::Failed) {
            m_fetchFailed = true;
            tx.fail(m_statement->error());
        }
        endReading();
        break;
    }
    return n > 0;
}

bool Dataset::fetchMore()
{
    // Only a list read in its own transaction is left half read.
    if (!m_reading || !m_readTx)
        return false;
    emit beforeFetch();
    // Another packet of m_packet rows in the dataset's own read-only transaction; when the
    // statement runs out it is committed.
    const bool got = fetchPacket(m_packet, *m_readTx, true);
    emit afterFetch();
    if (got)
        emit rowsChanged();
    return got;
}

void Dataset::fetchAll()
{
    if (!m_reading || !m_readTx)
        return;
    emit beforeFetch();
    const bool got = fetchPacket(0, *m_readTx, true);
    emit afterFetch();
    if (got)
        emit rowsChanged();
}

// Emits currentChanged only when the index really changes.
void Dataset::moveTo(int index)
{
    if (index != m_pos) {
        m_pos = index;
        emit currentChanged(index);
    }
}

bool Dataset::setRecNo(int index)
{
    // The empty loop fetches packets until the index lies inside the list or the statement ends; a
    // negative index fetches nothing.
    while (index >= recordCount() && fetchMore()) {
    }
    if (index < 0 || index >= recordCount())
        return false;
    moveTo(index);
    m_eof = m_bof = false;
    return true;
}

// Does not fetch: the first row is always loaded once the list is open.
bool Dataset::first()
{
    m_bof = true;
    if (m_rows.empty()) {
        m_eof = true;
        return false;
    }
    moveTo(0);
    m_eof = false;
    return true;
}

bool Dataset::last()
{
    // The whole rest of the result is read so that the last row really is the last; eof is set
    // even when a row is found.
    fetchAll();
    m_eof = true;
    if (m_rows.empty()) {
        m_bof = true;
        return false;
    }
    moveTo(recordCount() - 1);
    m_bof = false;
    return true;
}

bool Dataset::next()
{
    // On the last loaded row another packet is fetched before eof is declared.
    if (m_pos + 1 >= recordCount() && !fetchMore()) {
        m_eof = true;
        return false;
    }
    moveTo(m_pos + 1);
    m_bof = false;
    m_eof = false;
    return true;
}

bool Dataset::prior()
{
    if (m_pos <= 0) {
        m_bof = true;
        return false;
    }
    moveTo(m_pos - 1);
    m_bof = m_eof = false;
    return true;
}

// A null value matches only a null field; the last field with partialKey matches as a prefix (e.g.
// "PAN" finds "PANADERIA"); others match when their text compares equal under the case mode or
// sameValue() says so. Values shorter than fields read as null for the missing ones.
bool Dataset::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive,
                     bool partialKey)
{
    QVector<int> idx;
    for (const QString &f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            return false;
        idx << i;
    }
    auto matches = [&](const Row &r) {
        for (int k = 0; k < idx.size(); ++k) {
            const QVariant &v = r.values[idx[k]];
            const QVariant &want = values.value(k);
            if (want.isNull() || v.isNull()) {
                if (want.isNull() != v.isNull())
                    return false;
                continue;
            }
            const QString a = v.toString();
            const QString b = want.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (partialKey && k == idx.size() - 1) {
                if (!a.startsWith(b, cs))
                    return false;
            } else if (a.compare(b, cs) != 0 && !sameValue(v, want)) {
                return false;
            }
        }
        return true;
    };
    // Scans from the first row and fetches packets as it goes; it ends only on a match or when no
    // more rows come.
    for (int i = 0;; ++i) {
        if (i >= recordCount() && !fetchMore())
            return false;
        if (matches(m_rows[i])) {
            moveTo(i);
            m_eof = m_bof = false;
            return true;
        }
    }
}

QStringList Dataset::fieldNames() const
{
    return m_fields;
}

// The exact name first, then its upper-case form among the fields; -1 when neither is there.
int Dataset::fieldIndex(const QString &name) const
{
    const auto found = m_fieldIndex.constFind(name);
    if (found != m_fieldIndex.constEnd())
        return *found;
    return int(m_fields.indexOf(name.toUpper()));
}

// While editing or inserting, the edit buffer is read instead of the current row; out of range
// gives a reference to a shared empty value.
const QVariant &Dataset::at(int column) const
{
    static const QVariant none;
    if (column < 0 || column >= m_fields.size())
        return none;
    if (m_state != State::Browse)
        return column < m_editBuffer.values.size() ? m_editBuffer.values[column] : none;
    if (m_pos < 0 || m_pos >= recordCount())
        return none;
    return m_rows[m_pos].values[column];
}

const QVector<QVariant> &Dataset::rowAt(int row) const
{
    static const QVector<QVariant> none;
    return row >= 0 && row < recordCount() ? m_rows[row].values : none;
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row].values[column];
}

QVariantMap Dataset::rowValues(int row) const
{
    QVariantMap m;
    if (row < 0 || row >= recordCount())
        return m;
    for (int c = 0; c < m_fields.size(); ++c)
        m.insert(m_fields[c], m_rows[row].values[c]);
    return m;
}

Dataset::RowStatus Dataset::rowStatus(int row) const
{
    return row >= 0 && row < recordCount() ? m_rows[row].status : RowStatus::Unchanged;
}

void Dataset::edit()
{
    if (m_state != State::Browse)
        return;
    // With no current row an edit becomes an append.
    if (m_pos < 0) {
        append();
        return;
    }
    m_editBuffer = m_rows[m_pos];
    m_editIndex = m_pos;
    m_state = State::Edit;
}

void Dataset::insert()
{
    // A pending edit or insert is posted first; the new row enters m_rows only when this one is
    // posted, at the cursor's index (0 when there is none).
    if (m_state != State::Browse && !post())
        return;
    m_editBuffer = newRow();
    m_editBuffer.status = RowStatus::Inserted;
    m_editIndex = std::max(m_pos, 0);
    m_state = State::Insert;
}

void Dataset::append()
{
    if (m_state != State::Browse && !post())
        return;
    // All rows are read first so that the new row goes after the last row of the whole result, not
    // after the last packet.
    fetchAll();
    insert();
    // Overrides the index insert() chose.
    m_editIndex = recordCount();
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    // A field the statement lacks is remembered instead of stored; setting a value in Browse
    // starts an edit, which without a current row becomes an append.
    const int c = fieldIndex(field);
    if (c < 0) {
        // Kept so that the next apply is refused instead of silently storing the row without it.
        if (!m_unknown.contains(field.toUpper()))
            m_unknown << field.toUpper();
        return;
    }
    if (m_state == State::Browse)
        edit();
    if (m_state != State::Browse)
        m_editBuffer.values[c] = value;
}

// Always returns true. An edit that changed no field leaves the row and its status as they were; a
// Modified or Inserted row keeps its status when changed again.
bool Dataset::post()
{
    if (m_state == State::Edit) {
        Row &r = m_rows[m_editIndex];
        bool changed = false;
        // Stops at the first differing field.
        for (int c = 0; c < m_fields.size() && !changed; ++c)
            changed = !sameValue(r.values[c], m_editBuffer.values[c]);
        if (changed) {
            const QVector<QVariant> before = r.values;
            r.values = m_editBuffer.values;
            if (r.status == RowStatus::Unchanged)
                r.status = RowStatus::Modified;
            emit rowUpdated(m_editIndex);
            emit rowValuesChanged(before, r.values);
        }
    } else if (m_state == State::Insert) {
        m_rows.insert(m_rows.begin() + m_editIndex, m_editBuffer);
        emit rowsChanged();
        emit rowValuesChanged({}, m_rows[m_editIndex].values);
        m_state = State::Browse;
        // Moving to -1 first makes currentChanged fire even when the new row sits at the cursor's
        // old index.
        moveTo(-1);
        moveTo(m_editIndex);
        m_eof = m_bof = false;
    }
    m_state = State::Browse;
    m_editIndex = -1;
    return true;
}

// The edit buffer is not read in Browse, so returning to it discards the edit.
void Dataset::cancel()
{
    m_state = State::Browse;
    m_editIndex = -1;
}

bool Dataset::remove()
{
    if (m_state != State::Browse)
        cancel();
    if (m_pos < 0 || m_pos >= recordCount())
        return false;
    // A row inserted since the read simply vanishes; any other goes to m_deleted to be deleted
    // when applied.
    Row r = m_rows[m_pos];
    m_rows.erase(m_rows.begin() + m_pos);
    emit rowValuesChanged(r.values, {});
    if (r.status != RowStatus::Inserted) {
        r.status = RowStatus::Deleted;
        m_deleted.push_back(std::move(r));
    }
    emit rowsChanged();
    // The cursor keeps its index, clamped to the new end: removing index 4 of 5 rows lands on 3;
    // -2 forces currentChanged.
    const int np = std::min(m_pos, recordCount() - 1);
    m_pos = -2;
    moveTo(np);
    m_eof = m_rows.empty();
    return true;
}

int Dataset::changeCount() const
{
    // Every pending deletion plus every row not Unchanged.
    int n = int(m_deleted.size());
    for (const auto &r : m_rows)
        n += r.status != RowStatus::Unchanged;
    return n;
}

// Inserted rows are dropped and the rest get their read values back; deleted rows return after the
// others, not at their former places.
void Dataset::cancelUpdates()
{
    std::deque<Row> kept;
    for (auto &r : m_rows) {
        if (r.status == RowStatus::Inserted)
            continue;
        r.values = r.original;
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    for (auto &r : m_deleted) {
        r.values = r.original;
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    m_rows = std::move(kept);
    m_deleted.clear();
    m_unknown.clear();
    emit rowsChanged();
    emit rowsReset();
    moveTo(-2);
    moveTo(m_rows.empty() ? -1 : 0);
}

// ---- applying the pending changes ---------------------------------------------------------------------

DbError Dataset::refusal(const QString &message) const
{
    // For refusals found before any statement runs; the error names the query, connection, dataset
    // and table.
    DbError e = DbError::fromMessage(message, DbError::Kind::Refused);
    e.statement = m_sql;
    e.connection = m_connection ? m_connection->name() : QString();
    e.dataset = objectName();
    e.table = updateTable();
    return e;
}

bool Dataset::resolveTarget(Transaction &tx, Target &t) const
{
    // Checks run in this order: unknown fields, one table, the table exists, no change lost, then
    // a key when one is needed.
    const QString who = objectName().isEmpty() ? m_sql : objectName();
    if (!m_unknown.isEmpty()) {
        tx.fail(refusal(QStringLiteral("No se grabó nada: %1 no tiene el campo %2.")
                            .arg(who, m_unknown.join(QStringLiteral(", ")))));
        return false;
    }
    t.table = updateTable();
    if (t.table.isEmpty()) {
        tx.fail(refusal(QStringLiteral("No se grabó nada: no se sabe en qué tabla grabar los cambios de %1; "
                                       "su consulta no lee de una sola tabla.")
                            .arg(who)));
        return false;
    }
    t.info = m_connection->table(t.table, tx);
    if (!t.info) {
        if (!tx.failed())
            tx.fail(refusal(QStringLiteral("No se grabó nada: la tabla %1 no existe.").arg(t.table)));
        return false;
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        const auto &col = m_columns[c];
        // A field reads the table when its column comes from that table and the catalogue lists
        // it; it is written unless read-only.
        const bool source = col.relation == t.table && t.info->columns.contains(col.field);
        t.sourceOf << (source ? col.field : QString());
        t.columnOf << (source && !m_readOnly.contains(m_fields[c]) ? col.field : QString());
    }
    // A change that would not reach the table is refused rather than lost.
    auto unwritten = [&](const Row &r) {
        for (int c = 0; c < m_fields.size(); ++c)
            if (t.columnOf[c].isEmpty() && !m_readOnly.contains(m_fields[c]) &&
                (r.status == RowStatus::Inserted ? !r.values[c].isNull()
                                                 : !sameValue(r.values[c], r.original[c])))
                return m_fields[c];
        return QString();
    };
    // Only deletions and modifications need a key; a dataset with only insertions applies without
    // one.
    bool needsKey = !m_deleted.empty();
    for (const Row &r : m_rows) {
        if (r.status == RowStatus::Unchanged)
            continue;
        needsKey = needsKey || r.status == RowStatus::Modified;
        const QString field = unwritten(r);
        if (!field.isEmpty()) {
            tx.fail(
                refusal(QStringLiteral("No se grabó nada: el campo %1 de %2 no es una columna de la tabla "
                                       "%3.")
                            .arg(field, who, t.table)));
            return false;
        }
    }
    t.keys = m_keys.isEmpty() ? t.info->primaryKey : m_keys;
    if (!needsKey)
        return true;
    if (t.keys.isEmpty()) {
        tx.fail(refusal(QStringLiteral("No se grabó nada: la tabla %1 no tiene llave primaria y %2 no dice "
                                       "qué columnas identifican cada registro.")
                            .arg(t.table, who)));
        return false;
    }
    // Each key column is found by the column a field reads, or, when the dataset names its own
    // keys, by a field of that name that reads some column of the table (an alias).
    for (const QString &k : std::as_const(t.keys)) {
        int index = -1;
        for (int c = 0; c < m_fields.size() && index < 0; ++c)
            if (t.sourceOf[c] == k || (!m_keys.isEmpty() && m_fields[c] == k && !t.sourceOf[c].isEmpty()))
                index = c;
        if (index < 0) {
            tx.fail(
                refusal(QStringLiteral("No se grabó nada: la consulta de %1 no trae la columna llave %2 de "
                                       "la tabla %3.")
                            .arg(who, k, t.table)));
            return false;
        }
        t.keyFields << index;
    }
    return true;
}

// Builds and runs one statement for one row, filling stored with values read back as (field index,
// value) pairs.
bool Dataset::applyRow(Transaction &tx, const Target &t, const Row &row, DbError *failure,
                       QList<QPair<int, QVariant>> *stored) const
{
    QVariantMap params;
    QStringList where;
    // Matches a field's value as read: 3 in field 2 gives "COL = :o2" with o2 = 3, and a null
    // gives "COL IS NULL", since "= NULL" matches nothing.
    auto match = [&](int c) {
        const QVariant &v = row.original[c];
        if (v.isNull()) {
            where << t.sourceOf[c] + QStringLiteral(" IS NULL");
        } else {
            where << QStringLiteral("%1 = :o%2").arg(t.sourceOf[c]).arg(c);
            params.insert(QStringLiteral("o%1").arg(c), v);
        }
    };
    QString sql;
    QList<int> omitted;
    if (row.status == RowStatus::Inserted) {
        QStringList cols, vals, back;
        for (int c = 0; c < m_fields.size(); ++c) {
            if (t.columnOf[c].isEmpty())
                continue;
            // Null fields are left out so the table's defaults apply, then read back: with NAME
            // set and CREATED null, INSERT INTO T (NAME) VALUES (:v0) RETURNING CREATED.
            if (row.values[c].isNull()) {
                omitted << c;
                back << t.columnOf[c];
                continue;
            }
            cols << t.columnOf[c];
            vals << QStringLiteral(":v%1").arg(c);
            params.insert(QStringLiteral("v%1").arg(c), row.values[c]);
        }
        sql = cols.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.table)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(t.table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
        // The row in memory must hold what was stored: a later update names the columns it changes by
        // their old values, and a default the row did not know would read as someone else's change.
        if (!back.isEmpty())
            sql += QStringLiteral(" RETURNING ") + back.join(QStringLiteral(", "));
    } else {
        for (int c : t.keyFields)
            match(c);
        if (!m_rowCondition.isEmpty())
            where << QLatin1Char('(') + m_rowCondition + QLatin1Char(')');
        // What comes back tells whether the row was found: a constant, null when nothing matched. It
        // costs nothing more than the statement, where asking the engine how many rows the statement
        // touched is another call (a round trip through a server). A statement that matches several rows
        // is refused by the engine itself (its answer is one row), and nothing of it stays.
        QString returning = QStringLiteral(" RETURNING 1");
        if (row.status == RowStatus::Deleted) {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, where.join(QStringLiteral(" AND ")));
        } else {
            QStringList sets;
            for (int c = 0; c < m_fields.size(); ++c) {
                // Unchanged and unwritten columns are not set; blob columns are not matched on
                // their old value.
                if (t.columnOf[c].isEmpty() || sameValue(row.values[c], row.original[c]))
                    continue;
                sets << QStringLiteral("%1 = :v%2").arg(t.columnOf[c]).arg(c);
                params.insert(QStringLiteral("v%1").arg(c), row.values[c]);
                // What the column held when read: changed since by someone else, the row is not found.
                if (!t.keyFields.contains(c) && !m_columns[c].blob)
                    match(c);
            }
            // No writable column changed: nothing is sent and the row counts as written.
            if (sets.isEmpty())
                return true;
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(t.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
            // Returned fields follow the constant 1 in the answer, in the order recorded in
            // omitted; their values are therefore read at an offset of one below.
            for (int c = 0; c < m_fields.size(); ++c) {
                if (!t.sourceOf[c].isEmpty() && m_returned.contains(m_fields[c])) {
                    omitted << c;
                    returning += QStringLiteral(", ") + t.sourceOf[c];
                }
            }
        }
        sql += returning;
    }
    // A refusal of ours names the statement and the connection, as the engine's errors do.
    const auto refuse = [&](const QString &message, DbError::Kind kind) {
        *failure = DbError::fromMessage(message, kind);
        failure->statement = sql;
        failure->connection = m_connection->name();
        return false;
    };
    // The statement text depends only on which columns are set or null, so rows of the same shape
    // reuse one prepared statement.
    const auto s = m_connection->prepared(sql, tx);
    if (!s->isPrepared() || !s->execute(tx, params)) {
        *failure = s->error();
        // On an update or delete this error is the engine refusing several rows for one answer; it
        // becomes a refusal naming the table.
        if (row.status != RowStatus::Inserted && failure->has(isc_sing_select_err))
            return refuse(QStringLiteral("No se grabó nada: el cambio de un registro de la tabla %1 tocaría "
                                         "varios registros; revise las columnas llave.")
                              .arg(t.table),
                          DbError::Kind::Refused);
        return false;
    }
    if (row.status == RowStatus::Inserted) {
        if (stored)
            for (int i = 0; i < omitted.size(); ++i)
                stored->append({omitted[i], s->value(i)});
        return true;
    }
    // The constant is non-null only when a row matched.
    if (!s->value(0).isNull()) {
        if (stored)
            for (int i = 0; i < omitted.size(); ++i)
                stored->append({omitted[i], s->value(i + 1)});
        return true;
    }
    // With a row condition, a second query tells a row that exists but fails the condition from
    // one another user changed or deleted.
    if (!m_rowCondition.isEmpty() && outsideCondition(tx, t, row))
        return refuse(m_conditionRefusal, DbError::Kind::Refused);
    return refuse(
        QStringLiteral("Otro usuario modificó o borró este registro de la tabla %1 después de leerlo; "
                       "no se grabó el cambio. Vuelva a consultarlo.")
            .arg(t.table),
        DbError::Kind::Changed);
}

// Counts rows with the row's original key that fail the condition; a query that fails counts as
// not outside.
bool Dataset::outsideCondition(Transaction &tx, const Target &t, const Row &row) const
{
    QVariantMap params;
    QStringList where;
    for (int c : t.keyFields) {
        where << QStringLiteral("%1 = :k%2").arg(t.sourceOf[c]).arg(c);
        params.insert(QStringLiteral("k%1").arg(c), row.original[c]);
    }
    bool ok = false;
    const QVariant n =
        m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND NOT (%3)")
                                 .arg(t.table, where.join(QStringLiteral(" AND ")), m_rowCondition),
                             params, &ok, &tx);
    return ok && n.toInt() > 0;
}

// Fills the error with the change kind, the row's values and which written fields are NOT NULL in
// the table; index is -1 for a deleted row.
void Dataset::describe(const Target &t, const Row &row, int index, DbError &e) const
{
    e.change = row.status == RowStatus::Deleted    ? DbError::Change::Delete
               : row.status == RowStatus::Inserted ? DbError::Change::Insert
                                                   : DbError::Change::Update;
    e.dataset = objectName();
    e.table = t.table;
    e.fields = m_fields;
    e.keyFields = t.keys;
    e.row = index;
    for (int c = 0; c < m_fields.size(); ++c) {
        e.rowValues.insert(m_fields[c], row.values[c]);
        if (!t.columnOf[c].isEmpty() && t.info->required.contains(t.columnOf[c]))
            e.requiredFields << m_fields[c];
    }
}

// Applies in a unit of its own; returns the failures, at least 1 when the unit was not kept.
// Without a connection it reports the pending count, at least 1.
int Dataset::applyUpdates(ApplyMode mode)
{
    if (m_state != State::Browse)
        post();
    if (changeCount() == 0 && m_unknown.isEmpty())
        return 0;
    if (!m_connection)
        return std::max(changeCount(), 1);
    int failures = 0;
    const bool stored = runUnit(*m_connection, [&](Transaction &tx) {
        failures = applyUpdates(tx, mode);
        // With KeepSuccesses the unit is asked to be kept even when some rows failed.
        return failures == 0 || mode == ApplyMode::KeepSuccesses;
    });
    return stored ? failures : std::max(failures, 1);
}

int Dataset::applyUpdates(Transaction &tx, ApplyMode mode)
{
    return applyUpdates(tx, mode, Changes::All);
}

int Dataset::applyUpdates(Transaction &tx, ApplyMode mode, Changes which)
{
    if (m_state != State::Browse)
        post();
    // A change to a field the statement lacks is refused even when it left nothing else pending.
    if (changeCount() == 0 && m_unknown.isEmpty())
        return 0;
    // Applying only deletions with none pending is not an error.
    if (which == Changes::Deletions && m_deleted.empty())
        return 0;
    if (!m_connection || tx.connection() != m_connection) {
        tx.fail(
            refusal(QStringLiteral("No se grabó nada: el conjunto de datos y la unidad de trabajo no son de "
                                   "la misma conexión.")));
        return std::max(changeCount(), 1);
    }
    Target target;
    if (!resolveTarget(tx, target))
        return std::max(changeCount(), 1);

    // A row written inside the unit counts as written at once, so that a second apply in the same unit
    // sends only what changed since; what it was before is kept to be put back if the unit rolls back.
    Undo undo;
    int failures = 0;
    // index is -1 for a deleted row, which has no place in m_rows.
    auto one = [&](Row &r, int index) {
        DbError e;
        QList<QPair<int, QVariant>> stored;
        if (applyRow(tx, target, r, &e, &stored)) {
            Undo::Was was{r.id, r.status, r.original, {}};
            bool filled = false;
            const QVector<QVariant> before = r.values;
            for (const auto &[c, v] : stored) {
                // A default the insert did not know is kept; what an update reads back is what was stored.
                if ((r.status == RowStatus::Inserted && v.isNull()) || sameValue(r.values[c], v))
                    continue;
                if (r.status != RowStatus::Inserted)
                    was.returned.append({c, r.values[c]});
                r.values[c] = v;
                filled = true;
            }
            // Deleted rows are undone from undo.deleted below, not from undo.rows.
            if (r.status != RowStatus::Deleted)
                undo.rows.push_back(std::move(was));
            r.original = r.values;
            if (filled && index >= 0) {
                emit rowUpdated(index);
                emit rowValuesChanged(before, r.values);
            }
            // A deleted row so marked leaves the pending list below.
            r.status = RowStatus::Unchanged;
            return true;
        }
        ++failures;
        describe(target, r, index, e);
        // A statement that touched several rows cannot be undone alone: the whole unit fails.
        if (mode == ApplyMode::StopAtFirstError || e.kind == DbError::Kind::Refused)
            tx.fail(e);
        else
            tx.defer(e);
        // The loops go on only with KeepSuccesses and an error that is not a refusal.
        return mode == ApplyMode::KeepSuccesses && e.kind != DbError::Kind::Refused;
    };
    // Deletions first, so that a row deleted and inserted again with the same key goes through.
    bool go = true;
    // Changes::Deletions applies only m_deleted and Changes::Others only m_rows, so a caller can
    // run them separately in one unit.
    if (which != Changes::Others)
        for (Row &r : m_deleted)
            if (!(go = one(r, -1)))
                break;
    if (which != Changes::Deletions)
        for (int i = 0; go && i < recordCount(); ++i)
            if (m_rows[i].status != RowStatus::Unchanged)
                go = one(m_rows[i], i);
    // Deleted rows that were written leave the pending list.
    for (auto it = m_deleted.begin(); it != m_deleted.end();) {
        // one() marks a written deleted row Unchanged; it is set back to Deleted so an undo
        // restores it as a pending deletion.
        if (it->status == RowStatus::Unchanged) {
            it->status = RowStatus::Deleted;
            undo.deleted.push_back(std::move(*it));
            it = m_deleted.erase(it);
        } else {
            ++it;
        }
    }
    // The undo is captured by value and runs only if the dataset still exists when the unit rolls
    // back.
    QPointer<Dataset> self(this);
    tx.onRollback([self, undo] {
        if (self)
            self->restore(undo);
    });
    return failures;
}

// Rows are found by id, so inserts and removals since the apply do not matter; a row no longer in
// m_rows is skipped.
void Dataset::restore(const Undo &undo)
{
    for (const auto &was : undo.rows) {
        for (Row &r : m_rows) {
            if (r.id != was.id)
                continue;
            if (!was.returned.isEmpty()) {
                const QVector<QVariant> before = r.values;
                for (const auto &[c, v] : was.returned)
                    r.values[c] = v;
                emit rowValuesChanged(before, r.values);
            }
            r.original = was.original;
            // An inserted row becomes pending again; any other is Unchanged only when its values
            // equal the restored originals, else Modified.
            r.status = was.status == RowStatus::Inserted ? RowStatus::Inserted
                       : r.values == r.original          ? RowStatus::Unchanged
                                                         : RowStatus::Modified;
            break;
        }
    }
    // Written deletions become pending again, appended after any still waiting.
    for (const Row &r : undo.deleted)
        m_deleted.push_back(r);
}

} // namespace kelvaro::data
