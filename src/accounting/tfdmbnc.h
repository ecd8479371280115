#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmbnc : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject *parent = nullptr);
    ~Tfdmbnc() override;
};

extern Tfdmbnc *fdmbnc;
