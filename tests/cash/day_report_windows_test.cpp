#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "cash/cash_commands.h"
#include "cash/tfcierrevend.h"
#include "cash/tfinfartvend.h"
#include "cash/tfinfodev.h"
#include "core/commands.h"
#include "day_fixture.h"
#include "platform/print/print_output.h"
#include "pos/tfclavepos.h"

using namespace kelvaro;

namespace {

// Counts the close events a window gets.
class CloseCounter : public QObject
{
public:
    explicit CloseCounter(QWidget *w) { w->installEventFilter(this); }
    int closes = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        closes += e->type() == QEvent::Close;
        return false;
    }
};

// The three report windows over the demo point, printing to a captured printer.
class DayReportWindows : public test::DayFixture
{
protected:
    void SetUp() override
    {
        DayFixture::SetUp();
        fdm->fecha_documento = fprincipal->fecha_trabajo;
        print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
        print::capturePrinting([this](const print::PageDocument &doc, const QString &) {
            impresos.push_back(doc);
            return true;
        });
    }
    void TearDown() override
    {
        print::capturePrinting(nullptr);
        print::overrideInstalledPrinters(std::nullopt);
        core::Comandos::limpiar();
        DayFixture::TearDown();
    }

    static void tecla(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    static QStringList textos(const print::PageDocument &doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const print::PageItem &it : doc.page(p))
                if (it.kind == print::PageItem::Kind::Text)
                    out << it.text;
        return out;
    }

    struct Ventana
    {
        const char *nombre;
        std::function<cash::DayReportWindow *()> crear;
        int tido;
    };
    static std::vector<Ventana> ventanas()
    {
        return {{"close by salesperson", [] { return new Tfcierrevend; }, 122},
                {"returns of the day", [] { return new Tfinfodev; }, 121},
                {"sales by article", [] { return new Tfinfartvend; }, 150}};
    }

    std::vector<print::PageDocument> impresos;
};

// Each window: its caption, size and text; without its layout it says so, prints nothing and closes.
// Enter and F2 print as the button does; Esc closes without printing.
TEST_F(DayReportWindows, WithoutALayoutTheWindowSaysSoAndCloses)
{
    factura({1, "FV", {{"10001", "1", "5000", "238"}}, {{1, "5000"}}});
    devolucion({1, "000001", 1, 0, {{"10001", "1", "5000", "238"}}});
    const std::map<int, QString> titulos = {{122, QStringLiteral("Imprimir cierre por vendedor")},
                                            {121, QStringLiteral("Imprimir detalle devoluciones")},
                                            {150, QStringLiteral("Imprimir ventas por artículo")}};
    for (const Ventana &v : ventanas()) {
        SCOPED_TRACE(v.nombre);
        sql(QStringLiteral("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = %1").arg(v.tido));
        sql(QStringLiteral("DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = %1").arg(v.tido));
        sql(QStringLiteral("DELETE FROM FORMATOS WHERE TIDO_COD = %1").arg(v.tido));
        for (int key : {int(Qt::Key_F2), int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            std::unique_ptr<cash::DayReportWindow> w(v.crear());
            EXPECT_EQ(w->windowTitle(), titulos.at(v.tido));
            EXPECT_EQ(w->size(), QSize(324, 140));
            EXPECT_EQ(w->SpeedButton1->text(), QStringLiteral("F2: Imprimir"));
            EXPECT_EQ(w->SBSalir->text(), QStringLiteral("ESC: Salir"));
            CloseCounter cierres(w.get());
            tecla(w.get(), key);
            EXPECT_EQ(cierres.closes, 1);
            EXPECT_EQ(ui::Messages::takeShownTexts(),
                      key == Qt::Key_Escape ? QStringList()
                                            : QStringList{"No se encontró el formato de impresión."});
        }
    }
    EXPECT_TRUE(impresos.empty());
}

// A day without returns at the point (only at another point) says so and prints nothing; so does a day
// without sales for the sales by article.
TEST_F(DayReportWindows, NothingToPrintIsSaid)
{
    sql(QStringLiteral(
        "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, CAJA_ID, PREF_PRE) VALUES (2, 'PUNTO 2', 1, 'FV')"));
    sql(QStringLiteral("UPDATE OR INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, PTVT_ID, "
                       "DEVT_FECHA) VALUES (1, 'DV', '000001', 2, '2026-06-15')"));
    sql(QStringLiteral("INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD) "
                       "VALUES (1, 1, '01', '10001')"));
    const std::vector<std::pair<std::function<cash::DayReportWindow *()>, QString>> casos = {
        {[] { return new Tfinfodev; }, QStringLiteral("No hay devoluciones en este punto.")},
        {[] { return new Tfinfartvend; }, QStringLiteral("No hay ventas en este punto.")},
    };
    for (const auto &[crear, mensaje] : casos) {
        std::unique_ptr<cash::DayReportWindow> w(crear());
        CloseCounter cierres(w.get());
        w->SpeedButton1->click();
        EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList{mensaje});
        EXPECT_EQ(cierres.closes, 1);
    }
    EXPECT_TRUE(impresos.empty());
}

