#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

namespace kelvaro::data {

// What the data layer asks of the engine, in order, for programs that measure it (the benchmarks): each
// transaction started and ended, and each statement run with its parameters. Nothing is traced unless a
// program installs a tracer; it is called on the thread that runs the statements.
struct TraceEvent
{
    enum class Kind { Begin, Run, End };
    Kind kind = Kind::Run;
    const void *transaction = nullptr; // the engine's transaction: the reads of a reading scope share one
    bool readOnly = false;             // Begin: a read-only transaction
    bool committed = false;            // End: committed rather than rolled back
    QString sql;                       // Run
    QVariantMap params;                // Run
};
using Tracer = std::function<void(const TraceEvent &)>;
void setTracer(Tracer tracer);

namespace detail {
extern Tracer tracer;
inline void trace(const TraceEvent &e)
{
    if (tracer)
        tracer(e);
}
} // namespace detail

} // namespace kelvaro::data
