/*
 * Runs one Firebird statement through the engine's object interface using named parameters. Each
 * ":name" is rewritten to "?" and the order of the names is kept. prepare() reads input and output
 * metadata into field layouts and buffers. bind() converts each named value into the input buffer,
 * first widening text parameters when needed. execute(), or open() followed by fetch(), runs the
 * statement and decodes rows into QVariants. Failures are kept in the statement's DbError, which
 * callers read through error(). release() frees the cursor, handle and metadata, so the statement
 * can be prepared again or outlive its connection through orphan().
 */
#include "platform/data/statement.h"

#include <QDateTime>
#include <cstring>
#include <ibase.h>
#include <limits>

#include "platform/data/connection.h"
#include "platform/data/fbapi.h"
#include "platform/data/numeric.h"
#include "platform/data/trace.h"
#include "platform/data/transaction.h"
#include "platform/types/clock.h"
#include "platform/types/money.h"

namespace kelvaro::data {

using fb::Status;

// ---- parameters by name -------------------------------------------------------------------------------

namespace {

bool identifierChar(QChar c)
{
    // Letters and digits here include any Unicode ones, not only ASCII.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Calls found(start, end) for every ":name" outside quotes and comments, up to the first BEGIN word, where
// the body of a procedure, trigger or block starts.
template<typename F>
void scanParameters(const QString &s, F found)
{
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        // Quoted text is skipped whole, so a colon inside a literal or a delimited name is never
        // taken as a parameter; an unterminated quote runs to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (s[i] != c)
                    continue;
                if (i + 1 < n && s[i + 1] == c)
                    ++i; // a doubled quote inside the text
                else
                    break;
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // A line comment runs to its newline, and the loop's ++i then steps past it.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (s[i + 1].isLetter() || s[i + 1] == QLatin1Char('_'))) {
            // A name starts with a letter or '_' and runs while identifierChar holds; i is left on
            // its last character.
            int j = i + 1;
            while (j < n && identifierChar(s[j]))
                ++j;
            found(i, j);
            i = j - 1;
        } else if (c.isLetter() && (i == 0 || !identifierChar(s[i - 1]))) {
            // Words are read whole, so only a standalone BEGIN stops the scan; a name such as
            // BEGIN_DATE does not, and ":begin" was already handled above as a parameter.
            int j = i;
            while (j < n && identifierChar(s[j]))
                ++j;
            // From here on, every ":name" stays in the text as written, and the engine receives it
            // unchanged.
            if (QStringView(s).mid(i, j - i).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
                return;
            i = j - 1;
        }
    }
}

} // namespace

QStringList parameterNames(const QString &statement)
{
    QStringList names;
    scanParameters(statement, [&](int start, int end) {
        const QString name = statement.mid(start + 1, end - start - 1);
        // A repeated name is listed once, at its first appearance.
        if (!names.contains(name))
            names << name;
    });
    return names;
}

PositionalStatement positional(const QString &statement)
{
    PositionalStatement p;
    int copied = 0;
    // Unlike parameterNames, each occurrence becomes its own "?" and its own entry in names, so "a
    // = :x or b = :x" gives "a = ? or b = ?" with names [x, x], and both are bound from the same
    // value.
    scanParameters(statement, [&](int start, int end) {
        p.text += QStringView(statement).mid(copied, start - copied);
        p.text += QLatin1Char('?');
        p.names << statement.mid(start + 1, end - start - 1);
        copied = end;
    });
    // Text after the last parameter, or all of it when there are none.
    p.text += QStringView(statement).mid(copied);
    return p;
}

// ---- the statement ------------------------------------------------------------------------------------

namespace {

constexpr unsigned octets = 1; // CHARACTER SET OCTETS: bytes, not text
// Upper limit for a widened VARCHAR parameter in bytes; with its 2-byte length prefix the slot
// stays within 32767.
constexpr unsigned maxText = 32765;

// Where one parameter or column sits in a message buffer and how to read it, copied from the
// engine's metadata by layout().
struct Field
{
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

QVector<Field> layout(Firebird::IMessageMetadata *m, Status &st)
{
    QVector<Field> fields;
    const unsigned n = m->getCount(st.get());
    // Stops at the first metadata failure; callers check st afterwards.
    for (unsigned i = 0; i < n && !st.failed(); ++i) {
        Field f;
        // The low bit of a type code marks the column as nullable. It is cleared so that types
        // compare directly with the SQL_* constants, while nullness itself is read at nullOffset.
        f.type = m->getType(st.get(), i) & ~1u;
        f.scale = m->getScale(st.get(), i);
        f.length = m->getLength(st.get(), i);
        f.charset = m->getCharSet(st.get(), i);
        f.subType = m->getSubType(st.get(), i);
        f.offset = m->getOffset(st.get(), i);
        f.nullOffset = m->getNullOffset(st.get(), i);
        fields << f;
    }
    return fields;
}

QString shown(const QVariant &v)
{
    const QString s = v.toString();
    // Values are cut to 40 characters so that error messages stay short.
    return s.size() > 40 ? s.left(40) + QStringLiteral("…") : s;
}

// Text in the connection's character set; the first character it cannot hold makes it fail.
bool latin1(const QString &text, QByteArray *out, QChar *bad)
{
    for (const QChar c : text) {
        // Only code points up to 0xFF map one-to-one onto ISO8859_1 bytes; the first one above
        // that is returned through bad.
        if (c.unicode() > 0xFF) {
            *bad = c;
            return false;
        }
    }
    *out = text.toLatin1();
    return true;
}

// Values in a message buffer, which has no alignment guarantees for them.
template<typename T>
T load(const char *at)
{
    T x;
    std::memcpy(&x, at, sizeof x);
    return x;
}

// store always returns true, so it can end a chain of checks in put().
template<typename T>
bool store(char *at, T x)
{
    std::memcpy(at, &x, sizeof x);
    return true;
}

QDate dateOf(const QVariant &v)
{
    // A date-time gives its date part. Text is tried first in the program's date format and then
    // as ISO 8601; anything else goes through QVariant::toDate().
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QString) {
        const QDate d = dates::fromText(v.toString());
        return d.isValid() ? d : QDate::fromString(v.toString(), Qt::ISODate);
    }
    return v.toDate();
}

QDateTime dateTimeOf(const QVariant &v)
{
    // A date, or text that reads as a date in the program's format, becomes the start of that day.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QString) {
        const QDate d = dates::fromText(v.toString());
        return d.isValid() ? d.startOfDay() : QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    return v.toDateTime();
}

ISC_DATE encodeDate(const QDate &d)
{
    return fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    // The engine keeps time in ten-thousandths of a second, so milliseconds are multiplied by 10
    // here and divided by 10 in decodeTime.
    return fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                  unsigned(t.msec()) * 10);
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h, m, s, f;
    fb::util()->decodeTime(t, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y, m, day;
    fb::util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

} // namespace

// Holds the engine handles and buffers of one statement. handle owns the prepared statement.
// cursor exists only between open() and close(). cursorTx is the transaction through which blobs
// are read while a row is decoded.
struct Statement::Impl
{
    Connection *connection;
    QString sql;
    QStringList names;
    Firebird::IStatement *handle = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    Firebird::ITransaction *cursorTx = nullptr;
    unsigned type = 0;
    Firebird::IMessageMetadata *inMeta = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    // Layouts that match inMeta and outMeta; names has one entry per input field, in the same
    // order.
    QVector<Field> in, out;
    QByteArray inBuffer, outBuffer;
    QVector<Column> columns;
    QVector<QVariant> row;
    // The last failure; methods of the statement leave it here instead of reporting it.
    DbError error;

