#pragma once

#include <QDialog>

#include "platform/data/dataset.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPushButton;

// "Tasa de cambio diaria": today's rate of a currency, edited when it exists and inserted otherwise.
// Accepted when a rate was stored, rejected when left without storing.
class Tftasacambiodia : public QDialog
{
    Q_OBJECT
public:
    explicit Tftasacambiodia(int moneda, QWidget *parent = nullptr);

    kelvaro::data::Dataset *TMoneda; // the currencies
    kelvaro::data::Dataset *CTasa;   // the rate being edited
    QDateEdit *TFecha;
    QComboBox *CMoneda;
    QDoubleSpinBox *ETasa;
    QPushButton *BitBtn1; // "F2: Grabar"
    QPushButton *BitBtn2; // "Esc:Salir"

    void FormCreate(int moneda);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
