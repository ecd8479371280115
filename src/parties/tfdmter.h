#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmter : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmter(QObject *parent = nullptr);
    ~Tfdmter() override;
};

extern Tfdmter *fdmter;
