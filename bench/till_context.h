#pragma once

#include <QString>

#include "core/tfdm.h"
#include "core/tfprincipal.h"

// The working context a login leaves for a demo till, set without the login window: the demo's
// administrator on point of sale and register `punto`, warehouse 01, prefix FV, list 1, the bench's day,
// scanning barcodes only, printing each invoice at once, no cash drawer.
inline void setTillContext(int punto)
{
    fdm->cargue_configuracion();
    fdm->usuario = QStringLiteral("ADMIN");
    fdm->nombre_usuario = QStringLiteral("ADMINISTRADOR");
    fprincipal->punto_venta = QString::number(punto);
    fprincipal->caja = QString::number(punto);
    fprincipal->bodega = QStringLiteral("01");
    fprincipal->prefijo = QStringLiteral("FV");
    fprincipal->lista_precios = QStringLiteral("1");
    fprincipal->fecha_trabajo = QStringLiteral("2026/06/15");
    fprincipal->vendedor = 1;
    fprincipal->cliente_contado = QStringLiteral("222222222222");
    fprincipal->solo_codigos_barras = true;
    fprincipal->imprimir_automatico = true;
    fprincipal->puerto_cajon.clear();
}
