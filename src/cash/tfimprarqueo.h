#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The count's print window ("Imprimir arqueo de caja"), shown modally for the count a caller leaves in
// Tfdmcja::id_impr_arqueo. F2, Enter and "F2: Imprimir" print with the count's own layout, F10 with the
// layout of the prefix "0000" (kept for later prints of the window), Esc leaves. After a print the window
// closes, or stays for more copies when the settings say so.
class Tfimprarqueo : public QDialog
{
    Q_OBJECT
public:
    explicit Tfimprarqueo(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *SpeedButton1; // "F2: Imprimir"
    QPushButton *SBSalir;      // "ESC: Salir"

    QString id_arqueo;
    bool formato_general = false; // F10
    QString imprimir_ceros;

    void FormCreate();
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
