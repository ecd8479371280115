#pragma once

#include <QMainWindow>
#include <QString>

class QMdiArea;

// The main point-of-sale window: the frame of every document window and the holder of the working context.
class Tfprincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tfprincipal(QWidget *parent = nullptr);
    ~Tfprincipal() override;

    QMdiArea *mdiArea() const { return m_mdi; }

    // The application folder, from the program's settings key; empty (after telling the user) when missing.
    QString diraplicacion() const;

    QString separador = QStringLiteral("/");

private:
    QMdiArea *m_mdi;
};

extern Tfprincipal *fprincipal;
