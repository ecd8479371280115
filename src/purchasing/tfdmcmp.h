#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcmp : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcmp(QObject *parent = nullptr);
    ~Tfdmcmp() override;
};

extern Tfdmcmp *fdmcmp;
