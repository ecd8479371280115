#pragma once

#include <QObject>
#include <QString>

#include "platform/types/money.h"

namespace kelvaro::devices {
class CashDrawer;
class Scale;
struct ScaleSettings;
} // namespace kelvaro::devices

// The drawer and the scale of the sale window, set up from the working context of the login. The window
// creates one when it is created and calls it: abra_cajon after each closed sale and (with the right) on
// Shift+F5; lee_balanza for F7 and weighed articles; detener_balanza when the next line is inserted. The
// weights read arrive through cantidad_balanza, which the window writes into FADE_CANT of its current line.
class TillDevices : public QObject
{
    Q_OBJECT
public:
    // Opens the drawer's serial port (drawer port text "COM...") and reads the point's scale factor.
    explicit TillDevices(QObject *parent = nullptr);
    ~TillDevices() override;

    // FORM_IMPRE of the window's ticket layout: the printer key of a drawer behind the receipt printer.
    QString clave_impresora;
    // PTVT_BALFACTOR of the point of sale; 1.0 when empty, NaN when it is no number.
    double factor_balanza = 1.0;
    // The frame end in force (CR LF unless the point names one).
    QString fin_trama;

    // One drawer pulse on the channel of the point's drawer port text.
    void abra_cajon();
    // Shift+F5: one pulse for a user with the drawer right; without it nothing happens and nothing is said.
    void abra_cajon_con_permiso();

    // Starts reading the scale for the line being entered.
    void lee_balanza();
    // The scale's poll, run by its timer every 500 ms while reading with polling.
    void Timer2Timer();
    // The next line was inserted: stop polling, forget any partial frame, close the port.
    void detener_balanza();

    // The received-characters buffer of the current reading.
    QString trama_balanza() const;
    kelvaro::devices::ScaleSettings configuracion_balanza() const;

    kelvaro::devices::CashDrawer *cajon() const { return m_cajon; }
    kelvaro::devices::Scale *balanza() const { return m_balanza; }

signals:
    void cantidad_balanza(kelvaro::Money cantidad);

private:
    kelvaro::devices::CashDrawer *m_cajon;
    kelvaro::devices::Scale *m_balanza;
};