    explicit Impl(Connection &c)
        : connection(&c)
    {}

    // Every failure passes through here, which stamps the current SQL text and the connection
    // name; an orphaned statement gets an empty connection name.
    bool fail(const DbError &e)
    {
        error = e;
        error.statement = sql;
        error.connection = connection ? connection->name() : QString();
        return false;
    }
    bool fail(const Status &st) { return fail(st.error()); }
    bool failWith(const QString &message, DbError::Kind kind = DbError::Kind::Other)
    {
        return fail(DbError::fromMessage(message, kind));
    }

    void releaseMeta()
    {
        fb::discard(inMeta);
        fb::discard(outMeta);
    }

    // Input metadata the values can be written into: fixed-length text goes as variable-length text, and
    // a text longer than its parameter's declared length widens it, so that the engine itself judges the
    // value against its column (and reports a too-long value the way it reports every truncation).
    bool shapeInput(const QVector<unsigned> &wanted)
    {
        Status st;
        bool change = false;
        // At prepare time wanted is empty, so only CHAR parameters trigger a rebuild; bind()
        // passes the length of each value.
        for (int i = 0; i < in.size(); ++i)
            change = change || in[i].type == SQL_TEXT || (!wanted.isEmpty() && wanted[i] > in[i].length);
        if (!change)
            return true;
        Firebird::IMetadataBuilder *b = inMeta->getBuilder(st.get());
        for (int i = 0; i < in.size() && !st.failed(); ++i) {
            if (in[i].type == SQL_TEXT)
                b->setType(st.get(), unsigned(i), SQL_VARYING | 1);
            if (!wanted.isEmpty() && wanted[i] > in[i].length)
                b->setLength(st.get(), unsigned(i), std::min(wanted[i], maxText));
        }
        Firebird::IMessageMetadata *m = st.failed() ? nullptr : b->getMetadata(st.get());
        b->release();
        if (st.failed())
            return fail(st);
        // The old metadata is released only after the new one is built, so a failure leaves the
        // former layout in place.
        inMeta->release();
        inMeta = m;
        in = layout(inMeta, st);
        // Offsets change with the new lengths, so the layout and the zeroed buffer are rebuilt;
        // bind() therefore shapes the input before any put().
        inBuffer = QByteArray(int(inMeta->getMessageLength(st.get())), '\0');
        return st.failed() ? fail(st) : true;
    }

