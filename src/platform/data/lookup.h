#pragma once

#include <QString>
#include <QVariantMap>

#include "platform/data/dataset.h"
#include "platform/data/transaction.h"

namespace kelvaro::data {

// Runs a one-question lookup on a dataset kept for it: the statement and its parameters replace the
// previous ones, and the answer is whether a row came back (a failure has gone to the error handler).
inline void prepareLookup(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    ds->setCommandText(sql);
    ds->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->setParam(it.key(), it.value());
}

inline bool lookup(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    prepareLookup(ds, sql, params);
    return ds->open() && !ds->isEmpty();
}

// The same inside a unit of work: it sees what the unit wrote, and it may read a procedure that writes.
// Every row is read at once; a failure fails the unit.
inline bool lookup(Dataset *ds, const QString &sql, const QVariantMap &params, Transaction &tx)
{
    prepareLookup(ds, sql, params);
    return ds->open(tx) && !ds->isEmpty();
}

} // namespace kelvaro::data
