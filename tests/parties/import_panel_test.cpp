/*
 * Drives ImportPanel through its widgets. A path in EArchivo and a click on BImportar read the
 * file row by row into rowAction, with the panel's Fecha date added to each recorded row. After
 * that the panel shows "Importación finalizada.", hides itself and calls finished. The fixture
 * pins the clock and collects rows in filas. ScriptedMessages captures what is shown, and
 * Modal::answer stands in for the file dialog.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "parties/import_panel.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

using kelvaro::parties::ImportPanel;
using kelvaro::ui::Messages;

namespace {

const QString finalizada = QStringLiteral("Importación finalizada.");

class Panel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the clock fixed, the panel's date field reads 2026-06-15, and that date ends up on
        // every recorded row.
        kelvaro::Clock::set(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        panel.rowAction = [this](const QStringList &f) {
            if (f[0].isEmpty())
                return true; // every window skips a row without its key
            filas << f[0] + QLatin1Char('=') + f[1] + QLatin1Char('@') +
                         panel.Fecha->date().toString(Qt::ISODate);
            // A row whose second field is "alto" returns false. That stops the import, with no
            // message, the panel left visible and finished not called.
            return f[1] != QLatin1String("alto");
        };
        panel.finished = [this] { ++terminadas; };
        panel.mostrar();
    }
    void TearDown() override
    {
        kelvaro::ui::Modal::clear();
        kelvaro::Clock::reset();
    }

    QString archivo(const QByteArray &contenido)
    {
        // Each call rewrites the same datos.csv inside the temporary directory, which is removed
        // together with the fixture.
        const QString path = dir.filePath(QStringLiteral("datos.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return path;
    }
    QStringList mensajes()
    {
        // Reading also empties the captured list, so each check sees only the messages shown since
        // the last call.
        const QStringList m = Messages::shownTexts();
        Messages::clearShown();
        return m;
    }

    kelvaro::ui::ScriptedMessages scripted;
    QTemporaryDir dir;
    ImportPanel panel{QStringLiteral("Importación de puntos iniciales"), true};
    QStringList filas;
    int terminadas = 0;
};

TEST_F(Panel, ImportsEveryRowWithThePanelDateThenHides)
{
    // The empty line reaches rowAction as a row with an empty key, and the action skips it, so
    // only two rows are recorded.
    panel.EArchivo->setText(archivo("900555123,150\r\n\r\n79555123,20.5\r\n"));
    panel.BImportar->click();
    EXPECT_EQ(filas, (QStringList{"900555123=150@2026-06-15", "79555123=20.5@2026-06-15"}));
    EXPECT_EQ(mensajes(), QStringList{finalizada});
    // The file is 15 + 2 + 15 = 32 bytes, which is under 100, so the bar steps once per byte and
    // ends at 32.
    EXPECT_EQ(panel.ProgressBar1->value(), 32); // a 32-byte file steps once per byte
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(terminadas, 1);
}

TEST_F(Panel, EmptyFileStoresNothingAndFinishes)
{
    panel.EArchivo->setText(archivo(QByteArray()));
    panel.BImportar->click();
    EXPECT_TRUE(filas.isEmpty());
    EXPECT_EQ(mensajes(), QStringList{finalizada});
    EXPECT_EQ(terminadas, 1);
}

TEST_F(Panel, UnopenableFileIsToldAndNothingElseHappens)
{
    panel.EArchivo->setText(dir.filePath(QStringLiteral("no-existe.csv")));
    panel.BImportar->click();
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("Error al abrir el archivo, asegúrece que el nombre sea correcto "
                                         "y que no esté abierto en otra aplicación en este momento.")});
    EXPECT_FALSE(panel.isHidden());
    // A file that cannot be opened shows only that message: the panel stays visible and finished
    // is not called.
    EXPECT_EQ(terminadas, 0);
}

TEST_F(Panel, WindowsMayNameTheFileInTheOpenFailure)
{
    // openFailureMessage gets the path and returns the text to show in place of the default one.
    panel.openFailureMessage = [](const QString &path) {
        return QStringLiteral("No se pudo abrir el archivo ") + path;
    };
    const QString path = dir.filePath(QStringLiteral("facturas.csv"));
    panel.EArchivo->setText(path);
    panel.BImportar->click();
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("No se pudo abrir el archivo ") + path});
}

TEST_F(Panel, EmptyPathIsRefusedWithTheWindowsMessage)
{
    // With EArchivo left empty, the click shows emptyPathMessage and the panel stays open.
    panel.emptyPathMessage =
        QStringLiteral("Debe indicar la ruta del archivo que contiene los datos a importar");
    panel.BImportar->click();
    EXPECT_EQ(mensajes(), QStringList{panel.emptyPathMessage});
    EXPECT_FALSE(panel.isHidden());
}

TEST_F(Panel, ARowThatStopsTheImportKeepsThePanelOpen)
{
    panel.EArchivo->setText(archivo("1,10\n2,alto\n3,30\n"));
    panel.BImportar->click();
    EXPECT_EQ(filas, (QStringList{"1=10@2026-06-15", "2=alto@2026-06-15"}));
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(terminadas, 0);
}

TEST_F(Panel, ExplorarPutsTheChosenFileInTheBox)
{
    const QString path = archivo("1,1\n");
    EXPECT_EQ(panel.OpenDialog1->nameFilters(),
              (QStringList{"Archivos de texto (*.txt)", "Archivos de valores separados por comas (*.csv)"}));
    // The answer callback stands in for running the dialog. It selects the file and accepts, and
    // the panel then copies the chosen file into EArchivo.
    kelvaro::ui::Modal::answer([&](QDialog *d) {
        static_cast<QFileDialog *>(d)->selectFile(path);
        return int(QDialog::Accepted);
    });
    panel.BExplorar->click();
    EXPECT_EQ(panel.EArchivo->text(), path);

    // A rejected dialog leaves the earlier path in the box.
    kelvaro::ui::Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
    panel.BExplorar->click();
    EXPECT_EQ(panel.EArchivo->text(), path);
}

TEST_F(Panel, SalirHidesThePanel)
{
    panel.BSalir->click();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(filas.isEmpty());
}

} // namespace
