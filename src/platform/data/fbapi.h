#pragma once

// Internal to platform/data: the pieces of Firebird's object interface the data layer shares.
#include <firebird/Interface.h>

#include "platform/data/dberror.h"

namespace kelvaro::data::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status vector for one call (or a few in a row), with its failure as a DbError.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const { return m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS; }
    // The failure: codes, message and kind. Only meaningful when failed().
    DbError error() const;
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Releases an interface handle (statement, result set, blob...) that is still open without reporting;
// used where the owner is going away and nothing can be done about a failure any more.
template<typename T>
void discard(T *&handle)
{
    if (handle) {
        handle->release();
        handle = nullptr;
    }
}

} // namespace kelvaro::data::fb
