#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmimport : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmimport(QObject *parent = nullptr);
    ~Tfdmimport() override;
};

extern Tfdmimport *fdmimport;