    bool putText(const Field &f, char *at, const QByteArray &bytes)
    {
        // A value longer than the slot keeps only f.length bytes: 40000 bytes into a slot widened
        // to 32765 keep 32765.
        const unsigned n = std::min<unsigned>(unsigned(bytes.size()), f.length);
        store(at, ISC_USHORT(n));
        std::memcpy(at + sizeof(ISC_USHORT), bytes.constData(), n);
        return true;
    }

    bool putBlob(char *at, const QByteArray &bytes, Transaction &tx)
    {
        Status st;
        ISC_QUAD id;
        Firebird::IBlob *blob = connection->handle()->createBlob(st.get(), tx.handle(), &id, 0, nullptr);
        for (qsizetype done = 0; !st.failed() && done < bytes.size();) {
            // The blob is written in segments of at most 32767 bytes.
            const unsigned part = unsigned(std::min<qsizetype>(bytes.size() - done, 32767));
            blob->putSegment(st.get(), part, bytes.constData() + done);
            done += part;
        }
        if (blob && !st.failed())
            blob->close(st.get()); // releases the blob on success
        if (st.failed()) {
            fb::discard(blob);
            return fail(st);
        }
        // The message carries the blob's id, not its bytes.
        return store(at, id);
    }

    // The bytes a text value travels as; false (with the failure set) when the character set cannot hold it.
    bool textBytes(const Field &f, const QVariant &v, const QString &name, QByteArray *out)
    {
        // OCTETS fields and QByteArray values pass their bytes unchanged; everything else becomes
        // text and is checked against ISO8859_1.
        if (f.charset == octets || v.metaType().id() == QMetaType::QByteArray) {
            *out = v.toByteArray();
            return true;
        }
        QString text;
        // Money becomes its plain decimal text, a date becomes the program's date text, and other
        // types use QVariant::toString().
        if (v.metaType() == QMetaType::fromType<Money>())
            text = v.value<Money>().toPlainString();
        else if (v.metaType().id() == QMetaType::QDate)
            text = dates::toText(v.toDate());
        else
            text = v.toString();
        QChar bad;
        if (!latin1(text, out, &bad))
            return failWith(QStringLiteral("El texto «%1» de :%2 tiene el carácter «%3», que el juego de "
                                           "caracteres ISO8859_1 de la base de datos no admite.")
                                .arg(shown(text), name, QString(bad)),
                            DbError::Kind::Charset);
        return true;
    }

