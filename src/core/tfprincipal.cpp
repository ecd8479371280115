#include "core/tfprincipal.h"

#include <QMdiArea>

#include "core/status_line.h"
#include "core/tfdm.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/messages.h"

Tfprincipal *fprincipal = nullptr;

Tfprincipal::Tfprincipal(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("fprincipal"));
    setWindowTitle(QStringLiteral("POS - Kelvaro 2025"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    resize(1024, 700);
    kelvaro::ui::Messages::setParentWidget(this);

    // The status line, shown at the bottom and handed to the main data module for its messages.
    StatusBar1 = new StatusLine(this);
    setStatusBar(StatusBar1);
    if (fdm)
        fdm->linea_estado = StatusBar1;
}

Tfprincipal::~Tfprincipal()
{
    if (fprincipal == this)
        fprincipal = nullptr;
}

QString Tfprincipal::diraplicacion() const
{
    const QString dir = kelvaro::settings::applicationFolder();
    if (dir.isEmpty())
        kelvaro::ui::Messages::error(
            QStringLiteral("No se encontró la clave del registro con la carpeta de la aplicación (Directorio)."));
    return dir;
}
