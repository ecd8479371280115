#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmfact : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmfact(QObject *parent = nullptr);
    ~Tfdmfact() override;
};

extern Tfdmfact *fdmfact;