    bool put(int i, const QVariant &v, Transaction &tx)
    {
        const Field &f = in[i];
        const QString &name = names[i];
        char *buffer = inBuffer.data();
        // The null indicator is written for every parameter, with -1 meaning null, so a null value
        // needs no data bytes.
        store(buffer + f.nullOffset, short(v.isNull() ? -1 : 0));
        // An untyped parameter (SQL_NULL) takes only its indicator.
        if (v.isNull() || f.type == SQL_NULL)
            return true;
        char *at = buffer + f.offset;
        auto refuse = [&](const QString &what) {
            return failWith(
                QStringLiteral("El valor «%1» de :%2 no sirve como %3.").arg(shown(v), name, what));
        };
        switch (f.type) {
        case SQL_VARYING: {
            QByteArray bytes;
            return textBytes(f, v, name, &bytes) && putText(f, at, bytes);
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            // The field's negative scale is the column's number of decimals: in NUMERIC(9,2) the
            // scale is -2, so 12.34 becomes 1234 units.
            const auto units = toScaled(v, -f.scale);
            const qint64 low = f.type == SQL_SHORT  ? std::numeric_limits<qint16>::min()
                               : f.type == SQL_LONG ? std::numeric_limits<qint32>::min()
                                                    : std::numeric_limits<qint64>::min();
            const qint64 high = f.type == SQL_SHORT  ? std::numeric_limits<qint16>::max()
                                : f.type == SQL_LONG ? std::numeric_limits<qint32>::max()
                                                     : std::numeric_limits<qint64>::max();
            // The range is checked against the storage width, so 40000 fails a SMALLINT even
            // though it fits in 64 bits.
            if (!units || *units < low || *units > high)
                return refuse(f.scale ? QStringLiteral("número con %1 decimales").arg(-f.scale)
                                      : QStringLiteral("número entero"));
            return f.type == SQL_SHORT  ? store(at, qint16(*units))
                   : f.type == SQL_LONG ? store(at, qint32(*units))
                                        : store(at, *units);
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            bool ok = true;
            const double d =
                v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble(&ok);
            if (!ok)
                return refuse(QStringLiteral("número"));
            return f.type == SQL_FLOAT ? store(at, float(d)) : store(at, d);
        }
        case SQL_BOOLEAN:
            // Any value is accepted and read through QVariant::toBool.
            return store(at, FB_BOOLEAN(v.toBool() ? FB_TRUE : FB_FALSE));
        case SQL_TYPE_DATE: {
            const QDate d = dateOf(v);
            if (!d.isValid())
                return refuse(QStringLiteral("fecha"));
            return store(at, encodeDate(d));
        }
        case SQL_TYPE_TIME: {
            // A date-time gives its time part.
            const QTime t = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            if (!t.isValid())
                return refuse(QStringLiteral("hora"));
            return store(at, encodeTime(t));
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = dateTimeOf(v);
            if (!dt.isValid())
                return refuse(QStringLiteral("fecha y hora"));
            return store(at, ISC_TIMESTAMP{encodeDate(dt.date()), encodeTime(dt.time())});
        }
        case SQL_BLOB: {
            QByteArray bytes = v.toByteArray();
            // Text blobs (sub-type 1) get the same character-set check as VARCHAR; other blobs
            // take the value's bytes as they are.
            if (f.subType == 1 && !textBytes(f, v, name, &bytes))
                return false;
            return putBlob(at, bytes, tx);
        }
        default:
            return refuse(QStringLiteral("valor de tipo %1").arg(f.type));
        }
    }

    bool bind(Transaction &tx, const QVariantMap &params)
    {
        // A statement without parameters ignores params entirely.
        if (in.isEmpty())
            return true;
        QVector<QVariant> values;
        QVector<unsigned> wanted;
        bool longer = false;
        for (int i = 0; i < in.size(); ++i) {
            const auto it = params.constFind(names[i]);
            // A name missing from params binds null rather than failing.
            values << (it == params.constEnd() ? QVariant() : *it);
            // Bytes of text: one per character in ISO8859_1.
            const unsigned n = in[i].type == SQL_VARYING && !values[i].isNull()
                                   ? unsigned(values[i].metaType().id() == QMetaType::QByteArray
                                                  ? values[i].toByteArray().size()
                                                  : values[i].toString().size())
                                   : 0;
            wanted << n;
            longer = longer || n > in[i].length;
        }
        // All lengths are measured before any value is written, because reshaping replaces the
        // input buffer.
        if (longer && !shapeInput(wanted))
            return false;
        for (int i = 0; i < in.size(); ++i)
            if (!put(i, values[i], tx))
                return false;
        return true;
    }