// The data is read when the window opens: a sale made a moment later is not in the print. "FECHA" of the
// returns is the day of printing, not the working date; the close prints the date it was handed.
TEST_F(DayReportWindows, DataOfTheMomentTheWindowOpened)
{
    fprincipal->fecha_trabajo = QStringLiteral("2026/06/14");
    fdm->fecha_documento = fprincipal->fecha_trabajo;
    factura({1, "FV", {{"10001", "1", "5000", "238"}}, {{1, "5000"}}, "0", hoy().addDays(-1)});
    devolucion({1, "000001", 1, 0, {{"10005", "1", "9975", "475"}}, "N", hoy().addDays(-1)});
    Tfinfartvend ventas;
    Tfcierrevend cierre;
    Tfinfodev devoluciones;
    factura({2, "FV", {{"10189", "1", "13300", "0"}}, {{1, "13300"}}, "0", hoy().addDays(-1)});

    ventas.SpeedButton1Click();
    cierre.SpeedButton1Click();
    devoluciones.SpeedButton1Click();
    ASSERT_EQ(impresos.size(), 3u);
    const QString articulos = textos(impresos[0]).join(QLatin1Char('|'));
    EXPECT_TRUE(articulos.contains(QStringLiteral("10001"))) << articulos.toStdString();
    EXPECT_FALSE(articulos.contains(QStringLiteral("10189"))) << articulos.toStdString();
    EXPECT_TRUE(articulos.contains(QStringLiteral("PUNTO DE VENTA 1"))) << articulos.toStdString();
    const QString vendedores = textos(impresos[1]).join(QLatin1Char('|'));
    EXPECT_TRUE(vendedores.contains(QStringLiteral("VENDEDOR GENERAL"))) << vendedores.toStdString();
    EXPECT_TRUE(vendedores.contains(QStringLiteral("|2026/06/14|"))) << vendedores.toStdString();
    EXPECT_EQ(impresos[1].title(), QStringLiteral("CIERRE FACTURACION VENDEDOR DE 2026/06/14"));
    const QString devueltas = textos(impresos[2]).join(QLatin1Char('|'));
    EXPECT_TRUE(devueltas.contains(QStringLiteral("|2026/06/15|"))) << devueltas.toStdString();
    EXPECT_FALSE(devueltas.contains(QStringLiteral("2026/06/14"))) << devueltas.toStdString();
    EXPECT_EQ(impresos[2].title(), QStringLiteral("CIERRE FACTURACION DE 2026/06/14"));
    EXPECT_EQ(impresos[0].title(), QStringLiteral("RESUMEN VENTAS ARTICULO DE 2026/06/14"));
}

