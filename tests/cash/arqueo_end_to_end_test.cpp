#include <QPushButton>

#include "arqueo_fixture.h"
#include "cash/arqueo_command.h"
#include "core/commands.h"

using namespace kelvaro;

namespace {

// A day at the till and its cash count. The drawer kept 100,705 from yesterday; today the cashier sells
// through the sale window and is paid in cash, the one payment medium the till takes so far; then the
// supervisor counts the drawer from the main window's "Arqueo".
class ArqueoDelDia : public test::ArqueoFixture
{
protected:
    void SetUp() override
    {
        ArqueoFixture::SetUp();
        if (HasFatalFailure())
            return;
        cash::registrar_comando_arqueo();
        fprincipal->actualice_comandos();
    }
    void TearDown() override
    {
        fprincipal->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Comandos::limpiar();
        ArqueoFixture::TearDown();
    }

    // "Arqueo" on the main window's bar; the count window it opened.
    Tfarqueo *arqueoDesdeElMenu()
    {
        fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton6"))->click();
        const auto ventanas = fprincipal->mdiArea()->subWindowList();
        for (QMdiSubWindow *s : ventanas)
            if (auto *w = qobject_cast<Tfarqueo *>(s->widget()))
                return w;
        return nullptr;
    }

    // The drawer counted: pieces by denomination id, typed into the lines.
    void cuente(Tfarqueo *w, const std::map<int, const char *> &piezas)
    {
        for (const auto &[deno, n] : piezas)
            ASSERT_TRUE(cantidad(w, fila(w, deno), QString::fromLatin1(n)));
    }
};

TEST_F(ArqueoDelDia, TheCountMatchesTheDrawerAndAShortOneShowsTheDifference)
{
    efectivoEnCaja(QStringLiteral("2026-06-14"), QStringLiteral("100705"));
    sql(QStringLiteral("UPDATE ARTICULO SET ARTI_PESOAUTO = 'N' WHERE ARTI_COD = '10189'"));

    // Two sales: rice and beans paid with 20,000 (680 of change), 750 g of bananas paid with 10,000.
    Tffactpos05 *venta = abrir();
    ASSERT_NE(venta, nullptr);
    struct Venta
    {
        std::vector<std::pair<const char *, const char *>> items;
        const char *recibido;
        const char *total;
    };
    const std::vector<Venta> ventas = {
        {{{"10001", "2"}, {"7701234100056", ""}}, "20000", "19320"},
        {{{"2101890007501", ""}}, "10000", "9975"},
    };
    for (const Venta &v : ventas) {
        for (const auto &[codigo, cant] : v.items)
            item(venta, QString::fromLatin1(codigo), QString::fromLatin1(cant));
        ASSERT_EQ(venta->CFactura->money(QStringLiteral("FACT_TOTAL")), m(v.total));
        ASSERT_TRUE(efectivo(venta, QString::fromLatin1(v.recibido)));
        QString entregada;
        imprimaAlCerrar(entregada);
        tecla(venta->Recibido, Qt::Key_F2);
        ASSERT_FALSE(entregada.isEmpty()) << "the sale closed into its invoice";
    }
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());
    const Money delDia = Money::fromVariant(valor(
        QStringLiteral("SELECT SUM(MVCJ_VALOR) FROM MOVIMIENTO_CAJA WHERE MVCJ_FECHA = '2026-06-15' AND "
                       "FOPA_ID = 1")));
    ASSERT_EQ(delDia, m("29295")) << "the day's cash payments, without the change";
    impresos.clear();

    // The supervisor counts the drawer: 130,000 = 100,705 + 29,295.
    Tfarqueo *w = arqueoDesdeElMenu();
    ASSERT_NE(w, nullptr);
    w->CCaja->setFocus();
    tecla(w->CCaja, Qt::Key_Down);
    ASSERT_EQ(w->CCaja->currentData().toInt(), 1);
    w->SpeedButton1->click();
    EXPECT_EQ(w->ESaldo->text(), QStringLiteral("130,000.00"))
        << "Saldo sistema: yesterday's cash and today's";
    cuente(w, {{1, "1"}, {3, "1"}, {4, "1"}});
    EXPECT_EQ(w->LContado->text(), QStringLiteral("130,000.00"));
    EXPECT_EQ(w->LDifInicial->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->LDifNeta->text(), QStringLiteral("0.00"));
    imprimaAlGrabar();
    tecla(w->EObs, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(impresos.size(), 1u);
    const QString cuadrado = textoImpreso(impresos[0]).simplified();
    EXPECT_TRUE(cuadrado.contains(QStringLiteral("Dinero contado $130,000"))) << cuadrado.toStdString();
    EXPECT_TRUE(cuadrado.contains(QStringLiteral("Saldo sistema $130,000"))) << cuadrado.toStdString();
    EXPECT_TRUE(cuadrado.contains(QStringLiteral("Diferencia inicial Diferencia neta Base")))
        << "no difference prints nothing: " << cuadrado.toStdString();

    // A second count, 1,000 short: both differences show it, on the screen and on paper.
    w = arqueoDesdeElMenu();
    ASSERT_NE(w, nullptr);
    w->CCaja->setFocus();
    tecla(w->CCaja, Qt::Key_Down);
    w->SpeedButton1->click();
    cuente(w, {{1, "1"}, {3, "1"}, {5, "1"}, {6, "2"}});
    EXPECT_EQ(w->LContado->text(), QStringLiteral("129,000.00"));
    EXPECT_EQ(w->LDifInicial->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(w->LDifNeta->text(), QStringLiteral("1,000.00"));
    imprimaAlGrabar();
    tecla(w->EObs, Qt::Key_F2);
    ASSERT_EQ(impresos.size(), 2u);
    const QString corto = textoImpreso(impresos[1]).simplified();
    EXPECT_TRUE(corto.contains(QStringLiteral("Diferencia inicial $1,000"))) << corto.toStdString();
    EXPECT_TRUE(corto.contains(QStringLiteral("Diferencia neta $1,000"))) << corto.toStdString();
    const auto guardados =
        test::rows(*company, QStringLiteral("SELECT ARQC_NUMERO, ARQC_SALDO FROM ARQUEO_CAJA "
                                            "ORDER BY ARQC_ID"));
    ASSERT_EQ(guardados.size(), 2);
    EXPECT_EQ(guardados[0][0].toString(), QStringLiteral("000001"));
    EXPECT_EQ(guardados[1][0].toString(), QStringLiteral("000002"));
    EXPECT_EQ(Money::fromVariant(guardados[1][1]), Money::fromInt(130000));
}

} // namespace
