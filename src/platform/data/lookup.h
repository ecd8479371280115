#pragma once

#include <QString>
#include <QVariantMap>

#include "platform/data/dataset.h"

namespace kelvaro::data {

// Runs a one-question lookup on a dataset kept for it: the statement and its parameters replace the
// previous ones, and the answer is whether a row came back (a failure has gone to the error handler).
inline bool lookup(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    ds->setCommandText(sql);
    ds->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->setParam(it.key(), it.value());
    return ds->open() && !ds->isEmpty();
}

} // namespace kelvaro::data
