/*
 * Gives tests private settings and private database copies. isolateSettings points QSettings at
 * one temporary folder for the whole process. TestDatabases copies a template tree into its own
 * temporary folder and opens SYSDBA connections to the copies. execOrFail and rows run SQL on a
 * connection and turn any error into a test failure that shows the first captured message.
 */
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/data/dataset.h"
#include "platform/data/dberror.h"

namespace kelvaro::test {

void isolateSettings()
{
    // A static, so the folder lasts until the process exits and every call reuses it. System scope
    // goes to a "/system" subfolder so it stays apart from user scope.
    static QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       dir.path() + QStringLiteral("/system"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

namespace {
// Copies recursively and stops at the first failing file or subfolder, returning false and leaving
// a partial copy. A missing source also gives false.
bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDir().mkpath(to);
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir()) {
            if (!copyTree(fi.filePath(), target))
                return false;
        } else if (!QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}
} // namespace

// "demo" selects company DEMO; any other value selects PRUEBA. A missing template is only a
// non-fatal failure, so the object still exists with paths to files that are not there.
TestDatabases::TestDatabases(const QString &which)
    : m_company(which == QLatin1String("demo") ? QStringLiteral("DEMO") : QStringLiteral("PRUEBA"))
{
    const QString from = QStringLiteral(KELVARO_TEMPLATE_DIR "/") + which + QStringLiteral("/datos");
    if (!copyTree(from, m_dir.path() + QStringLiteral("/datos")))
        ADD_FAILURE() << "template databases missing at " << from.toStdString();
}

QString TestDatabases::generalPath() const
{
    return m_dir.path() + QStringLiteral("/datos/general.fdb");
}

// For example, the default "empty" gives <folder>/datos/PRUEBA/kelvaro.fdb.
QString TestDatabases::companyPath() const
{
    return m_dir.path() + QStringLiteral("/datos/") + m_company + QStringLiteral("/kelvaro.fdb");
}

// Connects as SYSDBA with no password set. As with openGeneral, the connection is returned even
// when opening failed.
std::unique_ptr<data::Connection> TestDatabases::openCompany(const QString &name) const
{
    auto c = std::make_unique<data::Connection>(name);
    c->setDatabase(companyPath());
    c->setUserName(QStringLiteral("SYSDBA"));
    EXPECT_TRUE(c->open()) << "cannot open " << companyPath().toStdString();
    return c;
}

std::unique_ptr<data::Connection> TestDatabases::openGeneral(const QString &name) const
{
    auto c = std::make_unique<data::Connection>(name);
    c->setDatabase(generalPath());
    c->setUserName(QStringLiteral("SYSDBA"));
    EXPECT_TRUE(c->open()) << "cannot open " << generalPath().toStdString();
    return c;
}

namespace {
// Only the first captured error's message is shown; with none captured, the text after the colon
// is empty.
void failWith(const char *what, const QString &sql, const data::ErrorCapture &capture)
{
    ADD_FAILURE() << what << sql.toStdString() << ": "
                  << (capture.errors().isEmpty() ? std::string()
                                                 : capture.errors().first().message.toStdString());
}
} // namespace

// The capture is created before exec, so failWith can read what the failing statement reported.
void execOrFail(data::Connection &c, const QString &sql)
{
    data::ErrorCapture capture;
    if (!c.exec(sql))
        failWith("fixture statement failed: ", sql, capture);
}

QList<QVariantList> rows(data::Connection &c, const QString &sql, const QVariantMap &params)
{
    data::ErrorCapture capture;
    data::Dataset d(&c);
    d.setCommandText(sql);
    // Each map entry becomes a named parameter, with its key as the name.
    for (auto it = params.begin(); it != params.end(); ++it)
        d.setParam(it.key(), it.value());
    QList<QVariantList> all;
    // A failed select gives an empty list plus a failure, so a caller sees "no rows" and the test
    // is marked failed.
    if (!d.open()) {
        failWith("select failed: ", sql, capture);
        return all;
    }
    // Rows are read only after fetchAll, each one listing its values in fieldNames order.
    d.fetchAll();
    for (int r = 0; r < d.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < d.fieldNames().size(); ++f)
            row << d.value(r, f);
        all << row;
    }
    return all;
}

} // namespace kelvaro::test
