#include "platform/data/dataset.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>

#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "platform/data/statement.h"

namespace kelvaro::data {

namespace {
int &defaultPacket()
{
    static int n = 1000;
    return n;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType() == QMetaType::fromType<Money>() || b.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(a) == Money::fromVariant(b);
    return a == b || a.toString() == b.toString();
}
} // namespace

Dataset::Dataset(Connection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_packet(defaultPacket())
{}

Dataset::~Dataset() = default;

void Dataset::setDefaultPacketRecords(int n)
{
    defaultPacket() = n;
}

int Dataset::defaultPacketRecords()
{
    return defaultPacket();
}

void Dataset::setCommandText(const QString &sql)
{
    close();
    m_sql = sql;
    m_table.clear();
    m_keys.clear();
}

QString Dataset::updateTable() const
{
    if (!m_table.isEmpty())
        return m_table;
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QStringList Dataset::keyFields() const
{
    if (!m_keys.isEmpty() || !m_connection)
        return m_keys;
    const QSqlIndex pk = m_connection->db().primaryIndex(updateTable());
    QStringList keys;
    for (int i = 0; i < pk.count(); ++i)
        keys << pk.fieldName(i).toUpper();
    return keys;
}

bool Dataset::open()
{
    close();
    if (!m_connection) {
        DbError e;
        e.message = QStringLiteral("El conjunto de datos no tiene conexión.");
        e.statement = m_sql;
        reportError(e);
        return false;
    }
    emit beforeFetch();
    m_cursor = std::make_unique<QSqlQuery>(m_connection->db());
    m_cursor->setForwardOnly(true);
    m_cursor->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!prepareAndBind(*m_cursor, m_sql, m_params) || !m_cursor->exec()) {
        DbError e = DbError::fromSql(m_cursor->lastError(), m_sql, m_connection->name());
        m_cursor.reset();
        emit afterFetch();
        reportError(e);
        return false;
    }
    const QSqlRecord rec = m_cursor->record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i).toUpper();
    m_fixedText.fill(false, rec.count());
    for (int c : fixedTextColumns(rec))
        m_fixedText[c] = true;
    m_open = true;
    fetchPacket(m_packet);
    emit afterFetch();
    emit rowsChanged();
    moveTo(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    return true;
}

void Dataset::close()
{
    m_cursor.reset();
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_deleted.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_state = State::Browse;
    m_editIndex = -1;
}

bool Dataset::execute()
{
    if (!m_connection)
        return false;
    QSqlQuery q(m_connection->db());
    if (!prepareAndBind(q, m_sql, m_params) || !q.exec()) {
        reportError(DbError::fromSql(q.lastError(), m_sql, m_connection->name()));
        return false;
    }
    return true;
}

bool Dataset::refresh()
{
    const int pos = m_pos;
    if (!open())
        return false;
    if (pos > 0)
        setRecNo(std::min(pos, recordCount() - 1));
    return true;
}

bool Dataset::fetchPacket(int count)
{
    if (!m_cursor)
        return false;
    int n = 0;
    const int columns = int(m_fields.size());
    while (count <= 0 || n < count) {
        if (!m_cursor->next()) {
            m_cursor.reset();
            break;
        }
        Row r;
        r.values.resize(columns);
        for (int c = 0; c < columns; ++c)
            r.values[c] = fetchedValue(*m_cursor, c, m_fixedText[c]);
        r.original = r.values;
        m_rows.push_back(std::move(r));
        ++n;
    }
    return n > 0;
}

bool Dataset::fetchMore()
{
    if (!m_cursor)
        return false;
    emit beforeFetch();
    const bool got = fetchPacket(m_packet);
    emit afterFetch();
    if (got)
        emit rowsChanged();
    return got;
}

void Dataset::fetchAll()
{
    if (!m_cursor)
        return;
    emit beforeFetch();
    const bool got = fetchPacket(0);
    emit afterFetch();
    if (got)
        emit rowsChanged();
}

void Dataset::moveTo(int index)
{
    if (index != m_pos) {
        m_pos = index;
        emit currentChanged(index);
    }
}

bool Dataset::setRecNo(int index)
{
    while (index >= recordCount() && fetchMore()) {
    }
    if (index < 0 || index >= recordCount())
        return false;
    moveTo(index);
    m_eof = m_bof = false;
    return true;
}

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

int Dataset::fieldIndex(const QString &name) const
{
    return int(m_fields.indexOf(name.toUpper()));
}

int Dataset::addField(const QString &name)
{
    m_fields << name.toUpper();
    for (auto &r : m_rows) {
        r.values.resize(m_fields.size());
        r.original.resize(m_fields.size());
    }
    m_editBuffer.values.resize(m_fields.size());
    m_editBuffer.original.resize(m_fields.size());
    return int(m_fields.size()) - 1;
}

QVariant Dataset::value(const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0)
        return {};
    if (m_state != State::Browse)
        return m_editBuffer.values.value(c);
    return value(m_pos, c);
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
    if (m_state != State::Browse && !post())
        return;
    m_editBuffer = Row{};
    m_editBuffer.values.resize(m_fields.size());
    m_editBuffer.original.resize(m_fields.size());
    m_editBuffer.status = RowStatus::Inserted;
    m_editIndex = std::max(m_pos, 0);
    m_state = State::Insert;
}

void Dataset::append()
{
    if (m_state != State::Browse && !post())
        return;
    fetchAll();
    insert();
    m_editIndex = recordCount();
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state == State::Browse)
        edit();
    int c = fieldIndex(field);
    if (c < 0)
        c = addField(field);
    m_editBuffer.values[c] = value;
}

