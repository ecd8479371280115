#include "login_fixture.h"

#include <QLabel>

#include "core/tfmenserror.h"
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
    if (!filaCompania.isEmpty())
        execOrFail(*company, filaCompania);
}

std::shared_ptr<LoginFixture::Error> LoginFixture::esperarError()
{
    auto error = std::make_shared<Error>();
    ui::Modal::answer([error](QDialog *d) {
        auto *dialogo = qobject_cast<Tfmenserror *>(d);
        EXPECT_NE(dialogo, nullptr) << "another window where an error dialog was expected";
        if (dialogo) {
            ++error->veces;
            error->texto = dialogo->Label1->text();
            error->original = dialogo->mensaje_original;
        }
        return int(QDialog::Accepted);
    });
    return error;
}

} // namespace kelvaro::test
