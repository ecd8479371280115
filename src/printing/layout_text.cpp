#include "printing/layout_text.h"

#include <QDate>
#include <QLocale>
#include <cmath>

#include "printing/layout.h"
#include "printing/print_data.h"

namespace kelvaro::printing {

namespace {
// Floor of a / 5 for any sign: the word windows are "I - 0.2 x L" and "start + 0.8 x L", worked in
// fifths so that no binary fraction moves a boundary.
int floorFifth(int a)
{
    return a >= 0 ? a / 5 : -((-a + 4) / 5);
}

// The last blank at a 1-based position p with from <= p <= to; 0 when none.
int lastBlank(const QString &s, int from, int to)
{
    to = qMin(to, int(s.size()));
    for (int p = to; p >= qMax(from, 1); --p)
        if (s.at(p - 1) == QLatin1Char(' '))
            return p;
    return 0;
}

// Characters of s from the 1-based position `start`, at most `count` of them.
QString copy(const QString &s, int start, int count)
{
    if (start < 1)
        start = 1;
    if (count <= 0 || start > s.size())
        return {};
    return s.mid(start - 1, count);
}

bool hasLength(const LayoutItem &item)
{
    return item.DAFO_LONG && *item.DAFO_LONG > 0;
}
} // namespace

QString plainLayoutText(const QString &text, const LayoutItem &item)
{
    if (!hasLength(item))
        return {};
    return copy(text, item.DAFO_INI, *item.DAFO_LONG);
}

QString layoutText(const QString &text, const LayoutItem &item)
{
    if (!hasLength(item))
        return {};
    const int L = *item.DAFO_LONG;
    const int I = item.DAFO_INI;
    QString out;
    if (item.DAFO_CORTARPALABRAS != QLatin1String("N")) {
        out = copy(text, I, L);
    } else {
        const int n = int(text.size());
        int start = qMax(I, 1);
        if (I > 1) {
            const int w = floorFifth(5 * I - L);
            if (w > 0) {
                const int p = lastBlank(text, w, I);
                if (p > 0 && p != w)
                    start = p; // the blank itself opens the text
            }
        }
        if (L >= n) {
            out = copy(text, start, L);
        } else {
            // The end window closes at the absolute position L, not start + L: it is empty once the
            // start has moved past a fifth of the length, and the plain cut applies.
            const int e = floorFifth(5 * start + 4 * L);
            const int p = lastBlank(text, e, L);
            out = (p > 0 && p != e) ? copy(text, start, p - start) : copy(text, start, L);
        }
    }
    // Widening: a text longer than 4/5 of the length is filled to the length with blanks beside its
    // first blank, so everything after the first word moves right as one block.
    if (item.DAFO_JUSTIFICA == QLatin1String("A") && 5 * out.size() > 4 * L && out.size() < L) {
        const int blank = int(out.indexOf(QLatin1Char(' ')));
        if (blank >= 0)
            out.insert(blank, QString(L - int(out.size()), QLatin1Char(' ')));
    }
    return out;
}

int layoutDecimals(const QString &format)
{
    bool ok = false;
    const int d = format.trimmed().toInt(&ok);
    return ok ? d : 2;
}

std::optional<Money> layoutAmount(const QVariant &value, bool *ok)
{
    *ok = true;
    if (value.isNull())
        return std::nullopt;
    const QMetaType::Type type = QMetaType::Type(value.metaType().id());
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
        type == QMetaType::UInt || type == QMetaType::ULongLong ||
        value.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(value);
    const QString text = PrintData::textOf(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::optional<Money> m = Money::parse(text);
    if (!m) {
        // A number a procedure composed as text may come in exponent notation ("1e+05").
        bool isNumber = false;
        const double d = QLocale::c().toDouble(text, &isNumber);
        if (isNumber && std::isfinite(d) && std::abs(d) < 9.0e14)
            m = Money::fromDouble(d);
        else
            *ok = false;
    }
    return m;
}

QString dateInWords(const QVariant &value)
{
    const QDate d = value.toDate();
    if (!d.isValid())
        return {};
    static const QLocale es(QLocale::Spanish, QLocale::Colombia);
    return QStringLiteral("%1, %2 %3, %4")
        .arg(es.dayName(d.dayOfWeek(), QLocale::LongFormat), es.monthName(d.month(), QLocale::LongFormat))
        .arg(d.day())
        .arg(d.year());
}

} // namespace kelvaro::printing
