#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcar : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcar(QObject *parent = nullptr);
    ~Tfdmcar() override;
};

extern Tfdmcar *fdmcar;
