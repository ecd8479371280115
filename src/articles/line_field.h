#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/types/money.h"

namespace kelvaro::data {
class Dataset;
}

// One field of a document line that an article service reads and writes: a column of the current row
// of the caller's line dataset, or a plain variable of the caller. Cheap to pass by value.
class LineField
{
public:
    LineField(QString &text);
    LineField(kelvaro::Money &amount);
    LineField(double &number);
    LineField(int &number);
    // The column of the dataset's current row; writing puts the dataset into edit state when it browses.
    LineField(kelvaro::data::Dataset *dataset, const QString &column);

    QVariant value() const { return m_get(); }
    QString text() const { return value().toString(); }
    kelvaro::Money money() const { return kelvaro::Money::fromVariant(value()); }
    int integer() const { return value().toInt(); }
    void setValue(const QVariant &v) const { m_set(v); }
    void setText(const QString &s) const { m_set(s); }
    void setMoney(kelvaro::Money m) const { m_set(QVariant::fromValue(m)); }

private:
    std::function<QVariant()> m_get;
    std::function<void(const QVariant &)> m_set;
};
