#include "platform/data/transaction.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>
#include <ibase.h>
#include <thread>
#include <utility>

#include "platform/data/connection.h"
#include "platform/data/fbapi.h"
#include "platform/data/trace.h"

namespace kelvaro::data {

namespace detail {
Tracer tracer;
}

void setTracer(Tracer tracer)
{
    detail::tracer = std::move(tracer);
}

namespace {
void traceEnd(const void *handle, bool committed)
{
    if (!detail::tracer)
        return;
    TraceEvent e;
    e.kind = TraceEvent::Kind::End;
    e.transaction = handle;
    e.committed = committed;
    detail::tracer(e);
}
} // namespace

Transaction::Transaction(Connection &connection, Access access, int waitSeconds)
    : m_connection(&connection)
{
    connection.track(this, true);
    if (!connection.isOpen()) {
        m_startError =
            DbError::fromMessage(QStringLiteral("La conexión %1 no está abierta.").arg(connection.name()),
                                 DbError::Kind::LostConnection);
        m_startError.connection = connection.name();
        m_failed = true;
        return;
    }
    if (access == Access::ReadOnly && connection.m_sharedRead && connection.m_sharedRead->m_handle) {
        m_handle = connection.m_sharedRead->m_handle;
        m_borrowed = true;
        return;
    }
    fb::Status st;
    Firebird::IXpbBuilder *tpb = fb::util()->getXpbBuilder(st.get(), Firebird::IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(st.get(), access == Access::ReadWrite ? isc_tpb_write : isc_tpb_read);
    if (access == Access::Snapshot) {
        tpb->insertTag(st.get(), isc_tpb_concurrency);
    } else {
        tpb->insertTag(st.get(), isc_tpb_read_committed);
        tpb->insertTag(st.get(), isc_tpb_rec_version);
    }
    const int wait = waitSeconds == Wait::connection ? connection.lockTimeout() : waitSeconds;
    tpb->insertTag(st.get(), wait == Wait::none ? isc_tpb_nowait : isc_tpb_wait);
    if (wait > 0)
        tpb->insertInt(st.get(), isc_tpb_lock_timeout, wait);
    if (!st.failed())
        m_handle = connection.handle()->startTransaction(st.get(), tpb->getBufferLength(st.get()),
                                                         tpb->getBuffer(st.get()));
    tpb->dispose();
    if (st.failed()) {
        m_handle = nullptr;
        m_startError = st.error();
        m_startError.connection = connection.name();
    }
    // What fails to start is reported by whatever tries to use it (inactiveError()).
    m_failed = !m_handle;
    if (m_handle && detail::tracer) {
        TraceEvent e;
        e.kind = TraceEvent::Kind::Begin;
        e.transaction = m_handle;
        e.readOnly = access != Access::ReadWrite;
        detail::tracer(e);
    }
}

Transaction::~Transaction()
{
    if (m_handle)
        end(false);
    else if (m_reportAtEnd)
        for (const DbError &e : takeErrors())
            reportError(e);
    if (m_connection)
        m_connection->track(this, false);
}

DbError Transaction::inactiveError() const
{
    if (!m_startError.message.isEmpty())
        return m_startError;
    DbError e = DbError::fromMessage(QStringLiteral("La transacción ya terminó."), DbError::Kind::Other);
    e.connection = m_connection ? m_connection->name() : QString();
    return e;
}

void Transaction::fail(const DbError &e)
{
    m_failed = true;
    m_errors << e;
}

void Transaction::defer(const DbError &e)
{
    m_errors << e;
}

void Transaction::onCommit(std::function<void()> done)
{
    m_onCommit << std::move(done);
}

void Transaction::onRollback(std::function<void()> undo)
{
    m_onRollback << std::move(undo);
}

void Transaction::finished(bool committed)
{
    const auto done = std::exchange(m_onCommit, {});
    const auto undo = std::exchange(m_onRollback, {});
    if (committed)
        for (const auto &f : done)
            f();
    else
        for (auto f = undo.crbegin(); f != undo.crend(); ++f)
            (*f)();
}

QList<DbError> Transaction::takeErrors()
{
    QList<DbError> errors;
    errors.swap(m_errors);
    return errors;
}

void Transaction::end(bool commit)
{
    if (m_borrowed) {
        // The reading scope ends the transaction; a read only gives it back.
        m_handle = nullptr;
        finished(commit && !m_failed);
        if (m_reportAtEnd)
            for (const DbError &e : takeErrors())
                reportError(e);
        return;
    }
    fb::Status st;
    if (m_handle && commit && !m_failed) {
        const void *handle = m_handle;
        m_handle->commit(st.get());
        if (st.failed()) {
            DbError e = st.error();
            e.connection = m_connection ? m_connection->name() : QString();
            fail(e);
            st.clear();
        } else {
            m_handle = nullptr;
            traceEnd(handle, true);
        }
    }
    if (m_handle) {
        traceEnd(m_handle, false);
        m_handle->rollback(st.get());
        // A transaction of a broken connection cannot roll back; its handle is dropped all the same.
        if (st.failed())
            m_handle->release();
        m_handle = nullptr;
    }
    finished(commit && !m_failed);
    // Errors reach the handler only now that no row of this unit is locked any more.
    if (m_reportAtEnd)
        for (const DbError &e : takeErrors())
            reportError(e);
}

bool Transaction::commit()
{
    if (!m_handle) {
        if (m_errors.isEmpty())
            fail(inactiveError());
        end(false);
        return false;
    }
    end(true);
    return !m_failed;
}

void Transaction::rollback()
{
    end(false);
}

void Transaction::abandon()
{
    if (!m_handle)
        return;
    if (m_borrowed) {
        // The handle is the reading scope's: ending it here would leave the scope, and every other read
        // borrowing it, holding a handle the engine has already freed.
        m_handle = nullptr;
        finished(false);
        return;
    }
    traceEnd(m_handle, false);
    fb::Status st;
    m_handle->rollback(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
    finished(false);
}

namespace {

DbError nestedUnit(const Connection &connection)
{
    DbError e = DbError::fromMessage(
        QStringLiteral("Error de programación: se inició una unidad de trabajo dentro de otra en la "
                       "conexión %1. No se grabó nada.")
            .arg(connection.name()),
        DbError::Kind::Refused);
    e.connection = connection.name();
    return e;
}

} // namespace

bool runUnit(Connection &connection, const std::function<bool(Transaction &)> &body)
{
    if (Transaction *outer = connection.m_unit) {
        // Run apart, its rows would be committed even when the outer unit is undone. The outer unit
        // fails with it, so that nothing of the save is stored half.
        outer->fail(nestedUnit(connection));
        return false;
    }
    // The lock timeout is the budget of the whole unit: its waits for rows, its pauses and its attempts.
    const int budgetSeconds = connection.lockTimeout();
    const bool limited = budgetSeconds > 0;
    QElapsedTimer clock;
    clock.start();
    const auto remainingMs = [&] { return qint64(budgetSeconds) * 1000 - clock.elapsed(); };
    int pauseMs = 20;
    for (;;) {
        // Each attempt waits for a row no longer than the budget has left; with less than a second
        // left it does not wait at all.
        int wait = Transaction::Wait::unlimited;
        if (limited)
            wait = remainingMs() >= 1000 ? int(remainingMs() / 1000) : Transaction::Wait::none;
        Transaction tx(connection, Transaction::Access::ReadWrite, wait);
        // The runner decides what reaches the handler: nothing of an attempt that is tried again.
        tx.m_reportAtEnd = false;
        if (!tx.isActive()) {
            reportError(tx.inactiveError());
            return false;
        }
        bool ran;
        {
            // The connection runs this unit for as long as the body runs.
            const QScopedValueRollback<Transaction *> scope(connection.m_unit, &tx);
            ran = body(tx);
        }
        const bool stored = ran && tx.commit();
        if (!stored)
            tx.rollback();
        const QList<DbError> errors = tx.takeErrors();
        if (stored) {
            for (const DbError &e : errors)
                reportError(e);
            return true;
        }
        const auto conflict =
            std::find_if(errors.begin(), errors.end(), [](const DbError &e) { return e.retryable(); });
        if (conflict == errors.end()) {
            for (const DbError &e : errors)
                reportError(e);
            return false;
        }
        // A budget spent (or too little of it left for another attempt to matter) ends the unit.
        if (limited && remainingMs() < 50) {
            // One error for the whole unit, not one per attempt or statement.
            reportError(*conflict);
            return false;
        }
        // Two units that crossed each other must not meet again at once: the one refused steps back a
        // while, longer each time, so that the others finish first.
        const int pause = QRandomGenerator::global()->bounded(pauseMs / 2, pauseMs + 1);
        const qint64 sleep = limited ? std::min<qint64>(pause, std::max<qint64>(remainingMs(), 0)) : pause;
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
        pauseMs = std::min(pauseMs * 2, 500);
    }
}

} // namespace kelvaro::data
