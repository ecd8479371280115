#include "login_fixture.h"

#include <QSqlQuery>

#include "platform/security/password.h"

namespace kelvaro::test {

void LoginFixture::crearUsuario(const QString &codigo, const QString &clave, const QString &filaCompania)
{
    QSqlQuery q(general->db());
    q.prepare(QStringLiteral(
        "INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN, USUA_CLAVE) VALUES (?, ?, 'N', ?)"));
    q.addBindValue(codigo);
    q.addBindValue(QStringLiteral("Usuario ") + codigo);
    // Few iterations: the tests check the rule, not the cost.
    q.addBindValue(security::hashPassword(clave, 1000));
    ASSERT_TRUE(q.exec());
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('%1', 'DEMO')")
                   .arg(codigo));
    if (!filaCompania.isEmpty())
        execOrFail(*company, filaCompania);
}

} // namespace kelvaro::test
