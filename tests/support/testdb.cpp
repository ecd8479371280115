#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace kelvaro::test {

void isolateSettings()
{
    static QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       dir.path() + QStringLiteral("/system"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

namespace {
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

QString TestDatabases::companyPath() const
{
    return m_dir.path() + QStringLiteral("/datos/") + m_company + QStringLiteral("/kelvaro.fdb");
}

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

void execOrFail(data::Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        ADD_FAILURE() << "fixture statement failed: " << sql.toStdString() << ": "
                      << q.lastError().text().toStdString();
}

} // namespace kelvaro::test
