#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Shows one reported error: the message for the user, with buttons to copy the untranslated message or
// to ask the assistant what it means.
class Tfmenserror : public QDialog
{
    Q_OBJECT
public:
    explicit Tfmenserror(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *BitBtn1;        // "Aceptar"
    QPushButton *AdvGlowButton1; // copy
    QPushButton *AdvGlowButton2; // ask the assistant

    // The message as the engine gave it; the label holds its translation.
    QString mensaje_original;

    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
};
