/*
 * A search panel with one radio button per column option, an any-position check box, a text box
 * and a Buscar button, plus the SQL condition built from its state. busqueda() reads the panel
 * into a Busqueda. condicion_busqueda turns that into a WHERE fragment, binding the typed text as
 * :texto.
 */
#include "accounting/search_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kelvaro::accounting {

QString condicion_busqueda(const Busqueda &b, QVariantMap &params)
{
    // With no text or no column, nothing is added: no condition and no parameter.
    if (b.texto.isEmpty() || b.columna.isEmpty())
        return QString();
    params.insert(QStringLiteral("texto"), b.texto);
    // The column name is placed into the SQL text as given; only the typed text is bound as a
    // parameter.
    const QString columna = b.sin_mayusculas ? QStringLiteral("upper(%1)").arg(b.columna) : b.columna;
    const QString texto = b.sin_mayusculas ? QStringLiteral("upper(cast(:texto as varchar(100)))")
                                           : QStringLiteral("cast(:texto as varchar(100))");
    // position() takes the text as it is: a "%" or "_" typed by the user is no wildcard.
    return b.cualquier_posicion ? QStringLiteral("position(%1 in %2) > 0").arg(texto, columna)
                                : QStringLiteral("%1 >= %2").arg(columna, texto);
}

PanelBusqueda::PanelBusqueda(const QVector<Opcion> &opciones, int porDefecto, bool cualquierPosicion,
                             QWidget *parent)
    : QWidget(parent)
    , CBPosicion(new QCheckBox(QStringLiteral("Buscar e&n cualquier posición")))
    , EBuscar(new QLineEdit)
    , BBuscar(new QPushButton(QStringLiteral("Buscar")))
    , m_opciones(opciones)
{
    setObjectName(QStringLiteral("PBusqueda"));
    CBPosicion->setObjectName(QStringLiteral("CBPosicion"));
    EBuscar->setObjectName(QStringLiteral("EBuscar"));
    // The limit of 100 matches the varchar(100) that the condition casts the text to.
    EBuscar->setMaxLength(100);
    BBuscar->setObjectName(QStringLiteral("BBuscar"));
    BBuscar->setAutoDefault(false);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(4, 2, 4, 2);
    fila->addWidget(new QLabel(QStringLiteral("Buscar en:")));
    auto *grupo = new QButtonGroup(this);
    for (int i = 0; i < opciones.size(); ++i) {
        auto *r = new QRadioButton(opciones[i].titulo);
        r->setObjectName(QStringLiteral("RBuscar%1").arg(i));
        // A porDefecto outside the range checks no button, and columna() then falls back to the
        // first option.
        r->setChecked(i == porDefecto);
        grupo->addButton(r);
        fila->addWidget(r);
        RBuscar << r;
    }
    fila->addWidget(CBPosicion);
    fila->addWidget(EBuscar, 1);
    fila->addWidget(BBuscar);
    CBPosicion->setChecked(cualquierPosicion);
    connect(BBuscar, &QPushButton::clicked, this, &PanelBusqueda::buscar);
}

QString PanelBusqueda::columna() const
{
    for (int i = 0; i < RBuscar.size(); ++i)
        if (RBuscar[i]->isChecked())
            return m_opciones[i].columna;
    // With no button checked, the first option's column is used. With no options it is empty, so
    // condicion_busqueda adds nothing.
    return m_opciones.isEmpty() ? QString() : m_opciones.first().columna;
}

Busqueda PanelBusqueda::busqueda() const
{
    Busqueda b;
    b.columna = columna();
    b.texto = EBuscar->text();
    b.cualquier_posicion = CBPosicion->isChecked();
    // sin_mayusculas is not set here and keeps its default.
    return b;
}

} // namespace kelvaro::accounting
