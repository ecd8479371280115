#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "core/commands.h"
#include "core/tfacercade.h"
#include "pos/pos_commands.h"
#include "pos/tfclavepos.h"
#include "sale_fixture.h"

using namespace kelvaro;
using kelvaro::core::Comando;
using kelvaro::core::Comandos;

namespace {

// The main window's commands with the sale window registered as the point-of-sale subsystem does.
class MainCommands : public test::SaleFixture
{
protected:
    void SetUp() override
    {
        SaleFixture::SetUp();
        till::registrar_comandos();
        fprincipal->actualice_comandos();
    }
    void TearDown() override
    {
        Comandos::limpiar();
        SaleFixture::TearDown();
    }
    // Closed windows are deleted by the event loop; the tests run none.
    static void borrarCerradas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void cerrarTodas()
    {
        fprincipal->mdiArea()->closeAllSubWindows();
        borrarCerradas();
    }
    int ventanasVenta() const { return fprincipal->ventanas_factura(); }
    QPushButton *boton(const char *nombre) const
    {
        return fprincipal->findChild<QPushButton *>(QLatin1String(nombre));
    }
};

// "Factura" by the simultaneous-tickets setting: "SI" always a new window, "2" up to two, anything else
// one; a closed point does nothing at all.
TEST_F(MainCommands, FacturaOpensTheSaleWindowByTheSetting)
{
    struct Caso
    {
        const char *valor;
        bool cerrado;
        std::vector<int> ventanas; // after each press
    };
    const std::vector<Caso> casos = {
        {"SI", false, {1, 2, 3}}, {"2", false, {1, 2, 2}}, {"NO", false, {1, 1}},
        {"", false, {1, 1}},      {"SI", true, {0, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("setting \"") + c.valor + (c.cerrado ? "\", point closed" : "\""));
        fprincipal->facturas_simultaneas = QString::fromLatin1(c.valor);
        fprincipal->punto_cerrado = c.cerrado;
        for (int esperadas : c.ventanas) {
            fprincipal->AdvGlowButton1->click();
            EXPECT_EQ(ventanasVenta(), esperadas);
        }
        // Another press that opens nothing brings the window in front forward.
        if (!c.cerrado && c.ventanas.back() == c.ventanas[c.ventanas.size() - 2]) {
            const auto orden = fprincipal->mdiArea()->subWindowList(QMdiArea::StackingOrder);
            EXPECT_EQ(fprincipal->mdiArea()->activeSubWindow(), orden.constLast());
        }
        const auto nombres = fprincipal->mdiArea()->subWindowList();
        for (QMdiSubWindow *w : nombres)
            EXPECT_TRUE(w->widget()->objectName().startsWith(QLatin1String("ffactpos05")));
        cerrarTodas();
        EXPECT_EQ(fprincipal->ventanas_documento(), 0);
    }
    fprincipal->punto_cerrado = false;
}

// Half a second after the login the first tick of Timer2 opens the sale window; later ticks only clear
// the status line.
TEST_F(MainCommands, FirstTickAfterTheLoginOpensTheSaleWindow)
{
    fprincipal->facturas_simultaneas = QStringLiteral("SI");
    fprincipal->abrir_factura_inicial = true;
    fprincipal->Timer2->start(500);
    fprincipal->Timer2Timer();
    EXPECT_EQ(ventanasVenta(), 1);
    EXPECT_FALSE(fprincipal->abrir_factura_inicial);
    EXPECT_EQ(fprincipal->Timer2->interval(), 2500);
    fprincipal->Timer2Timer();
    EXPECT_EQ(ventanasVenta(), 1);
}

// "Salir" and the file menu's exit refuse while a document window is open; the program goes on.
TEST_F(MainCommands, SalirWithADocumentWindowOpen)
{
    fprincipal->primera_activacion = false;
    fprincipal->show();
    fprincipal->facturas_simultaneas = QStringLiteral("NO");
    fprincipal->AdvGlowButton1Click();
    ASSERT_EQ(ventanasVenta(), 1);
    for (const auto &salir : {std::function<void()>([] { fprincipal->AdvGlowButton4->click(); }),
                              std::function<void()>([] { fprincipal->Salir1->trigger(); })}) {
        salir();
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  QStringList{"Cierre antes las ventanas de facturas, recibos o egresos."});
        EXPECT_TRUE(fprincipal->isVisible());
    }
    // A ticket without lines closes without storing anything; then the program may end.
    cerrarTodas();
    EXPECT_EQ(ventanasVenta(), 0);
    fprincipal->AdvGlowButton4->click();
    EXPECT_TRUE(ui::Messages::takeShownTexts().isEmpty());
    EXPECT_FALSE(fprincipal->isVisible());
}

// The bar and the menus show the commands whose windows exist; "&Ventana" works while a document window
// is open.
TEST_F(MainCommands, BarAndMenusShowOnlyRegisteredCommands)
{
    EXPECT_FALSE(boton("AdvGlowButton1")->isHidden());
    EXPECT_FALSE(boton("AdvGlowButton4")->isHidden());
    for (const char *nombre : {"AdvGlowButton2", "AdvGlowButton3", "AdvGlowButton5", "AdvGlowButton6",
                               "AdvGlowButton7", "AdvGlowButton8", "AdvGlowButton9", "AdvGlowButton11",
                               "AdvGlowButton12", "AdvGlowButton13", "AdvGlowButton14"})
        EXPECT_TRUE(boton(nombre)->isHidden()) << nombre;
    EXPECT_TRUE(fprincipal->Nuevafactura1->isVisible());
    EXPECT_FALSE(fprincipal->findChild<QAction *>(QStringLiteral("Buscarfacturas1"))->isVisible());
    EXPECT_FALSE(fprincipal->Informes1->menuAction()->isVisible()) << "no report is registered yet";
    EXPECT_TRUE(fprincipal->Documentos1->menuAction()->isVisible());

    EXPECT_FALSE(fprincipal->Cascada1->isEnabled());
    fprincipal->Nuevafactura1->trigger();
    ASSERT_EQ(ventanasVenta(), 1);
    for (QAction *a :
         {fprincipal->Organizar1, fprincipal->Cascada1, fprincipal->Cerrar1, fprincipal->Minimizartodas1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    fprincipal->Minimizartodas1->trigger();
    EXPECT_TRUE(fprincipal->mdiArea()->subWindowList().constFirst()->isMinimized());
    fprincipal->Cerrar1->trigger();
    borrarCerradas();
    EXPECT_EQ(ventanasVenta(), 0);
    EXPECT_FALSE(fprincipal->Cascada1->isEnabled());
}

// A registered command checks its right, asks the supervisor's key in its place, hands over and opens its
// window; a refused key ends it without a word of the main window.
TEST_F(MainCommands, RegisteredCommandRightKeyAndHandOver)
{
    std::vector<bool> entregas;
    Comando arqueo;
    arqueo.titulo = QStringLiteral("Arqueo");
    arqueo.modulo = QStringLiteral("CAJA");
    arqueo.opcion = 130;
    arqueo.sin_derecho = core::SinDerecho::ClaveCierre;
    arqueo.preparar = [&](bool conClave) { entregas.push_back(conClave); };
    arqueo.crear = [] {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("farqueo"));
        return w;
    };
    Comandos::registrar(arqueo);
    Comando egresos = arqueo;
    egresos.titulo = QStringLiteral("Egresos");
    egresos.opcion = 40;
    egresos.sin_derecho = core::SinDerecho::Rechazar;
    Comandos::registrar(egresos);
    fprincipal->actualice_comandos();
    EXPECT_FALSE(boton("AdvGlowButton6")->isHidden());
    EXPECT_FALSE(boton("AdvGlowButton13")->isHidden());

    boton("AdvGlowButton13")->click();
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"Acceso no permitido. Comuníquese con el administrador del sistema."});

