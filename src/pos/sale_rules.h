#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

#include "platform/types/money.h"

// Decisions of the sale window that need no widget.
namespace kelvaro::till {

// Where a new sale window sits in the main window's client area, with n document windows open.
QRect geometria_venta(const QSize &area, int n);

// The amount limit of the point-of-sale prefix: none (0) before the configured start date (dates compare
// as "yyyy/mm/dd" text, so an empty start always applies) or when the authorisation sets none.
Money tope_ventas(const QString &hoy, const QString &inicio, const QVariant &auto_topefe);

// The warning of a register holding too much cash. The label blinks by changing colour at each check;
// the administrator is told once per blink cycle: on creation when it turns red, after a sale when it
// turns purple.
enum class MomentoAlerta { Creacion, TrasVenta };
struct AlertaCaja
{
    bool visible = false;
    QString color;       // "purple" or "red" when visible
    bool enviar = false; // send the message to the point's administrator
};
AlertaCaja alerta_caja(Money alerta, Money saldo, const QString &color_actual, MomentoAlerta momento);

// The text of that message.
QString mensaje_alerta_caja(const QString &caja, Money saldo);

} // namespace kelvaro::till
