#pragma once

#include <QList>
#include <functional>

#include "platform/data/dberror.h"

namespace Firebird {
class ITransaction;
}

namespace kelvaro::data {

class Connection;

// A unit of work: the statements, dataset applies and document number that are stored together or not at
// all. Every document save has this shape (header, lines and number in one unit):
//
//   const bool grabado = data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
//       const QString numero = Tfdm::tome_numero(tx, 31, prefijo, ENumero->text());
//       if (numero.isEmpty())
//           return false;                           // the failure is already recorded in tx
//       CFactura->setValue(QStringLiteral("FACT_NUMERO"), numero);
//       CFactura->post();
//       return CFactura->applyUpdates(tx) == 0      // the header
//              && CDetalle->applyUpdates(tx) == 0   // its lines
//              && fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE ..."), {...}, &tx);
//   });
//   if (grabado) { ... } // committed once; the datasets' changes now count as written
//
// - Check what can be checked (rights, required fields, totals) before the unit starts.
// - Show no dialog inside the body: the rows it wrote stay locked while a dialog waits.
// - Return false to undo everything. Failures inside the unit reach the error handler only after the
//   rollback; a failed statement makes the unit fail even if the body returns true.
// - When another till holds or has just changed the same rows (lock conflict, update conflict,
//   deadlock), runUnit rolls back and runs the whole body again, after a pause that grows with each
//   attempt, until the connection's lock timeout is spent; then it reports one error. The whole unit,
//   its attempts and their waits for rows included, takes no longer than that. So the body must start
//   from the datasets' pending changes and its own inputs, never from what an earlier attempt left
//   behind.
// - A unit never starts inside another on the same connection: that would be a second transaction,
//   committed apart from the first and blind to its rows. runUnit refuses it as a programming error,
//   and the outer unit fails with it.
//
// A Transaction waits for a row another transaction holds at most the connection's lock timeout
// (Connection::lockTimeout); it reads committed data (record version), so it sees what other tills
// committed while it runs. A ReadOnly transaction is what lists read with: it never holds back the
// engine's garbage collection, however long it stays open. A Snapshot transaction reads only, and sees
// the database as it stood when it began (figures read by several statements that must agree); keep it
// short, since it does hold back garbage collection while it lives.
class Transaction
{
public:
    enum class Access { ReadWrite, ReadOnly, Snapshot };
    // How long it waits for a row another transaction holds: the connection's lock timeout, a number of
    // seconds, without limit, or not at all.
    struct Wait
    {
        static constexpr int connection = -2;
        static constexpr int none = -1;
        static constexpr int unlimited = 0;
    };

    explicit Transaction(Connection &connection, Access access = Access::ReadWrite,
                         int waitSeconds = Wait::connection);
    // Rolls back when neither committed nor rolled back.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Connection *connection() const { return m_connection; }
    bool isActive() const { return m_handle; }
    // A statement of the unit failed: it can only be rolled back.
    bool failed() const { return m_failed; }

    // Commits (refused when the unit failed) and then reports what failed inside; false when nothing was
    // stored. What onCommit() was given runs after a commit, what onRollback() was given after a rollback
    // (latest first), before any failure is reported.
    bool commit();
    void rollback();
    void onCommit(std::function<void()> done);
    void onRollback(std::function<void()> undo);

    // Records a failure of a statement of this unit: the unit fails, and the failure reaches the handler
    // when the transaction ends.
    void fail(const DbError &e);
    // Records a failure that does not fail the unit (a row an apply was told to skip).
    void defer(const DbError &e);
    const QList<DbError> &errors() const { return m_errors; }

    // Why a statement cannot run in this transaction (it did not start, or it ended).
    DbError inactiveError() const;

    // The engine's handle; null when not active.
    Firebird::ITransaction *handle() const { return m_handle; }

private:
    friend class Connection;
    friend bool runUnit(Connection &, const std::function<bool(Transaction &)> &);
    void end(bool commit);
    void finished(bool committed);
    void abandon();
    QList<DbError> takeErrors();

    Connection *m_connection;
    Firebird::ITransaction *m_handle = nullptr;
    QList<DbError> m_errors;
    QList<std::function<void()>> m_onCommit;
    QList<std::function<void()>> m_onRollback;
    DbError m_startError;
    bool m_failed = false;
    bool m_reportAtEnd = true;
    bool m_borrowed = false; // reads in the connection's reading scope, which ends it
};

// Runs body in a new unit of work on the connection and commits once. A conflict with another
// transaction rolls back and runs the body again, with growing pauses, while the connection's lock
// timeout lasts; then one error is reported. Returns true when the unit was committed.
bool runUnit(Connection &connection, const std::function<bool(Transaction &)> &body);

} // namespace kelvaro::data
