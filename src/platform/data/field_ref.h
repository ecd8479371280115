#pragma once

#include <QString>
#include <QVariant>

#include "platform/data/dataset.h"

namespace kelvaro::data {

// One column of a caller's dataset that a service fills in, such as the withholding percentages a
// customer lookup copies into the document being edited. An empty reference (no dataset) is skipped.
struct FieldRef
{
    Dataset *dataset = nullptr;
    QString field;

    void set(const QVariant &value) const
    {
        if (dataset)
            dataset->setValue(field, value);
    }
    // A cleared column holds null, not an empty text.
    void clear() const { set(QVariant()); }
};

} // namespace kelvaro::data
