#include "platform/data/transaction.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <ibase.h>
#include <thread>
#include <utility>

#include "platform/data/connection.h"
#include "platform/data/fbapi.h"

namespace kelvaro::data {

Transaction::Transaction(Connection &connection, Access access)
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
    tpb->insertTag(st.get(), access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(st.get(), isc_tpb_read_committed);
    tpb->insertTag(st.get(), isc_tpb_rec_version);
    tpb->insertTag(st.get(), isc_tpb_wait);
    if (connection.lockTimeout() > 0)
        tpb->insertInt(st.get(), isc_tpb_lock_timeout, connection.lockTimeout());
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
        m_handle->commit(st.get());
        if (st.failed()) {
            DbError e = st.error();
            e.connection = m_connection ? m_connection->name() : QString();
            fail(e);
            st.clear();
        } else {
            m_handle = nullptr;
        }
    }
    if (m_handle) {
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
    fb::Status st;
    m_handle->rollback(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
    finished(false);
}

bool runUnit(Connection &connection, const std::function<bool(Transaction &)> &body)
{
    for (int attempt = 1;; ++attempt) {
        Transaction tx(connection);
        // The runner decides what reaches the handler: nothing of an attempt that is tried again.
        tx.m_reportAtEnd = false;
        if (!tx.isActive()) {
            reportError(tx.inactiveError());
            return false;
        }
        const bool ran = body(tx);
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
        if (conflict != errors.end()) {
            if (attempt < unitAttempts) {
                // Two units that crossed each other must not meet again at once: the one refused steps
                // back a little while, so the other one finishes first.
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(QRandomGenerator::global()->bounded(50, 150) * attempt));
                continue;
            }
            // One error for the whole unit, not one per attempt or statement.
            reportError(*conflict);
            return false;
        }
        for (const DbError &e : errors)
            reportError(e);
        return false;
    }
}

} // namespace kelvaro::data