    // Reads the whole blob through cursorTx. A failure records the error and still returns the
    // bytes read so far, which readRow leaves for fetch() to judge.
    QByteArray blobBytes(const ISC_QUAD &id)
    {
        Status st;
        QByteArray bytes;
        Firebird::IBlob *blob =
            connection->handle()->openBlob(st.get(), cursorTx, const_cast<ISC_QUAD *>(&id), 0, nullptr);
        char part[32768];
        while (!st.failed()) {
            unsigned got = 0;
            const int r = blob->getSegment(st.get(), sizeof part, part, &got);
            // RESULT_SEGMENT means the buffer held only part of a segment. Both results carry data
            // and continue the loop; any other result ends it.
            if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
                bytes.append(part, int(got));
            else
                break;
        }
        if (blob && !st.failed())
            blob->close(st.get());
        if (st.failed()) {
            fb::discard(blob);
            fail(st);
        }
        return bytes;
    }

    QVariant read(int i)
    {
        const Field &f = out[i];
        const char *buffer = outBuffer.constData();
        // A non-zero null indicator means SQL NULL, whatever the data bytes hold.
        if (load<short>(buffer + f.nullOffset))
            return QVariant();
        const char *at = buffer + f.offset;
        switch (f.type) {
        case SQL_VARYING: {
            const auto len = load<ISC_USHORT>(at);
            if (f.charset == octets)
                return QByteArray(at + sizeof len, len);
            return QString::fromLatin1(at + sizeof len, len);
        }
        case SQL_TEXT: {
            if (f.charset == octets)
                return QByteArray(at, int(f.length));
            // CHAR comes padded with blanks that never carry meaning.
            int len = int(f.length);
            while (len > 0 && at[len - 1] == ' ')
                --len;
            return QString::fromLatin1(at, len);
        }
        case SQL_SHORT:
            // Unscaled SMALLINT and INTEGER come back as int, and scaled ones go through
            // fromScaled: SQL_LONG 1234 with scale -2 becomes Money 12.34.
            return f.scale ? fromScaled(load<qint16>(at), -f.scale) : QVariant(int(load<qint16>(at)));
        case SQL_LONG:
            return f.scale ? fromScaled(load<qint32>(at), -f.scale) : QVariant(int(load<qint32>(at)));
        case SQL_INT64:
            // BIGINT always goes through fromScaled, which returns a 64-bit integer when the scale
            // is 0.
            return fromScaled(load<qint64>(at), -f.scale);
        case SQL_FLOAT:
            return double(load<float>(at));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return load<double>(at);
        case SQL_BOOLEAN:
            return load<FB_BOOLEAN>(at) != FB_FALSE;
        case SQL_TYPE_DATE:
            return decodeDate(load<ISC_DATE>(at));
        case SQL_TYPE_TIME:
            return decodeTime(load<ISC_TIME>(at));
        case SQL_TIMESTAMP: {
            const auto x = load<ISC_TIMESTAMP>(at);
            return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
        }
        case SQL_BLOB: {
            const QByteArray bytes = blobBytes(load<ISC_QUAD>(at));
            // Only text blobs outside OCTETS become QString; every other blob stays as bytes.
            return f.subType == 1 && f.charset != octets ? QVariant(QString::fromLatin1(bytes))
                                                         : QVariant(bytes);
        }
        default:
            return QVariant();
        }
    }

    void trace(Transaction &tx, const QVariantMap &params) const
    {
        // Nothing is built unless a tracer is installed.
        if (!detail::tracer)
            return;
        TraceEvent e;
        e.transaction = tx.handle();
        e.sql = sql;
        e.params = params;
        detail::tracer(e);
    }

