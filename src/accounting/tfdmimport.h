#pragma once

#include <QObject>
#include <QString>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmimport : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmimport(QObject *parent = nullptr);
    ~Tfdmimport() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_factpro;
};

extern Tfdmimport *fdmimport;
