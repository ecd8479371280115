#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace kelvaro::data {

// A named connection to one Firebird database over Qt's QIBASE driver. The location is a file path
// (embedded engine) or "host:path" / "host/port:path" (a Firebird server). Character set ISO8859_1,
// dialect 3; statements outside an apply commit by themselves.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    QString name() const { return objectName(); }

    void setDatabase(const QString &location) { m_database = location; }
    QString database() const { return m_database; }
    void setUserName(const QString &user) { m_user = user; }
    QString userName() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }
    // The SQL role asked for at the next open; the database grants it only to its members (to anyone
    // else the attachment has no role).
    void setRoleName(const QString &role) { m_role = role; }
    QString roleName() const { return m_role; }

    // Opens the database; on failure reports to the error handler and returns false.
    bool open();
    void close();
    bool isOpen() const;

    // The Qt connection, for statements and transactions. Valid while open.
    QSqlDatabase db() const;

    // True when the location names a server rather than a local file.
    static bool isRemote(const QString &location);

    // Executes one statement with named parameters (":name") that returns no rows; commits by itself.
    // Reports a failure to the error handler and returns false.
    bool exec(const QString &statement, const QVariantMap &params = {});
    // First row's first column of a statement (null when no row); reports failures and returns null.
    QVariant scalar(const QString &statement, const QVariantMap &params = {}, bool *ok = nullptr);

signals:
    void afterConnect();
    void beforeDisconnect();

private:
    QString m_qtName;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_role;
};

} // namespace kelvaro::data
