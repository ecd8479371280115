#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcja : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcja(QObject *parent = nullptr);
    ~Tfdmcja() override;
};

extern Tfdmcja *fdmcja;