    void readRow()
    {
        // The row is rebuilt in column order; a blob read failure leaves its error set, which
        // fetch() checks.
        row.resize(out.size());
        for (int i = 0; i < out.size(); ++i)
            row[i] = read(i);
    }
};

Statement::Statement(Connection &connection)
    : d(std::make_unique<Impl>(connection))
{
    // Registers with its connection; the destructor unregisters unless orphan() has already
    // cleared the connection.
    connection.track(this, true);
}

Statement::~Statement()
{
    release();
    if (d->connection)
        d->connection->track(this, false);
}

void Statement::orphan()
{
    release();
    // With no connection, prepare() refuses with the transaction's inactive error, and the
    // destructor no longer calls back.
    d->connection = nullptr;
}

void Statement::release()
{
    close();
    if (d->handle) {
        Status st;
        // A successful free() also releases the interface; release() is called by hand only when
        // free() fails, so the handle is dropped once either way.
        d->handle->free(st.get());
        if (st.failed())
            d->handle->release();
        d->handle = nullptr;
    }
    // The metadata goes last, after the cursor and handle that were built from it.
    d->releaseMeta();
}

bool Statement::prepare(const QString &sql, Transaction &tx)
{
    // Preparing again first discards the previous cursor, handle and metadata.
    release();
    const PositionalStatement p = positional(sql);
    d->sql = sql;
    d->names = p.names;
    d->columns.clear();
    d->row.clear();
    if (!tx.isActive() || !d->connection)
        return d->fail(tx.inactiveError());
    QByteArray text;
    QChar bad;
    if (!latin1(p.text, &text, &bad))
        return d->failWith(QStringLiteral("La sentencia tiene el carácter «%1», que el juego de caracteres "
                                          "ISO8859_1 de la base de datos no admite.")
                               .arg(QString(bad)),
                           DbError::Kind::Charset);
    Status st;
    d->handle =
        d->connection->handle()->prepare(st.get(), tx.handle(), unsigned(text.size()), text.constData(), 3,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed()) {
        d->handle = nullptr;
        return d->fail(st);
    }
    d->type = d->handle->getType(st.get());
    d->inMeta = d->handle->getInputMetadata(st.get());
    // Each call runs only when the previous one succeeded.
    d->outMeta = st.failed() ? nullptr : d->handle->getOutputMetadata(st.get());
    if (st.failed()) {
        d->fail(st);
        release();
        return false;
    }
    d->in = layout(d->inMeta, st);
    d->out = layout(d->outMeta, st);
    d->inBuffer = QByteArray(int(d->inMeta->getMessageLength(st.get())), '\0');
    d->outBuffer = QByteArray(int(d->outMeta->getMessageLength(st.get())), '\0');
    for (int i = 0; i < d->out.size() && !st.failed(); ++i) {
        Column c;
        // Column names are the upper-cased aliases.
        c.name = QString::fromLatin1(d->outMeta->getAlias(st.get(), unsigned(i))).toUpper();
        c.relation = QString::fromLatin1(d->outMeta->getRelation(st.get(), unsigned(i)));
        c.field = QString::fromLatin1(d->outMeta->getField(st.get(), unsigned(i)));
        c.blob = d->out[i].type == SQL_BLOB;
        d->columns << c;
    }
    // A count mismatch means the text mixed ":name" and "?" markers: the engine counts both, but
    // positional() counts only the named ones. shapeInput({}) turns CHAR parameters into VARCHAR
    // here.
    if (st.failed() || d->names.size() != d->in.size() || !d->shapeInput({})) {
        if (!st.failed() && d->names.size() != d->in.size())
            d->failWith(QStringLiteral("La sentencia mezcla parámetros con nombre y parámetros «?»."));
        else if (st.failed())
            d->fail(st);
        release();
        return false;
    }
    return true;
}

bool Statement::isPrepared() const
{
    return d->handle;
}

QString Statement::sql() const
{
    return d->sql;
}

bool Statement::returnsRows() const
{
    // A select for update also returns rows, but readsOnly() is false for it.
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

bool Statement::readsOnly() const
{
    return d->type == isc_info_sql_stmt_select;
}

bool Statement::isDefinition() const
{
    return d->type == isc_info_sql_stmt_ddl;
}

const QVector<Statement::Column> &Statement::columns() const
{
    return d->columns;
}

bool Statement::execute(Transaction &tx, const QVariantMap &params)
{
    if (!d->handle)
        return d->failWith(QStringLiteral("La sentencia no está preparada."));
    // Row-returning statements go through open(), which does the binding and tracing itself.
    if (returnsRows()) {
        // A select run for its effects (a selectable procedure that writes): its rows are not read.
        if (!open(tx, params))
            return false;
        close();
        return true;
    }
    if (!tx.isActive())
        return d->fail(tx.inactiveError());
    if (!d->bind(tx, params))
        return false;
    d->trace(tx, params);
    Status st;
    // Output without a cursor, such as EXECUTE PROCEDURE, comes back in one message and is decoded
    // at once.
    const bool output = !d->out.isEmpty();
    d->handle->execute(st.get(), tx.handle(), d->inMeta, d->in.isEmpty() ? nullptr : d->inBuffer.data(),
                       output ? d->outMeta : nullptr, output ? d->outBuffer.data() : nullptr);
    if (st.failed())
        return d->fail(st);
    if (output) {
        // cursorTx is set only while decoding, so blob columns are opened in the same transaction.
        d->cursorTx = tx.handle();
        d->readRow();
        d->cursorTx = nullptr;
    }
    return true;
}

bool Statement::open(Transaction &tx, const QVariantMap &params)
{
    // Any cursor from an earlier run is closed first, so a Statement holds at most one cursor.
    close();
    if (!d->handle)
        return d->failWith(QStringLiteral("La sentencia no está preparada."));
    if (!tx.isActive())
        return d->fail(tx.inactiveError());
    if (!d->bind(tx, params))
        return false;
    d->trace(tx, params);
    Status st;
    d->cursor = d->handle->openCursor(st.get(), tx.handle(), d->inMeta,
                                      d->in.isEmpty() ? nullptr : d->inBuffer.data(), d->outMeta, 0);
    if (st.failed()) {
        d->cursor = nullptr;
        return d->fail(st);
    }
    d->cursorTx = tx.handle();
    return true;
}

Statement::Fetched Statement::fetch()
{
    if (!d->cursor)
        return Fetched::End;
    Status st;
    // fetchNext overwrites outBuffer; the decoded row stays in d->row until readRow replaces it.
    const int r = d->cursor->fetchNext(st.get(), d->outBuffer.data());
    if (st.failed()) {
        d->fail(st);
        close();
        return Fetched::Failed;
    }
    // Any result other than RESULT_OK, such as no more data after the last row, closes the cursor,
    // and isOpen() then turns false.
    if (r != Firebird::IStatus::RESULT_OK) {
        close();
        return Fetched::End;
    }
    // The error is cleared so that only a failure from this row's blobs is seen below.
    d->error = DbError();
    d->readRow();
    // A blob that could not be read fails the row.
    if (!d->error.message.isEmpty()) {
        close();
        return Fetched::Failed;
    }
    return Fetched::Row;
}

bool Statement::isOpen() const
{
    return d->cursor;
}

void Statement::close()
{
    if (d->cursor) {
        Status st;
        // As with free(), a successful close() releases the cursor; a failed close() is followed
        // by release() by hand.
        d->cursor->close(st.get());
        if (st.failed())
            d->cursor->release();
        d->cursor = nullptr;
    }
    d->cursorTx = nullptr;
}

QVariant Statement::value(int column) const
{
    // A column out of range gives an invalid QVariant through QVector::value.
    return d->row.value(column);
}

const QVector<QVariant> &Statement::row() const
{
    return d->row;
}

qint64 Statement::affectedRows()
{
    // -1 means the statement is not prepared, or the engine could not give a count.
    if (!d->handle)
        return -1;
    Status st;
    const ISC_UINT64 n = d->handle->getAffectedRecords(st.get());
    return st.failed() ? -1 : qint64(n);
}

QString Statement::plan(bool detailed)
{
    if (!d->handle)
        return QString();
    Status st;
    // detailed asks the engine for its explained plan instead of the one-line form.
    const char *p = d->handle->getPlan(st.get(), detailed);
    if (st.failed()) {
        d->fail(st);
        return QString();
    }
    return QString::fromLatin1(p).trimmed();
}

const DbError &Statement::error() const
{
    return d->error;
}

} // namespace kelvaro::data
