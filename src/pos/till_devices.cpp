/*
 * Owns the sale window's cash drawer and scale and supplies their settings. The constructor opens
 * the drawer port, picks the frame end and reads the point's scale factor. lee_balanza builds
 * fresh scale settings from those fields and the login context at each start. Weights the scale
 * reads are passed on as cantidad_balanza, and device errors go to fdm's handler or are dropped
 * when fdm is missing.
 */
#include "pos/till_devices.h"

#include <limits>

#include "core/status_line.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/devices/cash_drawer.h"
#include "platform/devices/scale.h"
#include "platform/settings/appsettings.h"

using namespace kelvaro;

namespace {
void reportar(const QString &mensaje)
{
    // Without fdm the message is dropped.
    if (fdm)
        fdm->ENoManejada(mensaje);
}
} // namespace

TillDevices::TillDevices(QObject *parent)
    : QObject(parent)
    , m_cajon(new devices::CashDrawer(fprincipal ? fprincipal->puerto_cajon : QString(), this))
    , m_balanza(new devices::Scale(this))
{
    m_cajon->onError = reportar;
    m_cajon->openPort(settings::applicationFile(QStringLiteral("cnfptocaj.ini")));

    fin_trama = fprincipal && !fprincipal->balanza_caracter.isEmpty() ? fprincipal->balanza_caracter
                                                                      : QStringLiteral("\r\n");
    // The factor is read only with fdm, fprincipal, an open connection and a punto_venta that
    // parses as an integer; otherwise, or when the query gives null, factor_balanza keeps its 1.0.
    if (fdm && fprincipal && fdm->Kelvaro->isOpen()) {
        bool ok = false;
        const int punto = fprincipal->punto_venta.toInt(&ok);
        const QVariant factor =
            ok ? fdm->Kelvaro->scalar(
                     QStringLiteral("SELECT PTVT_BALFACTOR FROM PUNTO_VENTA WHERE PTVT_ID = :punto"),
                     {{QStringLiteral("punto"), punto}})
               : QVariant();
        if (!factor.isNull()) {
            // What is no number stays no number: the scale then refuses to read (ScaleSettings::problem)
            // rather than weigh with a factor nobody chose.
            bool numero = false;
            factor_balanza = factor.toString().toDouble(&numero);
            if (!numero)
                factor_balanza = std::numeric_limits<double>::quiet_NaN();
        }
    }

    connect(m_balanza, &devices::Scale::quantityRead, this, &TillDevices::cantidad_balanza);
    connect(m_balanza, &devices::Scale::failed, this, reportar);
    // The frame goes to the status line so that a technician can read the positions of a new scale.
    connect(m_balanza, &devices::Scale::frameShown, this, [](const QString &texto) {
        if (fdm && fdm->linea_estado)
            fdm->linea_estado->setText(texto);
    });
}

TillDevices::~TillDevices() = default;

void TillDevices::abra_cajon()
{
    // The printer name is supplied as a function that asks fdm for the name under clave_impresora,
    // and gives an empty name when fdm is missing.
    m_cajon->pulse([this] {
        QString nombre;
        if (fdm)
            fdm->nombre_impresora(clave_impresora, nombre);
        return nombre;
    });
}

void TillDevices::abra_cajon_con_permiso()
{
    // Checks access right 71 of FACTURACION; without fdm the drawer is not opened either.
    if (fdm && fdm->valide_acceso(QStringLiteral("FACTURACION"), 71))
        abra_cajon();
}

devices::ScaleSettings TillDevices::configuracion_balanza() const
{
    devices::ScaleSettings s;
    if (fprincipal) {
        s.portText = fprincipal->puerto_balanza;
        s.minimumLength = fprincipal->balanza_longitud;
        s.weightPosition = fprincipal->balanza_posicion;
        s.weightLength = fprincipal->balanza_lpeso;
        // Only exactly "S" reverses; any other text, "s" included, does not.
        s.reversed = fprincipal->balanza_invertida == QLatin1String("S");
        s.polling = fprincipal->balanza_lectura;
    }
    // These two come from this object, so they are set even without fprincipal.
    s.frameEnd = fin_trama;
    s.factor = factor_balanza;
    return s;
}

void TillDevices::lee_balanza()
{
    // Settings are rebuilt at every start, so a changed fin_trama or factor_balanza applies from
    // the next reading.
    m_balanza->start(configuracion_balanza(), settings::applicationFile(QStringLiteral("cnfptobal.ini")));
}

void TillDevices::Timer2Timer()
{
    m_balanza->poll();
}

void TillDevices::detener_balanza()
{
    m_balanza->stop();
}

QString TillDevices::trama_balanza() const
{
    // Empty when the scale has no cutter.
    return m_balanza->cutter() ? m_balanza->cutter()->buffer() : QString();
}
