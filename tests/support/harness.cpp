/*
 * Each test runs between this listener's two hooks. At the start, message boxes become scripted,
 * queued dialogs are cleared, and a handler collects data-layer errors into a process-wide list.
 * At the end, every leftover message, dialog or collected error becomes a failure, and the state
 * is reset. takeErrors lets a test claim its collected errors so they do not fail it.
 */
#include "support/harness.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace kelvaro::test {

namespace {

// A function-local static, so the list exists before any test runs. The handler lambda, OnTestEnd
// and takeErrors all share it.
std::vector<data::DbError> &errors()
{
    static std::vector<data::DbError> e;
    return e;
}

// Gives each kind a readable name for the failure text. A value outside the listed kinds gets "?".
const char *kindName(data::DbError::Kind k)
{
    using K = data::DbError::Kind;
    switch (k) {
    case K::Other:
        return "other";
    case K::Duplicate:
        return "duplicate";
    case K::ForeignKey:
        return "foreign key";
    case K::Required:
        return "required";
    case K::Login:
        return "login";
    case K::FileMissing:
        return "file missing";
    case K::ServerMissing:
        return "server missing";
    case K::Conflict:
        return "conflict";
    case K::LostConnection:
        return "lost connection";
    case K::Charset:
        return "charset";
    case K::Changed:
        return "changed";
    case K::Refused:
        return "refused";
    }
    return "?";
}

class Harness : public ::testing::EmptyTestEventListener
{
    // gtest calls this before the fixture is built and its SetUp runs. So each test starts with
    // scripted messages, no queued dialogs, an empty error list and the collecting handler
    // installed.
    void OnTestStart(const ::testing::TestInfo &) override
    {
        ui::Messages::startScripted();
        ui::Modal::clear();
        errors().clear();
        data::setErrorHandler([](const data::DbError &e) { errors().push_back(e); });
    }

    // Each leftover is its own non-fatal failure. An error's first isc code is printed only when
    // its code list is non-empty. After reporting, everything is reset and the handler removed, so
    // nothing carries into the next test.
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &l : ui::Messages::leftovers())
            ADD_FAILURE() << l.toStdString();
        for (const QString &l : ui::Modal::leftovers())
            ADD_FAILURE() << l.toStdString();
        for (const data::DbError &e : errors())
            ADD_FAILURE() << "error no esperado (" << e.connection.toStdString() << ", " << kindName(e.kind)
                          << (e.codes.isEmpty() ? std::string() : ", isc " + std::to_string(e.codes.front()))
                          << "): " << e.message.toStdString();
        errors().clear();
        ui::Modal::clear();
        ui::Messages::startScripted();
        data::setErrorHandler(nullptr);
    }
};

} // namespace

// gtest's listener list owns the appended Harness from here on.
void installHarness()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new Harness);
}

// Swapping gives the caller every error collected so far and leaves the shared list empty.
// OnTestEnd then reports only errors that arrive later.
std::vector<data::DbError> takeErrors()
{
    std::vector<data::DbError> out;
    out.swap(errors());
    return out;
}

} // namespace kelvaro::test