bool Dataset::post()
{
    if (m_state == State::Edit) {
        Row &r = m_rows[m_editIndex];
        bool changed = false;
        for (int c = 0; c < m_fields.size(); ++c)
            changed = changed || !sameValue(r.values[c], m_editBuffer.values[c]);
        if (changed) {
            r.values = m_editBuffer.values;
            if (r.status == RowStatus::Unchanged)
                r.status = RowStatus::Modified;
            emit rowUpdated(m_editIndex);
        }
    } else if (m_state == State::Insert) {
        m_rows.insert(m_rows.begin() + m_editIndex, m_editBuffer);
        emit rowsChanged();
        m_state = State::Browse;
        moveTo(-1);
        moveTo(m_editIndex);
        m_eof = m_bof = false;
    }
    m_state = State::Browse;
    m_editIndex = -1;
    return true;
}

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
    Row r = m_rows[m_pos];
    m_rows.erase(m_rows.begin() + m_pos);
    if (r.status != RowStatus::Inserted) {
        r.status = RowStatus::Deleted;
        m_deleted.push_back(std::move(r));
    }
    emit rowsChanged();
    const int np = std::min(m_pos, recordCount() - 1);
    m_pos = -2;
    moveTo(np);
    m_eof = m_rows.empty();
    return true;
}

int Dataset::changeCount() const
{
    int n = int(m_deleted.size());
    for (const auto &r : m_rows)
        n += r.status != RowStatus::Unchanged;
    return n;
}

