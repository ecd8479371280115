#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// The About window of the main window: the program's emblem, the company's logo, its name and version.
class Tfacercade : public QDialog
{
    Q_OBJECT
public:
    explicit Tfacercade(QWidget *parent = nullptr);

    // Where it sits over the main window's client area of that size.
    static QPoint posicion(const QSize &area);
    // The program's emblem, drawn so that it needs no picture file.
    static QPixmap emblema(int lado);

    QLabel *Image1; // the program's emblem
    QLabel *Image2; // the company's logo (the emblem again when it has none)
    QLabel *Label1;
    QLabel *Label2;
};
