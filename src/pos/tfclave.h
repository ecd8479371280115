#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password prompt of the logged-in user (screen unlock): "Autoriza" returns OK only for the user's
// own password and otherwise stays open; "Cancela" returns Cancel.
class Tfclave : public QDialog
{
    Q_OBJECT
public:
    explicit Tfclave(QWidget *parent = nullptr);

    QLineEdit *EClave;
    QPushButton *BitBtn1; // "Autoriza"
    QPushButton *BitBtn2; // "Cancela"

    void BitBtn1Click();
};