void Dataset::cancelUpdates()
{
    std::vector<Row> kept;
    for (auto &r : m_rows) {
        if (r.status == RowStatus::Inserted)
            continue;
        r.values = r.original;
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    for (auto &r : m_deleted) {
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    m_rows = std::move(kept);
    m_deleted.clear();
    emit rowsChanged();
    moveTo(-2);
    moveTo(m_rows.empty() ? -1 : 0);
}

bool Dataset::applyRow(QSqlDatabase &db, const Target &target, const Row &row, QString *statement,
                       QSqlError *err) const
{
    const QString &table = target.table;
    const QSqlRecord &tableRec = target.columns;
    const QStringList &keys = target.keys;
    auto writable = [&](const QString &f) {
        return tableRec.indexOf(f) >= 0 && !m_readOnly.contains(f, Qt::CaseInsensitive);
    };
    QVariantMap params;
    QString where;
    auto addWhere = [&](const QStringList &fields) {
        QStringList parts;
        for (const QString &f : fields) {
            const int c = fieldIndex(f);
            if (c < 0)
                continue;
            const QVariant &v = row.original[c];
            if (v.isNull()) {
                parts << f + QStringLiteral(" IS NULL");
            } else {
                parts << QStringLiteral("%1 = :k%2").arg(f).arg(c);
                params.insert(QStringLiteral("k%1").arg(c), v);
            }
        }
        where = parts.join(QStringLiteral(" AND "));
    };
    QString sql;
    if (row.status == RowStatus::Inserted) {
        QStringList cols, vals;
        for (int c = 0; c < m_fields.size(); ++c) {
            if (!writable(m_fields[c]) || row.values[c].isNull())
                continue;
            cols << m_fields[c];
            vals << QStringLiteral(":v%1").arg(c);
            params.insert(QStringLiteral("v%1").arg(c), row.values[c]);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    } else {
        QStringList whereFields = keys;
        if (whereFields.isEmpty()) {
            for (const QString &f : m_fields)
                if (writable(f) && tableRec.field(f).metaType().id() != QMetaType::QByteArray)
                    whereFields << f;
        }
        addWhere(whereFields);
        if (row.status == RowStatus::Deleted) {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
        } else {
            QStringList sets;
            for (int c = 0; c < m_fields.size(); ++c) {
                if (!writable(m_fields[c]) || sameValue(row.values[c], row.original[c]))
                    continue;
                sets << QStringLiteral("%1 = :v%2").arg(m_fields[c]).arg(c);
                params.insert(QStringLiteral("v%1").arg(c), row.values[c]);
            }
            if (sets.isEmpty())
                return true;
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(table, sets.join(QStringLiteral(", ")), where);
        }
    }
    *statement = sql;
    QSqlQuery q(db);
    if (!prepareAndBind(q, sql, params) || !q.exec()) {
        *err = q.lastError();
        return false;
    }
    if (row.status != RowStatus::Inserted && q.numRowsAffected() == 0) {
        *err = QSqlError(QString(), QStringLiteral("Registro no encontrado o modificado por otro usuario."),
                         QSqlError::StatementError);
        return false;
    }
    return true;
}

void Dataset::describeApply(QSqlDatabase &, const Target &target, const Row &row, DbError &e) const
{
    e.change = row.status == RowStatus::Deleted    ? DbError::Change::Delete
               : row.status == RowStatus::Inserted ? DbError::Change::Insert
                                                   : DbError::Change::Update;
    e.dataset = objectName();
    e.table = target.table;
    e.fields = m_fields;
    e.keyFields = target.keys;
    const QSqlRecord &tableRec = target.columns;
    for (const QString &f : m_fields) {
        const int i = tableRec.indexOf(f);
        if (i >= 0 && tableRec.field(i).requiredStatus() == QSqlField::Required)
            e.requiredFields << f;
    }
}

int Dataset::applyUpdates(ApplyMode mode)
{
    if (m_state != State::Browse)
        post();
    if (changeCount() == 0 || !m_connection)
        return 0;
    QSqlDatabase db = m_connection->db();
    // The table's columns and key are read once per apply, not once per row.
    const Target target{updateTable(), db.record(updateTable()), keyFields()};
    if (!db.transaction()) {
        reportError(DbError::fromSql(db.lastError(), QString(), m_connection->name()));
        return changeCount();
    }
    // Deletions first, so that a row deleted and inserted again with the same key goes through.
    std::vector<std::pair<bool, int>> order; // (deleted list?, index)
    for (int i = 0; i < int(m_deleted.size()); ++i)
        order.emplace_back(true, i);
    for (int i = 0; i < recordCount(); ++i)
        if (m_rows[i].status != RowStatus::Unchanged)
            order.emplace_back(false, i);

    std::vector<std::pair<bool, int>> done;
    int errors = 0;
    for (const auto &[isDeleted, i] : order) {
        const Row &r = isDeleted ? m_deleted[i] : m_rows[i];
        QString stmt;
        QSqlError err;
        if (applyRow(db, target, r, &stmt, &err)) {
            done.emplace_back(isDeleted, i);
            continue;
        }
        ++errors;
        DbError e = DbError::fromSql(err, stmt, m_connection->name());
        e.row = isDeleted ? -1 : i;
        for (int c = 0; c < m_fields.size(); ++c)
            e.rowValues.insert(m_fields[c], r.values[c]);
        describeApply(db, target, r, e);
        if (mode == ApplyMode::StopAtFirstError) {
            db.rollback();
            reportError(e);
            return errors;
        }
        reportError(e);
    }
    if (!db.commit()) {
        const DbError e = DbError::fromSql(db.lastError(), QString(), m_connection->name());
        db.rollback();
        reportError(e);
        return changeCount();
    }
    // Written rows become the new originals; deleted ones are gone for good.
    std::vector<int> deletedDone;
    for (const auto &[isDeleted, i] : done) {
        if (isDeleted) {
            deletedDone.push_back(i);
        } else {
            m_rows[i].original = m_rows[i].values;
            m_rows[i].status = RowStatus::Unchanged;
        }
    }
    std::sort(deletedDone.rbegin(), deletedDone.rend());
    for (int i : deletedDone)
        m_deleted.erase(m_deleted.begin() + i);
    return errors;
}

} // namespace kelvaro::data
