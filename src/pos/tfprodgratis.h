#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Prod. gratis": the cashier picks the article of the promotion family that the customer takes free.
// Accepted with the code in Tfdmfact::articulo_gratis.
class Tfprodgratis : public QDialog
{
    Q_OBJECT
public:
    Tfprodgratis(const QString &grupo, const QString &subgrupo, QWidget *parent = nullptr);

    QLineEdit *CodGratis;
    QLineEdit *Desc;
    QPushButton *SpeedButton9; // "F2:Continuar"

    void FormActivate();
    void CodGratisExit();
    void SpeedButton9Click();
    void DescExit();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QString m_grupo;
    QString m_subgrupo;
};
