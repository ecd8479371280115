/*
 * Each constructor turns one storage place into a getter and a setter lambda. The variable forms
 * capture the caller's variable by reference, so that variable must outlive every copy of the
 * field. The dataset form captures the pointer and column name, and reads whichever row is current
 * when it is called. Setters convert the incoming variant to the variable's type.
 */
#include "articles/line_field.h"

#include "platform/data/dataset.h"

using kelvaro::Money;

namespace {
double asDouble(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}
} // namespace

LineField::LineField(QString &text)
    : m_get([&text] { return QVariant(text); })
    , m_set([&text](const QVariant &v) {
        // Money is written as its plain string, not through QVariant's own string conversion.
        text = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlainString() : v.toString();
    })
{}

LineField::LineField(Money &amount)
    : m_get([&amount] { return QVariant::fromValue(amount); })
    , m_set([&amount](const QVariant &v) { amount = Money::fromVariant(v); })
{}

LineField::LineField(double &number)
    : m_get([&number] { return QVariant(number); })
    , m_set([&number](const QVariant &v) { number = asDouble(v); })
{}

LineField::LineField(int &number)
    : m_get([&number] { return QVariant(number); })
    , m_set([&number](const QVariant &v) {
        // From Money only the integer part is kept.
        number =
            v.metaType() == QMetaType::fromType<Money>() ? int(v.value<Money>().integerPart()) : v.toInt();
    })
{}

LineField::LineField(kelvaro::data::Dataset *dataset, const QString &column)
    : m_get([dataset, column] { return dataset->value(column); })
    , m_set([dataset, column](const QVariant &v) { dataset->setValue(column, v); })
{}
