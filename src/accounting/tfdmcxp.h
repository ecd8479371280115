#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcxp : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject *parent = nullptr);
    ~Tfdmcxp() override;
};

extern Tfdmcxp *fdmcxp;
