#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmpro : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmpro(QObject *parent = nullptr);
    ~Tfdmpro() override;
};

extern Tfdmpro *fdmpro;
