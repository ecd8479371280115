#pragma once

#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvaro::accounting {

// A search of a list: the column, the text, whether the text may be anywhere in the column (else the
// column must be greater than or equal to it), and whether case counts.
struct Busqueda
{
    QString columna;
    QString texto;
    bool cualquier_posicion = false;
    bool sin_mayusculas = false;
};

// The condition of a search, its text bound as :texto (params gets it); empty when the text is empty
// (everything is listed). The column must be one of the list's own names, never typed.
QString condicion_busqueda(const Busqueda &b, QVariantMap &params);

// The search panel of a list window: "Buscar en:" with a choice of columns, "Buscar e&n cualquier
// posición", the text and "Buscar".
class PanelBusqueda : public QWidget
{
    Q_OBJECT
public:
    struct Opcion
    {
        QString titulo;  // "&Código"
        QString columna; // CUEN_COD
    };
    PanelBusqueda(const QVector<Opcion> &opciones, int porDefecto, bool cualquierPosicion,
                  QWidget *parent = nullptr);

    Busqueda busqueda() const;
    QString columna() const;

    QVector<QRadioButton *> RBuscar;
    QCheckBox *CBPosicion;
    QLineEdit *EBuscar;
    QPushButton *BBuscar;

signals:
    void buscar();

private:
    QVector<Opcion> m_opciones;
};

} // namespace kelvaro::accounting
