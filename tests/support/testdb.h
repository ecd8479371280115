#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "platform/data/connection.h"
#include "platform/types/money.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kelvaro {
// Readable amounts in failure messages (found by argument-dependent lookup).
inline void PrintTo(const Money &m, std::ostream *os)
{
    *os << m.toPlainString().toStdString();
}
} // namespace kelvaro

namespace kelvaro::test {

// Points the program's settings key at a folder of this test process, so tests never touch the
// real one and never see each other's.
void isolateSettings();

// A private copy of the template databases in a temporary application folder:
//   <folder>/datos/general.fdb and <folder>/datos/<company>/kelvaro.fdb
// "empty" holds the schema only; "demo" also the demo company and its settings.
class TestDatabases
{
public:
    explicit TestDatabases(const QString &which = QStringLiteral("empty"));
    QString folder() const { return m_dir.path(); }
    QString companyCode() const { return m_company; }
    QString generalPath() const;
    QString companyPath() const;
    // Opens a connection of the given name to one of the copies (embedded engine).
    std::unique_ptr<data::Connection> openCompany(const QString &name = QStringLiteral("Kelvaro")) const;
    std::unique_ptr<data::Connection> openGeneral(const QString &name = QStringLiteral("ConGeneral")) const;

private:
    QTemporaryDir m_dir;
    QString m_company;
};

// Runs statements on a connection, failing the test on error (fixture data, not the subject).
void execOrFail(data::Connection &c, const QString &sql);
// Every row of a select, failing the test on error.
QList<QVariantList> rows(data::Connection &c, const QString &sql, const QVariantMap &params = {});

} // namespace kelvaro::test
