#include "parties/import_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "parties/delimited_reader.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/named.h"

namespace kelvaro::parties {

using ui::named;

ImportPanel::ImportPanel(const QString &title, bool withDate, QWidget *parent)
    : QFrame(parent)
    , LTitulo(named(new QLabel(title, this), "LTitulo"))
    , EArchivo(named(new QLineEdit(this), "EArchivo"))
    , BExplorar(named(new QPushButton(QStringLiteral("Explorar"), this), "BExplorar"))
    , Fecha(named(new QDateEdit(this), "Fecha"))
    , ProgressBar1(named(new QProgressBar(this), "ProgressBar1"))
    , BImportar(named(new QPushButton(QStringLiteral("F2: Importar"), this), "BImportar"))
    , BSalir(named(new QPushButton(QStringLiteral("Esc:Salir"), this), "BSalir"))
    , OpenDialog1(named(new QFileDialog(this), "OpenDialog1"))
    , openFailureMessage(&ImportPanel::defaultOpenFailureMessage)
{
    setObjectName(QStringLiteral("ImportPanel"));
    // It is shown over the window's list, which must not show through.
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QFont bold = LTitulo->font();
    bold.setBold(true);
    LTitulo->setFont(bold);

    Fecha->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    Fecha->setCalendarPopup(true);
    Fecha->setVisible(withDate);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog1->setNameFilters({QStringLiteral("Archivos de texto (*.txt)"),
                                 QStringLiteral("Archivos de valores separados por comas (*.csv)")});

    auto *archivo = new QHBoxLayout;
    archivo->addWidget(EArchivo, 1);
    archivo->addWidget(BExplorar);
    auto *botones = new QHBoxLayout;
    botones->addWidget(Fecha);
    botones->addStretch(1);
    botones->addWidget(BImportar);
    botones->addWidget(BSalir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LTitulo);
    layout->addLayout(archivo);
    layout->addWidget(ProgressBar1);
    layout->addLayout(botones);

    connect(BExplorar, &QPushButton::clicked, this, &ImportPanel::BExplorarClick);
    connect(BImportar, &QPushButton::clicked, this, &ImportPanel::BImportarClick);
    connect(BSalir, &QPushButton::clicked, this, &ImportPanel::BSalirClick);
}

QString ImportPanel::defaultOpenFailureMessage(const QString &)
{
    return QStringLiteral(
        "Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté abierto "
        "en otra aplicación en este momento.");
}

void ImportPanel::mostrar()
{
    ProgressBar1->setValue(0);
    Fecha->setDate(Clock::today());
    show();
    raise();
    EArchivo->setFocus();
}

void ImportPanel::BExplorarClick()
{
    if (ui::Modal::exec(OpenDialog1) == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        EArchivo->setText(OpenDialog1->selectedFiles().constFirst());
}

void ImportPanel::BImportarClick()
{
    const QString path = EArchivo->text();
    if (path.isEmpty() && !emptyPathMessage.isEmpty()) {
        ui::Messages::info(emptyPathMessage);
        return;
    }
    ProgressBar1->setValue(0);
    const auto outcome = DelimitedReader::readFile(
        path, [this](const QStringList &fields) { return !rowAction || rowAction(fields); },
        [this] { ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressBar1->maximum())); });
    switch (outcome) {
    case DelimitedReader::Outcome::CannotOpen:
        ui::Messages::error(openFailureMessage(path));
        return;
    case DelimitedReader::Outcome::Stopped:
        // The row action has told the user why; the panel stays for another try.
        return;
    case DelimitedReader::Outcome::Finished:
        break;
    }
    ui::Messages::info(QStringLiteral("Importación finalizada."));
    hide();
    if (finished)
        finished();
}

} // namespace kelvaro::parties
