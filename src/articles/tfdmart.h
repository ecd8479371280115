#pragma once

#include <QObject>

// Data module of its area; its services arrive with the windows that use them.
class TfdmArt : public QObject
{
    Q_OBJECT
public:
    explicit TfdmArt(QObject *parent = nullptr);
    ~TfdmArt() override;
};

extern TfdmArt *fdmArt;