// A user with a branch gets the branch's name, address and phones under the company codes.
TEST_F(DayReportWindows, TheBranchStandsForTheCompany)
{
    factura({1, "FV", {{"10001", "1", "5000", "238"}}, {{1, "5000"}}});
    sql(QStringLiteral(
        "INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS) VALUES (4, "
        "'SUCURSAL NORTE', 'CALLE 100', '6015550100')"));
    fprincipal->nombre_compania = QStringLiteral("KELVARO DEMO");
    for (int sucursal : {0, 4}) {
        fdm->sucursal = sucursal;
        Tfinfartvend ventas;
        ventas.SpeedButton1Click();
    }
    fdm->sucursal = 0;
    ASSERT_EQ(impresos.size(), 2u);
    EXPECT_TRUE(textos(impresos[0]).contains(QStringLiteral("KELVARO DEMO")));
    EXPECT_TRUE(textos(impresos[1]).contains(QStringLiteral("SUCURSAL NORTE")));
    EXPECT_FALSE(textos(impresos[1]).contains(QStringLiteral("KELVARO DEMO")));
}

// The commands on the main window: "Cierre Vend." asks the right FACTURACION 115 or else the closing key,
// hands the working date over and keeps the closing key flag up only while it runs; "Dev. día" and
// "VxArticulo" (and their "&Informes" entries) open for anyone.
TEST_F(DayReportWindows, CommandsRightsAndKeys)
{
    cash::registrar_comandos();
    fprincipal->actualice_comandos();
    for (const char *boton : {"AdvGlowButton3", "AdvGlowButton5", "AdvGlowButton8"})
        EXPECT_FALSE(fprincipal->findChild<QPushButton *>(QLatin1String(boton))->isHidden()) << boton;
    auto *ventaArticulo = fprincipal->findChild<QAction *>(QStringLiteral("Ventaarticulo1"));
    auto *devolucionesDia = fprincipal->findChild<QAction *>(QStringLiteral("Devolucionesdia1"));
    ASSERT_TRUE(ventaArticulo && devolucionesDia);
    EXPECT_TRUE(ventaArticulo->isVisible());
    EXPECT_TRUE(devolucionesDia->isVisible());
    EXPECT_TRUE(fprincipal->Informes1->menuAction()->isVisible());

    fdm->usuario = QStringLiteral("CAJERO");
    fprincipal->administrador = false;
    fdm->fecha_documento.clear();
    QStringList abiertas;
    const auto registre = [&abiertas](QDialog *d) {
        abiertas << QString::fromLatin1(d->metaObject()->className());
        if (qobject_cast<Tfcierrevend *>(d)) {
            EXPECT_EQ(fdm->fecha_documento, QStringLiteral("2026/06/15"));
            EXPECT_TRUE(fprincipal->clave_cierre);
        }
        return int(QDialog::Rejected);
    };

    // Without the right: the closing key; refused, nothing opens.
    ui::Modal::answer(registre);
    fprincipal->ejecutar_comando(QStringLiteral("Cierre Vend."));
    EXPECT_EQ(abiertas, QStringList{"Tfclavepos"});
    EXPECT_FALSE(fprincipal->clave_cierre);

    // The key given: the close opens.
    abiertas.clear();
    ui::Modal::answer([&](QDialog *d) {
        registre(d);
        return int(QDialog::Accepted);
    });
    ui::Modal::answer(registre);
    fprincipal->ejecutar_comando(QStringLiteral("Cierre Vend."));
    EXPECT_EQ(abiertas, (QStringList{"Tfclavepos", "Tfcierrevend"}));
    EXPECT_FALSE(fprincipal->clave_cierre) << "cleared when the close ends";

    // With the right no key is asked.
    sql(QStringLiteral(
        "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', "
        "'FACTURACION', 115, 'S')"));
    abiertas.clear();
    ui::Modal::answer(registre);
    fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton3"))->click();
    EXPECT_EQ(abiertas, QStringList{"Tfcierrevend"});

    // The reports of the day ask nothing, from the bar and from the menu.
    abiertas.clear();
    for (int i = 0; i < 4; ++i)
        ui::Modal::answer(registre);
    fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton5"))->click();
    fprincipal->findChild<QPushButton *>(QStringLiteral("AdvGlowButton8"))->click();
    devolucionesDia->trigger();
    ventaArticulo->trigger();
    EXPECT_EQ(abiertas, (QStringList{"Tfinfodev", "Tfinfartvend", "Tfinfodev", "Tfinfartvend"}));
}

} // namespace
