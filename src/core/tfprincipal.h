#pragma once

#include <QMainWindow>
#include <QString>

class QMdiArea;
class StatusLine;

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

    // The status line at the bottom, where the main data module shows its warnings and notices; and the
    // logged-in user's administrator flag (set by the login), which grants every right.
    StatusLine *StatusBar1 = nullptr;
    bool administrador = false;

private:
    QMdiArea *m_mdi;
};

extern Tfprincipal *fprincipal;
