#include "login_fixture.h"

#include "platform/security/password.h"

namespace kelvaro::test {

void LoginFixture::crearUsuario(const QString &codigo, const QString &clave, const QString &filaCompania)
{
    // Few iterations: the tests check the rule, not the cost.
    ASSERT_TRUE(general->exec(
        QStringLiteral(
            "INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN, USUA_CLAVE) VALUES (:c, :n, 'N', :h)"),
        {{QStringLiteral("c"), codigo},
         {QStringLiteral("n"), QStringLiteral("Usuario ") + codigo},
         {QStringLiteral("h"), security::hashPassword(clave, 1000)}}));
    execOrFail(*general,
               QStringLiteral("INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('%1', 'DEMO')")
                   .arg(codigo));
    if (!filaCompania.isEmpty())
        execOrFail(*company, filaCompania);
}

} // namespace kelvaro::test
