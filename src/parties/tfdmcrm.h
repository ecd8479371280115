#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcrm : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcrm(QObject *parent = nullptr);
    ~Tfdmcrm() override;
};

extern Tfdmcrm *fdmcrm;
