/*
 * Creates a test user in the general database, with its name, a password hash of the given
 * iteration count and its right to the DEMO company, so login tests can find it.
 */
#include "login_fixture.h"

#include "platform/security/password.h"

namespace kelvaro::test {

void LoginFixture::crearUsuario(const QString &codigo, const QString &clave, const QString &filaCompania,
                                int iteraciones)
{
    ASSERT_TRUE(general->exec(
        QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES (:u, :n, 'N')"),
        {{QStringLiteral("u"), codigo}, {QStringLiteral("n"), QStringLiteral("Usuario ") + codigo}}));
    ASSERT_TRUE(general->exec(
        QStringLiteral("INSERT INTO USUARIO_CLAVE (USUA_COD, USUA_CLAVE) VALUES (:u, :h)"),
        {{QStringLiteral("u"), codigo}, {QStringLiteral("h"), security::hashPassword(clave, iteraciones)}}));
    ASSERT_TRUE(
        general->exec(QStringLiteral("INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES (:u, 'DEMO')"),
                      {{QStringLiteral("u"), codigo}}));
    // An empty company row leaves the company database untouched; otherwise the given statement
    // must succeed there as well.
    if (!filaCompania.isEmpty())
        execOrFail(*company, filaCompania);
}

} // namespace kelvaro::test