    bool pidioCierre = false;
    ui::Modal::answer([&](QDialog *d) {
        EXPECT_NE(qobject_cast<Tfclavepos *>(d), nullptr);
        pidioCierre = fprincipal->clave_cierre;
        return int(QDialog::Rejected);
    });
    boton("AdvGlowButton6")->click();
    EXPECT_TRUE(pidioCierre);
    EXPECT_TRUE(entregas.empty());
    EXPECT_EQ(fprincipal->ventanas_documento(), 0);

    ui::Modal::answer([](QDialog *) { return int(QDialog::Accepted); });
    boton("AdvGlowButton6")->click();
    EXPECT_EQ(entregas, std::vector<bool>{true});
    EXPECT_EQ(fprincipal->ventanas_documento(), 1);

    fprincipal->administrador = true;
    boton("AdvGlowButton6")->click();
    EXPECT_EQ(entregas, (std::vector<bool>{true, false})) << "with the right, no key";
    fprincipal->administrador = false;
}

TEST_F(MainCommands, AboutWindow)
{
    ui::Modal::answer([](QDialog *d) {
        auto *a = qobject_cast<Tfacercade *>(d);
        EXPECT_NE(a, nullptr);
        if (a) {
            EXPECT_EQ(a->windowTitle(), QStringLiteral("Acerca de"));
            EXPECT_EQ(a->size(), QSize(296, 205));
            EXPECT_EQ(a->Label1->text(), QStringLiteral("Sistema Integrado Administrativo y Contable"));
            EXPECT_EQ(a->Label2->text(), QStringLiteral("Versión  2003"));
        }
        return int(QDialog::Accepted);
    });
    fprincipal->Acercade1->trigger();
    EXPECT_EQ(Tfacercade::posicion(QSize(1000, 700)), QPoint(290, 188));
}

} // namespace
