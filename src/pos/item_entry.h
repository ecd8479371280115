#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/types/money.h"

// What the item entry of the sale window reads and carries between its steps.
namespace kelvaro::till {

// A message text written in this source's own encoding.
inline QString texto(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The article's columns the entry decides on, read once per code.
struct ArticuloVenta
{
    bool ensamble = false; // ARTI_ENSAMBLE 'S'
    bool pesado = false;   // ARTI_PESOAUTO 'S': the scale gives the quantity
    QString grupo;
    QString subgrupo;
    bool foto = false; // ARTI_FOTO holds a picture
    // The whole row read (TfdmArt::fila_venta): status, taxes and stock control decide from it.
    std::optional<QVariantMap> fila;
};

// The withholding bases of the ticket's customer.
struct BasesCliente
{
    QString nit;
    Money fuente;             // CLIE_RTFTEBASE
    std::optional<Money> ica; // CLIE_RTICABASE; none when the customer has no value
};

// One component of an assembly (ARTICULOS_PRODUCTO).
struct Componente
{
    QString codigo;
    Money cantidad; // per assembly
    QString unidad;
    Money precio;
    QString descripcion;
};

// Which entry stores the line: the code box of the barcode layout, or the quantity panel.
enum class Origen { Codigo, Panel };

// The sold line a return line took back, to restore it when the return is not stored.
struct Devolucion
{
    int item = 0;
    Money antes;
};

// Marks a handler as running for its whole run, so that a focus change it causes does not run it again.
class EnEntrada
{
public:
    explicit EnEntrada(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~EnEntrada() { m_flag = false; }
    EnEntrada(const EnEntrada &) = delete;
    EnEntrada &operator=(const EnEntrada &) = delete;

private:
    bool &m_flag;
};

} // namespace kelvaro::till
