#include "platform/data/statement.h"

#include <QSqlField>

#include "platform/types/money.h"

namespace kelvaro::data {

QStringList parameterNames(const QString &statement)
{
    QStringList names;
    bool inQuote = false;
    QChar quoteChar;
    for (int i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        if (inQuote) {
            if (c == quoteChar)
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quoteChar = c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < statement.size() &&
            (statement[i + 1].isLetter() || statement[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < statement.size() &&
                   (statement[j].isLetterOrNumber() || statement[j] == QLatin1Char('_')))
                ++j;
            const QString n = statement.mid(i + 1, j - i - 1);
            if (!names.contains(n))
                names << n;
            i = j - 1;
        }
    }
    return names;
}

QVector<int> fixedTextColumns(const QSqlRecord &record)
{
    constexpr int SqlText = 452; // Firebird's CHAR
    QVector<int> columns;
    for (int i = 0; i < record.count(); ++i)
        if ((record.field(i).typeID() & ~1) == SqlText) // the low bit only says "nullable"
            columns << i;
    return columns;
}

QVariant fetchedValue(const QSqlQuery &q, int column, bool fixedText)
{
    QVariant v = q.value(column);
    if (fixedText && !v.isNull()) {
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' '))
            --n;
        s.truncate(n);
        v = s;
    }
    return v;
}

QVariant toDriverValue(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString();
    return v;
}

bool prepareAndBind(QSqlQuery &q, const QString &statement, const QVariantMap &params)
{
    if (!q.prepare(statement))
        return false;
    for (const QString &n : parameterNames(statement)) {
        const auto it = params.constFind(n);
        q.bindValue(QLatin1Char(':') + n, it == params.constEnd() ? QVariant() : toDriverValue(*it));
    }
    return true;
}

} // namespace kelvaro::data
