#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class TfdmInv : public QObject
{
    Q_OBJECT
public:
    explicit TfdmInv(QObject *parent = nullptr);
    ~TfdmInv() override;
};

extern TfdmInv *fdmInv;
