#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcnt : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject *parent = nullptr);
    ~Tfdmcnt() override;
};

extern Tfdmcnt *fdmcnt;
