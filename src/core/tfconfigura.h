#pragma once

#include <QDialog>
#include <QString>

#include "platform/devices/serial_line.h"

class QPushButton;

// Serial line parameters of one port, as the drawer and scale readers load them.
using PuertoSerie = kelvaro::devices::SerialLine;

// Serial set-up of the cash drawer ("F4: Monedero", cnfptocaj.ini) and of the scale ("F7: Balanza",
// cnfptobal.ini) of this terminal. Both buttons share one set of port settings, so the second dialog
// starts from what was chosen in the first. No port is opened here.
class Tfconfigura : public QDialog
{
    Q_OBJECT
public:
    explicit Tfconfigura(QWidget *parent = nullptr);

    PuertoSerie ComPort1;
    QPushButton *SpeedButton1; // "F4: Monedero"
    QPushButton *SpeedButton2; // "F7: Balanza"

    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // Port names offered: those the system reports and the usual Linux device names.
    static QStringList puertos_disponibles();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void configurar_y_guardar(const QString &archivo);
};
